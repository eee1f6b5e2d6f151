// The record stream against bytes written out from the layout tables, and its handling
// of damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "data/record.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "support/fresh_state.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Le(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

class cEmpty : public cRecord {};

class cOneText : public cRecord {
 public:
  std::string m_szText;
  void RegisterFields(int v) override {
    cRecord::RegisterFields(v);
    AddText(m_szText, "text");
  }
};

// A child with a tail of its own, for nesting.
class cChild : public cRecord {
 public:
  int32_t m_nValue = 0;
  std::vector<int32_t> m_lstInts;
  void RegisterFields(int v) override {
    cRecord::RegisterFields(v);
    AddField(m_nValue, "value");
  }

 protected:
  void Tail(RecordTail& io) override { io.IntList("ints", m_lstInts); }
};

// Every field width, a fixed array, a member added in version 960 and every tail block.
class cSample : public cRecord {
 public:
  int32_t m_nA = 0;
  int16_t m_sB[3] = {};
  uint8_t m_byC = 0;
  double m_dD = 0;
  int32_t m_nNew = 0;  // stored from 960
  std::string m_szName, m_szOld;
  std::vector<uint8_t> m_lstBytes;
  std::vector<std::string> m_lstTexts;
  std::vector<cChild> m_lstChildren;
  std::vector<std::unique_ptr<cChild>> m_lstReserved;
  std::shared_ptr<cChild> m_pOptional;
  int m_nFixUpVersion = -1;

  cSample() { Reset(); }
  void RegisterFields(int v) override {
    cRecord::RegisterFields(v);
    AddField(m_nA, "a");
    AddField(m_sB, "b");
    AddField(m_byC, "c");
    AddField(m_dD, "d");
    if (v >= 960) AddField(m_nNew, "new");
    AddText(m_szName, "name");
    AddText(m_szOld, "old");
  }

 protected:
  void Tail(RecordTail& io) override {
    io.ByteList("bytes", m_lstBytes);
    io.TextList("texts", m_lstTexts);
    io.RecordList("children", m_lstChildren);
    io.RecordList("reserved", m_lstReserved, true);
    io.Optional("optional", m_pOptional);
  }
  void FixUp(int fileVersion) override {
    m_nFixUpVersion = fileVersion;
    if (fileVersion < 960) m_nNew = 77;
  }
};

// One field and one tail word more from 960 on; nested in cOuter so that a writer's
// version is seen to reach the records of a list.
class cVersioned : public cRecord {
 public:
  int32_t m_nOld = 1, m_nNew = 2, m_nLate = 3;
  void RegisterFields(int v) override {
    cRecord::RegisterFields(v);
    AddField(m_nOld, "old");
    if (v >= 960) AddField(m_nNew, "new");
  }

 protected:
  void Tail(RecordTail& io) override {
    if (io.Version() >= 960) io.Int("late", m_nLate);
  }
};

class cOuter : public cRecord {
 public:
  std::vector<cVersioned> m_lstItems;

 protected:
  void Tail(RecordTail& io) override { io.RecordList("items", m_lstItems); }
};

Bytes SaveBytes(cRecord& r, int version = kFormatVersion) {
  RecordWriter out(version);
  out.WriteInt(version);
  r.Save(out);
  return out.Bytes();
}

bool LoadBytes(cRecord& r, const Bytes& file, std::string* error = nullptr, int* version = nullptr) {
  auto in = OpenBytesForRead(file, "test");
  if (!in) return false;
  if (version) *version = in->Version();
  const bool ok = r.Load(*in);
  if (error) *error = in->Error();
  return ok;
}

TEST(RecordStream, GoldenBytesFromTheLayoutTables) {
  cEmpty empty;
  EXPECT_EQ(SaveBytes(empty), (Bytes{0xC0, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  cOneText ab;
  ab.m_szText = "ab";
  EXPECT_EQ(SaveBytes(ab), Cat({Le(960), Le(0), Le(1), {0x03, 0, 0, 0, 0x61, 0x62, 0x00}}));
  cOneText none;
  EXPECT_EQ(SaveBytes(none), Cat({Le(960), Le(0), Le(1), {0x01, 0, 0, 0}}));

  cSample s;
  s.m_nA = -2;
  s.m_sB[0] = 1, s.m_sB[1] = -1, s.m_sB[2] = 0x1234;
  s.m_byC = 0xAB;
  s.m_dD = 1.5;
  s.m_nNew = 9;
  s.m_szName = "x";
  s.m_lstBytes = {7, 8};
  s.m_lstTexts = {"", "q"};
  s.m_lstChildren.resize(1);
  s.m_lstChildren[0].m_nValue = 5;
  s.m_lstChildren[0].m_lstInts = {-1};
  s.m_lstReserved.push_back(std::make_unique<cChild>());
  const Bytes dbl = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};  // 1.5
  const Bytes expected = Cat({Le(960), Le(5), Le(-2), {1, 0, 0xFF, 0xFF, 0x34, 0x12}, {0xAB}, dbl, Le(9),
                              Le(2), Le(2), Str("x"), {0}, Le(1),                       // texts
                              Le(2), {7, 8},                                           // byte list
                              Le(2), Le(1), Le(2), Str("q"), {0},                      // text list
                              Le(1), Le(1), Le(5), Le(0), Le(1), Le(-1),               // children
                              Le(1), Le(0), Le(1), Le(0), Le(0), Le(0),                // reserved word + child
                              Le(0)});                                                 // optional absent
  const Bytes saved = SaveBytes(s);
  EXPECT_EQ(saved, expected);

  // And back: the same content, and the same bytes once more.
  cSample t;
  ASSERT_TRUE(LoadBytes(t, saved));
  EXPECT_EQ(t.m_nA, -2);
  EXPECT_EQ(t.m_sB[2], 0x1234);
  EXPECT_EQ(t.m_byC, 0xAB);
  EXPECT_EQ(t.m_dD, 1.5);
  EXPECT_EQ(t.m_szName, "x");
  EXPECT_EQ(t.m_lstTexts, (std::vector<std::string>{"", "q"}));
  ASSERT_EQ(t.m_lstChildren.size(), 1u);
  EXPECT_EQ(t.m_lstChildren[0].m_lstInts, std::vector<int32_t>{-1});
  EXPECT_EQ(t.m_lstReserved.size(), 1u);
  EXPECT_FALSE(t.m_pOptional);
  EXPECT_EQ(SaveBytes(t), saved);
}

TEST(RecordStream, OptionalRecordPresentAndReleased) {
  cSample s;
  s.m_pOptional = std::make_shared<cChild>();
  s.m_pOptional->m_nValue = 42;
  const Bytes withChild = SaveBytes(s);
  EXPECT_EQ(Bytes(withChild.end() - 20, withChild.end()), Cat({Le(1), Le(1), Le(42), Le(0), Le(0)}));
  cSample t;
  ASSERT_TRUE(LoadBytes(t, withChild));
  ASSERT_TRUE(t.m_pOptional);
  EXPECT_EQ(t.m_pOptional->m_nValue, 42);
  // Loading an absent one releases what the holder had.
  s.m_pOptional.reset();
  ASSERT_TRUE(LoadBytes(t, SaveBytes(s)));
  EXPECT_FALSE(t.m_pOptional);
}

TEST(RecordStream, OlderVersionIsReadWithItsLayoutAndSavedAsCurrent) {
  // Version 959 has no field "new": N = 4.
  const Bytes old = Cat({Le(959), Le(4), Le(3), {0, 0, 0, 0, 0, 0}, {1}, Bytes(8, 0), Le(2), Le(1), Le(1),
                         Le(0), Le(0), Le(0), Le(0), Le(0)});
  cSample s;
  int version = 0;
  ASSERT_TRUE(LoadBytes(s, old, nullptr, &version));
  EXPECT_EQ(version, 959);
  EXPECT_EQ(s.m_nFixUpVersion, 959);
  EXPECT_EQ(s.m_nA, 3);
  EXPECT_EQ(s.m_nNew, 77);  // the fix-up's value
  EXPECT_EQ(s.Fields().size(), 5u) << "held in the current layout after the load";
  const Bytes saved = SaveBytes(s);
  EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 8), Cat({Le(960), Le(5)}));
}

// A class's stored layout is worked out once per format version and thread: loads of both
// versions, interleaved with another class, into fresh records, on two threads at once, each
// read their own bytes into their own members; saving in the old version writes its layout.
TEST(RecordStream, LayoutsHoldPerClassVersionAndThread) {
  cSample a;
  a.m_nA = 5;
  a.m_sB[2] = -7;
  a.m_dD = 2.5;
  a.m_nNew = 6;
  a.m_szName = "x";
  const Bytes current = SaveBytes(a);
  const Bytes old = SaveBytes(a, 959);
  cChild c;
  c.m_nValue = 9;
  const Bytes child = SaveBytes(c);
  auto loadMany = [&] {
    for (int i = 0; i < 300; ++i) {
      cSample s;
      int version = 0;
      ASSERT_TRUE(LoadBytes(s, i % 2 ? old : current, nullptr, &version));
      EXPECT_EQ(version, i % 2 ? 959 : 960);
      EXPECT_EQ(s.m_nA, 5);
      EXPECT_EQ(s.m_sB[2], -7);
      EXPECT_EQ(s.m_dD, 2.5);
      EXPECT_EQ(s.m_nNew, i % 2 ? 77 : 6);  // 959 has no such field: the fix-up's value
      EXPECT_EQ(s.m_szName, "x");
      cChild d;
      ASSERT_TRUE(LoadBytes(d, child));
      EXPECT_EQ(d.m_nValue, 9);
    }
  };
  std::thread other(loadMany);
  loadMany();
  other.join();
  EXPECT_EQ(Bytes(old.begin() + 4, old.begin() + 8), Le(4));  // four fields in 959
}

TEST(RecordStream, EachWriterAndReaderKeepsItsOwnVersion) {
  cOuter outer;
  outer.m_lstItems.resize(1);
  outer.m_lstItems[0].m_nOld = 11;
  outer.m_lstItems[0].m_nNew = 12;
  outer.m_lstItems[0].m_nLate = 13;
  // Two writers alive at once, used in turns: each writes its own layout.
  RecordWriter current, older(959);
  EXPECT_EQ(current.Version(), kFormatVersion);
  EXPECT_EQ(older.Version(), 959);
  current.WriteInt(current.Version());
  older.WriteInt(older.Version());
  outer.Save(older);
  outer.Save(current);
  const Bytes oldBytes = Cat({Le(959), Le(0), Le(0), Le(1), Le(1), Le(11), Le(0)});
  const Bytes newBytes = Cat({Le(960), Le(0), Le(0), Le(1), Le(2), Le(11), Le(12), Le(0), Le(13)});
  EXPECT_EQ(older.Bytes(), oldBytes);
  EXPECT_EQ(current.Bytes(), newBytes);
  EXPECT_EQ(SaveBytes(outer, 959), oldBytes);

  // Two readers alive at once: the one opened first still reads its own layout.
  auto oldIn = OpenBytesForRead(oldBytes, "old");
  auto newIn = OpenBytesForRead(newBytes, "new");
  ASSERT_TRUE(oldIn && newIn);
  EXPECT_EQ(oldIn->Version(), 959);
  EXPECT_EQ(newIn->Version(), 960);
  cOuter fromNew, fromOld;
  ASSERT_TRUE(fromNew.Load(*newIn)) << newIn->Error();
  ASSERT_TRUE(fromOld.Load(*oldIn)) << oldIn->Error();
  ASSERT_EQ(fromNew.m_lstItems.size(), 1u);
  ASSERT_EQ(fromOld.m_lstItems.size(), 1u);
  const cVersioned& n = fromNew.m_lstItems[0];
  const cVersioned& o = fromOld.m_lstItems[0];
  EXPECT_EQ(std::vector<int32_t>({n.m_nOld, n.m_nNew, n.m_nLate}), std::vector<int32_t>({11, 12, 13}));
  EXPECT_EQ(std::vector<int32_t>({o.m_nOld, o.m_nNew, o.m_nLate}), std::vector<int32_t>({11, 2, 3}))
      << "what 959 does not store keeps its default";

  // Whole files: the header and the layout of the version asked for.
  TempDir dir;
  ScopedCwd cwd(dir.path());
  ASSERT_TRUE(outer.SaveToFile("old.dat", 959));
  std::vector<unsigned char> onDisk;
  ASSERT_TRUE(ReadWholeFile("old.dat", onDisk));
  EXPECT_EQ(Bytes(onDisk.begin(), onDisk.end()), oldBytes);
  std::vector<cVersioned> list(1);
  ASSERT_TRUE(SaveRecordListFile("list.dat", list, 959));
  ASSERT_TRUE(ReadWholeFile("list.dat", onDisk));
  EXPECT_EQ(Bytes(onDisk.begin(), onDisk.end()), Cat({Le(959), Le(1), Le(1), Le(1), Le(0)}));
  LoadStatus status;
  ASSERT_TRUE(LoadRecordListFile("list.dat", list, &status)) << status.error;
  EXPECT_EQ(status.version, 959);
}

TEST(RecordStream, NewerVersionIsRefused) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  cEmpty e;
  ASSERT_TRUE(e.SaveToFile("old.dat"));
  std::ofstream("new.dat", std::ios::binary).write("\xC1\x03\0\0\0\0\0\0\0\0\0\0", 12);  // 961
  std::ofstream("neg.dat", std::ios::binary).write("\xFF\xFF\xFF\xFF\0\0\0\0\0\0\0\0", 12);

  LoadStatus status;
  EXPECT_FALSE(e.LoadFromFile("new.dat", &status));
  EXPECT_EQ(status.open, OpenError::TooNew);
  EXPECT_TRUE(status.TooNew());
  EXPECT_EQ(status.version, 961);
  EXPECT_EQ(status.error, "new.dat: format version 961 is newer than 960");
  EXPECT_EQ(LoadFailureMessage("data\\new.dat", status.TooNew()),
            "data\\new.dat の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。");
  // A version read as negative is a huge unsigned version: too new as well.
  EXPECT_FALSE(OpenForRead("neg.dat", &status));
  EXPECT_EQ(status.open, OpenError::TooNew);
  // A successful open reports nothing failed; each call starts from a clean status.
  EXPECT_TRUE(e.LoadFromFile("old.dat", &status));
  EXPECT_EQ(status.open, OpenError::None);
  EXPECT_EQ(status.version, 960);
  EXPECT_EQ(status.error, "");
  EXPECT_EQ(LoadFailureMessage("x.dat", status.TooNew()), "x.dat の読み込みに失敗しました！");
  // A missing file, a file too short for a header and a damaged body each say why.
  EXPECT_FALSE(e.LoadFromFile("missing.dat", &status));
  EXPECT_EQ(status.open, OpenError::Missing);
  EXPECT_EQ(status.error, "missing.dat: cannot be opened");
  EXPECT_FALSE(OpenForRead("", &status));
  EXPECT_EQ(status.open, OpenError::Missing);
  EXPECT_EQ(status.error, "err: cannot be opened");
  std::ofstream("short.dat", std::ios::binary).write("\xC0\x03", 2);
  EXPECT_FALSE(e.LoadFromFile("short.dat", &status));
  EXPECT_EQ(status.open, OpenError::TooShort);
  EXPECT_FALSE(status.TooNew());
  std::ofstream("body.dat", std::ios::binary).write("\xC0\x03\0\0\x05\0\0\0", 8);
  EXPECT_FALSE(e.LoadFromFile("body.dat", &status));
  EXPECT_EQ(status.open, OpenError::None) << "it opened; its body is damaged";
  EXPECT_EQ(status.version, 960);
  EXPECT_NE(status.error.find("body.dat: record stores 5 fields"), std::string::npos) << status.error;
}

TEST(RecordStream, CarriageReturnsAreRemovedFromLoadedTexts) {
  const Bytes file = Cat({Le(960), Le(0), Le(1), Le(8), Str("a\r\nb\r\nc"), {0}});
  cOneText t;
  ASSERT_TRUE(LoadBytes(t, file));
  EXPECT_EQ(t.m_szText, "a\nb\nc");
  // Bytes after the first zero are not part of the text.
  const Bytes embedded = Cat({Le(960), Le(0), Le(1), Le(4), Str("ab"), {0}, Str("c")});
  ASSERT_TRUE(LoadBytes(t, embedded));
  EXPECT_EQ(t.m_szText, "ab");
  // Stripping is a choice of each reader: one that keeps them does not change another.
  auto keeping = OpenBytesForRead(file, "keep");
  auto stripping = OpenBytesForRead(file, "strip");
  ASSERT_TRUE(keeping && stripping);
  EXPECT_TRUE(keeping->StripsCarriageReturns());
  keeping->SetStripCarriageReturns(false);
  cOneText kept, stripped;
  ASSERT_TRUE(kept.Load(*keeping));
  ASSERT_TRUE(stripped.Load(*stripping));
  EXPECT_EQ(kept.m_szText, "a\r\nb\r\nc");
  EXPECT_EQ(stripped.m_szText, "a\nb\nc");
}

TEST(RecordStream, LongTextsAreCutOnSaveAtACharacterBoundary) {
  cOneText t;
  t.m_szText = std::string(5118, 'a') + "\x82\xA0" + "zz";  // a two-byte character across the limit
  const Bytes saved = SaveBytes(t);
  cOneText back;
  ASSERT_TRUE(LoadBytes(back, saved));
  EXPECT_EQ(back.m_szText, std::string(5118, 'a'));
  t.m_szText = std::string(5119, 'b');
  ASSERT_TRUE(LoadBytes(back, SaveBytes(t)));
  EXPECT_EQ(back.m_szText.size(), 5119u);
}

TEST(RecordStream, DamagedFilesFailWithoutCrashing) {
  struct Case {
    const char* what;
    Bytes file;
  };
  const std::vector<Case> cases = {
      {"short header", {0xC0, 0x03}},
      {"body missing", Le(960)},
      {"N too large", Cat({Le(960), Le(1), Le(0), Le(0)})},
      {"N negative", Cat({Le(960), Le(-1), Le(0)})},
      {"M differs", Cat({Le(960), Le(0), Le(2), Le(1), Le(1)})},
      {"text length 0", Cat({Le(960), Le(0), Le(1), Le(0)})},
      {"text length negative", Cat({Le(960), Le(0), Le(1), Le(-5)})},
      {"text longer than 5119", Cat({Le(960), Le(0), Le(1), Le(5121), Bytes(5121, 'a')})},
      {"text past the end", Cat({Le(960), Le(0), Le(1), Le(100), Str("abc")})},
  };
  for (const Case& c : cases) {
    cOneText t;
    std::string error;
    EXPECT_FALSE(LoadBytes(t, c.file, &error)) << c.what;
  }
  // Counts in tails: negative, impossible for the bytes left, or a body cut short.
  cSample base;
  Bytes good = SaveBytes(base);
  const size_t tailAt = good.size() - 5 * 4;  // byte list count is the first of five empty tail words
  for (int32_t bad : {-1, 0x7FFFFFFF, 1000}) {
    Bytes f = good;
    Bytes c = Le(bad);
    std::copy(c.begin(), c.end(), f.begin() + static_cast<long>(tailAt));
    cSample t;
    std::string error;
    EXPECT_FALSE(LoadBytes(t, f, &error)) << bad;
    EXPECT_NE(error.find("count"), std::string::npos) << error;
  }
  for (size_t cut = 4; cut < good.size(); ++cut) {
    cSample t;
    EXPECT_FALSE(LoadBytes(t, Bytes(good.begin(), good.begin() + static_cast<long>(cut)))) << cut;
  }
}

TEST(RecordStream, SavingIsAtomicAndRefusedWhileFatal) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  cOneText t;
  t.m_szText = "first";
  ASSERT_TRUE(t.SaveToFile("a.dat"));
  FatalClose();
  t.m_szText = "second";
  EXPECT_FALSE(t.SaveToFile("a.dat"));
  EXPECT_FALSE(OpenForWrite("a.dat"));
  ASSERT_TRUE(TakeFatalError());
  cOneText back;
  ASSERT_TRUE(back.LoadFromFile("a.dat"));
  EXPECT_EQ(back.m_szText, "first");
  // A save that cannot be written reports failure and leaves no temporary file behind.
  EXPECT_FALSE(t.SaveToFile("no_such_folder\\a.dat"));
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  // Back-slash paths and case-insensitive names reach the same file.
  std::filesystem::create_directory(dir.path() / "Sub");
  InvalidatePathCache();
  ASSERT_TRUE(t.SaveToFile("sub\\B.dat"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "Sub" / "B.dat"));
}

TEST(RecordStream, ResetAndCopyFrom) {
  cSample a;
  a.m_nA = 5;
  a.m_sB[1] = 6;
  a.m_szName = "n";
  a.m_lstBytes = {1};
  cSample b;
  b.CopyFrom(a);
  EXPECT_EQ(b.m_nA, 5);
  EXPECT_EQ(b.m_sB[1], 6);
  EXPECT_EQ(b.m_szName, "n");
  EXPECT_TRUE(b.m_lstBytes.empty()) << "nested lists are not copied";
  a.Reset();
  EXPECT_EQ(a.m_nA, 0);
  EXPECT_EQ(a.m_sB[1], 0);
  EXPECT_EQ(a.m_szName, "");
  // A copied object registers its own members, not those of the original.
  cChild x;
  x.m_nValue = 5;
  x.Reset();
  x.m_nValue = 5;
  cChild y = x;
  x.m_nValue = 99;
  EXPECT_EQ(SaveBytes(y)[8], 5);
}

}  // namespace
}  // namespace zentrel
