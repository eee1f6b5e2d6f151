#include "demo/demo_project.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "data/database.h"
#include "data/paths.h"
#include "data/record.h"
#include "data/sysdata.h"
#include "data/world_map.h"
#include "demo/demo_assets.h"
#include "demo/demo_databases.h"
#include "demo/demo_stages.h"
#include "demo/sheets.h"
#include "platform/cp932.h"
#include "platform/files.h"

namespace zentrel::demo {
namespace {

namespace fs = std::filesystem;

// Runs the writers inside the project folder (record paths are project-relative).
class InFolder {
 public:
  explicit InFolder(const fs::path& dir) : old_(fs::current_path()) {
    fs::current_path(dir);
    InvalidatePathCache();
  }
  ~InFolder() {
    std::error_code ec;
    fs::current_path(old_, ec);
    InvalidatePathCache();
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path old_;
};

// The story map: 20 × 15 cells (one screen) of the chips of bmp\MapChip.bmp, two areas
// split by a river. A path runs from the start cell east over a bridge to the castle, with
// a branch north to a hill:
//   (4, 7)  stage 1, 1-1 the green hill: it must be played before walking on;
//   (6, 4)  stage 2, 1-2 the cloud slope: appears once stage 1 is cleared (may be walked past);
//   (8, 7)  stage 3, 1-3 the signpost meadow: appears once stage 2 is cleared, to be played;
//   (12, 7) a closed gate that blocks the way east until stage 3 is cleared; then stage 4,
//           2-1 the sword road, the first of the second area;
//   (14, 7) stage 5, 2-2 the warp garden (it goes on into 2-3): appears once stage 4 is cleared;
//   (16, 7) the castle, stage 6, 2-4 the keep with the boss: it can be entered once stage 5
//           is cleared.
// Rows are 32 cells apart (row shift 5).
cWorldMap DemoWorldMap() {
  constexpr int w = 20, h = 15, shift = 5;
  cWorldMap m;
  m.m_nWidth = w;
  m.m_nHeight = h;
  m.m_nRowShift = shift;
  m.m_nStartX = 2;
  m.m_nStartY = 7;
  m.m_nBackColor = kPalDarkGrey;
  m.m_szName = Utf8ToCp932("そらの国");

  // Chip type c shows picture c; water, trees, mountains, rocks, the castle and the forest
  // cannot be entered (the castle only through its point).
  m.m_lstChip.resize(kChipCount);
  for (int c = 0; c < kChipCount; ++c) {
    cMapChip& chip = m.m_lstChip[static_cast<size_t>(c)];
    chip.m_nPicture = c;
    chip.m_bImpassable = (c == kChipWater || c == kChipTree || c == kChipMountain || c == kChipRock ||
                          c == kChipCastle || c == kChipForest)
                             ? 1
                             : 0;
    chip.m_szName = Utf8ToCp932(chip.m_bImpassable ? "移動不可" : "移動可");
  }

  std::vector<int32_t> cells(static_cast<size_t>(h) << shift, kChipGrass);
  auto set = [&](int x, int y, int chip) { cells[static_cast<size_t>(x + (y << shift))] = chip; };
  for (int x = 0; x < w; ++x) set(x, 0, kChipForest), set(x, h - 1, kChipForest);
  for (int y = 0; y < h; ++y) set(0, y, kChipForest), set(w - 1, y, kChipForest);
  for (int y = 1; y < h - 1; ++y) set(9, y, kChipShore), set(10, y, kChipWater), set(11, y, kChipShore);
  for (int x = 2; x <= 15; ++x) set(x, 7, kChipPathH);
  set(10, 7, kChipBridge);
  set(16, 7, kChipCastle);
  set(6, 7, kChipPathCross);
  for (int y = 4; y <= 6; ++y) set(6, y, kChipPathV);
  // North and south of the gate the river is lined with trees: the way east leads through the gate.
  for (int y = 1; y <= 6; ++y) set(12, y, kChipTree), set(12, y + 7, kChipTree);
  for (int x = 13; x <= 17; ++x) set(x, 2, kChipMountain), set(x + 1, 3, kChipMountain);
  // Around the castle: woods to its north and south, so it is reached along the path only.
  for (int x = 15; x <= 18; ++x) set(x, 6, kChipTree), set(x, 8, kChipTree);
  set(17, 7, kChipTree);
  for (int y = 10; y <= 12; ++y) set(3, y, kChipTree), set(6, y, kChipFlowers), set(14, y, kChipSand);
  set(5, 4, kChipHouse);
  set(16, 11, kChipRock);
  m.m_lstCell = cells;

  auto variant = [](int kind, int icon, int stage, int required, bool passable, const char* name, const char* path) {
    cMapVariant v;
    v.m_nKind = kind;
    v.m_nIcon = icon;
    v.m_nStage = stage;
    v.m_bPassable = passable ? 1 : 0;
    v.m_bReplay = 1;
    v.m_nRequiredStage = required;
    v.m_szName = Utf8ToCp932(name);
    v.m_szStagePath = path;
    return v;
  };
  auto point = [](int x, int y, std::vector<cMapVariant> variants) {
    cMapPoint p;
    p.m_nX = x;
    p.m_nY = y;
    p.m_lstVariant = std::move(variants);
    return p;
  };
  constexpr int kStage = cMapVariant::kKindStage, kBlock = cMapVariant::kKindBlocking;
  m.m_lstPoint = {
      point(4, 7, {variant(kStage, kPointStage, 1, 0, false, "みどりの丘", kDemoStage1)}),
      point(6, 4, {variant(kStage, kPointStage, 2, 1, true, "くもの坂", kDemoStage2)}),
      point(8, 7, {variant(kStage, kPointStage, 3, 2, false, "かんばんの野原", kDemoStage3)}),
      point(12, 7, {variant(kStage, kPointBonus, 4, 3, false, "つるぎの道", kDemoStage4),
                    variant(kBlock, kPointGate, 0, 0, false, "とざされた門", "")}),
      point(14, 7, {variant(kStage, kPointStage, 5, 4, false, "ワープの庭", kDemoStage5)}),
      point(16, 7, {variant(kStage, kPointCastle, 6, 5, false, "きのこの城", kDemoStage7)})};
  return m;
}

bool Fail(std::string& error, const std::string& what) {
  error = "cannot write " + what;
  return false;
}

// The system data: the title, the fonts and the status bar.
cSystemData DemoSystemData() {
  cSystemData sys;
  sys.m_szTitle = kDemoGameTitle;
  // The rules of a game: Space pauses, three lives in every mode, an extra life every
  // 5000 points, the continue menu after a miss in story mode.
  sys.SetEntry(kSysPauseAllowed, 1);
  for (int kind = 0; kind < 3; ++kind) sys.SetEntry(kSysStartLives + kind, 3);
  sys.SetEntry(kSysExtraLifeStep, 5000);
  sys.SetEntry(kSysContinueMenu, 1);
  // Story mode: the lives left go on to the next stage; the world map's stage menu.
  sys.SetEntry(kSysLivesCarryOver, 1);
  // Fonts: faces 0-2 (start-up texts 0-2) and their colours (entries 36-38, palette numbers).
  sys.m_lstStartupText = {Utf8ToCp932("ＭＳ ゴシック"), Utf8ToCp932("ＭＳ ゴシック"), Utf8ToCp932("ＭＳ Ｐゴシック")};
  for (int n = 36; n <= 38; ++n) sys.SetEntry(n, kPalWhite);
  // The status bar: total score (icon), stage score (a label), HP bar with its number,
  // SP not shown, lives (icon; "-" while unlimited).
  auto item = [](int shown, int icon, const char* label, int number, int digits) {
    cStatusItem it;
    it.m_bShown = shown;
    it.m_bIconShown = icon;
    it.m_szLabel = Utf8ToCp932(label);
    it.m_bNumberShown = number;
    it.m_nDigits = digits;
    return it;
  };
  sys.m_lstStatusItem = {item(1, 1, "", 0, 6), item(1, 0, "スコア", 0, 6), item(1, 1, "", 1, 0),
                         item(0, 1, "", 0, 0), item(1, 1, "", 0, 2)};
  // The line shown while a stage is played directly.
  if (sys.m_lstText.size() <= 30) sys.m_lstText.resize(31);
  sys.m_lstText[30] = Utf8ToCp932("ダイレクトプレイ中 Direct play");
  sys.m_lstText[10] = Utf8ToCp932("ステージにはいる");
  sys.m_lstText[11] = Utf8ToCp932("やめる");
  // Challenge: three entries opened one by one, best scores and the total shown; rankings
  // in every mode, each with its five categories.
  sys.SetEntry(kSysChallengeEntries, kDemoChallengeEntries);
  sys.m_lstInts4 = {0, 1, 1};
  sys.SetEntry(kSysRankingPlainNames, 1);  // names as typed, not from the letter sheet
  sys.m_lstStageGroup.resize(3);
  for (cStageGroup& g : sys.m_lstStageGroup) {
    g.m_nValue = 1;
    g.m_lstBytes = {1, 1, 1, 1, 1};
  }
  return sys;
}

}  // namespace

bool WriteDemoProject(const std::string& dir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return Fail(error, dir + ": " + ec.message());
  if (!WriteDemoAssets(dir, error)) return false;

  InFolder in(dir);
  for (const char* folder : {"data", "data/database", "data/stg4", "user_data"}) fs::create_directories(folder, ec);

  cDatabase db = DemoDatabases();
  if (!SaveDatabases(db, g_Path.m_szDatabase)) return Fail(error, "the databases");
  cSystemData sys = DemoSystemData();
  if (!sys.SaveToFile(g_Path.m_szSystem)) return Fail(error, "data\\System.dat");
  cCommonPalette palette;
  if (!palette.SaveToFile(g_Path.m_szCommonPalette)) return Fail(error, "data\\CommonPalette.cplt4");

  // Stages are stored in their normal form against the project's own palette and music,
  // as the editor saves them.
  for (auto& [path, stage] : DemoStages()) {
    stage.Stage().Normalize(palette, db.m_lstBgm.size());
    if (!stage.SaveTo(path)) return Fail(error, path);
  }
  cWorldMap map = DemoWorldMap();
  if (!map.SaveToFile(g_Path.m_szWorldMap)) return Fail(error, "data\\WorldMap.dat");

  {
    std::ofstream ini("System.ini", std::ios::binary);
    // Replays are recorded and the title offers their list.
    ini << "Direct3D=1\nWindowMode=1\nBpp=0\nVSync=2\nShowFps=0\nEnglish=0\nD3D_FontCache=1\nReplay_On=1\nExit\n";
    if (!ini) return Fail(error, "System.ini");
  }

  // The default twin: what "data" is created from when it is missing.
  fs::remove_all("default", ec);
  fs::copy("data", "default", fs::copy_options::recursive, ec);
  if (ec) return Fail(error, "default\\: " + ec.message());
  return true;
}

}  // namespace zentrel::demo
