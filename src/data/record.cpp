/*
 * Loads, saves, copies and describes records through the members they register. RegisterFields
 * fills a list of pointers, LayoutFor turns it into offsets kept per class and version, and Load
 * and Save walk those offsets and then hand over to Tail for nested records and lists. The reader
 * remembers its first failure and refuses later reads, so Tail needs no result and Load checks
 * once after it. The registration list and the layouts are per thread, and the list is shared by
 * all records of that thread, so another record's registration replaces it.
 */
#include "data/record.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <typeinfo>
#include <utility>

#include "platform/cp932.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/log.h"

namespace zentrel {

// The path is CP932 but the message text is UTF-8, so the path is converted before the two are
// joined.
std::string LoadFailureMessage(const std::string& path, bool tooNew) {
  return LoadFailureMessageUtf8(Cp932ToUtf8(path), tooNew);
}

std::string LoadFailureMessageUtf8(const std::string& name, bool tooNew) {
  std::string text = name + " の読み込みに失敗しました！";
  if (tooNew) text += "\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。";
  return text;
}

// --- RecordReader -------------------------------------------------------------------------

RecordReader::RecordReader(std::vector<uint8_t> bytes, int version, std::string name, size_t start)
    : bytes_(std::move(bytes)), version_(version), name_(std::move(name)) {
  // Limiting the start to the size keeps pos_ within the buffer, so the size minus pos_ cannot
  // wrap around.
  start_ = pos_ = std::min(start, bytes_.size());
}

// Only the first failure is recorded, since later ones merely follow from it. The position counts
// the 4-byte version header even when the buffer has none: start 4 and pos_ 20, or start 0 and
// pos_ 16, both report byte 20. The result is false so that callers can return it directly.
bool RecordReader::Fail(const std::string& why) {
  if (!failed_) {
    failed_ = true;
    error_ = Format("%s at byte %zu", why.c_str(), pos_ - start_ + 4);
  }
  return false;
}

bool RecordReader::ReadBytes(void* dst, size_t n) {
  if (failed_) return false;
  if (n > bytes_.size() - pos_) return Fail(Format("file ends inside a record (%zu bytes wanted, %zu left)", n, bytes_.size() - pos_));
  // A zero length skips memcpy, because an empty list may pass a null pointer.
  if (n) std::memcpy(dst, bytes_.data() + pos_, n);
  pos_ += n;
  return true;
}

bool RecordReader::ReadInt(int32_t& v) {
  uint8_t b[4];
  if (!ReadBytes(b, 4)) return false;
  // Assembled byte by byte in little-endian order, so that it does not depend on the machine; v is
  // unchanged when the read fails.
  v = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
  return true;
}

bool RecordReader::ReadCount(int32_t& count, size_t minElementBytes, const char* what) {
  if (!ReadInt(count)) return false;
  if (count < 0) return Fail(Format("negative count %d of %s", count, what));
  // Stops a damaged count before the caller sizes a list by it. With 12 bytes left and at least 4
  // per element, 3 passes and 4 fails. Dividing avoids the overflow a multiplication could have.
  if (minElementBytes && static_cast<size_t>(count) > Remaining() / minElementBytes)
    return Fail(Format("count %d of %s exceeds the rest of the file", count, what));
  return true;
}

bool RecordReader::ReadText(std::string& text) {
  int32_t length = 0;
  if (!ReadInt(length)) return false;
  if (length < 1) return Fail(Format("impossible text length %d", length));
  // The stored length includes the closing zero, but an empty text is only the number 1 with no
  // byte after it. "abc" is stored as 4 followed by four bytes. WriteText follows the same rule.
  if (length == 1) {
    text.clear();
    return true;
  }
  if (static_cast<size_t>(length) - 1 > kMaxTextLength) return Fail(Format("text length %d exceeds %zu", length, kMaxTextLength + 1));
  if (static_cast<size_t>(length) > Remaining()) return Fail(Format("text length %d exceeds the rest of the file", length));
  const char* p = reinterpret_cast<const char*>(bytes_.data() + pos_);
  const size_t n = static_cast<size_t>(length);
  const char* zero = static_cast<const char*>(std::memchr(p, 0, n));
  // The text ends at the first zero, or takes all n bytes if there is none. The position still
  // moves by the full n, so the next item is found either way.
  text.assign(p, zero ? static_cast<size_t>(zero - p) : n);
  pos_ += n;
  if (stripCR_) text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return true;
}

// --- RecordWriter -------------------------------------------------------------------------

void RecordWriter::WriteBytes(const void* src, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(src);
  bytes_.insert(bytes_.end(), p, p + n);
}

void RecordWriter::WriteInt(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                        static_cast<uint8_t>(u >> 24)};
  WriteBytes(b, 4);
}

void RecordWriter::WriteText(const std::string& text) {
  // Text after an embedded zero is dropped, as ReadText would stop there too; without a zero, find
  // gives npos and the size wins.
  size_t length = std::min(text.find('\0'), text.size());
  if (length > kMaxTextLength) {
    // Cut at the last character boundary that fits, never inside a two-byte character.
    size_t pos = 0;
    while (pos < length) {
      const size_t step = IsSjisLead(static_cast<unsigned char>(text[pos])) ? 2 : 1;
      if (pos + step > kMaxTextLength) break;
      pos += step;
    }
    length = pos;
  }
  WriteInt(static_cast<int32_t>(length + 1));
  if (length == 0) return;
  WriteBytes(text.data(), length);
  const uint8_t zero = 0;
  WriteBytes(&zero, 1);
}

bool RecordWriter::Close() {
  // Everything written so far is only in bytes_ and reaches the file in one call here. After a
  // fatal error the file is not touched.
  if (g_bFatalError) return false;
  if (path_.empty()) return false;
  return WriteFileAtomic(path_, bytes_.data(), bytes_.size());
}

// --- opening files ------------------------------------------------------------------------

namespace {
// Returning nullptr_t lets the open functions return this call directly as an empty unique_ptr.
std::nullptr_t OpenFailed(LoadStatus* status, OpenError why, std::string error) {
  if (status) {
    status->open = why;
    status->error = std::move(error);
  }
  return nullptr;
}
}  // namespace

std::unique_ptr<RecordReader> OpenBytesForRead(std::vector<uint8_t> bytes, std::string name, LoadStatus* status) {
  // Cleared first, so that a status reused from an earlier load keeps nothing of it.
  if (status) *status = LoadStatus();
  if (bytes.size() < 4) return OpenFailed(status, OpenError::TooShort, name + ": file too short for a version header");
  const uint32_t version = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  if (status) status->version = static_cast<int>(version);
  // Compared without sign, so a header of -1 reads as 4294967295 and is refused as too new. A
  // version that passes fits an int.
  if (version > static_cast<uint32_t>(kFormatVersion))
    return OpenFailed(status, OpenError::TooNew,
                      Format("%s: format version %u is newer than %d", name.c_str(), version, kFormatVersion));
  return std::make_unique<RecordReader>(std::move(bytes), static_cast<int>(version), std::move(name), 4);
}

std::unique_ptr<RecordReader> OpenForRead(const std::string& path, LoadStatus* status) {
  // An empty path becomes the file name "err", which also gives the failure text a name;
  // OpenForWrite does the same.
  const std::string name = path.empty() ? std::string("err") : path;
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(name, bytes)) {
    if (status) *status = LoadStatus();
    return OpenFailed(status, OpenError::Missing, name + ": cannot be opened");
  }
  return OpenBytesForRead(std::move(bytes), name, status);
}

std::unique_ptr<RecordWriter> OpenForWrite(const std::string& path, int version) {
  if (g_bFatalError) return nullptr;
  auto out = std::make_unique<RecordWriter>(path.empty() ? std::string("err") : path, version);
  // The header OpenBytesForRead expects. Save takes the same version from the writer, so header
  // and record layout agree.
  out->WriteInt(version);
  return out;
}

// --- RecordTail ---------------------------------------------------------------------------

int RecordTail::Version() const {
  // A description has neither reader nor writer and uses the current version, the one Describe
  // registers with.
  if (in_) return in_->Version();
  if (out_) return out_->Version();
  return kFormatVersion;
}

// One call serves reading, writing and describing, so a Tail names its members once and the stored
// order cannot differ between loading and saving. A failed read is not reported here; Load finds
// it through Failed.
void RecordTail::Int(const char* name, int32_t& value) {
  switch (mode_) {
    case Mode::Read: in_->ReadInt(value); return;
    case Mode::Write: out_->WriteInt(value); return;
    case Mode::Describe: visitor_->Int(name, value); return;
  }
}

void RecordTail::Short(const char* name, uint16_t& value) {
  switch (mode_) {
    case Mode::Read: {
      uint8_t b[2] = {};
      if (in_->ReadBytes(b, 2)) value = static_cast<uint16_t>(b[0] | (b[1] << 8));
      return;
    }
    case Mode::Write: {
      const uint8_t b[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
      out_->WriteBytes(b, 2);
      return;
    }
    case Mode::Describe: visitor_->Int(name, value); return;
  }
}

void RecordTail::ByteList(const char* name, std::vector<uint8_t>& list) {
  switch (mode_) {
    case Mode::Read: {
      int32_t count = 0;
      if (!in_->ReadCount(count, 1, name)) return;
      // Resized only after ReadCount has bounded the count by the bytes left, so a bad count
      // leaves the list as it was.
      list.resize(static_cast<size_t>(count));
      in_->ReadBytes(list.data(), list.size());
      return;
    }
    case Mode::Write:
      out_->WriteInt(static_cast<int32_t>(list.size()));
      out_->WriteBytes(list.data(), list.size());
      return;
    case Mode::Describe: visitor_->ByteList(name, list); return;
  }
}

void RecordTail::IntList(const char* name, std::vector<int32_t>& list) {
  switch (mode_) {
    case Mode::Read: {
      int32_t count = 0;
      if (!in_->ReadCount(count, 4, name)) return;
      list.resize(static_cast<size_t>(count));
      for (int32_t& v : list)
        if (!in_->ReadInt(v)) return;
      return;
    }
    case Mode::Write:
      out_->WriteInt(static_cast<int32_t>(list.size()));
      for (int32_t v : list) out_->WriteInt(v);
      return;
    case Mode::Describe: visitor_->IntList(name, list); return;
  }
}

void RecordTail::TextList(const char* name, std::vector<std::string>& list) {
  switch (mode_) {
    case Mode::Read: {
      int32_t count = 0;
      // An empty text still takes its 4-byte length, so 4 is the smallest element: three texts
      // need at least 12 bytes.
      if (!in_->ReadCount(count, 4, name)) return;
      list.assign(static_cast<size_t>(count), std::string());
      for (std::string& t : list)
        if (!in_->ReadText(t)) return;
      return;
    }
    case Mode::Write:
      out_->WriteInt(static_cast<int32_t>(list.size()));
      for (const std::string& t : list) out_->WriteText(t);
      return;
    case Mode::Describe: visitor_->TextList(name, list); return;
  }
}

// A nested record is stored with its own field and text counts but no reserved word before it,
// unlike the elements of some lists.
void RecordTail::Record(const char* name, cRecord& record) {
  switch (mode_) {
    case Mode::Read: record.Load(*in_); return;
    case Mode::Write: record.Save(*out_); return;
    case Mode::Describe:
      visitor_->BeginRecord(name);
      record.Describe(*visitor_);
      visitor_->EndRecord();
      return;
  }
}

bool RecordTail::ReadListCount(int32_t& count, bool reservedWords, const char* name) {
  // The smallest body is N and M (8 bytes), plus the reserved word.
  return in_->ReadCount(count, reservedWords ? 12 : 8, name);
}

// The reserved word is read past and its value dropped. SaveElement writes 0 in its place, so
// another value does not survive loading and saving.
bool RecordTail::LoadElement(cRecord& r, bool reservedWords) {
  if (reservedWords) {
    int32_t reserved;
    if (!in_->ReadInt(reserved)) return false;
  }
  return r.Load(*in_);
}

void RecordTail::SaveElement(cRecord& r, bool reservedWords) {
  if (reservedWords) out_->WriteInt(0);
  r.Save(*out_);
}

void RecordTail::DescribeElement(cRecord& r) {
  visitor_->BeginRecord(nullptr);
  r.Describe(*visitor_);
  visitor_->EndRecord();
}

// --- cRecord ------------------------------------------------------------------------------

cRecord::Registration& cRecord::Registered() {
  // One list per thread, overwritten by each registration. Whoever needs it beyond the next
  // RegisterFields call must copy it first.
  thread_local Registration registration;
  return registration;
}

// A record without fields must still clear the list, or the entries of the record registered
// before it would be taken for its own.
void cRecord::RegisterFields(int) { ClearFields(); }
void cRecord::Tail(RecordTail&) {}
void cRecord::FixUp(int) {}

// Registers through this object once per class and version and stores offsets from Base() instead
// of addresses, so the layout fits every object of the class. Fields and texts must therefore be
// members inside the object, and what is registered may depend on the version but not on the
// object's contents.
const cRecord::Layout& cRecord::LayoutFor(int version) {
  // Keyed by the class's type_info object and the version: a class never shares one with
  // another, so a lookup can only find this class's layout.
  using Key = std::pair<const std::type_info*, int>;
  thread_local std::map<Key, Layout> layouts;
  thread_local Key lastKey{nullptr, 0};
  // Stays valid while the map grows, because std::map does not move its elements. It spares the
  // lookup when a list loads many records of one class.
  thread_local const Layout* last = nullptr;
  const Key key{&typeid(*this), version};
  if (last != nullptr && key == lastKey) return *last;
  auto it = layouts.find(key);
  if (it == layouts.end()) {
    RegisterFields(version);
    const Registration& registered = Registered();
    Layout layout;
    layout.fieldCount = registered.fields.size();
    const char* base = Base();
    for (const FieldEntry& f : registered.fields) {
      const std::ptrdiff_t offset = static_cast<const char*>(f.data) - base;
      const size_t bytes = static_cast<size_t>(f.count) * static_cast<size_t>(f.size);
      // Adjacent fields are joined: three int32_t at offsets 8, 12 and 16 become one run of 12
      // bytes. Registration order is kept, so the bytes in the file are the same; a gap or a step
      // backwards starts a new run. fieldCount still counts 3, the number the file stores.
      if (!layout.runs.empty() && layout.runs.back().offset + static_cast<std::ptrdiff_t>(layout.runs.back().bytes) == offset)
        layout.runs.back().bytes += bytes;
      else
        layout.runs.push_back({offset, bytes});
    }
    for (const TextEntry& t : registered.texts) layout.texts.push_back(reinterpret_cast<const char*>(t.text) - base);
    // The list points into this object, which may be gone before the next registration.
    ClearFields();
    it = layouts.emplace(key, std::move(layout)).first;
  }
  lastKey = key;
  last = &it->second;
  return *last;
}

// A record is its field count, the field bytes, its text count, the texts and the tail. When any
// part fails, the parts read before it stay in the object, so a false result means a partly
// changed record.
bool cRecord::Load(RecordReader& in) {
  const int version = in.Version();
  const Layout& layout = LayoutFor(version);
  int32_t n = 0;
  if (!in.ReadInt(n)) return false;
  // The file holds no size for each field, so a record with a different count cannot be skipped or
  // matched up and the load has to stop.
  if (n != static_cast<int32_t>(layout.fieldCount))
    return in.Fail(Format("record stores %d fields where version %d has %zu", n, version, layout.fieldCount));
  for (const Layout::Run& r : layout.runs)
    if (!in.ReadBytes(Base() + r.offset, r.bytes)) return false;
  int32_t m = 0;
  if (!in.ReadInt(m)) return false;
  if (m != static_cast<int32_t>(layout.texts.size()))
    return in.Fail(Format("record stores %d texts where version %d has %zu", m, version, layout.texts.size()));
  for (const std::ptrdiff_t t : layout.texts)
    if (!in.ReadText(TextAt(t))) return false;
  RecordTail io(in);
  Tail(io);
  // FixUp must see only a completely read record. It gets the file's version because members not
  // registered for that version still hold what they had before the load.
  if (in.Failed()) return false;
  FixUp(version);
  return true;
}

// Writes the layout of the writer's version, so members that version does not register are left
// out. Writing only fills memory, so the result is true here and a file error appears in Close.
bool cRecord::Save(RecordWriter& out) {
  const Layout& layout = LayoutFor(out.Version());
  out.WriteInt(static_cast<int32_t>(layout.fieldCount));
  for (const Layout::Run& r : layout.runs) out.WriteBytes(Base() + r.offset, r.bytes);
  out.WriteInt(static_cast<int32_t>(layout.texts.size()));
  for (const std::ptrdiff_t t : layout.texts) out.WriteText(TextAt(t));
  RecordTail io(out);
  Tail(io);
  return true;
}

bool cRecord::LoadFromFile(const std::string& path, LoadStatus* status) {
  auto in = OpenForRead(path, status);
  if (!in) return false;
  if (!Load(*in)) {
    // Opening succeeded, so only the text is added; the version found stays in the status.
    if (status) status->error = in->Name() + ": " + in->Error();
    return false;
  }
  return true;
}

bool cRecord::SaveToFile(const std::string& path, int version) {
  auto out = OpenForWrite(path, version);
  if (!out) return false;
  if (!Save(*out)) return false;
  return out->Close();
}

// Zeroes the fields registered for the current version, whatever their default initialisers say,
// and empties the texts. Tail is not called, so nested lists keep their contents.
void cRecord::Reset() {
  const Layout& layout = LayoutFor(kFormatVersion);
  for (const Layout::Run& r : layout.runs) std::memset(Base() + r.offset, 0, r.bytes);
  for (const std::ptrdiff_t t : layout.texts) TextAt(t).clear();
}

void cRecord::CopyFrom(cRecord& other) {
  if (&other == this) return;
  other.RegisterFields(kFormatVersion);
  // This must be a copy: registering this object next overwrites the same list.
  const Registration from = Registered();
  RegisterFields(kFormatVersion);
  const Registration& to = Registered();
  const size_t nf = std::min(to.fields.size(), from.fields.size());
  for (size_t i = 0; i < nf; ++i) {
    const FieldEntry& d = to.fields[i];
    const FieldEntry& s = from.fields[i];
    // Fields are paired by position, not by name. A pair of different size or count is skipped
    // without shifting the later ones, and the longer list's surplus is left alone. Tail data is
    // not copied.
    if (d.count == s.count && d.size == s.size)
      std::memcpy(d.data, s.data, static_cast<size_t>(d.count) * static_cast<size_t>(d.size));
  }
  const size_t nt = std::min(to.texts.size(), from.texts.size());
  for (size_t i = 0; i < nt; ++i) *to.texts[i].text = *from.texts[i].text;
}

void cRecord::Describe(RecordVisitor& visitor) {
  RegisterFields(kFormatVersion);
  // A copy: the visitor's nested records register their own lists.
  const Registration registered = Registered();
  // Each entry points at the live member, not at a copy of its value.
  for (const FieldEntry& f : registered.fields) visitor.Field(f);
  for (const TextEntry& t : registered.texts) visitor.Text(t.name, *t.text);
  RecordTail io(visitor);
  Tail(io);
}

}  // namespace zentrel
