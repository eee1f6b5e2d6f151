/*
 * Runs the story map: the cursor walks from cell to cell, and a stage point under it can be chosen
 * and started. FadeInState settles how the map opens, MapState moves the cursor and reads the
 * keys, and StageMenuState asks whether to play; EnterStage then fills the play state and fades
 * out. m_Cursor is the working position, and KeepCursor copies it into the play state.
 * LoadPointStage must succeed before EnterStage, which uses the path it leaves in m_szLoadedStage.
 */
#include "scenes/world_map_scene.h"

#include <algorithm>

#include "data/sysdata.h"
#include "input/pad.h"
#include "platform/cp932.h"
#include "platform/dialog.h"
#include "platform/fatal.h"
#include "platform/log.h"
#include "play/project_data.h"
#include "play/stage_load.h"
#include "play/state_dump.h"
#include "render/dd.h"
#include "render/font.h"
#include "render/surface_load.h"
#include "scenes/menu_draw.h"
#include "scenes/ranking_draw.h"
#include "scenes/scene_manager.h"

namespace zentrel {

namespace {
constexpr const char* kStageUnreadableMessage = "ステージファイル %s が読み込めません！";
}

cWorldMapScene::cWorldMapScene(cSceneManager& manager, GameFonts* fonts)
    : cScene(manager, SceneType::WorldMap), m_pFonts(fonts) {
  m_handlers = {static_cast<Handler>(&cWorldMapScene::FadeInState), static_cast<Handler>(&cWorldMapScene::MapState),
                static_cast<Handler>(&cWorldMapScene::StageMenuState),
                static_cast<Handler>(&cWorldMapScene::FadeOutState)};
}

cWorldMapScene::~cWorldMapScene() {
  for (int i : kMapSurfaces) DDReleaseSurface(&g_SurfaceTable[i]);
}

void cWorldMapScene::Init() {
  m_manager.SlotMusic(1);
  if (!DDLoadSurfaceTable(g_SurfaceTable, kMapSurfaces, 4)) {
    FatalClose();
    return;
  }
  const ProjectData& project = m_manager.project();
  cPlayState& ps = m_manager.playState;
  m_manager.menuCursor.Reset();
  // Run before the cursor is copied, so that m_Cursor takes the normalized position.
  ps.Normalize(project.m_SystemData, project.m_WorldMap);
  m_Cursor.x = ps.m_nMapX;
  m_Cursor.y = ps.m_nMapY;
  m_Cursor.prevX = ps.m_nPrevMapX;
  m_Cursor.prevY = ps.m_nPrevMapY;
  m_Cursor.dir = std::clamp(ps.m_nMapDir, 0, 3);
  // Back from a stage with autosave on: the game goes into the last used slot.
  if (m_manager.previousType == SceneType::StagePlay && ps.m_bAutoSave != 0 && ps.m_nLastSlot >= 0 &&
      ps.m_nLastSlot < cPlayState::kSlotCount) {
    if (!SaveSlot(ps, ps.m_nLastSlot, m_manager.LocalTime(), project.m_SystemData, project.m_WorldMap))
      ShowErrorBox(Format("セーブに失敗しました！\n(the game could not be saved into %s)",
                          Cp932ToUtf8(StorySlotPath(ps.m_nLastSlot)).c_str()));
  }
  PrepareRanking();
  m_fade.Reset();
}

// Loads the ranking of the point under the cursor. The flag drops first, so an early return leaves
// no ranking of an earlier cell to draw.
void cWorldMapScene::PrepareRanking() {
  m_bRankingPoint = false;
  if (!m_manager.rankingOn) return;
  const MapPointHere here = Here();
  if (!here || here.variant->m_nKind != 0) return;
  // The ranking of the point's stage (with its story suffix when the point has one).
  cPlayState point;
  // A scratch play state names the ranking, so the game in progress keeps its own stage path and
  // numbers. The flag and numbers match those SetUpStoryStage sets for the same variant.
  point.SetStagePath(here.variant->m_szStagePath);
  point.m_bVariation = here.variant->m_bRanking;
  point.m_nVariationVar = here.variant->m_nRanking;
  point.m_nVariationValue = here.variant->m_nRanking2;
  RankingLoad(m_manager.ranking, 0, point);
  m_bRankingPoint = true;
}

// Hands out pointers to the manager's live data, so a cleared stage or a changed variable counts
// at the next lookup.
MapConditions cWorldMapScene::Conditions() const {
  MapConditions c;
  c.playState = &m_manager.playState;
  c.variables = &m_manager.commonVariables;
  return c;
}

MapPointHere cWorldMapScene::Here() const {
  return PointAt(m_manager.project().m_WorldMap, m_Cursor.x, m_Cursor.y, Conditions());
}

// The play state's copy is what SaveSlot is given and what MapState compares against to detect a
// move, so it has to follow m_Cursor.
void cWorldMapScene::KeepCursor() {
  cPlayState& ps = m_manager.playState;
  ps.m_nMapX = m_Cursor.x;
  ps.m_nMapY = m_Cursor.y;
  ps.m_nPrevMapX = m_Cursor.prevX;
  ps.m_nPrevMapY = m_Cursor.prevY;
  ps.m_nMapDir = m_Cursor.dir;
}

void cWorldMapScene::FadeInState() {
  DrawPicture();
  if (!m_fade.StepIn(&g_BackBuffer, m_manager.fadeLength)) return;
  cPlayState& ps = m_manager.playState;
  const MapPointHere here = Here();
  if (ps.m_bBackToMap != 0) {
    // Left through the pause menu: an uncleared point is not stood on.
    ps.m_bBackToMap = 0;
    // Stepping back keeps the point from forcing its stage on a player who has just left it.
    if (here && !ps.StageCleared(here.variant->m_nStage)) {
      m_Cursor.x = m_Cursor.prevX;
      m_Cursor.y = m_Cursor.prevY;
      KeepCursor();
    }
  } else if (m_manager.previousType != SceneType::StoryMenu && here && MustPlay(*here.variant, ps)) {
    // A point that must be played, under the cursor as the map opens: its stage at once.
    if (!LoadPointStage(*here.variant)) {
      FatalClose();
      return;
    }
    EnterStage(*here.variant);
    return;
  }
  // Coming from the story menu, a point that must be played also ends up here, and MapState then
  // asks about it through the stage menu.
  SetState(kMap);
}

void cWorldMapScene::MapState() {
  const cWorldMap& map = m_manager.project().m_WorldMap;
  const cPlayState& ps = m_manager.playState;
  cPad& pad = m_manager.Pad(0);
  const int oldDir = m_Cursor.dir;
  // A declined point stays quiet until the cursor really reaches another cell; turning on the spot
  // does not count.
  if (StepMapCursor(map, m_Cursor, pad.m_wDir, Conditions())) m_bDeclined = false;
  const bool moved = m_Cursor.x != ps.m_nMapX || m_Cursor.y != ps.m_nMapY;
  if (m_Cursor.dir != oldDir || moved) KeepCursor();
  if (moved) PrepareRanking();
  // A click on the hero stands for decide, the right button for cancel.
  int heroRow = 0;
  pad.m_wButton |= ClickButtons(m_manager.click, heroRow, kCursorX, kCursorY, 32, 32, 1);
  const MapPointHere here = Here();
  if (here && MustPlay(*here.variant, ps) && !m_bDeclined) {
    // Such a point is not walked past without a choice.
    m_bForcedChoice = true;
    // This comes ahead of the key tests, so cancel does not open the story menu while the choice
    // is due.
    SetState(kStageMenu);
    DrawPicture();
    return;
  }
  // A declined point can still be opened here by hand, because MustPlay implies MayEnter. The
  // choice then counts as free, and backing out leaves the cursor where it is.
  if ((pad.m_wButton & kMenuDecide) && here && MayEnter(*here.variant, ps)) {
    m_bForcedChoice = false;
    SetState(kStageMenu);
  } else if (pad.m_wButton & kMenuCancel) {
    m_manager.PlaySound(4);
    BeginFadeOut(SceneType::StoryMenu);
  } else if ((pad.m_wButton & kMenuRanking) && m_manager.rankingOn) {
    // The ranking key shows or hides the ranking of the point under the cursor.
    m_manager.PlaySound(6);
    m_manager.playState.m_bRankingShown = m_manager.playState.m_bRankingShown != 0 ? 0 : 1;
  } else if ((pad.m_wButton & kMenuPage) && RankingPages(m_manager.project().m_SystemData, 0) >= 2) {
    m_manager.PlaySound(6);
    RankingNextPage(m_manager.project().m_SystemData, 0, m_manager.playState.m_nRankingPage, 1);
  }
  DrawPicture();
}

// Loads the stage as a trial before the scene changes. The stage itself is dropped on return; what
// remains is the path from the loader, or an empty string as the mark of failure, which
// StageMenuState checks.
bool cWorldMapScene::LoadPointStage(const cMapVariant& v) {
  const ProjectData& project = m_manager.project();
  cStage stage;
  const StageForPlay r = LoadStageForPlay(v.m_szStagePath, true, project.m_CommonDefs, project.m_Database, stage);
  if (!r.ok()) {
    if (!r.detail.empty()) ReportReason(r.detail);
    ShowErrorBox(Format(kStageUnreadableMessage, Cp932ToUtf8(v.m_szStagePath).c_str()));
    m_szLoadedStage.clear();
    return false;
  }
  m_szLoadedStage = r.path;
  return true;
}

void cWorldMapScene::EnterStage(const cMapVariant& v) {
  const ProjectData& project = m_manager.project();
  SetUpStoryStage(m_manager.playState, project.m_SystemData, v, m_szLoadedStage);
  KeepCursor();
  m_manager.stagePath = m_szLoadedStage;
  BeginFadeOut(SceneType::StagePlay);
}

void cWorldMapScene::StageMenuState() {
  const MapPointHere here = Here();
  auto back = [&] {
    m_manager.menuCursor.Pop(1);
    if (m_bForcedChoice) {
      // Declined: the cursor steps back to where it came from, or stays and is not asked again.
      const bool stepBack = (m_Cursor.prevX != m_Cursor.x || m_Cursor.prevY != m_Cursor.y) &&
                            CellEnterable(m_manager.project().m_WorldMap, m_Cursor.prevX, m_Cursor.prevY, Conditions());
      // Coming from (4, 3) to (5, 3), a refusal returns to (4, 3). A new game has its previous
      // cell equal to the start cell, so there is no way back, and the flag stops MapState from
      // asking every frame.
      if (stepBack) {
        m_Cursor.x = m_Cursor.prevX;
        m_Cursor.y = m_Cursor.prevY;
        KeepCursor();
      } else {
        m_bDeclined = true;
      }
    }
    SetState(kMap);
  };
  // First frame of the menu: the stage is loaded once here, not on each frame. If it cannot be
  // read the menu still opens, and decide on the first row is refused below.
  if (m_nSubState == 0) {
    m_nSubState = 1;
    m_manager.PlaySound(1);
    m_manager.menuCursor.Push(0);
    if (here) LoadPointStage(*here.variant);
    else m_szLoadedStage.clear();
  }
  // Fetched after the push, so it is the menu's own record and not the map's.
  MenuCursorRecord& menu = m_manager.menuCursor.current();
  cPad& pad = m_manager.Pad(0);
  GridCursor(menu, pad.m_wDir, 0, kStageMenuY, 0, 16, 1, 2);
  CursorSound(pad.m_wDir, 2, 0, [this](int s) { m_manager.PlaySound(s); });
  {
    const cSystemData& sys = m_manager.project().m_SystemData;
    // DrawPicture builds the same two texts; they must agree, since the click area is measured
    // from them.
    const std::vector<std::string> texts = {sys.m_lstText.size() > 10 ? sys.m_lstText[10] : std::string(),
                                            sys.m_lstText.size() > 11 ? sys.m_lstText[11] : std::string()};
    int x = 0, w = 0;
    ChoiceBoxSpan(m_pFonts ? &m_pFonts->font[1] : nullptr, texts, x, w);
    pad.m_wButton |= ClickButtons(m_manager.click, menu.row, x, kStageMenuY, w, 16, 2);
  }
  DrawPicture();
  if (pad.m_wButton & kMenuCancel) {
    m_manager.PlaySound(2);
    back();
    return;
  }
  if (!(pad.m_wButton & kMenuDecide)) return;
  if (menu.row == 1) {
    m_manager.PlaySound(1);
    back();
    return;
  }
  if (m_szLoadedStage.empty() || !here) {
    m_manager.PlaySound(3);
    return;
  }
  m_manager.PlaySound(1);
  m_manager.menuCursor.Pop(1);
  EnterStage(*here.variant);
}

void cWorldMapScene::BeginFadeOut(SceneType next) {
  m_manager.nextType = next;
  m_fade.Reset();
  SetState(kFadeOut);
}

void cWorldMapScene::FadeOutState() {
  DrawPicture();
  MenuFadeOut();
}

// Paints from back to front: colour, chips, points, hero, text panels, ranking, choice box. The
// order matters, as later parts cover earlier ones.
void cWorldMapScene::DrawPicture() {
  const ProjectData& project = m_manager.project();
  const cWorldMap& map = project.m_WorldMap;
  const cSystemData& sys = project.m_SystemData;
  const cPlayState& ps = m_manager.playState;
  const MapConditions cond = Conditions();
  // The background colour over black (a transparent colour number leaves the black).
  DDFillRectRGB(&g_BackBuffer, 0, 0, 640, 480, 0xFF000000u);
  DDFillSurface(&g_BackBuffer, static_cast<uint32_t>(std::clamp(map.m_nBackColor, 0, 255)));
  // The view: 20 × 15 cells whose top-left cell is the cursor's minus (9, 7).
  const int viewX = m_Cursor.x - 9, viewY = m_Cursor.y - 7;
  DDSURFACEDATA* chips = &g_SurfaceTable[SURF_MAP_CHIP];
  if (!map.m_lstCell.empty()) {
    // Cells off the map stay background: with the cursor at (2, 3) the view starts at (-7, -4), so
    // its first seven columns and four rows are skipped.
    for (int row = 0; row < kViewRows; ++row) {
      const int y = viewY + row;
      if (y < 0 || y >= map.m_nHeight) continue;
      for (int col = 0; col < kViewColumns; ++col) {
        const int x = viewX + col;
        if (x < 0 || x >= map.m_nWidth) continue;
        const int chip = map.CellChip(x, y);
        if (chip < 0 || static_cast<size_t>(chip) >= map.m_lstChip.size()) continue;
        const int c = std::max(0, map.m_lstChip[static_cast<size_t>(chip)].m_nPicture);
        // The chip sheet has five 32-pixel cells to a row: picture 7 is cut from x = 64, y = 32.
        DDBlt(&g_BackBuffer, col * 32, row * 32, 32, 32, chips, (c % 5) * 32, (c / 5) * 32, 1);
      }
    }
  }
  // The points with an active variant.
  DDSURFACEDATA* points = &g_SurfaceTable[SURF_MAP_POINT];
  for (const cMapPoint& p : map.m_lstPoint) {
    const int col = p.m_nX - viewX, row = p.m_nY - viewY;
    if (col < 0 || col >= kViewColumns || row < 0 || row >= kViewRows) continue;
    const cMapVariant* v = ActiveVariant(p, cond);
    if (!v) continue;
    // The sheet has one row per icon, with the uncleared picture at x = 0 and the cleared one at
    // 32: icon 3, cleared, is cut from (32, 96).
    DDBlt(&g_BackBuffer, col * 32, row * 32, 32, 32, points, ps.StageCleared(v->m_nStage) ? 32 : 0,
          32 * std::max(0, v->m_nIcon), 1);
  }
  // The hero on the cursor cell, its second cell in frames 41-80 of an 80-frame cycle.
  m_nAnimation = (m_nAnimation % 80) + 1;
  // The first index is MapCursor's dir: down, up, left, right. Each pair is the source corner of
  // the first frame; the second frame lies 32 pixels to its right.
  static const int kHeroCell[4][2] = {{0, 64}, {64, 64}, {64, 96}, {0, 96}};
  DDSURFACEDATA* menuPic = &g_SurfaceTable[SURF_MENU_SYSTEM];
  const int* cell = kHeroCell[std::clamp(m_Cursor.dir, 0, 3)];
  if (menuPic->HasPicture())
    DDBlt(&g_BackBuffer, kCursorX, kCursorY, 32, 32, menuPic, cell[0] + (m_nAnimation > 40 ? 32 : 0), cell[1], 1);
  else
    DDFillRectRGB(&g_BackBuffer, kCursorX + 8, kCursorY + 8, 16, 16, 0xFFFFE060u);
  Font* font = m_pFonts ? &m_pFonts->font[1] : nullptr;
  Font* digits = m_pFonts ? &m_pFonts->font[0] : nullptr;
  // The lives, when the status bar shows them.
  if (sys.m_lstStatusItem.size() > 4 && sys.m_lstStatusItem[4].m_bShown != 0) {
    const bool unlimited = ps.m_nLives == cPlayState::kUnlimitedLives;
    const std::string text = unlimited ? Utf8ToCp932("∞") : std::to_string(std::max(0, ps.m_nLives));
    // The infinity sign is two bytes in CP932 but takes one 16-pixel cell here, so text.size()
    // would not do for it.
    const int n = unlimited ? 1 : static_cast<int>(text.size());
    // Keeps the right edge at 621: one digit gives x = 589 and width 32, two give 573 and 48.
    const int x = 605 - 16 * n;
    DrawMenuBox(x, 17, 16 + 16 * n, 16);
    if (menuPic->HasPicture()) DDBlt(&g_BackBuffer, x, 17, 16, 16, menuPic, 0, 48, 1);
    DrawMenuText(digits, x + 16, 17, text);
  }
  // The map's name, and the name of the point under the cursor.
  if (!map.m_szName.empty()) {
    const int w = MenuTextWidth(font, map.m_szName);
    DrawMenuBox(16, 17, w, 16);
    DrawMenuText(font, 16, 17, map.m_szName);
  }
  const MapPointHere here = PointAt(map, m_Cursor.x, m_Cursor.y, cond);
  // The point's best value of the ranking page shown (system text 2 before it), under its name.
  std::string best;
  if (m_manager.rankingOn && m_bRankingPoint && here) {
    int32_t page = ps.m_nRankingPage;
    // Works on a local copy, so drawing does not change the page kept in the play state.
    RankingNextPage(sys, 0, page, 0);
    const auto& categories = m_manager.ranking.m_lstCategory;
    if (page >= 0 && static_cast<size_t>(page) < categories.size() && categories[static_cast<size_t>(page)].m_lstEntry[0].m_bValid) {
      const int32_t v = categories[static_cast<size_t>(page)].m_lstEntry[0].m_nValue;
      best = SystemTextOrEmpty(sys, 2) +
             (page == cRanking::kPlayTime ? RankingTimeText(v) : std::to_string(v));
    }
  }
  if (here && !here.variant->m_szName.empty()) {
    const int y = best.empty() ? 204 : 184;
    const int w = MenuTextWidth(font, here.variant->m_szName);
    // Centred on 304, the middle of the cursor's view column: 9 * 32 + 16.
    DrawMenuBox(304 - w / 2, y, w, 16);
    DrawMenuText(font, 304 - w / 2, y, here.variant->m_szName);
  }
  if (!best.empty()) {
    const int w = MenuTextWidth(font, best);
    DrawMenuBox(304 - w / 2, 204, w, 16);
    DrawMenuText(font, 304 - w / 2, 204, best);
  }
  // The ranking of the point under the cursor, when shown.
  if (m_manager.rankingOn && m_bRankingPoint && ps.m_bRankingShown != 0) {
    const RankingArt art{font, &sys, 0, project.m_SystemIni.m_nEnglish != 0};
    int32_t page = ps.m_nRankingPage;
    RankingNextPage(sys, 0, page, 0);
    RankingDraw(&g_BackBuffer, art, m_manager.ranking, kRankingX, kRankingY, page, -1);
  }
  if (m_nState == kStageMenu) {
    const std::vector<std::string> texts = {sys.m_lstText.size() > 10 ? sys.m_lstText[10] : std::string(),
                                            sys.m_lstText.size() > 11 ? sys.m_lstText[11] : std::string()};
    DrawChoiceBox(font, kStageMenuY, texts, m_manager.menuCursor.current().row);
  }
}

void cWorldMapScene::DescribeForDump(DumpScene& d) const {
  d.map = true;
  d.mapX = m_Cursor.x;
  d.mapY = m_Cursor.y;
  d.mapDir = m_Cursor.dir;
  // Without an active point under the cursor the point fields are left as the caller set them.
  if (const MapPointHere here = Here()) {
    d.point = Cp932ToUtf8(here.variant->m_szName);
    d.pointStage = here.variant->m_nStage;
  }
}

}  // namespace zentrel
