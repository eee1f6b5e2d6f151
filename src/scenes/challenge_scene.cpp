/*
 * Shows the list of challenge stages, moves through it by pad or click, and starts the chosen one.
 * Init loads the menu pictures and restores the row and scroll position kept in the manager; after
 * that one handler per state does the work. The cursor, play state and ranking are shared through
 * the scene manager. The stage path in the play state has to follow the cursor row, because the
 * ranking is loaded for it, and PrepareEntry keeps the two together. Leaving goes through
 * BeginFadeOut, which records the next scene.
 */
#include "scenes/challenge_scene.h"

#include <algorithm>

#include "data/sysdata.h"
#include "input/pad.h"
#include "platform/cp932.h"
#include "platform/dialog.h"
#include "platform/fatal.h"
#include "platform/log.h"
#include "play/project_data.h"
#include "play/ranking.h"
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

const int kListSurfaces[2] = {SURF_MENU_WORK, SURF_MENU_SYSTEM};
constexpr int kChallengeMusic = 2;
constexpr int kPlayKind = 1;

// The cleared mark: the menu picture's cell (96, 0), a gold disc without one.
void DrawClearedMark(int x, int y) {
  DDSURFACEDATA* pic = &g_SurfaceTable[SURF_MENU_SYSTEM];
  if (pic->HasPicture()) {
    DDBlt(&g_BackBuffer, x, y, 32, 32, pic, 96, 0, 1);
    return;
  }
  // Offset 8 centres the 16 x 16 fill in the 32 x 32 cell.
  DDFillRectRGB(&g_BackBuffer, x + 8, y + 8, 16, 16, 0xFFFFD040u);
}

}  // namespace

// Entries count from 1 and are padded to two digits: entry 3 gives data\stg4\c03-1.stg4.
std::string ChallengeStageName(int entry) { return Format("%s%02d-1.%s", "data\\stg4\\c", entry, "stg4"); }

int ChallengeListLength(const cSystemData& sys, const cPlayState& ps) {
  const int entries = ChallengeEntries(sys);
  if (ChallengeAllOpen(sys)) return entries;
  // At least one row is listed even when the play state has 0 opened, and a stored number above
  // the total is cut to it. The clamp needs entries to be 1 or more.
  return std::clamp<int>(ps.m_nOpenedChallenges, 1, entries);
}

cChallengeScene::cChallengeScene(cSceneManager& manager, GameFonts* fonts)
    : cScene(manager, SceneType::Challenge), m_pFonts(fonts) {
  m_handlers = {static_cast<Handler>(&cChallengeScene::FadeInState), static_cast<Handler>(&cChallengeScene::ListState),
                static_cast<Handler>(&cChallengeScene::FadeOutState)};
}

cChallengeScene::~cChallengeScene() {
  for (int i : kListSurfaces) DDReleaseSurface(&g_SurfaceTable[i]);
}

void cChallengeScene::Init() {
  m_manager.SlotMusic(kChallengeMusic);
  // The loader has already shown its box when it returns false, so closing is all that is left to
  // do.
  if (!DDLoadSurfaceTable(g_SurfaceTable, kListSurfaces, 2)) {
    FatalClose();
    return;
  }
  m_manager.menuCursor.Reset();
  const int count = ChallengeListLength(m_manager.project().m_SystemData, m_manager.playState);
  MenuCursorRecord& c = m_manager.menuCursor.current();
  c = MenuCursorRecord{};
  c.row = m_manager.challengeSelection[0];
  m_nFirst = m_manager.challengeSelection[1];
  // Direction 0 means no movement. The call comes before PrepareEntry, which reads the row
  // ListCursor leaves behind.
  ListCursor(c, 0, true, m_nFirst, kRowsY, kRowStep, kCursorX, kVisibleRows, count, true, true);
  PrepareEntry();
  m_fade.Reset();
}

void cChallengeScene::PrepareEntry() {
  cPlayState& ps = m_manager.playState;
  // Rows count from 0 and entries from 1: row 4 is stage c05. The path is set first because
  // RankingLoad is given this play state.
  ps.SetStagePath(ChallengeStageName(m_manager.menuCursor.current().row + 1));
  if (m_manager.rankingOn) RankingLoad(m_manager.ranking, kPlayKind, ps);
}

void cChallengeScene::DrawPicture() {
  const ProjectData& project = m_manager.project();
  const cSystemData& sys = project.m_SystemData;
  const cPlayState& ps = m_manager.playState;
  Font* big = m_pFonts ? &m_pFonts->font[2] : nullptr;
  Font* small = m_pFonts ? &m_pFonts->font[1] : nullptr;
  DDFillSurface(&g_BackBuffer, 16);
  if (small && small->ok()) small->DrawWindow(&g_BackBuffer, 1, 1, 638, 478);
  // The heading: the title menu's challenge item.
  const std::string heading = sys.m_lstTitleMenu.size() > 2 ? sys.m_lstTitleMenu[2].m_szLabel : std::string();
  // Centred on x = 320 by taking off half the width at 32 dots per character: five characters
  // start at 240. The smaller text below uses 8 per character in the same way.
  DrawMenuText(big, 320 - 16 * RankingCharCount(heading), 32, heading);
  if (ChallengeShowsTotal(sys) && ps.m_nChallengeTotal > 0) {
    const std::string text = SystemTextOrEmpty(sys, 4), total = std::to_string(ps.m_nChallengeTotal);
    DrawMenuText(small, 320 - 8 * (RankingCharCount(text) + static_cast<int>(total.size())), 88, text + total);
  }
  const bool rankingShown = RankingSwitch(sys, kPlayKind) && ps.m_bRankingShown != 0;
  if (!rankingShown && ChallengeShowsBest(sys)) DrawMenuText(big, 32, 128, "         " + SystemTextOrEmpty(sys, 3));
  const int count = ChallengeListLength(sys, ps);
  // The last screen may be short: with 10 entries and m_nFirst at 8, two rows are drawn.
  const int visible = std::min(kVisibleRows, count - m_nFirst);
  const std::string& world = SystemTextOrEmpty(sys, 0);
  const int chars = RankingCharCount(world);
  for (int i = 0; i < visible; ++i) {
    const int e = m_nFirst + i, y = kRowsY + kRowStep * i;
    DrawMenuText(big, 64, y, world + std::to_string(e + 1));
    // The record list may be shorter than the stage list; a stage without a record shows no mark
    // and a best of 0.
    const cChallengeRecord* rec =
        static_cast<size_t>(e) < ps.m_lstChallenge.size() ? &ps.m_lstChallenge[static_cast<size_t>(e)] : nullptr;
    // In 32-dot columns the text starts at 2, followed by the world name and room for two digits,
    // so the mark stands at chars + 4. A name of three characters puts it at x = 224 and the best
    // value at 288.
    if (rec && rec->m_bCleared != 0) DrawClearedMark(32 * (chars + 4), y);
    if (ChallengeShowsBest(sys)) DrawMenuText(big, 32 * chars + 192, y, std::to_string(rec ? rec->m_nBest : 0));
  }
  if (rankingShown) {
    RankingArt art{small, &sys, kPlayKind, project.m_SystemIni.m_nEnglish != 0};
    // A copy, so drawing never changes the page stored in the play state.
    int32_t page = ps.m_nRankingPage;
    RankingNextPage(sys, kPlayKind, page, 0);
    RankingDraw(&g_BackBuffer, art, m_manager.ranking, kRankingX, kRankingY, page, -1);
  }
  const MenuCursorRecord& c = m_manager.menuCursor.current();
  DrawTitleCursor(c.x, c.y);
}

void cChallengeScene::ListState() {
  const cSystemData& sys = m_manager.project().m_SystemData;
  cPlayState& ps = m_manager.playState;
  cPad& pad = m_manager.Pad(0);
  MenuCursorRecord& c = m_manager.menuCursor.current();
  const int count = ChallengeListLength(sys, ps);
  ListCursor(c, pad.m_wDir, true, m_nFirst, kRowsY, kRowStep, kCursorX, kVisibleRows, count, true, true);
  CursorSound(pad.m_wDir, 3, 0, [this](int s) { m_manager.PlaySound(s); });
  // A click on a row chooses it.
  int clicked = -1;
  // A click is merged into the pad buttons, so it runs through the same branches below as a key
  // press.
  pad.m_wButton |= ClickButtons(m_manager.click, clicked, kCursorX, kRowsY, 576, kRowStep,
                                std::min(kVisibleRows, count - m_nFirst));
  if (clicked >= 0) {
    // clicked counts from the top visible row: with m_nFirst at 5, row 2 on screen is entry 7.
    c.row = m_nFirst + clicked;
    ListCursor(c, 0, true, m_nFirst, kRowsY, kRowStep, kCursorX, kVisibleRows, count, true, true);
  }
  // Runs after both ways of moving and before the buttons are handled, so the path and ranking
  // already belong to the new row.
  if (pad.m_wDir != 0 || clicked >= 0) PrepareEntry();
  if (pad.m_wButton & kMenuDecide) {
    Decide();
    // Decide leaves the list state only when the stage could be loaded. After a failure the list
    // is drawn below as usual and stays open.
    if (m_nState != kList) {
      DrawPicture();
      return;
    }
  } else if (pad.m_wButton & kMenuCancel) {
    m_manager.PlaySound(2);
    BeginFadeOut(SceneType::Title);
  } else if (pad.m_wButton & kMenuRanking) {
    if (RankingSwitch(sys, kPlayKind)) {
      m_manager.PlaySound(6);
      ps.m_bRankingShown = ps.m_bRankingShown != 0 ? 0 : 1;
      // Loaded again on showing, not on hiding, so the table belongs to the current row.
      if (ps.m_bRankingShown) PrepareEntry();
    } else {
      ps.m_bRankingShown = 0;
    }
  } else if ((pad.m_wButton & kMenuPage) && RankingSwitch(sys, kPlayKind) && RankingPages(sys, kPlayKind) >= 2) {
    m_manager.PlaySound(6);
    RankingNextPage(sys, kPlayKind, ps.m_nRankingPage, 1);
  }
  DrawPicture();
}

void cChallengeScene::Decide() {
  const ProjectData& project = m_manager.project();
  const cSystemData& sys = project.m_SystemData;
  cPlayState& ps = m_manager.playState;
  const int row = m_manager.menuCursor.current().row;
  const std::string name = ChallengeStageName(row + 1);
  // Loaded only to find out whether the stage can be played. This object ends with the function;
  // the next scene is given the path.
  cStage stage;
  const StageForPlay r = LoadStageForPlay(name, true, project.m_CommonDefs, project.m_Database, stage);
  // Returns before the lives, stage numbers or saved selection are changed. Only a fatal result
  // closes the program; otherwise the player can choose another row.
  if (!r.ok()) {
    m_manager.PlaySound(3);
    if (!r.detail.empty()) ReportReason(r.detail);
    ErrorBoxf("ステージファイル %s が読み込めません！", Cp932ToUtf8(name).c_str());
    if (r.Fatal()) FatalClose();
    return;
  }
  m_manager.PlaySound(1);
  ps.SetStagePath(r.path);
  ps.m_nStageIndex = row + 1;
  ps.m_nStageNumber = 1;
  ps.m_nNextStage = 0;
  ps.m_szNextStagePath.clear();
  if (UnlimitedLives(sys, kPlayKind)) {
    ps.m_nLives = ps.m_nStartLives = cPlayState::kUnlimitedLives;
  } else {
    const int lives = StartingLives(sys, kPlayKind);
    ps.m_nStartLives = lives;
    // The life in play is already taken off: 3 starting lives leave m_nLives at 2, while
    // m_nStartLives keeps 3.
    ps.m_nLives = lives - 1;
  }
  ps.m_bChain = 1;
  // Init reads these two back, so the list reopens at the same row and scroll position. Leaving by
  // cancel does not store them.
  m_manager.challengeSelection[0] = row;
  m_manager.challengeSelection[1] = m_nFirst;
  m_manager.stagePath = r.path;
  BeginFadeOut(SceneType::StagePlay);
}

void cChallengeScene::BeginFadeOut(SceneType next) {
  m_manager.nextType = next;
  // Reset before the state changes, so the fade-out does not go on from where the fade-in ended.
  m_fade.Reset();
  SetState(kFadeOut);
}

void cChallengeScene::FadeOutState() {
  DrawPicture();
  MenuFadeOut();
}

void cChallengeScene::DescribeForDump(DumpScene& d) const {
  d.list = true;
  d.listCount = ChallengeListLength(m_manager.project().m_SystemData, m_manager.playState);
  d.firstVisible = m_nFirst;
  // The name uses the entry number, which is one above the row, while firstVisible stays counted
  // from 0.
  d.listEntry = Cp932ToUtf8(ChallengeStageName(m_manager.menuCursor.current().row + 1));
}

}  // namespace zentrel
