/*
 * Shows the replay files, handles the list's keys and passes the chosen file to the stage play
 * scene through the manager's ReplaySession. The cursor row lives in the manager's menu cursor and
 * the first visible row in this object; KeepCursorVisible brings the two into line and copies them
 * to the session's memory. ListState moves the cursor, draws, and then acts on the buttons. Choose
 * fills in the session before BeginFadeOut starts the way to the next scene.
 */
#include "scenes/replay_list_scene.h"

#include <algorithm>

#include "data/sysdata.h"
#include "input/pad.h"
#include "platform/cp932.h"
#include "platform/desktop.h"
#include "platform/dialog.h"
#include "platform/dev_log.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/log.h"
#include "play/project_data.h"
#include "play/replay.h"
#include "play/state_dump.h"
#include "render/dd.h"
#include "render/font.h"
#include "render/surface_load.h"
#include "scenes/menu_cursor.h"
#include "scenes/menu_draw.h"
#include "scenes/scene_manager.h"

namespace zentrel {

const char* const kReplaySortTexts[4] = {"ファイル名順↑", "ファイル名順↓", "更新日時順↑", "更新日時順↓（推奨）"};
const char* const kReplayHelpTexts[3] = {"Aキー：ファイル情報の更新", "Vキー：エクスプローラーで開く",
                                         "Cキー：ソートの切り替え"};

namespace {
const int kReplayListSurfaces[2] = {SURF_MENU_WORK, SURF_MENU_SYSTEM};
// The title menu's replay item: its text is the list's heading.
constexpr size_t kReplayItem = 4;
}  // namespace

cReplayListScene::cReplayListScene(cSceneManager& manager, GameFonts* fonts, bool windowed)
    : cScene(manager, SceneType::ReplayList), m_pFonts(fonts), m_bWindowed(windowed) {
  // The order must match the State enum, because SetState's number is used directly as an index
  // into this table.
  m_handlers = {static_cast<Handler>(&cReplayListScene::FadeInState),
                static_cast<Handler>(&cReplayListScene::ListState),
                static_cast<Handler>(&cReplayListScene::FadeOutState)};
}

cReplayListScene::~cReplayListScene() {
  // The manager destroys the old scene before it creates the next one, so these shared table slots
  // are released before the next scene's Init runs.
  for (int i : kReplayListSurfaces) DDReleaseSurface(&g_SurfaceTable[i]);
}

int cReplayListScene::Count() const { return static_cast<int>(m_manager.replay.list.size()); }
int cReplayListScene::VisibleRows() const { return std::min(kVisibleRows, Count()); }

void cReplayListScene::Init() {
  m_manager.SlotMusic(4);
  if (!DDLoadSurfaceTable(g_SurfaceTable, kReplayListSurfaces, 2)) {
    FatalClose();
    return;
  }
  m_manager.menuCursor.Reset();
  ReplaySession& rs = m_manager.replay;
  // The list as the folder holds it now; the cursor goes back to the replay played last
  // (or to the remembered row when that one is gone).
  MenuCursorRecord& c = m_manager.menuCursor.current();
  c = MenuCursorRecord{};
  c.row = rs.memory.m_nCursor;
  m_nFirstRow = rs.memory.m_nFirstRow;
  Rebuild(rs.memory.m_szLastName);
  m_fade.Reset();
}

void cReplayListScene::Rebuild(const std::string& keep) {
  ReplaySession& rs = m_manager.replay;
  rs.list = ListReplayFiles(rs.memory.m_nSort);
  MenuCursorRecord& c = m_manager.menuCursor.current();
  // The row changes only on a match. When the name is gone the old row stays and is clamped below:
  // row 9 in a list that now holds 5 files becomes row 4.
  if (!keep.empty()) {
    for (size_t i = 0; i < rs.list.size(); ++i)
      if (rs.list[i].name == keep) c.row = static_cast<int>(i);
  }
  KeepCursorVisible();
}

void cReplayListScene::KeepCursorVisible() {
  MenuCursorRecord& c = m_manager.menuCursor.current();
  const int count = Count(), visible = VisibleRows();
  // The row is clamped first because the scrolling below is worked out from it. With 40 files, 16
  // visible rows and first row 0, row 20 moves the first row to 5. An empty list ends with both at
  // 0.
  c.row = std::clamp(c.row, 0, std::max(0, count - 1));
  if (c.row < m_nFirstRow) m_nFirstRow = c.row;
  if (visible > 0 && c.row >= m_nFirstRow + visible) m_nFirstRow = c.row - visible + 1;
  m_nFirstRow = std::clamp(m_nFirstRow, 0, std::max(0, count - visible));
  // Only the drawing position: no move.
  ListCursor(c, 0, true, m_nFirstRow, kRowY, kRowH, kCursorX, visible, count, true, true);
  // The menu cursor is reset at the end of the fade-out and this object is destroyed after it, so
  // the position is kept here for the next visit.
  ReplayListMemory& memory = m_manager.replay.memory;
  memory.m_nCursor = c.row;
  memory.m_nFirstRow = m_nFirstRow;
}

std::string cReplayListScene::Text(int n, const char* fallback) const {
  const auto& texts = m_manager.project().m_SystemData.m_lstText;
  // A negative n turns into a huge index and so takes the fallback too. Project texts are returned
  // unconverted; only the UTF-8 default is converted to CP932.
  const size_t i = static_cast<size_t>(n);
  if (i < texts.size() && !texts[i].empty()) return texts[i];
  return Utf8ToCp932(fallback);
}

void cReplayListScene::DrawPicture() {
  const ReplaySession& rs = m_manager.replay;
  Font* font = m_pFonts ? &m_pFonts->font[1] : nullptr;
  Font* heading = m_pFonts ? &m_pFonts->font[2] : nullptr;
  DDFillSurface(&g_BackBuffer, 16);
  DrawMenuBox(8, 8, 624, 464);
  const auto& menu = m_manager.project().m_SystemData.m_lstTitleMenu;
  const std::string title = kReplayItem < menu.size() ? menu[kReplayItem].m_szLabel : std::string();
  DrawMenuText(heading, 320 - MenuTextWidth(heading, title) / 2, 32, title);
  // The sort mode is a remembered value, so it is clamped before it indexes the default texts.
  const int sort = std::clamp<int>(rs.memory.m_nSort, 0, kReplaySortModes - 1);
  DrawMenuText(font, kRowX, 112, Text(kTextSortFirst + sort, kReplaySortTexts[sort]));

  const int count = Count(), visible = VisibleRows();
  if (count == 0) {
    DrawMenuText(font, kRowX, kRowY, "----------------");
  } else {
    // File names are drawn as they are: proportional, without the letter sheet.
    const int advance = font ? font->m_nCharSpaceX : 0;
    // The font object is shared, so its letter spacing is put back after the names; the key help
    // below is drawn with the same font.
    if (font) font->m_nCharSpaceX = 0;
    for (int r = 0; r < visible; ++r) {
      const size_t e = static_cast<size_t>(m_nFirstRow + r);
      if (font && font->ok() && e < rs.list.size()) font->Print(&g_BackBuffer, kRowX, kRowY + kRowH * r, rs.list[e].name, 1);
    }
    if (font) font->m_nCharSpaceX = advance;
    const MenuCursorRecord& c = m_manager.menuCursor.current();
    DrawSmallCursor(c.x, c.y);
  }
  // The scroll bar: the track over the visible rows, the thumb where they lie in the list.
  const int track = kRowH * kVisibleRows;
  DDFillRectRGB(&g_BackBuffer, 612, kRowY, 12, track, 0xFF303050u);
  // The track is 256 dots high. With 64 files and first row 48 the thumb is 64 high and starts 192
  // down, ending exactly at the track's end. With 1024 files the minimum of 8 applies; at the last
  // page the thumb starts 252 down and is cut to 4 so that it stays inside the track.
  const int thumbH = count > 0 ? std::max(8, track * visible / count) : track;
  const int thumbY = count > 0 ? kRowY + track * m_nFirstRow / count : kRowY;
  DDFillRectRGB(&g_BackBuffer, 614, thumbY, 8, std::min(thumbH, kRowY + track - thumbY), 0xFFC8C8E0u);
  // The key help.
  const int helpY = kRowY + track + 8;
  DrawMenuText(font, kRowX, helpY, Text(kTextHelpSort, kReplayHelpTexts[2]));
  DrawMenuText(font, kRowX, helpY + 16, Text(kTextHelpOpen, kReplayHelpTexts[1]));
  DrawMenuText(font, kRowX, helpY + 32, Text(kTextHelpRefresh, kReplayHelpTexts[0]));
}

bool cReplayListScene::Choose(int row) {
  ReplaySession& rs = m_manager.replay;
  // The list is a snapshot of the folder, so a file may have gone since it was read; the caller
  // then plays the refusal sound.
  if (row < 0 || row >= Count() || !FileExists(rs.list[static_cast<size_t>(row)].path)) return false;
  const ReplayListEntry& e = rs.list[static_cast<size_t>(row)];
  // The replay is read here so that a file that cannot be played is refused in the list.
  const ProjectData& project = m_manager.project();
  ReplayFile file;
  std::string error;
  const ReplayLoad r = LoadReplay(file, e.path, project.m_CommonDefs, project.m_Database.m_lstBgm.size(), &error);
  if (r != ReplayLoad::Ok) {
    if (!error.empty()) ReportReason(Cp932ToUtf8(error));
    ShowErrorBox(ReplayLoadMessage(r, Cp932ToUtf8(e.path)));
    return false;
  }
  // The session is written only after the file has loaded, so a refused file leaves the earlier
  // choice and the last name as they were. The loaded contents are dropped on return; the session
  // gets the path, name and index.
  rs.listIndex = row;
  rs.path = e.path;
  rs.name = e.name;
  rs.replaysPlayed = 0;
  rs.memory.m_szLastName = e.name;
  ZLOG(Replay, Info, "the list plays %s (entry %d of %zu)", e.path.c_str(), row, rs.list.size());
  return true;
}

void cReplayListScene::ListState() {
  cPad& pad = m_manager.Pad(0);
  ReplaySession& rs = m_manager.replay;
  MenuCursorRecord& c = m_manager.menuCursor.current();
  const int count = Count();
  ListCursor(c, pad.m_wDir, true, m_nFirstRow, kRowY, kRowH, kCursorX, VisibleRows(), count, true, true);
  CursorSound(pad.m_wDir, 3, 0, [this](int s) { m_manager.PlaySound(s); });
  // A click on a row chooses it; the right button cancels.
  int clicked = -1;
  // Mouse clicks become button bits, so they take the same path as keys below. The clicked row
  // counts from the top of the window: row 3 with first row 10 means entry 13.
  pad.m_wButton |= ClickButtons(m_manager.click, clicked, kCursorX, kRowY, kRowW, kRowH, VisibleRows());
  if (clicked >= 0) c.row = m_nFirstRow + clicked;
  KeepCursorVisible();
  // Drawn before the buttons are tested, so the early returns below still leave a complete picture
  // for this frame.
  DrawPicture();
  const uint16_t keys = pad.m_wButton;
  if (keys & kMenuDecide) {
    if (Choose(c.row)) {
      m_manager.PlaySound(1);
      BeginFadeOut(SceneType::StagePlay);
    } else {
      m_manager.PlaySound(3);
    }
    return;
  }
  if (keys & kMenuCancel) {
    m_manager.PlaySound(2);
    BeginFadeOut(SceneType::Title);
    return;
  }
  if (keys & kKeySort) {
    if (count == 0) {
      m_manager.PlaySound(3);
    } else {
      m_manager.PlaySound(1);
      // The name is copied because sorting moves the entries; the cursor then follows the file to
      // its new row. The folder is not read again here.
      const std::string under = rs.list[static_cast<size_t>(c.row)].name;
      rs.memory.m_nSort = (rs.memory.m_nSort + 1) % kReplaySortModes;
      SortReplayList(rs.list, rs.memory.m_nSort);
      for (size_t i = 0; i < rs.list.size(); ++i)
        if (rs.list[i].name == under) c.row = static_cast<int>(i);
      KeepCursorVisible();
    }
  }
  if (keys & kKeyOpen && m_bWindowed) {
    const bool there = count > 0 && FileExists(rs.list[static_cast<size_t>(c.row)].path);
    m_manager.PlaySound(there ? 1 : 3);
    if (there && !ShowInExplorer(rs.list[static_cast<size_t>(c.row)].path))
      ZLOG(App, Info, "no file manager could be opened for %s", rs.list[static_cast<size_t>(c.row)].path.c_str());
  }
  if (keys & kKeyRefresh) {
    m_manager.PlaySound(1);
    // The conditional yields a copy of the name. Rebuild replaces the list before it compares
    // names, so a reference to an entry would no longer be valid.
    Rebuild(count > 0 ? rs.list[static_cast<size_t>(c.row)].name : std::string());
  }
  // Sort and refresh change the rows after the picture was drawn, so it is drawn again.
  if (keys & (kKeySort | kKeyRefresh)) DrawPicture();
}

void cReplayListScene::BeginFadeOut(SceneType next) {
  m_manager.nextType = next;
  m_fade.Reset();
  SetState(kFadeOut);
}

void cReplayListScene::FadeOutState() {
  DrawPicture();
  MenuFadeOut();
}

void cReplayListScene::DescribeForDump(DumpScene& scene) const {
  const ReplaySession& rs = m_manager.replay;
  scene.replayList = true;
  scene.replaySort = rs.memory.m_nSort;
  scene.replayCount = Count();
  scene.replayFirstRow = m_nFirstRow;
  const int row = m_manager.menuCursor.current().row;
  if (row >= 0 && row < Count()) scene.replayName = Cp932ToUtf8(rs.list[static_cast<size_t>(row)].name);
}

}  // namespace zentrel
