/*
 * Runs the options list and the key assignment screen as states of one scene, ending in a
 * fade-out. Edits go directly into the records behind m_pOption and m_pKeys, so cancelling a value
 * has to write the kept one back. The shared cursor stack follows the depth: editing a value or
 * opening the key screen pushes a record, and leaving pops it to return to the same list row. The
 * key file is written on leaving the key screen, the option file when the fade-out ends.
 */
#include "scenes/options_scene.h"

#include <algorithm>
#include <cstdio>

#include "data/paths.h"
#include "data/sysdata.h"
#include "input/input.h"
#include "input/pad.h"
#include "input/virtual_keys.h"
#include "platform/cp932.h"
#include "platform/fatal.h"
#include "platform/log.h"
#include "play/project_data.h"
#include "render/dd.h"
#include "render/font.h"
#include "render/surface_load.h"
#include "scenes/menu_cursor.h"
#include "scenes/menu_draw.h"
#include "scenes/name_entry.h"
#include "scenes/scene_manager.h"

namespace zentrel {
namespace {

// Init loads this list and the destructor releases the same one, so an added surface is handled at
// both ends.
const int kOptionSurfaces[2] = {SURF_MENU_WORK, SURF_MENU_SYSTEM};

const char* const kDefaultItemTexts[10] = {"カラー",
                                           "ゲームパッド",
                                           "BGM",
                                           "SE",
                                           "ランキング登録",
                                           "ランキング登録名",
                                           "リプレイ自動保存",
                                           "リプレイ再生順",
                                           "リプレイのメッセージ自動進行秒数",
                                           "もどる"};
// OptionValueText reads this table in runs: 0 to 3 for the ranking mode, 4 to 6 for replay saving
// and 7 to 9 for the playback order. The order and the offsets 4 and 7 must stay in step.
const char* const kDefaultValueTexts[10] = {"手動登録（登録名入力）",
                                            "手動登録（登録名固定）",
                                            "自動登録（登録名入力）",
                                            "自動登録（登録名固定）",
                                            "自動保存しない",
                                            "ステージクリア時のみ",
                                            "全て保存",
                                            "ソート順",
                                            "ソート順＆ステージクリアのみ",
                                            "同じリプレイをリピート"};
const char* const kKeysRowText = "キー設定 (KEYS)";
const char* const kKeysHeading = "キー設定";
// Entry r names the row whose key is aEntry[r] in the key table, so the order is fixed.
const char* const kEntryNames[kKeyConfigEntries] = {"←", "→", "↑", "↓", "ボタン1", "ボタン2",
                                                    "ボタン3", "ボタン4", "ボタン5", "ボタン6", "ボタン7", "ボタン8"};

// Characters of a CP932 text (a two-byte character counts once).
int CharCount(const std::string& text) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i, ++n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // If the text ends on a lead byte, the skip moves i past the size and the loop stops without
    // reading further.
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ++i;
  }
  return n;
}

// Option text n of the system data, or its default.
std::string ValueText(const cSystemData& sys, int n) {
  // An empty text in the system data counts as missing and falls through to the default. A number
  // outside both lists gives an empty string.
  if (n >= 0 && static_cast<size_t>(n) < sys.m_lstOptionText.size() && !sys.m_lstOptionText[static_cast<size_t>(n)].empty())
    return sys.m_lstOptionText[static_cast<size_t>(n)];
  return n >= 0 && n < 10 ? Utf8ToCp932(kDefaultValueTexts[n]) : std::string();
}

bool ReplayKeyPresent(const cSystemIni& ini, int item) {
  switch (item) {
    case 6: return ini.m_bReplay_AutomaticSave != 0;
    case 7: return ini.m_bReplay_PlaybackOrder != 0;
    case 8: return ini.m_bReplay_AutomaticMessageProgress != 0;
    default: return false;
  }
}

bool ItemShown(const cSystemData& sys, const cSystemIni& ini, int item) {
  // A nonzero ini setting outranks the project's list: a replay option marked hidden there is
  // still shown.
  if (ReplayKeyPresent(ini, item)) return true;
  if (static_cast<size_t>(item) < sys.m_lstOptionItem.size())
    return sys.m_lstOptionItem[static_cast<size_t>(item)].m_bShown != 0;
  // Not in the project's list: shown, the replay options only when replays are recorded.
  if (item >= 6 && item <= 8) return sys.Entry(kSysReplayRecording) != 0;
  return true;
}

}  // namespace

std::vector<int> OptionRows(const cSystemData& sys, const cSystemIni& ini) {
  std::vector<int> rows;
  for (int i = 0; i < 10; ++i)
    if (ItemShown(sys, ini, i)) rows.push_back(i);
  // Item 0 stands in when everything is hidden, so the cursor always has a row to stand on.
  if (rows.empty()) rows.push_back(0);
  // The key row goes directly before the back item. When that item is hidden, find returns the end
  // and the key row becomes the last one.
  auto back = std::find(rows.begin(), rows.end(), cOptionsScene::kItemBack);
  rows.insert(back, kOptionKeysRow);
  return rows;
}

std::string OptionItemText(const cSystemData& sys, int item) {
  if (item == kOptionKeysRow) return Utf8ToCp932(kKeysRowText);
  if (item < 0 || item > 9) return std::string();
  if (static_cast<size_t>(item) < sys.m_lstOptionItem.size() && !sys.m_lstOptionItem[static_cast<size_t>(item)].m_szLabel.empty())
    return sys.m_lstOptionItem[static_cast<size_t>(item)].m_szLabel;
  return Utf8ToCp932(kDefaultItemTexts[item]);
}

std::string OptionValueText(const cSystemData& sys, const cOptionData& o, int item) {
  auto onOff = [](int v) { return std::string(v != 0 ? "ON" : "OFF"); };
  switch (item) {
    case 0: return std::to_string(o.m_nColor);
    case 1: return onOff(o.m_bPadRescan);
    case 2: return onOff(o.m_bMusic);
    case 3: return std::to_string(o.m_nSoundVolume);
    // The clamps in this function protect the text lookup only; the stored value is left alone
    // until StartEdit brings it into range.
    case 4: return ValueText(sys, std::clamp(o.m_nRankingMode, 0, 3));
    case 5: return o.m_szRankingName;
    case 6: return ValueText(sys, 4 + std::clamp(o.m_nReplayAutoSave, 0, 2));
    case 7: return ValueText(sys, 7 + std::clamp(o.m_nReplayPlaybackOrder, 0, 2));
    case 8: {
      const int v = std::clamp(o.m_nReplayMessageProgress, 0, 21);
      if (v == 21) return "OFF";
      char text[16];
      // The value counts half seconds: 7 gives "3.5" and 20 gives "10.0", while 21, one past the
      // longest time, was already answered with OFF.
      std::snprintf(text, sizeof text, "%d.%d", v / 2, v % 2 * 5);
      return text;
    }
    default: return std::string();
  }
}

// Labels of up to 8 characters keep their value at 224, because 16 × (8 + 6) = 224. A label of 16
// characters moves it to 16 × 22 = 352, clear of the text.
int OptionValueX(const std::string& itemText) { return std::max(224, 16 * (CharCount(itemText) + 6)); }

int OptionItemMaximum(int item) {
  // These are the highest allowed values, inclusive, by item number. Item 5 has 0 because its
  // value is text and is not stepped.
  static const int kMax[9] = {23, 1, 1, 10, 3, 0, 2, 2, 21};
  return item >= 0 && item < 9 ? kMax[item] : 0;
}

// Returns a pointer into o, so writing through it changes the option at once. Items without a
// number, such as the ranking name, give null, and callers must test for that.
int32_t* OptionValue(cOptionData& o, int item) {
  switch (item) {
    case 0: return &o.m_nColor;
    case 1: return &o.m_bPadRescan;
    case 2: return &o.m_bMusic;
    case 3: return &o.m_nSoundVolume;
    case 4: return &o.m_nRankingMode;
    case 6: return &o.m_nReplayAutoSave;
    case 7: return &o.m_nReplayPlaybackOrder;
    case 8: return &o.m_nReplayMessageProgress;
    default: return nullptr;
  }
}

std::string KeyEntryText(const KEYENTRY& e) {
  char text[48];
  if (e.nDevice == kKeyDeviceKeyboard) {
    const VirtualKey* k = FindVirtualKey(e.nCode);
    if (k) return k->name;
    // The cast to uint16_t comes first so that a negative code keeps four digits: -1 prints as
    // 0xFFFF, not 0xFFFFFFFF.
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(static_cast<uint16_t>(e.nCode)));
    return text;
  }
  // These four codes are the pad's directions; other codes are shown as hexadecimal numbers.
  // Device 0 is shown as Pad1.
  const char* dir = e.nCode == 256 ? "LEFT" : e.nCode == 512 ? "RIGHT" : e.nCode == 1024 ? "UP" : e.nCode == 2048 ? "DOWN" : nullptr;
  if (dir) std::snprintf(text, sizeof text, "Pad%d %s", e.nDevice + 1, dir);
  else std::snprintf(text, sizeof text, "Pad%d 0x%04X", e.nDevice + 1, static_cast<unsigned>(static_cast<uint16_t>(e.nCode)));
  return text;
}

int FirstHeldKey() {
  // With several keys held, the order of the table decides which one is returned, not the order of
  // pressing.
  for (const VirtualKey& k : VirtualKeyTable()) {
    // The window's own keys and the mouse buttons are never assigned.
    if (k.vk < 0x08 || k.vk == 0x09 || k.vk == kVkEscape || (k.vk >= 0x78 && k.vk <= 0x7B)) continue;
    if (KeyHeld(k.vk)) return k.vk;
  }
  return -1;
}

cOptionsScene::cOptionsScene(cSceneManager& manager, GameFonts* fonts)
    : cScene(manager, SceneType::Options), m_pFonts(fonts) {
  m_handlers = {static_cast<Handler>(&cOptionsScene::FadeInState), static_cast<Handler>(&cOptionsScene::ListState),
                static_cast<Handler>(&cOptionsScene::KeysState), static_cast<Handler>(&cOptionsScene::FadeOutState)};
  FrameServices& s = m_manager.services();
  // The scene's own copies are used when the frame services supply no record. The pointers set
  // below may then refer to members of this object, so it must stay where it was built.
  m_OwnOption = m_manager.project().m_Option;
  m_OwnKeys = m_manager.project().m_KeyConfig;
  m_pOption = s.option ? s.option : &m_OwnOption;
  m_pKeys = s.keyConfig ? s.keyConfig : &m_OwnKeys;
}

cOptionsScene::~cOptionsScene() {
  for (int i : kOptionSurfaces) DDReleaseSurface(&g_SurfaceTable[i]);
}

void cOptionsScene::Init() {
  m_manager.SlotMusic(5);
  if (!DDLoadSurfaceTable(g_SurfaceTable, kOptionSurfaces, 2)) {
    FatalClose();
    return;
  }
  m_manager.menuCursor.Reset();
  const ProjectData& project = m_manager.project();
  // Hidden items make row numbers and item numbers differ, so a cursor row has to be turned into
  // an item through m_vRows.
  m_vRows = OptionRows(project.m_SystemData, project.m_SystemIni);
  m_manager.menuCursor.current() = MenuCursorRecord{};
  // Direction 0 moves nothing; the call only works out the drawing position, which the first
  // picture already needs.
  GridCursor(m_manager.menuCursor.current(), 0, kListX, kListY, 0, kRowStep, 1, static_cast<int>(m_vRows.size()));
  m_fade.Reset();
}

void cOptionsScene::DrawPicture() {
  if (m_nState == kKeys) DrawKeys();
  else DrawOptions();
}

void cOptionsScene::DrawOptions() {
  const cSystemData& sys = m_manager.project().m_SystemData;
  Font* items = m_pFonts ? &m_pFonts->font[1] : nullptr;
  Font* heading = m_pFonts ? &m_pFonts->font[2] : nullptr;
  DDFillSurface(&g_BackBuffer, 16);
  if (heading && heading->ok()) heading->DrawWindow(&g_BackBuffer, 1, 1, 638, 478);
  else DrawMenuBox(5, 5, 630, 470);
  const std::string title = sys.m_lstTitleMenu.size() > 5 ? sys.m_lstTitleMenu[5].m_szLabel : std::string();
  // Each heading character is taken as 32 dots wide, so half the width is 16 per character: four
  // characters start at 320 - 64 = 256.
  DrawMenuText(heading, 320 - 16 * CharCount(title), 32, title);
  const bool plainName = sys.Entry(6) != 0;
  for (size_t r = 0; r < m_vRows.size(); ++r) {
    const int item = m_vRows[r];
    const int y = kListY + kRowStep * static_cast<int>(r);
    const std::string text = OptionItemText(sys, item);
    DrawMenuText(items, 64, y, text);
    const std::string value = OptionValueText(sys, *m_pOption, item);
    // DrawMenuText cannot pass on the last argument of Print, so the font check it would make is
    // repeated here.
    if (value.empty() || !items || !items->ok()) continue;
    items->Print(&g_BackBuffer, OptionValueX(text), y, value, item == 5 && plainName ? 1 : 0);
  }
  if (sys.Entry(17) != 0 && !sys.m_szHelp.empty()) {
    const int w = MenuTextWidth(items, sys.m_szHelp);
    DrawMenuText(items, 320 - w / 2, 264, sys.m_szHelp);
  }
  // The cursor; while a value is edited, the item's mark and a cursor before the value.
  const cMenuCursor& cursor = m_manager.menuCursor;
  // During an edit the current record is the zeroed one StartEdit pushed, so the list position has
  // to come from the record before it.
  if (m_nSubState == kEditing && cursor.previous()) {
    const MenuCursorRecord& at = *cursor.previous();
    DDSURFACEDATA* pic = &g_SurfaceTable[SURF_MENU_SYSTEM];
    if (pic->HasPicture()) DDBlt(&g_BackBuffer, at.x, at.y, 16, 16, pic, 80, 0, 1);
    else DDFillRectRGB(&g_BackBuffer, at.x + 4, at.y + 4, 8, 8, 0xFFFFE060u);
    DrawSmallCursor(OptionValueX(OptionItemText(sys, m_nEditItem)) - 16, at.y);
  } else {
    DrawSmallCursor(cursor.current().x, cursor.current().y);
  }
}

void cOptionsScene::DrawKeys() {
  Font* items = m_pFonts ? &m_pFonts->font[1] : nullptr;
  Font* heading = m_pFonts ? &m_pFonts->font[2] : nullptr;
  DDFillSurface(&g_BackBuffer, 16);
  if (heading && heading->ok()) heading->DrawWindow(&g_BackBuffer, 1, 1, 638, 478);
  else DrawMenuBox(5, 5, 630, 470);
  const std::string title = Utf8ToCp932(kKeysHeading);
  DrawMenuText(heading, 320 - 16 * CharCount(title), 32, title);
  for (int r = 0; r < kKeyRows; ++r) {
    const int y = kListY + kRowStep * r;
    if (r < kKeyConfigEntries) {
      DrawMenuText(items, 64, y, Utf8ToCp932(kEntryNames[r]));
      // With no entry waiting, m_nWaitEntry is -1 and matches no row.
      const std::string value = r == m_nWaitEntry ? Utf8ToCp932("キーを押して下さい")
                                                  : KeyEntryText(m_pKeys->aEntry[static_cast<size_t>(r)]);
      DrawMenuText(items, 224, y, value);
    } else {
      DrawMenuText(items, 64, y, Utf8ToCp932(r == kKeyConfigEntries ? "初期設定に戻す" : "もどる"));
    }
  }
  const std::string help = Utf8ToCp932(m_pKeys->bUseKeyConfig == 1 ? "この設定で遊びます"
                                                                    : "いまは固定キーで遊びます（変更すると使われます）");
  DrawMenuText(items, 64, kListY + kRowStep * (kKeyRows + 1), help);
  // The window's own keys, which are not configured here.
  DrawMenuText(items, 64, kListY + kRowStep * (kKeyRows + 3), Utf8ToCp932("F10：ウインドウ拡大　F12：画面保存"));
  DrawMenuText(items, 64, kListY + kRowStep * (kKeyRows + 4), Utf8ToCp932("TAB（押したまま）：早送り"));
  DrawSmallCursor(m_manager.menuCursor.current().x, m_manager.menuCursor.current().y);
}

void cOptionsScene::ListState() {
  cPad& pad = m_manager.Pad(0);
  cMenuCursor& cursor = m_manager.menuCursor;
  const int rows = static_cast<int>(m_vRows.size());
  if (m_nSubState == kStart) {
    cursor.current() = MenuCursorRecord{};
    GridCursor(cursor.current(), 0, kListX, kListY, 0, kRowStep, 1, rows);
    m_nSubState = kChoose;
  }
  if (m_nSubState == kChoose) {
    MenuCursorRecord& c = cursor.current();
    // The buttons a click gives are added to pad.m_wButton here, so the tests below treat mouse
    // and pad alike and must come after this call.
    MenuColumnStep(c, pad.m_wDir, pad.m_wButton, m_manager.click, kListX, kListY, 560, kRowStep, rows,
                   [this](int s) { m_manager.PlaySound(s); });
    DrawPicture();
    if (pad.m_wButton & kMenuDecide) {
      const int item = m_vRows[static_cast<size_t>(std::clamp(c.row, 0, rows - 1))];
      if (item == 5) {
        // The ranking name: the three-character name entry (cancel keeps the name).
        m_manager.PlaySound(1);
        RunNameEntry(m_manager, m_pOption->m_szRankingName);
        // The name entry has put back the picture from before it opened, which still shows the old
        // name, so the list is drawn again.
        DrawPicture();
        return;
      }
      m_manager.PlaySound(1);
      if (item == kItemBack) {
        m_manager.nextType = SceneType::Title;
        m_fade.Reset();
        SetState(kFadeOut);
        return;
      }
      if (item == kOptionKeysRow) {
        // The list's record stays below the new one and keeps its row for the return.
        cursor.Push(0);
        GridCursor(cursor.current(), 0, kListX, kListY, 0, kRowStep, 1, kKeyRows);
        m_nWaitEntry = -1;
        m_bKeysChanged = false;
        SetState(kKeys);
        return;
      }
      StartEdit(item);
      return;
    }
    if (pad.m_wButton & kMenuCancel) {
      m_manager.PlaySound(2);
      m_manager.nextType = SceneType::Title;
      m_fade.Reset();
      SetState(kFadeOut);
    }
    return;
  }
  // Editing a value: up adds one, down takes one, each wrapping around.
  int32_t* value = OptionValue(*m_pOption, m_nEditItem);
  if (!value) {
    m_nSubState = kChoose;
    return;
  }
  const int maximum = OptionItemMaximum(m_nEditItem);
  bool changed = false;
  // Up is tested first and wins if both bits are set. For the sound volume, up from 10 gives 0 and
  // down from 0 gives 10.
  if (pad.m_wDir & 4) {
    *value = *value + 1 > maximum ? 0 : *value + 1;
    changed = true;
  } else if (pad.m_wDir & 8) {
    *value = *value - 1 < 0 ? maximum : *value - 1;
    changed = true;
  }
  if (changed) {
    m_manager.PlaySound(0);
    // Applied at every step, so a new effect volume is in force while the player is still
    // choosing.
    ApplyItem(m_nEditItem);
  }
  if (m_manager.click.cancel) pad.m_wButton |= kMenuCancel;
  // There are no rows to hit during an edit, so a left click anywhere accepts the value.
  if (m_manager.click.choose) pad.m_wButton |= kMenuDecide;
  DrawPicture();
  if (pad.m_wButton & kMenuDecide) {
    m_manager.PlaySound(1);
    // Mode 1 leaves the list's record as it was; mode 0 would zero it and send the cursor back to
    // the first row.
    cursor.Pop(1);
    m_nSubState = kChoose;
  } else if (pad.m_wButton & kMenuCancel) {
    m_manager.PlaySound(2);
    *value = m_nKeptValue;
    // The steps of the edit have already been applied, so the restored value must be applied as
    // well.
    ApplyItem(m_nEditItem);
    cursor.Pop(1);
    m_nSubState = kChoose;
  }
}

void cOptionsScene::StartEdit(int item) {
  int32_t* value = OptionValue(*m_pOption, item);
  // Leaving before the push keeps the cursor stack unchanged for items that have no number.
  if (!value) return;
  m_nEditItem = item;
  // A value from an outside file is brought into its range first.
  *value = std::clamp(*value, 0, OptionItemMaximum(item));
  // Kept after the clamp, so a cancel returns the corrected value: a stored volume of 50 becomes
  // 10 and stays 10.
  m_nKeptValue = *value;
  m_manager.menuCursor.Push(0);
  m_nSubState = kEditing;
}

// Called after each step and after a cancel. The music switch is not applied here but waits for
// the end of the fade-out.
void cOptionsScene::ApplyItem(int item) {
  // The colour variants change the palette of 8-bit screens only; the picture here is
  // always drawn in 32 bits, so the colour is only kept.
  if (item == 3 && m_manager.services().setEffectVolume) m_manager.services().setEffectVolume(m_pOption->m_nSoundVolume);
}

void cOptionsScene::KeysState() {
  cPad& pad = m_manager.Pad(0);
  cMenuCursor& cursor = m_manager.menuCursor;
  MenuCursorRecord& c = cursor.current();
  if (m_nWaitEntry >= 0) {
    // Waiting for a key: every key must be let go first, then the first one pressed is taken.
    const int held = FirstHeldKey();
    if (!m_bReleased) {
      // The button that chose the row may still be down; without this wait it would be taken as
      // the new key at once.
      m_bReleased = held < 0;
    } else if (held >= 0) {
      KEYENTRY& e = m_pKeys->aEntry[static_cast<size_t>(m_nWaitEntry)];
      // The table is complete from the first change on: the fixed keys are what it starts from.
      if (m_pKeys->bUseKeyConfig != 1) {
        m_pKeys->bUseKeyConfig = 1;
        m_pKeys->nEntryCount = kKeyConfigEntries;
        m_pKeys->nPlayerCount = 1;
      }
      e = KEYENTRY{kKeyDeviceKeyboard, static_cast<int16_t>(held), 0};
      m_bKeysChanged = true;
      m_nWaitEntry = -1;
      m_manager.PlaySound(1);
      // The key just taken may be a menu button: it must be let go before it acts again.
      pad.m_wButton = 0;
      pad.m_wDir = 0;
    } else if (++m_nWaitFrames >= kKeyWaitFrames || m_manager.click.cancel) {
      // Giving up leaves the entry as it was. The frame count advances only after the release,
      // since a key still held from before keeps the first branch active.
      m_nWaitEntry = -1;
      m_manager.PlaySound(2);
    }
    DrawPicture();
    // Returning here keeps the cursor still while a key is awaited, so a direction key can be
    // assigned without moving it.
    return;
  }
  MenuColumnStep(c, pad.m_wDir, pad.m_wButton, m_manager.click, kListX, kListY, 560, kRowStep, kKeyRows,
                 [this](int s) { m_manager.PlaySound(s); });
  DrawPicture();
  if (pad.m_wButton & kMenuDecide) {
    m_manager.PlaySound(1);
    const int row = std::clamp(c.row, 0, kKeyRows - 1);
    if (row < kKeyConfigEntries) {
      m_nWaitEntry = row;
      m_bReleased = false;
      m_nWaitFrames = 0;
    } else if (row == kKeyConfigEntries) {
      KeyConfigDefault(*m_pKeys);
      // Restoring the defaults counts as a change even if the table already held them, so the file
      // is written on leaving.
      m_bKeysChanged = true;
    } else {
      LeaveKeys();
    }
  } else if (pad.m_wButton & kMenuCancel) {
    // Cancel only leaves the screen: keys assigned so far stay in force and LeaveKeys saves them.
    m_manager.PlaySound(2);
    LeaveKeys();
  }
}

void cOptionsScene::LeaveKeys() {
  // A failure is in the report log (the previous file is kept).
  if (m_bKeysChanged) KeyConfigSave(g_Path.m_szKeyConfig, *m_pKeys);
  m_bKeysChanged = false;
  m_manager.menuCursor.Pop(1);
  SetState(kList);
  // Going straight to kChoose skips kStart, which would zero the cursor and lose the list row.
  m_nSubState = kChoose;
}

void cOptionsScene::FadeOutState() {
  // The picture is drawn afresh each frame before StepOut works on the back buffer.
  DrawPicture();
  if (m_fade.StepOut(&g_BackBuffer, m_manager.fadeLength)) {
    DDFillSurface(&g_BackBuffer, 16);
    // The music switch, then the options file (never after a fatal error).
    if (m_manager.services().setMusicOn) m_manager.services().setMusicOn(m_pOption->m_bMusic != 0);
    if (!g_bFatalError) SaveOptionData(g_Path.m_szOption, *m_pOption);
    m_manager.menuCursor.Reset();
    m_manager.previousType = m_Type;
    // nextType was chosen in ListState when the fade began; switching only now lets the whole fade
    // run in this scene.
    m_manager.currentType = m_manager.nextType;
  }
}

}  // namespace zentrel
