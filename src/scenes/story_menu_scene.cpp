/*
 * Runs the menu reached from the world map: saving into a slot, switching automatic saving, going
 * back to the map or leaving for the title. One handler per state reads pad 0, merges mouse clicks
 * into the same button word, acts, and usually ends by drawing the whole picture. The menu cursor
 * works as a stack: the menu's record stays at the front while a submenu or question pushes its
 * own on top and pops it when done. Within a state, substate 0 is the entry step that places the
 * cursor. Both ways out set the next scene type and share one fade-out.
 */
#include "scenes/story_menu_scene.h"

#include <algorithm>

#include "data/sysdata.h"
#include "input/pad.h"
#include "platform/cp932.h"
#include "platform/dialog.h"
#include "platform/fatal.h"
#include "platform/log.h"
#include "play/project_data.h"
#include "render/dd.h"
#include "render/font.h"
#include "render/surface_load.h"
#include "scenes/menu_draw.h"
#include "scenes/scene_manager.h"

namespace zentrel {

cStoryMenuScene::cStoryMenuScene(cSceneManager& manager, GameFonts* fonts)
    : cScene(manager, SceneType::StoryMenu), m_pFonts(fonts) {
  // The order matters: MenuState turns an item into a state by adding 2, so the four item handlers
  // must stay at positions 2 to 5, in the order of the project's menu entries.
  m_handlers = {static_cast<Handler>(&cStoryMenuScene::FadeInState), static_cast<Handler>(&cStoryMenuScene::MenuState),
                static_cast<Handler>(&cStoryMenuScene::SaveState), static_cast<Handler>(&cStoryMenuScene::AutoSaveState),
                static_cast<Handler>(&cStoryMenuScene::BackToMapState),
                static_cast<Handler>(&cStoryMenuScene::ToTitleState),
                static_cast<Handler>(&cStoryMenuScene::FadeOutState)};
}

cStoryMenuScene::~cStoryMenuScene() {
  for (int i : kMapSurfaces) DDReleaseSurface(&g_SurfaceTable[i]);
}

// Loads the picture's surfaces, builds the list of shown items and puts the cursor on the first. A
// failed surface load closes the program before any menu is set up.
void cStoryMenuScene::Init() {
  m_manager.SlotMusic(1);
  if (!DDLoadSurfaceTable(g_SurfaceTable, kMapSurfaces, 4)) {
    FatalClose();
    return;
  }
  const cSystemData& sys = m_manager.project().m_SystemData;
  const int n = std::min<int>(4, static_cast<int>(sys.m_lstSecondMenu.size()));
  // Stores the original entry numbers, not row numbers, so hidden entries do not shift the meaning
  // of the rest. With only entries 0 and 3 shown, row 1 holds item 3, which opens state 5, the
  // title question.
  for (int i = 0; i < n; ++i)
    if (sys.m_lstSecondMenu[static_cast<size_t>(i)].m_bShown != 0) m_vItems.push_back(i);
  // Keeps at least one row even if the project hides everything; MenuState's clamp and lookup need
  // a list that is not empty.
  if (m_vItems.empty()) m_vItems.push_back(0);
  m_manager.menuCursor.Reset();
  MenuCursorRecord& c = m_manager.menuCursor.current();
  c = MenuCursorRecord{};
  GridCursor(c, 0, kMenuX, kMenuY, 0, 16, 1, static_cast<int>(m_vItems.size()));
  m_fade.Reset();
}

// The widest label plus 32 pixels: 16 on the left, where DrawPicture starts the text, and 16 on
// the right. Items without an entry in the project add nothing.
int cStoryMenuScene::MenuWidth() const {
  const cSystemData& sys = m_manager.project().m_SystemData;
  Font* font = m_pFonts ? &m_pFonts->font[1] : nullptr;
  int widest = 0;
  for (int i : m_vItems)
    if (static_cast<size_t>(i) < sys.m_lstSecondMenu.size())
      widest = std::max(widest, MenuTextWidth(font, sys.m_lstSecondMenu[static_cast<size_t>(i)].m_szLabel));
  return widest + 32;
}

// Tests a click against the span of a centred choice box and returns button bits for the caller to
// merge into the pad. The y passed here must match the one DrawPicture uses for the same box, or
// clicks miss the drawn rows.
uint16_t cStoryMenuScene::ChoiceClick(int y, const std::vector<std::string>& texts, int& row) const {
  int x = 0, w = 0;
  ChoiceBoxSpan(m_pFonts ? &m_pFonts->font[1] : nullptr, texts, x, w);
  return ClickButtons(m_manager.click, row, x, y, w, 16, static_cast<int>(texts.size()));
}

// A number outside the project's text list gives an empty string, so a project with fewer texts
// still draws.
std::string cStoryMenuScene::Text(int n) const {
  const auto& texts = m_manager.project().m_SystemData.m_lstText;
  return n >= 0 && static_cast<size_t>(n) < texts.size() ? texts[static_cast<size_t>(n)] : std::string();
}

void cStoryMenuScene::DrawPicture() {
  DDFillSurface(&g_BackBuffer, 16);
  const cSystemData& sys = m_manager.project().m_SystemData;
  Font* font = m_pFonts ? &m_pFonts->font[1] : nullptr;
  std::vector<std::string> labels;
  for (int i : m_vItems)
    labels.push_back(static_cast<size_t>(i) < sys.m_lstSecondMenu.size() ? sys.m_lstSecondMenu[static_cast<size_t>(i)].m_szLabel
                                                                         : std::string());
  DrawMenuBox(kMenuX, kMenuY, MenuWidth(), 16 * static_cast<int>(labels.size()));
  for (size_t i = 0; i < labels.size(); ++i) DrawMenuText(font, kMenuX + 16, kMenuY + 16 * static_cast<int>(i), labels[i]);
  const cPlayState& ps = m_manager.playState;
  // The total appears only if the project enables it and it is above zero. Its box is centred on x
  // 320: a text 100 wide starts at 270.
  if (sys.Entry(kSysStoryTotal) != 0 && ps.m_nChallengeTotal > 0) {
    const std::string total = Text(4) + std::to_string(ps.m_nChallengeTotal);
    const int w = MenuTextWidth(font, total);
    DrawMenuBox(320 - w / 2, 260, w, 16);
    DrawMenuText(font, 320 - w / 2, 260, total);
  }
  // Taken from the front record, not the current one, so the menu's cursor stays on the chosen
  // item while a submenu is open.
  const MenuCursorRecord& menu = m_manager.menuCursor.records().front();
  DrawSmallCursor(menu.x, menu.y);
  const int row = m_manager.menuCursor.current().row;
  switch (m_nState) {
    case kSave:
      // While the question is open the current record belongs to it, so the slot's row comes from
      // the record below.
      DrawSlotList(font, m_Slots, m_nFirstSlot, kSlotX, kSlotY,
                   m_nSubState == 2 ? m_manager.menuCursor.previous()->row : row);
      if (m_nSubState == 2) DrawChoiceBox(font, 400, {Text(12), Text(13)}, row);
      break;
    case kAutoSave:
      if (ps.m_nLastSlot < 0) DrawChoiceBox(font, 232, {Text(16)}, -1);
      else DrawChoiceBox(font, 224, {Text(14), Text(15)}, row);
      break;
    case kToTitle: DrawChoiceBox(font, 224, {Text(17), Text(18)}, row); break;
    default: break;
  }
}

void cStoryMenuScene::MenuState() {
  cPad& pad = m_manager.Pad(0);
  MenuCursorRecord& c = m_manager.menuCursor.current();
  const int rows = static_cast<int>(m_vItems.size());
  MenuColumnStep(c, pad.m_wDir, pad.m_wButton, m_manager.click, kMenuX, kMenuY, MenuWidth(), 16, rows,
                 [this](int s) { m_manager.PlaySound(s); });
  if (pad.m_wButton & kMenuDecide) {
    m_manager.PlaySound(1);
    const int item = m_vItems[static_cast<size_t>(std::clamp(c.row, 0, static_cast<int>(m_vItems.size()) - 1))];
    // Pushed before the state changes, because the item's handler treats the current record as its
    // own. BackToMenu removes it again.
    m_manager.menuCursor.Push(0);
    SetState(item + 2);
  } else if (pad.m_wButton & kMenuCancel) {
    m_manager.PlaySound(2);
    SetState(kBackToMap);
  }
  DrawPicture();
}

void cStoryMenuScene::BackToMenu() {
  m_manager.menuCursor.Pop(1);
  SetState(kMenu);
}

// Writes the game into a slot and makes it the last used one. The number is set before SaveSlot so
// the state handed over already names its slot; on failure the old number returns and an error box
// is shown.
bool cStoryMenuScene::Save(int slot) {
  const ProjectData& project = m_manager.project();
  cPlayState& ps = m_manager.playState;
  const int32_t lastSlot = ps.m_nLastSlot;
  ps.m_nLastSlot = slot;
  if (SaveSlot(ps, slot, m_manager.LocalTime(), project.m_SystemData, project.m_WorldMap)) return true;
  ps.m_nLastSlot = lastSlot;
  ShowErrorBox(Format("セーブに失敗しました！\n(the game could not be saved into %s)",
                      Cp932ToUtf8(StorySlotPath(slot)).c_str()));
  return false;
}

void cStoryMenuScene::SaveState() {
  const ProjectData& project = m_manager.project();
  cPad& pad = m_manager.Pad(0);
  if (m_nSubState == 0) {
    // The list starts on the last used slot.
    m_Slots = ReadSaveSlots(project.m_SystemData, project.m_WorldMap);
    MenuCursorRecord& c = m_manager.menuCursor.current();
    // With no slot used yet the number is negative and the clamp starts the list on slot 0.
    c.row = std::clamp(m_manager.playState.m_nLastSlot, 0, cPlayState::kSlotCount - 1);
    m_nFirstSlot = c.row;
    ListCursor(c, 0, true, m_nFirstSlot, kSlotY, 16, kSlotX, 10, cPlayState::kSlotCount, true, false);
    m_nSubState = 1;
  }
  if (m_nSubState == 1) {
    MenuCursorRecord& c = m_manager.menuCursor.current();
    ListCursor(c, pad.m_wDir, true, m_nFirstSlot, kSlotY, 16, kSlotX, 10, cPlayState::kSlotCount, true, false);
    CursorSound(pad.m_wDir, 3, 0, [this](int s) { m_manager.PlaySound(s); });
    int clickedRow = -1;
    pad.m_wButton |= ClickButtons(m_manager.click, clickedRow, kSlotX, kSlotY, 16 * 20, 16,
                                  std::min(10, cPlayState::kSlotCount - m_nFirstSlot));
    if (clickedRow >= 0) {
      // A clicked row counts from the top of the visible list: with slot 5 first, clicking row 2
      // selects slot 7.
      c.row = m_nFirstSlot + clickedRow;
      ListCursor(c, 0, true, m_nFirstSlot, kSlotY, 16, kSlotX, 10, cPlayState::kSlotCount, true, false);
    }
    if (pad.m_wButton & kMenuDecide) {
      m_manager.PlaySound(1);
      m_manager.menuCursor.Push(0);
      // The question opens on its second answer, so pressing decide twice by accident does not
      // overwrite a slot.
      m_manager.menuCursor.current().row = 1;
      m_nSubState = 2;
    } else if (pad.m_wButton & kMenuCancel) {
      m_manager.PlaySound(2);
      BackToMenu();
    }
    DrawPicture();
    return;
  }
  // The question: save into the chosen slot, or not.
  MenuCursorRecord& q = m_manager.menuCursor.current();
  GridCursor(q, pad.m_wDir, 0, 400, 0, 16, 1, 2);
  CursorSound(pad.m_wDir, 2, 0, [this](int s) { m_manager.PlaySound(s); });
  pad.m_wButton |= ChoiceClick(400, {Text(12), Text(13)}, q.row);
  // Decide wins if both keys are down. Either key pops the question and returns to the slot list,
  // not to the menu; the slots are read again only after a successful save.
  if (pad.m_wButton & (kMenuDecide | kMenuCancel)) {
    if (!(pad.m_wButton & kMenuDecide)) {
      m_manager.PlaySound(2);
    } else if (q.row == 0) {
      m_manager.PlaySound(5);
      const int slot = m_manager.menuCursor.previous()->row;
      if (Save(slot)) m_Slots = ReadSaveSlots(project.m_SystemData, project.m_WorldMap);
    } else {
      m_manager.PlaySound(1);
    }
    m_manager.menuCursor.Pop(1);
    m_nSubState = 1;
  }
  DrawPicture();
}

// Row 0 turns automatic saving on, row 1 off, and the cursor starts on the present setting.
// Without a last used slot there is nothing to switch, so only a message is shown.
void cStoryMenuScene::AutoSaveState() {
  cPlayState& ps = m_manager.playState;
  cPad& pad = m_manager.Pad(0);
  MenuCursorRecord& c = m_manager.menuCursor.current();
  if (m_nSubState == 0) {
    c.row = ps.m_bAutoSave != 0 ? 0 : 1;
    m_nSubState = 1;
  }
  if (ps.m_nLastSlot < 0) {
    // No slot to save into yet: only the message, until it is closed (a click closes it too).
    int row = 0;
    pad.m_wButton |= ChoiceClick(232, {Text(16)}, row);
    if (pad.m_wButton & kMenuDecide) m_manager.PlaySound(1);
    else if (pad.m_wButton & kMenuCancel) m_manager.PlaySound(2);
    if (pad.m_wButton & (kMenuDecide | kMenuCancel)) BackToMenu();
    DrawPicture();
    return;
  }
  GridCursor(c, pad.m_wDir, 0, 224, 0, 16, 1, 2);
  CursorSound(pad.m_wDir, 2, 0, [this](int s) { m_manager.PlaySound(s); });
  pad.m_wButton |= ChoiceClick(224, {Text(14), Text(15)}, c.row);
  if (pad.m_wButton & kMenuDecide) {
    m_manager.PlaySound(1);
    if (c.row == 0) {
      // Set before saving so the saved state has it on. If the save fails, the setting goes back
      // to off.
      ps.m_bAutoSave = 1;
      if (!Save(ps.m_nLastSlot)) ps.m_bAutoSave = 0;
    } else {
      ps.m_bAutoSave = 0;
    }
    BackToMenu();
  } else if (pad.m_wButton & kMenuCancel) {
    m_manager.PlaySound(2);
    BackToMenu();
  }
  DrawPicture();
}

void cStoryMenuScene::BackToMapState() { BeginFadeOut(SceneType::WorldMap); }

void cStoryMenuScene::ToTitleState() {
  cPad& pad = m_manager.Pad(0);
  MenuCursorRecord& c = m_manager.menuCursor.current();
  if (m_nSubState == 0) {
    // Starts on the answer that stays in the menu; only row 0 leaves for the title, and nothing is
    // saved on the way.
    c.row = 1;
    m_nSubState = 1;
  }
  GridCursor(c, pad.m_wDir, 0, 224, 0, 16, 1, 2);
  CursorSound(pad.m_wDir, 2, 0, [this](int s) { m_manager.PlaySound(s); });
  pad.m_wButton |= ChoiceClick(224, {Text(17), Text(18)}, c.row);
  if (pad.m_wButton & kMenuDecide) {
    m_manager.PlaySound(1);
    if (c.row == 0) {
      BeginFadeOut(SceneType::Title);
      return;
    }
    BackToMenu();
  } else if (pad.m_wButton & kMenuCancel) {
    m_manager.PlaySound(2);
    BackToMenu();
  }
  DrawPicture();
}

// The fade is reset here because the same object was already set up in Init for the scene's start.
void cStoryMenuScene::BeginFadeOut(SceneType next) {
  m_manager.nextType = next;
  m_fade.Reset();
  SetState(kFadeOut);
}

void cStoryMenuScene::FadeOutState() {
  DrawPicture();
  MenuFadeOut();
}

}  // namespace zentrel
