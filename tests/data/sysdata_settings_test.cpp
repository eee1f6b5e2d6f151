// System data, System.ini, Boot.dat / Window.dat and the folder layout.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "data/paths.h"
#include "data/record.h"
#include "data/settings.h"
#include "data/sysdata.h"
#include "platform/cp932.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

// Runs each test with the working directory inside its own temporary folder, so relative names
// such as System.dat resolve there. The order of the two members matters: cwd is initialised from
// dir.path(), and members are destroyed in reverse order, so cwd goes before the folder it points
// into.
class InTempDir : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedCwd cwd{dir.path()};
  // The stream is a temporary that is closed at the end of its statement, so the content is on
  // disk before the path cache is dropped. Binary mode keeps CR LF pairs and zero bytes as given.
  // The cache has to be dropped because the file is created with the standard library, not through
  // the platform's file functions.
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(dir.path() / name, std::ios::binary) << content;
    InvalidatePathCache();
  }
};

// Stands in for message boxes: it gives the preset answer at once, and keeps the number of
// questions and the last text and caption for the test to check. The kind of buttons asked for is
// ignored.
class CountingDialog : public DialogBackend {
 public:
  BoxAnswer answer = BoxAnswer::Yes;
  int asked = 0;
  std::string lastText, lastCaption;
  BoxAnswer Show(const std::string& text, const std::string& caption, BoxButtons) override {
    ++asked;
    lastText = text;
    lastCaption = caption;
    return answer;
  }
};

class SystemDataFile : public InTempDir {
 protected:
  CountingDialog dialog;
  // The backend is registered as a plain pointer to a member of this fixture, so TearDown must
  // unregister it before the member is destroyed.
  void SetUp() override { SetDialogBackend(&dialog); }
  void TearDown() override { SetDialogBackend(nullptr); }
};

TEST_F(SystemDataFile, CurrentLayoutHas93FieldsAnd2Texts) {
  cSystemData sys;
  sys.m_szTitle = "T";
  sys.SetEntry(2, 7);
  sys.SetEntry(37, 200);
  // The three entries sample the first field, one in between and the last. 200 is above 127, so a
  // field read back as a signed byte would show up as -56.
  sys.SetEntry(95, -5);
  ASSERT_TRUE(sys.SaveToFile("System.dat"));
  std::vector<unsigned char> b;
  ASSERT_TRUE(ReadWholeFile("System.dat", b));
  // Puts the number together byte by byte, lowest first, because the offsets need not be aligned:
  // the text count below starts at byte 371.
  auto le = [&](size_t at) { return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24); };
  EXPECT_EQ(le(0), 960);
  EXPECT_EQ(le(4), 93);
  EXPECT_EQ(le(8), 7) << "entry 2 is the first field";
  // Version and field count take 8 bytes. The 93 fields follow as 90 of four bytes and 3 of one
  // byte, 363 bytes in all, so the texts start at 371.
  const size_t texts = 8 + 90 * 4 + 3;
  EXPECT_EQ(le(texts - 4), -5) << "entry 95 is the last field";
  EXPECT_EQ(le(texts), 2);
  // A stored text length includes the closing zero, so one letter gives 2.
  EXPECT_EQ(le(texts + 4), 2);  // "T"

  cSystemData loaded;
  ASSERT_TRUE(LoadSystemData(loaded, "System.dat"));
  EXPECT_EQ(loaded.Entry(2), 7);
  EXPECT_EQ(loaded.Entry(37), 200);
  EXPECT_EQ(loaded.Entry(95), -5);
  EXPECT_EQ(loaded.m_szTitle, "T");
  // Labels are held in code page 932 and are converted before the comparison. The test never set
  // them, so this also shows that the texts a new record starts with survive saving and loading.
  EXPECT_EQ(Cp932ToUtf8(loaded.m_lstTitleMenu.at(6).m_szLabel), "しゅうりょう");
  EXPECT_EQ(Cp932ToUtf8(loaded.SystemText(3)), "ハイスコア");
  ASSERT_EQ(loaded.m_lstIniKey.size(), 11u);
  EXPECT_EQ(loaded.m_lstIniKey[8].m_szName, "FreeStage");
}

TEST_F(SystemDataFile, OlderVersionsLackTheirListsAndSwitches) {
  cSystemData sys;
  sys.m_lstBytes2 = {1, 2};
  sys.m_lstInts5 = {3};
  sys.m_lstStageGroup.resize(2);
  sys.m_lstOptionText = {"o"};
  sys.m_lstStartupText = {"s"};
  // 5 differs from both 0 and 1, the values found after loading versions that do not bring the
  // entry back, so a stored value cannot be confused with a substituted one.
  sys.SetEntry(48, 5);
  struct Case {
    int version;
    size_t bytes2, ints5, groups, optionTexts;
    int entry48;
  };
  // Read as thresholds, the table says: the integer list and the stage groups are missing in 185
  // but present in 500; the byte list is missing in 500 but present in 616; the option texts are
  // missing in 673 but present in 960. Entry 48 comes back as 1 up to 616, as 0 in 620 and as the
  // saved 5 from 637 on.
  for (const Case& c : {Case{500, 0, 1, 2, 0, 1}, Case{185, 0, 0, 0, 0, 1}, Case{673, 2, 1, 2, 0, 5}, Case{620, 2, 1, 2, 0, 0},
                        Case{616, 2, 1, 2, 0, 1}, Case{637, 2, 1, 2, 0, 5}, Case{960, 2, 1, 2, 1, 5}}) {
    ASSERT_TRUE(sys.SaveToFile("System.dat", c.version));
    // A new record for each version, so that no list left from the previous round can hide a
    // missing one.
    cSystemData loaded;
    LoadStatus status;
    ASSERT_TRUE(LoadSystemData(loaded, "System.dat", &status)) << c.version << " " << status.error;
    // Opens the file once more to confirm that its header has the older version; otherwise the
    // counts below could come from the current layout.
    auto header = OpenForRead("System.dat");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->Version(), c.version);
    EXPECT_EQ(loaded.m_lstBytes2.size(), c.bytes2) << c.version;
    EXPECT_EQ(loaded.m_lstInts5.size(), c.ints5) << c.version;
    EXPECT_EQ(loaded.m_lstStageGroup.size(), c.groups) << c.version;
    EXPECT_EQ(loaded.m_lstOptionText.size(), c.optionTexts) << c.version;
    EXPECT_EQ(loaded.Entry(48), c.entry48) << c.version;
    EXPECT_EQ(loaded.m_lstStartupText, std::vector<std::string>{"s"});
  }
}

TEST_F(SystemDataFile, FailedLoadKeepsTheRecordAndSaysWhy) {
  cSystemData sys;
  sys.m_szTitle = "kept";
  ASSERT_TRUE(sys.SaveToFile("System.dat"));
  cSystemData loaded;
  ASSERT_TRUE(LoadSystemData(loaded, "System.dat"));
  // The length is passed because the bytes contain zeros, at which a plain C string would end.
  // They hold version 960 and a field count of 5, where the current layout has 93, and no body.
  Write("Bad.dat", std::string("\xC0\x03\0\0\x05\0\0\0", 8));
  // Version 961, one above the newest accepted, and nothing else: the version alone decides the
  // refusal.
  Write("New.dat", std::string("\xC1\x03\0\0", 4));
  // The message start-up shows for each (the loader itself shows nothing).
  struct Case {
    const char* path;
    std::string message;
  } cases[] = {
      {"Bad.dat", "Bad.dat の読み込みに失敗しました！"},
      {"Missing.dat", "Missing.dat の読み込みに失敗しました！"},
      {"New.dat", "New.dat の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。"},
  };
  for (const Case& c : cases) {
    LoadStatus status;
    EXPECT_FALSE(LoadSystemData(loaded, c.path, &status)) << c.path;
    EXPECT_FALSE(status.error.empty()) << c.path;
    EXPECT_EQ(LoadFailureMessage(c.path, status.TooNew()), c.message);
    // The same record goes through all the failing loads, so its title from the first, successful
    // load must outlast each of them.
    EXPECT_EQ(loaded.m_szTitle, "kept") << c.path;
  }
  EXPECT_EQ(dialog.asked, 0);
}

// --- System.ini -----------------------------------------------------------------------

using SystemIni = InTempDir;

TEST_F(SystemIni, ParsingCases) {
  const cSystemData sys;
  struct Case {
    const char* what;
    // A std::string, not a C string, because one case holds a zero byte. Its length of 19 is 10
    // for the first line, 1 for the zero, 7 for "garbage" and 1 for the closing zero.
    std::string text;
    bool ok;
    std::function<void(const cSystemIni&)> check;
  };
  // The expected result is false just for the text that stops without Exit; a zero byte ends the
  // file as validly as Exit does. Where a line should be ignored, the check looks for the default,
  // as with Direct3D, which stays 2 when its key is written in lower case.
  const std::vector<Case> cases = {
      {"spaces around =", "Direct3D = 1\nExit\n", true, [](auto& i) { EXPECT_EQ(i.m_nDirect3D, 1); }},
      {"trailing comment", "WindowMode=1 // window\nExit\n", true, [](auto& i) { EXPECT_EQ(i.m_nWindowMode, 1); }},
      {"comment right after value", "Bpp=16//x=3\nExit\n", true, [](auto& i) { EXPECT_EQ(i.m_nBpp, 16); }},
      {"CR LF lines", "ShowFps=0\r\nFreeStage=data\\stg4\\a.stg4_960\r\nExit\r\n", true,
       [](auto& i) {
         EXPECT_EQ(i.m_nShowFps, 0);
         // The path must come without the carriage return that ends its line in the file.
         EXPECT_EQ(i.m_szFreeStage, "data\\stg4\\a.stg4_960");
       }},
      {"no Exit line", "Direct3D=1\nVSync=0\n", false, [](auto&) {}},
      {"Exit at the end without a line feed", "VSync=0\nExit", true, [](auto& i) { EXPECT_EQ(i.m_nVSync, 0); }},
      {"NUL ends the file", std::string("English=1\n\0garbage", 19), true, [](auto& i) { EXPECT_EQ(i.m_nEnglish, 1); }},
      {"one-character FreeStage ignored", "FreeStage=a\nExit\n", true, [](auto& i) { EXPECT_EQ(i.m_szFreeStage, ""); }},
      {"two-character FreeStage kept", "FreeStage=ab\nExit\n", true, [](auto& i) { EXPECT_EQ(i.m_szFreeStage, "ab"); }},
      {"last value wins", "Bpp=16\nBpp=32\nExit\n", true, [](auto& i) { EXPECT_EQ(i.m_nBpp, 32); }},
      {"keys are case-sensitive", "direct3d=1\nExit\n", true, [](auto& i) { EXPECT_EQ(i.m_nDirect3D, 2); }},
      {"lines without = are ignored", "[Section]\nMidi_DirectMusic=0\nExit\n", true,
       [](auto& i) { EXPECT_EQ(i.m_nMidi_DirectMusic, 0); }},
      {"message progress limits",
       "Replay_AutomaticMessageProgress=25\nExit\n", true,
       [](auto& i) {
         // A value given in the file also sets the matching switch to 1. 25 is cut to 20, not to
         // 21, although 21 itself is accepted as the next two cases show.
         EXPECT_EQ(i.m_bReplay_AutomaticMessageProgress, 1);
         EXPECT_EQ(i.m_nReplay_AutomaticMessageProgress, 20);
       }},
      {"21 stays 21", "Replay_AutomaticMessageProgress=21\nExit\n", true,
       [](auto& i) { EXPECT_EQ(i.m_nReplay_AutomaticMessageProgress, 21); }},
      {"20 stays 20", "Replay_AutomaticMessageProgress=20\nExit\n", true,
       [](auto& i) { EXPECT_EQ(i.m_nReplay_AutomaticMessageProgress, 20); }},
      {"save and order capped at 2; negative is absent",
       "Replay_AutomaticSave=7\nReplay_PlaybackOrder=1\nReplay_On=-1\nExit\n", true,
       [](auto& i) {
         EXPECT_EQ(i.m_nReplay_AutomaticSave, 2);
         EXPECT_EQ(i.m_nReplay_PlaybackOrder, 1);
         // -1 counts as if the key were not there, so the switch stays 0.
         EXPECT_EQ(i.m_bReplay_On, 0);
       }},
      {"ScaleMode is read by name", "ScaleMode=1 // whole factors\nExit\n", true,
       [](auto& i) { EXPECT_EQ(i.m_nScaleMode, 1); }},
      {"ScaleMode absent: fill", "VSync=1\nExit\n", true, [](auto& i) { EXPECT_EQ(i.m_nScaleMode, 0); }},
      {"SoundFont is read by name", "SoundFont=sf\\gm.sf2 // mine\nExit\n", true,
       [](auto& i) { EXPECT_EQ(i.m_szSoundFont, "sf\\gm.sf2"); }},
      {"huge number saturates", "Bpp=99999999999999\nExit\n", true, [](auto& i) { EXPECT_EQ(i.m_nBpp, 2147483647); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("System.ini", c.text);
    cSystemIni ini;
    // Defaults go in first, because reading changes just the keys present and the checks on
    // ignored lines rely on the rest.
    FillSystemIniDefaults(ini, sys);
    EXPECT_EQ(ReadSystemIni("System.ini", ini, sys), c.ok);
    c.check(ini);
  }
  cSystemIni ini;
  EXPECT_FALSE(ReadSystemIni("Missing.ini", ini, sys));
}

TEST_F(SystemIni, KeyNamesAndDefaultsComeFromTheSystemData) {
  cSystemData sys;
  // The position in the list decides which setting a name feeds: 0 is Direct3D, 7 is ShowFps and 8
  // is FreeStage.
  sys.m_lstIniKey[0].m_szName = "Renderer";
  sys.m_lstIniKey[7].m_szDefault = "0";
  sys.m_lstIniKey[8].m_szDefault = "x.stg4_960";
  cSystemIni ini;
  FillSystemIniDefaults(ini, sys);
  EXPECT_EQ(ini.m_nShowFps, 0);
  EXPECT_EQ(ini.m_szFreeStage, "x.stg4_960");
  EXPECT_EQ(ini.m_nDirect3D, 2);
  // After the renaming, Direct3D is an unknown key. If it were still recognised, its later line
  // would win and the result would be 1 instead of 0.
  Write("System.ini", "Renderer=0\nDirect3D=1\nExit\n");
  ASSERT_TRUE(ReadSystemIni("System.ini", ini, sys));
  EXPECT_EQ(ini.m_nDirect3D, 0);

  // A new system data gives the documented defaults.
  cSystemIni d;
  // These three start with values other than their defaults, to show that filling overwrites what
  // is there: 9 becomes 2, and both ones become 0.
  d.m_nVSync = 9;
  d.m_bReplay_On = 1;
  d.m_nScaleMode = 1;
  FillSystemIniDefaults(d, cSystemData());
  EXPECT_EQ(std::vector<int>({d.m_nDirect3D, d.m_nWindowMode, d.m_nBpp, d.m_nVSync, d.m_nD3D_FontCache,
                              d.m_nDD_FontCache, d.m_nDD_VideoStretch, d.m_nShowFps, d.m_nEnglish,
                              d.m_nMidi_DirectMusic, d.m_bReplay_On, d.m_nScaleMode}),
            std::vector<int>({2, 0, 0, 2, 0, 1, 0, 1, 0, 1, 0, 0}));
}

TEST_F(SystemIni, TenThousandLinesEndTheFile) {
  std::string text;
  // The loop writes exactly 10000 lines, with values 0 to 9999. The line added after them is
  // number 10001 and is not read, so Bpp stays 9999; the read succeeds although there is no Exit.
  for (int i = 0; i < 10000; ++i) text += "Bpp=" + std::to_string(i) + "\n";
  Write("System.ini", text + "Bpp=1\n");
  const cSystemData sys;
  cSystemIni ini;
  EXPECT_TRUE(ReadSystemIni("System.ini", ini, sys));
  EXPECT_EQ(ini.m_nBpp, 9999);
}

TEST_F(SystemIni, ReplayOnKeySetsTheRecordingSwitches) {
  Write("System.ini", "WindowMode=1\nReplay_On=1\nExit\n");
  const cSystemData defaults;
  cSystemIni ini;
  FillSystemIniDefaults(ini, defaults);
  EXPECT_TRUE(ReadSystemIni("System.ini", ini, defaults));
  EXPECT_EQ(ini.m_nWindowMode, 1);

  cSystemData sys;
  // Entry 14 and the menu item start opposite to what the key should make of them, so the checks
  // cannot pass without a change.
  sys.SetEntry(14, 1);
  sys.m_lstTitleMenu[4].m_bShown = 0;
  ApplyReplayOnKey(ini, sys);
  EXPECT_EQ(sys.Entry(11), 1);
  EXPECT_EQ(sys.Entry(12), 1);
  EXPECT_EQ(sys.Entry(14), 0);
  EXPECT_EQ(sys.m_lstTitleMenu[4].m_bShown, 1);
  // Just the number changes, while the switch m_bReplay_On stays as the read left it. This is the
  // key given as 0, which turns recording off, and not a missing key.
  ini.m_nReplay_On = 0;
  ApplyReplayOnKey(ini, sys);
  EXPECT_EQ(sys.Entry(11), 0);
  EXPECT_EQ(sys.m_lstTitleMenu[4].m_bShown, 0);
}

TEST_F(SystemIni, BootAndWindowRecords) {
  fs::create_directory(dir.path() / "user_data");
  InvalidatePathCache();
  cBootData boot;
  boot.m_nDrawMode = 1;
  boot.m_bDontShow = 1;
  ASSERT_TRUE(SaveBootData(g_Path.m_szBoot, boot));
  std::vector<unsigned char> b;
  ASSERT_TRUE(ReadWholeFile(g_Path.m_szBoot, b));
  // Five little-endian words: version 960, 2 fields, draw mode 1, the don't-show switch 1, and 0
  // texts.
  EXPECT_EQ(b, (std::vector<unsigned char>{0xC0, 3, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));

  cWindowData w;
  w.m_nLeft = -8, w.m_nTop = 10, w.m_nWidth = 656, w.m_nHeight = 519, w.m_bMaximized = 1;
  ASSERT_TRUE(SaveWindowData(g_Path.m_szWindow, w));
  cWindowData back;
  ASSERT_TRUE(LoadWindowData(g_Path.m_szWindow, back));
  EXPECT_EQ(back.m_nLeft, -8);
  EXPECT_EQ(back.m_nHeight, 519);
  EXPECT_EQ(back.m_bMaximized, 1);

  // Missing or damaged: false, and the record keeps its values.
  cBootData kept;
  kept.m_nDrawMode = 1;
  EXPECT_FALSE(LoadBootData("user_data\\Missing.dat", kept));
  // The header promises two fields, but the file ends two bytes into the first, so the load has to
  // fail in the middle of a field.
  Write("user_data/Short.dat", std::string("\xC0\x03\0\0\x02\0\0\0\x01\0", 10));
  EXPECT_FALSE(LoadBootData("user_data\\Short.dat", kept));
  EXPECT_EQ(kept.m_nDrawMode, 1);
  EXPECT_EQ(kept.m_bDontShow, 0);
}

// --- folders ----------------------------------------------------------------------------

class Folders : public InTempDir {
 protected:
  CountingDialog dialog;
  void SetUp() override { SetDialogBackend(&dialog); }
  void TearDown() override { SetDialogBackend(nullptr); }
  // Builds a default folder with one file at the top and one in a subfolder, so that a copy has to
  // descend to be complete.
  void MakeDefault() {
    fs::create_directories(dir.path() / "default" / "database");
    std::ofstream(dir.path() / "default" / "System.dat") << "sys";
    std::ofstream(dir.path() / "default" / "database" / "Anime.dat") << "anime";
    InvalidatePathCache();
  }
};

TEST_F(Folders, NoQuestionWhenDataExistsOrDefaultIsMissing) {
  EXPECT_FALSE(EnsureDataFolder());
  EXPECT_EQ(dialog.asked, 0);
  // The folder is created with a capital D and must still be found as the data folder, since names
  // are matched without regard to case.
  fs::create_directory(dir.path() / "Data");
  InvalidatePathCache();
  EXPECT_TRUE(EnsureDataFolder());
  EXPECT_EQ(dialog.asked, 0);
}

TEST_F(Folders, AnsweringNoLeavesEverythingUntouched) {
  MakeDefault();
  dialog.answer = BoxAnswer::No;
  EXPECT_FALSE(EnsureDataFolder());
  EXPECT_EQ(dialog.asked, 1);
  EXPECT_EQ(dialog.lastText, "データが存在しません！デフォルトデータを作成しますか？\n");
  EXPECT_EQ(dialog.lastCaption, "デフォルトデータ作成の確認");
  EXPECT_FALSE(fs::exists(dir.path() / "data"));
  EXPECT_TRUE(fs::exists(dir.path() / "default" / "System.dat"));
}

TEST_F(Folders, YesCopiesTheDefaultFolder) {
  MakeDefault();
  EXPECT_TRUE(EnsureDataFolder());
  // Reads the nested file by its exact lower-case path, which checks both the name of the new
  // folder and that subfolders are copied.
  std::ifstream in(dir.path() / "data" / "database" / "Anime.dat");
  std::string content;
  in >> content;
  EXPECT_EQ(content, "anime");
}

TEST_F(Folders, FailedCopyRemovesThePartialDataFolder) {
  MakeDefault();
  // A named pipe cannot be copied as a file: the copy fails part-way.
  ASSERT_EQ(::mkfifo((dir.path() / "default" / "database" / "pipe").c_str(), 0600), 0);
  InvalidatePathCache();
  EXPECT_FALSE(EnsureDataFolder());
  // Only the half-made copy is removed; the default folder stays, so the copy can be tried again.
  EXPECT_FALSE(fs::exists(dir.path() / "data"));
  EXPECT_TRUE(fs::exists(dir.path() / "default" / "System.dat"));
}

TEST_F(Folders, CreateUserFoldersMakesEveryStartUpFolder) {
  CreateUserFolders();
  for (const char* f : StartupFolders()) {
    std::string native(f);
    // The listed folders use back slashes, which std::filesystem takes as ordinary characters on
    // POSIX systems.
    std::replace(native.begin(), native.end(), '\\', '/');
    EXPECT_TRUE(fs::is_directory(dir.path() / native)) << f;
  }
  CreateUserFolders();  // a second run changes nothing and does not fail
  EXPECT_EQ(StartupFolders().size(), 22u);
}

TEST_F(Folders, ASharedProjectGetsOnlyTheUserFolders) {
  CreateUserFolders(false);
  for (const char* f : StartupFolders()) {
    std::string native(f);
    std::replace(native.begin(), native.end(), '\\', '/');
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix. The check below then works both ways: user folders must exist and the others must
    // not.
    const bool user = native.rfind("user_data", 0) == 0;
    EXPECT_EQ(fs::is_directory(dir.path() / native), user) << f;
  }
}

TEST(Settings, TheReplayKeysOverrideTheOptionsLoadedBeforeThem) {
  struct Case {
    const char* ini;
    int autoSave, order, progress;  // the options after the keys, from options 1, 1, 21
  } cases[] = {
      {"Exit\n", 1, 1, 21},
      {"Replay_AutomaticSave=2\nReplay_PlaybackOrder=2\nReplay_AutomaticMessageProgress=3\nExit\n", 2, 2, 3},
      {"Replay_PlaybackOrder=0\nExit\n", 1, 0, 21},
      {"Replay_AutomaticMessageProgress=-1\nReplay_AutomaticSave=0\nExit\n", 0, 1, 21},  // negative: absent
  };
  // There is no fixture here and the working directory is unchanged, so the ini is read by its
  // full path. Each round overwrites the same file.
  TempDir dir;
  for (const Case& c : cases) {
    const fs::path ini = dir.path() / "System.ini";
    std::ofstream(ini) << c.ini;
    cSystemData sys;
    cSystemIni settings;
    FillSystemIniDefaults(settings, sys);
    ASSERT_TRUE(ReadSystemIni(ini.string(), settings, sys));
    cOptionData option;
    option.m_nReplayAutoSave = option.m_nReplayPlaybackOrder = 1;
    ApplyReplayOptionKeys(settings, option);
    EXPECT_EQ(option.m_nReplayAutoSave, c.autoSave) << c.ini;
    EXPECT_EQ(option.m_nReplayPlaybackOrder, c.order) << c.ini;
    EXPECT_EQ(option.m_nReplayMessageProgress, c.progress) << c.ini;
  }
  // An option file's values out of range are brought back into range.
  cOptionData odd;
  odd.m_nReplayAutoSave = 7;
  odd.m_nReplayPlaybackOrder = -2;
  odd.m_nReplayMessageProgress = 99;
  // The settings are empty, so no key overrides anything and the limits alone act: 7 becomes 2, -2
  // becomes 0 and 99 becomes 21. The ini reader differs for message progress, where 25 becomes 20.
  ApplyReplayOptionKeys(cSystemIni{}, odd);
  EXPECT_EQ(odd.m_nReplayAutoSave, 2);
  EXPECT_EQ(odd.m_nReplayPlaybackOrder, 0);
  EXPECT_EQ(odd.m_nReplayMessageProgress, 21);
}

}  // namespace
}  // namespace zentrel

namespace zentrel {
namespace {

// --- Option.dat ------------------------------------------------------------------------

namespace {
// A little-endian int32 appended to a byte string.
void PutInt(std::vector<unsigned char>& b, int32_t v) {
  // The cast to unsigned keeps the shift well defined for negative numbers. 960 gives C0 03 00 00.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
}
}  // namespace

TEST_F(SystemIni, OptionFileHasTheLayoutOfItsTable) {
  fs::create_directory(dir.path() / "user_data");
  InvalidatePathCache();
  // The table, in order: pad re-scan, colour, music, volume, ranking mode, replay auto-save,
  // playback order, message auto-progress; then the ranking name as the one text.
  cOptionData o;
  // The switches, the volume and the name differ from their defaults, so a field that was not
  // stored would be noticed.
  o.m_bPadRescan = 0;
  o.m_nColor = 23;
  o.m_bMusic = 0;
  o.m_nSoundVolume = 10;
  o.m_nRankingMode = 3;
  o.m_nReplayAutoSave = 2;
  o.m_nReplayPlaybackOrder = 1;
  o.m_nReplayMessageProgress = 3;
  o.m_szRankingName = "xyz";
  ASSERT_TRUE(SaveOptionData(g_Path.m_szOption, o));
  std::vector<unsigned char> want;
  // Version 960 and 8 fields come first, then the eight values in table order, then 1 text of
  // length 4: three letters and the closing zero.
  for (int32_t v : {960, 8, 0, 23, 0, 10, 3, 2, 1, 3, 1, 4}) PutInt(want, v);
  for (char c : std::string("xyz")) want.push_back(static_cast<unsigned char>(c));
  want.push_back(0);
  std::vector<unsigned char> got;
  ASSERT_TRUE(ReadWholeFile(g_Path.m_szOption, got));
  EXPECT_EQ(got, want);

  // Round trip, and the defaults of the table for a missing file.
  cOptionData back;
  ASSERT_TRUE(LoadOptionData(g_Path.m_szOption, back));
  EXPECT_EQ(back.m_nColor, 23);
  EXPECT_EQ(back.m_nReplayMessageProgress, 3);
  EXPECT_EQ(back.m_szRankingName, "xyz");
  cOptionData fresh;
  // The load reports failure but leaves the record usable, with the defaults it was constructed
  // with.
  EXPECT_FALSE(LoadOptionData("user_data\\Missing.dat", fresh));
  EXPECT_EQ(fresh.m_bPadRescan, 1);
  EXPECT_EQ(fresh.m_bMusic, 1);
  EXPECT_EQ(fresh.m_nSoundVolume, 7);
  EXPECT_EQ(fresh.m_nReplayMessageProgress, 21);
  EXPECT_EQ(fresh.m_szRankingName, "aaa");

  // A file of version 951 has no pad re-scan field: it keeps its default 1.
  std::vector<unsigned char> old;
  // Seven fields instead of eight, starting directly with colour 5. Read with the current layout,
  // the 5 would land in the pad re-scan switch and each later value would move by one.
  for (int32_t v : {951, 7, 5, 1, 4, 2, 0, 0, 21, 1, 4}) PutInt(old, v);
  for (char c : std::string("abc")) old.push_back(static_cast<unsigned char>(c));
  old.push_back(0);
  Write("user_data/Old.dat", std::string(old.begin(), old.end()));
  cOptionData fromOld;
  ASSERT_TRUE(LoadOptionData("user_data\\Old.dat", fromOld));
  EXPECT_EQ(fromOld.m_bPadRescan, 1);
  EXPECT_EQ(fromOld.m_nColor, 5);
  EXPECT_EQ(fromOld.m_nSoundVolume, 4);
  EXPECT_EQ(fromOld.m_szRankingName, "abc");
}

}  // namespace
}  // namespace zentrel
