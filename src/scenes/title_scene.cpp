/*
 * Builds the title menu from the project's system data and turns the player's pick into play
 * settings and a next scene. Init lists the shown items and places the cursor, MenuState reads the
 * keys and passes a decide to Choose, and Choose either starts the fade-out or opens the save slot
 * list. Both slot states run through SlotState, which works on a second cursor record pushed by
 * Choose. The results are handed on through the scene manager.
 */
#include "scenes/title_scene.h"

#include <algorithm>

#include "data/settings.h"
#include "data/sysdata.h"
#include "input/pad.h"
#include "platform/fatal.h"
#include "play/project_data.h"
#include "render/dd.h"
#include "render/font.h"
#include "render/surface_load.h"
#include "scenes/file_chooser.h"
#include "scenes/menu_draw.h"
#include "scenes/scene_manager.h"
#include "scenes/world_map_rules.h"

namespace zentrel {

// The values returned are list positions, which double as the Item numbers used by Choose. Hidden
// items leave gaps: with 0, 2 and 6 shown the result is {0, 2, 6}, and row 1 means challenge.
// Entries past the seventh are ignored.
std::vector<int> TitleMenuItems(const cSystemData& sys, const cSystemIni& ini) {
  std::vector<int> items;
  const int n = std::min<int>(7, static_cast<int>(sys.m_lstTitleMenu.size()));
  const bool replays = ini.m_bReplay_On != 0 && ini.m_nReplay_On != 0;
  for (int i = 0; i < n; ++i) {
    if (sys.m_lstTitleMenu[static_cast<size_t>(i)].m_bShown == 0) continue;
    if (i == cTitleScene::kReplay && !replays) continue;
    items.push_back(i);
  }
  // MenuState clamps the row to size - 1 and indexes the list, so the list must not be empty.
  if (items.empty()) items.push_back(0);
  return items;
}

cTitleScene::cTitleScene(cSceneManager& manager, GameFonts* fonts) : cScene(manager, SceneType::Title), m_pFonts(fonts) {
  m_handlers = {static_cast<Handler>(&cTitleScene::FadeInState), static_cast<Handler>(&cTitleScene::MenuState),
                static_cast<Handler>(&cTitleScene::NewGameSlotState),
                static_cast<Handler>(&cTitleScene::ContinueSlotState),
                static_cast<Handler>(&cTitleScene::FadeOutState)};
}

cTitleScene::~cTitleScene() {
  for (int i : kTitleSurfaces) DDReleaseSurface(&g_SurfaceTable[i]);
}

void cTitleScene::Init() {
  m_manager.SlotMusic(0);
  if (!DDLoadSurfaceTable(g_SurfaceTable, kTitleSurfaces, 3)) {
    FatalClose();
    return;
  }
  const ProjectData& project = m_manager.project();
  m_manager.menuCursor.Reset();
  m_vItems = TitleMenuItems(project.m_SystemData, project.m_SystemIni);
  if (project.m_SystemData.Entry(15) != 0) m_nMenuX = 288 - 32 / 2;
  Font* font = m_pFonts ? &m_pFonts->font[1] : nullptr;
  // The widest label sets the clickable width in MenuState. The size check covers item 0 being
  // offered for an empty list.
  for (int item : m_vItems)
    if (static_cast<size_t>(item) < project.m_SystemData.m_lstTitleMenu.size())
      m_nItemsWidth = std::max(m_nItemsWidth, MenuTextWidth(font, project.m_SystemData.m_lstTitleMenu[static_cast<size_t>(item)].m_szLabel));
  // The cursor starts on the mode played last.
  MenuCursorRecord& c = m_manager.menuCursor.current();
  c = MenuCursorRecord{};
  for (size_t r = 0; r < m_vItems.size(); ++r)
    if (m_vItems[r] == static_cast<int>(m_manager.gameMode)) c.row = static_cast<int>(r);
  GridCursor(c, 0, m_nMenuX, kMenuY, 0, kRowStep, 1, static_cast<int>(m_vItems.size()));
  m_fade.Reset();
}

bool cTitleScene::UsesSaveSlots() const {
  const auto& menu = m_manager.project().m_SystemData.m_lstTitleMenu;
  return menu.size() > static_cast<size_t>(kContinue) && menu[kContinue].m_bShown != 0;
}

void cTitleScene::DrawPicture() {
  DDSURFACEDATA* title = &g_SurfaceTable[SURF_TITLE];
  if (title->HasPicture()) DDBlt(&g_BackBuffer, 0, 0, 640, 480, title, 0, 0, 0);
  else DDFillSurface(&g_BackBuffer, 16);
  Font* font = m_pFonts ? &m_pFonts->font[1] : nullptr;
  const cSystemData& sys = m_manager.project().m_SystemData;
  std::vector<std::string> texts;
  int widest = 0;
  for (int item : m_vItems) {
    const size_t i = static_cast<size_t>(item);
    texts.push_back(i < sys.m_lstTitleMenu.size() ? sys.m_lstTitleMenu[i].m_szLabel : std::string());
    widest = std::max(widest, MenuTextWidth(font, texts.back()));
  }
  // The items on a panel, so that they read over any title picture.
  DrawMenuBox(m_nMenuX + 32, kMenuY + 4, widest + 16, kRowStep * static_cast<int>(texts.size()) - 8);
  for (size_t r = 0; r < texts.size(); ++r)
    DrawMenuText(font, m_nMenuX + 40, kMenuY + kRowStep * static_cast<int>(r) + 8, texts[r]);
  // The first record is the title menu's own. While the slot list is open the current record
  // belongs to the list, so the two cursors are read from different records.
  const MenuCursorRecord& menu = m_manager.menuCursor.records().front();
  DrawTitleCursor(menu.x, menu.y);
  if (m_nState == kNewGameSlot || m_nState == kContinueSlot) {
    DrawSlotList(font, m_Slots, m_nFirstSlot, kSlotX, kSlotY, m_manager.menuCursor.current().row);
  }
}

void cTitleScene::MenuState() {
  cPad& pad = m_manager.Pad(0);
  MenuCursorRecord& c = m_manager.menuCursor.current();
  const int rows = static_cast<int>(m_vItems.size());
  // Item texts start 40 pixels right of m_nMenuX, so 56 plus the widest text makes the click area
  // reach 16 pixels past the widest label.
  MenuColumnStep(c, pad.m_wDir, pad.m_wButton, m_manager.click, m_nMenuX, kMenuY, 56 + m_nItemsWidth, kRowStep, rows,
                 [this](int s) { m_manager.PlaySound(s); });
  DrawPicture();
  if (pad.m_wButton & kMenuDecide) {
    m_manager.PlaySound(1);
    Choose(m_vItems[static_cast<size_t>(std::clamp(c.row, 0, static_cast<int>(m_vItems.size()) - 1))]);
  }
}

void cTitleScene::Choose(int item) {
  const ProjectData& project = m_manager.project();
  const cSystemData& sys = project.m_SystemData;
  m_manager.gameMode = static_cast<GameMode>(item);
  // The play kind's ranking switch decides whether this play enters and shows a ranking.
  const int kinds[] = {0, 0, 1, 2, 3};
  // The range test must come before the lookup, as options (5) and quit (6) have no entry in the
  // table. Free play, item 3, reads kinds[3] = 2.
  m_manager.rankingOn = item >= kNewGame && item <= kReplay && RankingSwitch(sys, kinds[item]) ? 1 : 0;
  switch (item) {
    case kNewGame:
    case kContinue:
      m_manager.playKind = PlayKind::Story;
      if (item == kNewGame && !UsesSaveSlots()) {
        StartNewStoryGame(m_manager.playState, sys, project.m_WorldMap);
        BeginFadeOut(SceneType::WorldMap);
        return;
      }
      // The list gets its own record so that the title menu's row survives; SlotState pops it
      // again on cancel.
      m_manager.menuCursor.Push(0);
      SetState(item == kNewGame ? kNewGameSlot : kContinueSlot);
      return;
    case kChallenge:
      m_manager.playKind = PlayKind::Challenge;
      if (LoadChallenge(m_manager.playState, sys, project.m_WorldMap) != SaveRead::Ok) {
        // A missing file takes this path as well as an unreadable one. The opened count has to be
        // set after Clear, which resets the state.
        m_manager.playState.Clear();
        m_manager.playState.Normalize(sys, project.m_WorldMap);
        m_manager.playState.m_nOpenedChallenges = 1;  // a new challenge play has its first entry open
      }
      BeginFadeOut(SceneType::Challenge);
      return;
    case kFreePlay:
      m_manager.playKind = PlayKind::Direct;
      if (sys.Entry(kSysFileDialogMode) != 0) {
        // The file-dialog mode: a stage chosen in the open dialog is played at once.
        std::string path;
        // When the chooser returns false the state is not changed, so the title menu runs on.
        if (!RunFileChooser(m_manager, m_pFonts, StageChooserRequest(), path)) return;
        m_manager.stagePath = path;
        BeginFadeOut(SceneType::StagePlay);
        return;
      }
      BeginFadeOut(SceneType::FreePlay);
      return;
    case kReplay:
      m_manager.playKind = PlayKind::Replay;
      if (sys.Entry(kSysFileDialogMode) != 0) {
        std::string path;
        if (!RunFileChooser(m_manager, m_pFonts, ReplayChooserRequest(), path)) return;
        m_manager.replayPath = path;
        BeginFadeOut(SceneType::StagePlay);
        return;
      }
      BeginFadeOut(SceneType::ReplayList);
      return;
    case kOptions: BeginFadeOut(SceneType::Options); return;
    default: PostClose(); return;
  }
}

void cTitleScene::SlotState(bool newGame) {
  const ProjectData& project = m_manager.project();
  MenuCursorRecord& c = m_manager.menuCursor.current();
  // The files are read once on entering the state; later frames and the decide test below use that
  // result.
  if (m_nSubState == 0) {
    m_Slots = ReadSaveSlots(project.m_SystemData, project.m_WorldMap);
    m_nFirstSlot = 0;
    m_nSubState = 1;
    ListCursor(c, 0, true, m_nFirstSlot, kSlotY, 16, kSlotX, 10, cPlayState::kSlotCount, true, false);
  }
  cPad& pad = m_manager.Pad(0);
  ListCursor(c, pad.m_wDir, true, m_nFirstSlot, kSlotY, 16, kSlotX, 10, cPlayState::kSlotCount, true, false);
  CursorSound(pad.m_wDir, 3, 0, [this](int s) { m_manager.PlaySound(s); });
  int clickedRow = -1;
  // A click adds button bits to the pad, so mouse and keys share the tests below. The row count
  // shrinks when fewer than ten slots remain from the first visible one.
  pad.m_wButton |= ClickButtons(m_manager.click, clickedRow, kSlotX, kSlotY, 16 * 20,
                                16, std::min(10, cPlayState::kSlotCount - m_nFirstSlot));
  if (clickedRow >= 0) {
    // The click gives a row on the screen: with first slot 4, row 2 is slot 6.
    c.row = m_nFirstSlot + clickedRow;
    ListCursor(c, 0, true, m_nFirstSlot, kSlotY, 16, kSlotX, 10, cPlayState::kSlotCount, true, false);
  }
  DrawPicture();
  if (pad.m_wButton & kMenuCancel) {
    m_manager.PlaySound(2);
    m_manager.menuCursor.Pop(1);
    SetState(kMenu);
    return;
  }
  if (!(pad.m_wButton & kMenuDecide)) return;
  const int slot = std::clamp(c.row, 0, cPlayState::kSlotCount - 1);
  const SaveRead used = m_Slots[static_cast<size_t>(slot)].state;
  cPlayState& ps = m_manager.playState;
  if (newGame) {
    // A slot that holds a file (even one that cannot be read) is never overwritten here.
    if (used != SaveRead::Missing) {
      m_manager.PlaySound(3);
      return;
    }
    m_manager.PlaySound(1);
    StartNewStoryGame(ps, project.m_SystemData, project.m_WorldMap);
    // StartNewStoryGame leaves slot -1 and autosave off, so both have to be set after it. The
    // world map then saves into this slot on the return from a stage.
    ps.m_nLastSlot = slot;
    ps.m_bAutoSave = 1;
    BeginFadeOut(SceneType::WorldMap);
    return;
  }
  // The list was read on entry and may be older than the file, so the result of the load is
  // checked too. Slots listed as missing or unreadable are not tried.
  if (used != SaveRead::Ok || LoadSlot(ps, slot, project.m_SystemData, project.m_WorldMap) != SaveRead::Ok) {
    m_manager.PlaySound(3);
    return;
  }
  m_manager.PlaySound(1);
  ps.m_nLastSlot = slot;
  BeginFadeOut(SceneType::WorldMap);
}

void cTitleScene::BeginFadeOut(SceneType next) {
  m_manager.nextType = next;
  m_fade.Reset();
  SetState(kFadeOut);
}

void cTitleScene::FadeOutState() {
  DrawPicture();
  MenuFadeOut();
}

}  // namespace zentrel
