// Databases: the stored layout of each entry class, the version fix-ups and the frame tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/database.h"
#include "data/paths.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds file bytes by hand, as the layout tables describe them.
struct Builder {
  Bytes b;
  // Appends four bytes, lowest first. The cast to unsigned comes before the shift so that negative
  // values give their two's complement bytes: -2 becomes FE FF FF FF. Like the other builders it
  // returns itself, so calls chain in file order.
  Builder& I(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  // Two bytes, low one first: 0x0102 is stored as 02 01.
  Builder& S(int16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    return *this;
  }
  Builder& B(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  // The stored length counts the closing zero, so "run" is 4 followed by r, u, n, 0. An empty
  // string is the exception: its length is 1 but no byte follows, not even the zero.
  Builder& T(const std::string& s) {
    I(static_cast<int32_t>(s.size() + 1));
    if (!s.empty()) {
      b.insert(b.end(), s.begin(), s.end());
      b.push_back(0);
    }
    return *this;
  }
};

// Missing parent folders are created first, since opening a stream for writing does not create
// them.
void WriteFile(const std::filesystem::path& p, const Bytes& b) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Runs file bytes through the real reader without touching the disk. It returns false both when
// the bytes cannot be opened and when the reader has failed by the end of the list, so a test
// should look at the list only after true.
template <class T>
bool LoadList(const Bytes& file, std::vector<T>& list) {
  auto in = OpenBytesForRead(file, "test");
  if (!in) return false;
  RecordTail io(*in);
  io.RecordList("entries", list);
  return !in->Failed();
}

// Fixes the written bytes against a hand-built file, then reads the file back. The negative byte
// and cell show that signs survive: 0xFF must return as -1, not 255.
TEST(Database, AnimeFileWithOneEntryIsByteExact) {
  std::vector<cDbAnime> list(1);
  cDbAnime& a = list[0];
  a.m_sValue1 = 0x0102;
  a.m_byValue2 = -1;
  a.m_sValue3 = 3;
  a.m_szName = "run";
  a.m_lstFrame.resize(2);
  a.m_lstFrame[0] = {};
  a.m_lstFrame[0].m_nCell = 4, a.m_lstFrame[0].m_nDuration = 2;
  a.m_lstFrame[1].m_nCell = -2, a.m_lstFrame[1].m_nMark = 1;

  TempDir dir;
  ScopedCwd cwd(dir.path());
  ASSERT_TRUE(SaveRecordListFile("Anime.dat", list));
  std::vector<unsigned char> saved;
  ASSERT_TRUE(ReadWholeFile("Anime.dat", saved));
  Builder want;
  want.I(960).I(1);                                  // header, one entry
  want.I(3).S(0x0102).B(0xFF).S(3).I(1).T("run");   // N=3: short, byte, short; M=1: name
  want.I(2);                                         // two frames
  want.I(3).I(4).I(2).I(0).I(0);                     // N=3 cell, duration, mark; M=0
  want.I(3).I(-2).I(0).I(1).I(0);
  EXPECT_EQ(Bytes(saved.begin(), saved.end()), want.b);

  std::vector<cDbAnime> back;
  ASSERT_TRUE(LoadRecordListFile("Anime.dat", back));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].m_byValue2, -1);
  EXPECT_EQ(back[0].m_lstFrame[1].m_nCell, -2);
}

TEST(Database, AnimeSetSlotsByVersion) {
  cDbAnimeSet fresh;
  ASSERT_EQ(fresh.m_lstAnime.size(), 4u);
  EXPECT_EQ(Cp932ToUtf8(fresh.m_lstAnime[0].m_szName), "立ち");
  EXPECT_EQ(Cp932ToUtf8(fresh.m_lstAnime[3].m_szName), "飛行移動");

  // Version 100: no O3, no anime values; six slots become four, slots 2 and 3 renamed.
  auto file = [](int version) {
    // Builds one set with six slots in the layout of the given version. The count in front of the
    // numbers changes with the version, so the numbers written must match it: three from 119, two
    // before.
    Builder f;
    f.I(version).I(1);
    if (version >= 119)
      f.I(3).I(1).I(2).I(3);
    else
      f.I(2).I(1).I(2);
    f.I(1).T("set").I(6);
    for (int i = 0; i < 6; ++i) {
      if (version >= 55)
        f.I(3).S(0).B(0).S(0);
      else
        f.I(0);
      // Every slot carries its index in its name, which lets the checks tell a kept slot from a
      // renamed one. The closing 0 is an empty frame list.
      f.I(1).T("slot" + std::to_string(i)).I(0);
    }
    return f.b;
  };
  std::vector<cDbAnimeSet> sets;
  ASSERT_TRUE(LoadList(file(100), sets));
  ASSERT_EQ(sets[0].m_lstAnime.size(), 4u);
  EXPECT_EQ(sets[0].m_lstAnime[1].m_szName, "slot1");
  EXPECT_EQ(Cp932ToUtf8(sets[0].m_lstAnime[2].m_szName), "飛行");
  EXPECT_EQ(Cp932ToUtf8(sets[0].m_lstAnime[3].m_szName), "飛行移動");
  EXPECT_EQ(sets[0].m_nOffset3, 0);
  // The same vector is loaded again and must hold only the new file's set. At 960 nothing is cut
  // or renamed: all six slots stay, and the third number is read.
  ASSERT_TRUE(LoadList(file(960), sets));
  EXPECT_EQ(sets[0].m_lstAnime.size(), 6u);
  EXPECT_EQ(sets[0].m_nOffset3, 3);
  EXPECT_EQ(sets[0].m_lstAnime[2].m_szName, "slot2");
}

TEST(Database, SpareNumberAndEffectFixUps) {
  // Version 150: no spare number stored; 152: stored but read as 0; 960: kept.
  std::vector<cDbPicture> pics;
  // After the version and the entry count come 0 numbers and 2 strings, the name and the file.
  ASSERT_TRUE(LoadList(Builder().I(150).I(1).I(0).I(2).T("p").T("bmp\\a.bmp").b, pics));
  EXPECT_EQ(pics[0].m_szFile, "bmp\\a.bmp");
  // The 77 must still be consumed although it is discarded; otherwise the string count after it
  // would be read from the wrong place.
  ASSERT_TRUE(LoadList(Builder().I(152).I(1).I(1).I(77).I(2).T("p").T("f").b, pics));
  EXPECT_EQ(pics[0].m_nSpare, 0);
  ASSERT_TRUE(LoadList(Builder().I(960).I(1).I(1).I(77).I(2).T("p").T("f").b, pics));
  EXPECT_EQ(pics[0].m_nSpare, 77);
  // The 150 layout is refused for a 152 file (N differs).
  EXPECT_FALSE(LoadList(Builder().I(152).I(1).I(0).I(2).T("p").T("f").b, pics));

  // Music: the volume is stored from 814; older files play at full volume.
  std::vector<cDbBgm> music;
  // One number here, two in the 960 file below: the added 40 is the volume.
  ASSERT_TRUE(LoadList(Builder().I(800).I(1).I(1).I(5).I(2).T("m").T("bgm\\a.mid").b, music));
  EXPECT_EQ(music[0].m_nVolume, 100);
  ASSERT_TRUE(LoadList(Builder().I(960).I(1).I(2).I(5).I(40).I(2).T("m").T("bgm\\a.mid").b, music));
  EXPECT_EQ(music[0].m_nVolume, 40);

  // Shared by both effect kinds, whose stored layouts agree. The count 2 covers the kind and the
  // block of five values, which counts as one field. The values 1 to 5 all differ, so a change
  // shows which position the fix-up touched.
  auto effect = [](int version, int kind) {
    return Builder().I(version).I(1).I(2).I(kind).I(1).I(2).I(3).I(4).I(5).I(1).T("e").b;
  };
  struct Case {
    int version, kind;
    int32_t want[5];
  };
  // Screen effects.
  for (const Case& c : {Case{500, 7, {1, 2, 3, 4, 10}}, Case{510, 6, {1, 2, 3, 4, 8}}, Case{510, 10, {1, 2, 3, 8, 5}},
                        Case{511, 7, {1, 2, 3, 4, 5}}, Case{500, 3, {1, 2, 3, 4, 5}}}) {
    // Version 510 still gets the fix-up and 511 does not. Kinds 6 and 7 have their fifth value
    // changed, kind 10 its fourth, and kind 3 keeps all five even at 500.
    std::vector<cDbScrEffect> list;
    ASSERT_TRUE(LoadList(effect(c.version, c.kind), list));
    EXPECT_EQ(std::vector<int32_t>(list[0].m_nValue, list[0].m_nValue + 5), std::vector<int32_t>(c.want, c.want + 5))
        << "screen effect version " << c.version << " kind " << c.kind;
  }
  // Character effects.
  for (const Case& c : {Case{500, 4, {1, 2, 3, 4, 2}}, Case{500, 5, {1, 2, 3, 4, 2}}, Case{500, 10, {1, 2, 3, 2, 5}},
                        Case{960, 4, {1, 2, 3, 4, 5}}}) {
    // The position again depends on the kind: the fifth value becomes 2 for kinds 4 and 5, the
    // fourth for kind 10.
    std::vector<cDbCharaEffect> list;
    ASSERT_TRUE(LoadList(effect(c.version, c.kind), list));
    EXPECT_EQ(std::vector<int32_t>(list[0].m_nValue, list[0].m_nValue + 5), std::vector<int32_t>(c.want, c.want + 5))
        << "character effect version " << c.version << " kind " << c.kind;
  }
}

TEST(Database, FrameTables) {
  // Three frames with cells 11, 12 and 13 and durations 1, 2 and 3; only the middle one is marked.
  cDbAnime anime;
  for (int d : {1, 2, 3}) {
    cDbAnimeFrame f;
    f.m_nCell = 10 + d;
    f.m_nDuration = d;
    f.m_nMark = d == 2;
    anime.m_lstFrame.push_back(f);
  }
  // Durations are multiplied by 6, giving 6, 12 and 18. The mark on the second frame sets the flag
  // there and it stays set for the third. A closing entry with cell -4 is added, and it is all
  // that an empty animation yields.
  EXPECT_EQ(BuildAnimeFrameTable(anime, 1), (FrameTable{{11, 6, 0}, {12, 12, 1}, {13, 18, 1}, {-4, 0, 0}}));
  // With 0 as second argument each duration is 0, each flag is 1 and the closing cell is -2
  // instead of -4.
  EXPECT_EQ(BuildAnimeFrameTable(anime, 0), (FrameTable{{11, 0, 1}, {12, 0, 1}, {13, 0, 1}, {-2, 0, 1}}));
  EXPECT_EQ(BuildAnimeFrameTable(cDbAnime(), 5), (FrameTable{{-4, 0, 0}}));

  cDbEffect effect;
  for (auto [cell, dur] : {std::pair{0, 1}, {1, 2}, {-3, 4}}) {
    cDbEffectFrame f;
    f.m_nCell = cell;
    f.m_nDuration = dur;
    effect.m_lstFrame.push_back(f);
  }
  // Effects never set the no-interrupt flag past entry 0; a -3 keeps its target sequence.
  EXPECT_EQ(BuildEffectFrameTable(effect, 2), (FrameTable{{0, 6, 0}, {1, 12, 0}, {-3, 4, 0}, {-4, 0, 0}}));
  // Here the -3 entry loses its 4 as well: the zero applies to every entry.
  EXPECT_EQ(BuildEffectFrameTable(effect, 0), (FrameTable{{0, 0, 1}, {1, 0, 1}, {-3, 0, 1}, {-2, 0, 1}}));
  // A huge stored duration saturates instead of overflowing.
  effect.m_lstFrame[0].m_nDuration = 0x7FFFFFFF;
  // Six times this value does not fit in 32 signed bits, so the result must stop at the largest
  // one.
  EXPECT_EQ(BuildEffectFrameTable(effect, 1)[0].duration, 0x7FFFFFFF);
}

class DatabaseFiles : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedCwd cwd{dir.path()};
  cDatabase db;

  // Writes a complete set of database files that the tests load or damage. The folder must exist
  // before saving. The kinds 3 and 5 are deliberately not zero, so that a 0 after loading shows
  // they were forced.
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "data" / "database");
    db.m_lstAnimeSet.resize(1);
    db.m_lstAnime.resize(2);
    db.m_lstSwordType.resize(3);
    db.m_lstEffect.resize(2);
    db.m_lstCharaEffect.resize(2);
    db.m_lstCharaEffect[0].m_nKind = 3;
    db.m_lstScrEffect.resize(1);
    db.m_lstScrEffect[0].m_nKind = 5;
    db.m_lstPicture.resize(1);
    db.m_lstSound.resize(1);
    db.m_lstBgm.resize(1);
    db.m_lstBgm[0].m_nVolume = 80;
    ASSERT_TRUE(SaveDatabases(db, g_Path.m_szDatabase));
  }
};

TEST_F(DatabaseFiles, LoadAllTenAndForceEffectZeroToNone) {
  cDatabase back;
  std::string failed;
  ASSERT_TRUE(LoadDatabases(back, g_Path.m_szDatabase, &failed)) << failed;
  EXPECT_EQ(back.m_lstAnime.size(), 2u);
  EXPECT_EQ(back.m_lstSwordType.size(), 3u);
  EXPECT_EQ(back.m_lstCharaEffect[0].m_nKind, 0);
  EXPECT_EQ(back.m_lstScrEffect[0].m_nKind, 0);
  EXPECT_EQ(back.m_lstBgm[0].m_nVolume, 80);
  // The frame tables are built in a separate step after loading, one table per entry.
  BuildDatabaseTables(back);
  EXPECT_EQ(back.m_lstAnimeTable.size(), 2u);
  EXPECT_EQ(back.m_lstEffectTable.size(), 2u);
}

TEST_F(DatabaseFiles, UnreadablePictureFileIsReportedAfterSevenWereRead) {
  const auto picture = dir.path() / "data" / "database" / "Picture.dat";
  struct Case {
    const char* what;
    bool newer;  // replaced by a file of format 961; otherwise removed
    OpenError open;
    std::string message;
  };
  const Case cases[] = {
      {"missing", false, OpenError::Missing, "data\\database\\Picture.dat の読み込みに失敗しました！"},
      {"newer", true, OpenError::TooNew,
       "data\\database\\Picture.dat の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing comes first in both rows. In the second row the file is already gone, which
    // std::filesystem::remove reports by returning false, not by throwing.
    std::filesystem::remove(picture);
    // 961 is one above the format 960 written by this program, so even an empty list is refused
    // for its version alone.
    if (c.newer) WriteFile(picture, Builder().I(961).I(0).b);
    InvalidatePathCache();
    cDatabase back;
    std::string failed;
    LoadStatus status;
    EXPECT_FALSE(LoadDatabases(back, g_Path.m_szDatabase, &failed, &status));
    EXPECT_EQ(failed, "data\\database\\Picture.dat");
    EXPECT_EQ(status.open, c.open);
    EXPECT_NE(status.error.find("Picture.dat"), std::string::npos) << status.error;
    // A failed load leaves the lists read so far in the target, so a caller must not take the
    // result as untouched or as complete.
    EXPECT_EQ(back.m_lstScrEffect.size(), 1u) << "the first seven were read";
    EXPECT_TRUE(back.m_lstSound.empty()) << "later files are not attempted";
    EXPECT_EQ(LoadFailureMessage(failed, status.TooNew()), c.message);
  }
}

TEST_F(DatabaseFiles, OldSwordTypeFilesKeep128Entries) {
  auto swordFile = [](int version, int count) {
    Builder f;
    f.I(version).I(count);
    // Each entry has one number, three empty strings and an empty list, the least the layout
    // allows.
    for (int i = 0; i < count; ++i) f.I(1).I(0).I(3).T("").T("").T("").I(0);
    return f.b;
  };
  const auto path = dir.path() / "data" / "database" / "SwordType.dat";
  // The 128 is an upper limit, not a fixed size: at version 800 a list of 130 is cut to 128 but a
  // list of 5 stays at 5. At 828 all 130 are kept.
  for (auto [version, count, want] : {std::tuple{800, 130, 128}, {828, 130, 130}, {800, 5, 5}}) {
    // Only this file is replaced; the others remain as SetUp saved them, so the whole load can
    // still succeed.
    WriteFile(path, swordFile(version, count));
    cDatabase back;
    ASSERT_TRUE(LoadDatabases(back, g_Path.m_szDatabase));
    EXPECT_EQ(back.m_lstSwordType.size(), static_cast<size_t>(want)) << version;
  }
}

}  // namespace
}  // namespace zentrel
