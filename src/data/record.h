// The record stream: the one encoding of every project and user file.
//
// A file is a 4-byte format version followed by the body of its root record. A body is
//   N (int32), the raw bytes of the N registered fields, M (int32), M texts
//   (int32 length counting the terminating zero, then the bytes with the zero unless the
//   length is 1), then the class's tail of nested lists.
// A persistent class derives from cRecord, registers its plain members per format version
// in RegisterFields (the order is the stored order) and describes its tail in Tail. The
// same registration drives loading, saving, Reset, CopyFrom and Describe (the inspect
// tool's readable view), so a class names its fields exactly once.
//
// Files are outside input: every length and count read is checked against the bytes that
// remain, and anything impossible makes the load fail (never a crash or a huge allocation).
// Saving writes the whole file to memory and then replaces the old file atomically.
//
// The format version travels with the stream: a reader holds the version of the file it
// reads, a writer the version whose layout it writes (kFormatVersion unless a tool asks
// for an older one). A failed open or load says why through the LoadStatus its caller
// passes in.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace zentrel {

// The format version this program writes, and the newest it reads.
inline constexpr int kFormatVersion = 960;

// Longest text stored, not counting its terminating zero.
constexpr size_t kMaxTextLength = 5119;

// Why a file did not open for reading.
enum class OpenError {
  None,      // it opened (a load may still have failed on a damaged body)
  Missing,   // cannot be opened or read
  TooShort,  // shorter than the version header
  TooNew,    // a format version above kFormatVersion
};

// What a whole-file load found out, for the caller's message and log. Every function that
// takes one resets it first.
struct LoadStatus {
  int version = 0;                   // the file's format version (0 until a header was read)
  OpenError open = OpenError::None;  // why the file did not open
  std::string error;                 // file name and reason once something failed
  bool TooNew() const { return open == OpenError::TooNew; }
};

// ---------------------------------------------------------------------------------------
// Reading and writing bodies.

class RecordReader {
 public:
  // bytes: the file's bytes; the body starts at `start` (after the version header, which
  // stays in the buffer rather than being cut off by a copy); version: the file's format
  // version.
  RecordReader(std::vector<uint8_t> bytes, int version, std::string name = {}, size_t start = 0);

  // The format version of the file being read (for its whole load).
  int Version() const { return version_; }
  const std::string& Name() const { return name_; }
  size_t Remaining() const { return failed_ ? 0 : bytes_.size() - pos_; }
  size_t Position() const { return pos_ - start_; }  // in the body
  bool Failed() const { return failed_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  // Why the read failed (for tools and logs; empty while nothing failed).
  const std::string& Error() const { return error_; }

  // Marks the read failed (the first reason is kept). Always returns false.
  bool Fail(const std::string& why);
  bool ReadBytes(void* dst, size_t n);
  bool ReadInt(int32_t& v);
  // A count of elements each at least minElementBytes long: 0 <= count and the elements
  // fit in the bytes that remain.
  bool ReadCount(int32_t& count, size_t minElementBytes, const char* what);
  // One stored text (length word, then bytes). Carriage returns are removed unless this
  // reader was told to keep them.
  bool ReadText(std::string& text);

  // Nested records that may contain themselves (commands carrying flows) count their depth
  // here, per reader: Enter fails the read (false) beyond `limit` levels.
  bool EnterNested(int limit, const char* why) {
    if (nesting_ >= limit) return Fail(why);
    ++nesting_;
    return true;
  }
  void LeaveNested() { --nesting_; }

  // Whether ReadText removes carriage returns (on by default).
  void SetStripCarriageReturns(bool strip) { stripCR_ = strip; }
  bool StripsCarriageReturns() const { return stripCR_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t start_ = 0;
  size_t pos_ = 0;
  int version_;
  std::string name_;
  bool failed_ = false;
  bool stripCR_ = true;
  int nesting_ = 0;
  std::string error_;
};

class RecordWriter {
 public:
  // A writer of records in the layout of format `version` (at most kFormatVersion); the
  // version header, if any, is the caller's to write.
  explicit RecordWriter(int version = kFormatVersion) : version_(version) {}
  // A writer whose Close() replaces the file at path (project path, "\" or "/").
  explicit RecordWriter(std::string path, int version = kFormatVersion) : path_(std::move(path)), version_(version) {}

  // The format version whose layout the records are written in.
  int Version() const { return version_; }

  void WriteBytes(const void* src, size_t n);
  void WriteInt(int32_t v);
  // The bytes before the first zero, at most kMaxTextLength of them (cut at a character
  // boundary), as length word + bytes + zero.
  void WriteText(const std::string& text);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  const std::string& Path() const { return path_; }
  // Writes the buffer to the file through a temporary file and a rename. Refused (false,
  // nothing touched) while the fatal-error flag is set.
  bool Close();

 private:
  std::vector<uint8_t> bytes_;
  std::string path_;
  int version_;
};

// ---------------------------------------------------------------------------------------
// Field descriptions.

enum class FieldType : uint8_t { Signed, Unsigned, Float };

struct FieldEntry {
  void* data;
  int32_t count;     // elements
  int8_t size;       // bytes per element: 1, 2, 4 or 8
  FieldType type;
  const char* name;  // readable name (inspect); never stored
};

struct TextEntry {
  std::string* text;
  const char* name;
};

// Receives a record's content in stored order (the inspect tool turns it into JSON).
class RecordVisitor {
 public:
  virtual ~RecordVisitor() = default;
  virtual void Field(const FieldEntry& field) = 0;
  virtual void Text(const char* name, const std::string& text) = 0;
  virtual void Int(const char* name, int32_t value) = 0;
  virtual void ByteList(const char* name, const std::vector<uint8_t>& list) = 0;
  virtual void IntList(const char* name, const std::vector<int32_t>& list) = 0;
  virtual void TextList(const char* name, const std::vector<std::string>& list) = 0;
  // A nested record (name) or a list element (name null): its content follows until EndRecord.
  virtual void BeginRecord(const char* name) = 0;
  virtual void EndRecord() = 0;
  virtual void BeginList(const char* name) = 0;
  virtual void EndList() = 0;
  // An optional record that is absent.
  virtual void Absent(const char* name) = 0;
};

class cRecord;

// The class's tail: one description used for reading, writing and describing.
// A class's Tail calls these in stored order; Version() tells which version is being
// read or written (kFormatVersion while describing), so that
//   if (io.Version() >= 501) io.ByteList("bytes2", m_lstBytes2);
// covers all three directions.
class RecordTail {
 public:
  enum class Mode { Read, Write, Describe };
  explicit RecordTail(RecordReader& in) : mode_(Mode::Read), in_(&in) {}
  explicit RecordTail(RecordWriter& out) : mode_(Mode::Write), out_(&out) {}
  explicit RecordTail(RecordVisitor& v) : mode_(Mode::Describe), visitor_(&v) {}

  Mode GetMode() const { return mode_; }
  bool Reading() const { return mode_ == Mode::Read; }
  int Version() const;
  bool Ok() const { return !in_ || !in_->Failed(); }

  void Int(const char* name, int32_t& value);
  // A 16-bit value stored in two bytes (little-endian).
  void Short(const char* name, uint16_t& value);
  void ByteList(const char* name, std::vector<uint8_t>& list);
  void IntList(const char* name, std::vector<int32_t>& list);
  void TextList(const char* name, std::vector<std::string>& list);
  // A nested record stored inline (its body only).
  void Record(const char* name, cRecord& record);

  // Counted record list; with reservedWords each element is preceded by a 32-bit word
  // (written 0, skipped when read). Elements start as freshly constructed T.
  template <class T>
  void RecordList(const char* name, std::vector<T>& list, bool reservedWords = false);
  template <class T>
  void RecordList(const char* name, std::vector<std::unique_ptr<T>>& list, bool reservedWords = false);
  // Optional record: presence word, then the body when present.
  template <class T>
  void Optional(const char* name, std::shared_ptr<T>& record);

  RecordReader* Reader() { return in_; }
  RecordWriter* Writer() { return out_; }
  RecordVisitor* Visitor() { return visitor_; }

 private:
  bool ReadListCount(int32_t& count, bool reservedWords, const char* name);
  bool LoadElement(cRecord& r, bool reservedWords);
  void SaveElement(cRecord& r, bool reservedWords);
  void DescribeElement(cRecord& r);

  Mode mode_;
  RecordReader* in_ = nullptr;
  RecordWriter* out_ = nullptr;
  RecordVisitor* visitor_ = nullptr;
};

// ---------------------------------------------------------------------------------------

class cRecord {
 public:
  cRecord() = default;
  // Registrations hold member addresses; a copy registers its own members when used.
  cRecord(const cRecord&) {}
  cRecord& operator=(const cRecord&) { return *this; }
  virtual ~cRecord() = default;

  // Reserved hook; no class overrides it.
  virtual void Reserved(int) {}
  // Clears both lists and registers the members stored in format `version`, in order.
  virtual void RegisterFields(int version);
  // Reads the body (fields, texts, tail) and applies the class's version fix-ups.
  virtual bool Load(RecordReader& in);
  // Writes the body in the layout of the writer's format version.
  virtual bool Save(RecordWriter& out);

  // Whole files: version header + body (+ whatever a caller reads after it). A load fills
  // *status (if given) with the file's version and, on failure, why; a save writes format
  // `version`.
  bool LoadFromFile(const std::string& path, LoadStatus* status = nullptr);
  bool SaveToFile(const std::string& path, int version = kFormatVersion);

  // Registers for kFormatVersion, zeroes every field and empties every text.
  void Reset();
  // Copies every registered field and text of `other` (same class); tails are not copied.
  void CopyFrom(cRecord& other);
  // Walks the record in stored order for the inspect tool.
  void Describe(RecordVisitor& visitor);

  // The members stored in kFormatVersion, as registered (for tools and tests). The lists
  // stay valid until the next registration on this thread.
  const std::vector<FieldEntry>& Fields() {
    RegisterFields(kFormatVersion);
    return Registered().fields;
  }
  const std::vector<TextEntry>& Texts() {
    RegisterFields(kFormatVersion);
    return Registered().texts;
  }

 protected:
  // The nested lists after the texts; the base has none.
  virtual void Tail(RecordTail& io);
  // Version fix-ups after a complete load; fileVersion is the version that was read.
  virtual void FixUp(int fileVersion);

  void ClearFields() {
    Registered().fields.clear();
    Registered().texts.clear();
  }
  template <class T>
  void AddField(T& member, const char* name);
  void AddText(std::string& member, const char* name) { Registered().texts.push_back({&member, name}); }

 private:
  // What a class stores in one format version, as offsets from the record: RegisterFields
  // depends on the version alone, so loading, saving and Reset register a class once per
  // version and thread (Layout) instead of building the lists on every record. Runs of
  // fields that lie next to each other in memory in stored order are read and written as one.
  struct Layout {
    struct Run {
      std::ptrdiff_t offset;
      size_t bytes;
    };
    std::vector<Run> runs;
    std::vector<std::ptrdiff_t> texts;  // offsets of the std::string members
    size_t fieldCount = 0;
  };
  const Layout& LayoutFor(int version);
  char* Base() { return reinterpret_cast<char*>(this); }
  std::string& TextAt(std::ptrdiff_t offset) { return *reinterpret_cast<std::string*>(Base() + offset); }

  // Where RegisterFields puts its lists: one per thread, not per record (a record would
  // otherwise carry two lists it only needs while its layout is worked out).
  struct Registration {
    std::vector<FieldEntry> fields;
    std::vector<TextEntry> texts;
  };
  static Registration& Registered();
};

// ---------------------------------------------------------------------------------------
// Whole files.

// Opens a file for reading: reads the version header into the reader and refuses
// (nullptr) a version above kFormatVersion. An empty path stands for "err".
std::unique_ptr<RecordReader> OpenForRead(const std::string& path, LoadStatus* status = nullptr);
// The same on bytes already in memory (the whole file including its header).
std::unique_ptr<RecordReader> OpenBytesForRead(std::vector<uint8_t> bytes, std::string name = {},
                                               LoadStatus* status = nullptr);
// A writer of format `version` with its header written; nullptr while the fatal-error flag
// is set.
std::unique_ptr<RecordWriter> OpenForWrite(const std::string& path, int version = kFormatVersion);

// Files without a root record: version header + one counted record list.
template <class T>
bool LoadRecordListFile(const std::string& path, std::vector<T>& list, LoadStatus* status = nullptr);
template <class T>
bool SaveRecordListFile(const std::string& path, std::vector<T>& list, int version = kFormatVersion);

// The load-failure message for path (UTF-8, path decoded from Shift-JIS):
// "%s の読み込みに失敗しました！", with the too-new sentence when tooNew is set.
std::string LoadFailureMessage(const std::string& path, bool tooNew);
// The same for a name that is already UTF-8 (tools showing Linux paths).
std::string LoadFailureMessageUtf8(const std::string& name, bool tooNew);

// ---------------------------------------------------------------------------------------
// Template definitions.

template <class T>
void cRecord::AddField(T& member, const char* name) {
  using E = std::remove_all_extents_t<T>;
  static_assert(std::is_arithmetic_v<E>, "stored fields are plain numbers");
  static_assert(sizeof(E) == 1 || sizeof(E) == 2 || sizeof(E) == 4 || sizeof(E) == 8);
  FieldType type = std::is_floating_point_v<E> ? FieldType::Float
                   : std::is_signed_v<E>       ? FieldType::Signed
                                               : FieldType::Unsigned;
  if constexpr (std::is_same_v<E, bool>) type = FieldType::Unsigned;
  Registered().fields.push_back({static_cast<void*>(&member), static_cast<int32_t>(sizeof(T) / sizeof(E)),
                     static_cast<int8_t>(sizeof(E)), type, name});
}

template <class T>
void RecordTail::RecordList(const char* name, std::vector<T>& list, bool reservedWords) {
  static_assert(std::is_base_of_v<cRecord, T>);
  switch (mode_) {
    case Mode::Read: {
      int32_t count = 0;
      if (!ReadListCount(count, reservedWords, name)) return;
      // Elements are made one at a time as they are read, so a damaged count costs no
      // more memory than the bytes that are really there.
      list.clear();
      for (int32_t i = 0; i < count; ++i) {
        list.emplace_back();
        if (!LoadElement(list.back(), reservedWords)) return;
      }
      return;
    }
    case Mode::Write:
      out_->WriteInt(static_cast<int32_t>(list.size()));
      for (T& r : list) SaveElement(r, reservedWords);
      return;
    case Mode::Describe:
      visitor_->BeginList(name);
      for (T& r : list) DescribeElement(r);
      visitor_->EndList();
      return;
  }
}

template <class T>
void RecordTail::RecordList(const char* name, std::vector<std::unique_ptr<T>>& list, bool reservedWords) {
  static_assert(std::is_base_of_v<cRecord, T>);
  switch (mode_) {
    case Mode::Read: {
      int32_t count = 0;
      if (!ReadListCount(count, reservedWords, name)) return;
      list.clear();
      for (int32_t i = 0; i < count; ++i) {
        list.push_back(std::make_unique<T>());
        if (!LoadElement(*list.back(), reservedWords)) return;
      }
      return;
    }
    case Mode::Write:
      out_->WriteInt(static_cast<int32_t>(list.size()));
      for (auto& r : list) SaveElement(*r, reservedWords);
      return;
    case Mode::Describe:
      visitor_->BeginList(name);
      for (auto& r : list) DescribeElement(*r);
      visitor_->EndList();
      return;
  }
}

template <class T>
void RecordTail::Optional(const char* name, std::shared_ptr<T>& record) {
  static_assert(std::is_base_of_v<cRecord, T>);
  switch (mode_) {
    case Mode::Read: {
      int32_t present = 0;
      if (!in_->ReadInt(present)) return;
      if (present != 0) {
        if (!record) record = std::make_shared<T>();
        record->Load(*in_);
      } else {
        record.reset();
      }
      return;
    }
    case Mode::Write:
      out_->WriteInt(record ? 1 : 0);
      if (record) record->Save(*out_);
      return;
    case Mode::Describe:
      if (record) {
        visitor_->BeginRecord(name);
        record->Describe(*visitor_);
        visitor_->EndRecord();
      } else {
        visitor_->Absent(name);
      }
      return;
  }
}

template <class T>
bool LoadRecordListFile(const std::string& path, std::vector<T>& list, LoadStatus* status) {
  auto in = OpenForRead(path, status);
  if (!in) return false;
  RecordTail io(*in);
  io.RecordList("entries", list);
  if (in->Failed()) {
    if (status) status->error = in->Name() + ": " + in->Error();
    return false;
  }
  return true;
}

template <class T>
bool SaveRecordListFile(const std::string& path, std::vector<T>& list, int version) {
  auto out = OpenForWrite(path, version);
  if (!out) return false;
  RecordTail io(*out);
  io.RecordList("entries", list);
  return out->Close();
}

}  // namespace zentrel
