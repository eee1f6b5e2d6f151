/*
 * Runs the stage list from fade-in to fade-out and sets up the play state for the chosen stage.
 * Init loads the surfaces, reads the files and restores the remembered row; ListState then moves
 * the cursor, and Decide calls PrepareFreePlay before it stores the stage path and the list memory
 * in the manager. BeginFadeOut records the next scene, either stage play or the title, and
 * switches state. The cursor record belongs to the manager, so Init has to clear what an earlier
 * menu left in it.
 */
#include "scenes/free_play_scene.h"

#include <algorithm>

#include "data/paths.h"
#include "data/sysdata.h"
#include "input/pad.h"
#include "platform/cp932.h"
#include "platform/fatal.h"
#include "platform/files.h"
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
#include "scenes/stage_play_scene.h"

namespace zentrel {
namespace {

// Init loads and the destructor releases through this one table, so a surface added here is
// covered by both.
const int kListSurfaces[2] = {SURF_MENU_WORK, SURF_MENU_SYSTEM};
constexpr int kFreeMusic = 3;
constexpr int kPlayKind = 2;

// Cell (sx, sy) of the menu picture stretched over w × h at (x, y); a plain bar without one.
void StretchCell(int sx, int sy, int x, int y, int w, int h, uint32_t fallback) {
  DDSURFACEDATA* pic = &g_SurfaceTable[SURF_MENU_SYSTEM];
  // An empty list gives a track of height 0, and nothing is drawn for it.
  if (h <= 0) return;
  if (pic->HasPicture()) DDBltStretch(&g_BackBuffer, x, y, w, h, pic, sx, sy, 16, 16, 1);
  else DDFillRectRGB(&g_BackBuffer, x, y, w, h, fallback);
}

}  // namespace

// The play state is reset before the stage is loaded, so a failed load leaves it cleared, with
// path unchanged.
bool PrepareFreePlay(cSceneManager& manager, std::string& path) {
  const ProjectData& project = manager.project();
  const cSystemData& sys = project.m_SystemData;
  cPlayState& ps = manager.playState;
  ps.Clear();
  ps.Normalize(sys, project.m_WorldMap);
  ps.m_nOpenedChallenges = 1;
  cStage stage;
  const StageForPlay r = LoadStageForPlay(path, true, project.m_CommonDefs, project.m_Database, stage);
  if (!r.ok()) {
    ShowStageLoadFailure(r);
    return false;
  }
  ps.m_nStageIndex = 1;
  ps.m_nStageNumber = 1;
  if (manager.directPlay || UnlimitedLives(sys, kPlayKind)) {
    ps.m_nLives = ps.m_nStartLives = cPlayState::kUnlimitedLives;
  } else {
    const int lives = StartingLives(sys, kPlayKind);
    ps.m_nStartLives = lives;
    // One less than the start value: 3 starting lives give m_nStartLives 3 and m_nLives 2. The
    // unlimited value above goes into both fields without the subtraction.
    ps.m_nLives = lives - 1;
  }
  ps.SetStagePath(r.path);
  path = r.path;
  return true;
}

cFreePlayScene::cFreePlayScene(cSceneManager& manager, GameFonts* fonts)
    : cScene(manager, SceneType::FreePlay), m_pFonts(fonts) {
  // The order must follow the State values 0, 1 and 2.
  m_handlers = {static_cast<Handler>(&cFreePlayScene::FadeInState), static_cast<Handler>(&cFreePlayScene::ListState),
                static_cast<Handler>(&cFreePlayScene::FadeOutState)};
}

cFreePlayScene::~cFreePlayScene() {
  for (int i : kListSurfaces) DDReleaseSurface(&g_SurfaceTable[i]);
}

void cFreePlayScene::Init() {
  m_manager.SlotMusic(kFreeMusic);
  if (!DDLoadSurfaceTable(g_SurfaceTable, kListSurfaces, 2)) {
    FatalClose();
    return;
  }
  std::vector<std::string> files;
  ListFiles(files, "data\\stg4\\", "stg4*");
  m_vEntries.clear();
  for (std::string& f : files) m_vEntries.push_back({f, StripFolder(f)});
  m_manager.menuCursor.Reset();
  MenuCursorRecord& c = m_manager.menuCursor.current();
  // Reset keeps the values of the bottom record, so they are cleared here; otherwise the old row
  // would carry over.
  c = MenuCursorRecord{};
  cFreeData& memory = m_manager.freePlay;
  const int count = static_cast<int>(m_vEntries.size());
  // Row and name must both match. If a new file has pushed the entry to another row, the list
  // opens at the top and the memory is cleared.
  if (memory.m_nRow >= 0 && memory.m_nRow < count && m_vEntries[static_cast<size_t>(memory.m_nRow)].name == memory.m_szName) {
    c.row = memory.m_nRow;
    // Puts the remembered row at the top unless the list ends first: row 25 of 30 gives first row
    // min(25, 10) = 10. With fewer than 20 files the difference is negative and becomes 0.
    m_nFirst = std::max(0, std::min(memory.m_nRow, count - kVisibleRows));
  } else {
    memory.m_nRow = 0;
    memory.m_szName.clear();
    m_nFirst = 0;
  }
  // No movement, just the pixel position: row 25 with first row 10 gives y = 160 + 15 * 16 = 400.
  ListCursor(c, 0, true, m_nFirst, kRowsY, kRowStep, kCursorX, kVisibleRows, count, true, true);
  m_fade.Reset();
}

void cFreePlayScene::DrawPicture() {
  const cSystemData& sys = m_manager.project().m_SystemData;
  Font* big = m_pFonts ? &m_pFonts->font[2] : nullptr;
  Font* small = m_pFonts ? &m_pFonts->font[1] : nullptr;
  DDFillSurface(&g_BackBuffer, 16);
  if (small && small->ok()) small->DrawWindow(&g_BackBuffer, 1, 1, 638, 478);
  const std::string heading = sys.m_lstTitleMenu.size() > 3 ? sys.m_lstTitleMenu[3].m_szLabel : std::string();
  // Centred on x 320 with 32 pixels counted per character: five characters start at 240.
  DrawMenuText(big, 320 - 16 * RankingCharCount(heading), 32, heading);
  const int count = static_cast<int>(m_vEntries.size());
  const int visible = std::min(kVisibleRows, count - m_nFirst);
  // The scroll bar: the track over the visible rows, the thumb where they lie in the list.
  const int track = visible * 16;
  StretchCell(80, 16, 620, kRowsY, 16, track, 0xFF303050u);
  // With 40 files and first row 20, the track is 320 high and the thumb starts at 160 + 160 = 320
  // with height 160, reaching the track's end.
  if (count > 0) StretchCell(64, 16, 620, kRowsY + m_nFirst * track / count, 16, visible * track / count, 0xFFC8C8E0u);
  else StretchCell(64, 16, 620, kRowsY, 16, track, 0xFFC8C8E0u);
  if (count == 0) {
    DrawMenuText(small, kNamesX, kRowsY, "----------------");
  } else if (small && small->ok()) {
    // The names with the font's own widths.
    const int advance = small->m_nCharSpaceX;
    small->m_nCharSpaceX = 0;
    for (int i = 0; i < visible; ++i)
      DrawMenuText(small, kNamesX, kRowsY + kRowStep * i, m_vEntries[static_cast<size_t>(m_nFirst + i)].name);
    // The font object is shared with other drawing, so its spacing must be put back.
    small->m_nCharSpaceX = advance;
  }
  const MenuCursorRecord& c = m_manager.menuCursor.current();
  DrawSmallCursor(c.x, c.y);
}

void cFreePlayScene::ListState() {
  cPad& pad = m_manager.Pad(0);
  MenuCursorRecord& c = m_manager.menuCursor.current();
  const int count = static_cast<int>(m_vEntries.size());
  ListCursor(c, pad.m_wDir, true, m_nFirst, kRowsY, kRowStep, kCursorX, kVisibleRows, count, true, true);
  CursorSound(pad.m_wDir, 3, 0, [this](int s) { m_manager.PlaySound(s); });
  int clicked = -1;
  // Clicks are merged into the pad's buttons, so the tests below treat both alike. The clickable
  // width ends at 16 + 590 = 606, left of the scroll bar at 620.
  pad.m_wButton |= ClickButtons(m_manager.click, clicked, kCursorX, kRowsY, 590, kRowStep,
                                std::max(0, std::min(kVisibleRows, count - m_nFirst)));
  if (clicked >= 0) {
    // Must come before Decide, which reads the row from the record: one click both selects and
    // starts the stage.
    c.row = m_nFirst + clicked;
    ListCursor(c, 0, true, m_nFirst, kRowsY, kRowStep, kCursorX, kVisibleRows, count, true, true);
  }
  if (pad.m_wButton & kMenuDecide) {
    Decide();
  } else if (pad.m_wButton & kMenuCancel) {
    m_manager.PlaySound(2);
    BeginFadeOut(SceneType::Title);
  }
  DrawPicture();
}

void cFreePlayScene::Decide() {
  const int row = m_manager.menuCursor.current().row;
  // The list dates from Init, so the file is looked up again; an empty list or a file deleted
  // since then gives the buzzer and the list stays open.
  if (m_vEntries.empty() || row < 0 || row >= static_cast<int>(m_vEntries.size()) ||
      !FileExists(m_vEntries[static_cast<size_t>(row)].path)) {
    m_manager.PlaySound(3);
    return;
  }
  m_manager.PlaySound(1);
  const Entry& e = m_vEntries[static_cast<size_t>(row)];
  // A copy, because PrepareFreePlay replaces it with the file really loaded while the entry keeps
  // its listed path.
  std::string path = e.path;
  if (!PrepareFreePlay(m_manager, path)) {
    FatalClose();
    return;
  }
  m_manager.stagePath = path;
  // Stored after the preparation has succeeded. The name is the listed one, not that of the loaded
  // version, since Init compares it with the list.
  m_manager.freePlay.m_nRow = row;
  m_manager.freePlay.m_szName = e.name;
  SaveFreeData(g_Path.m_szFree, m_manager.freePlay);
  BeginFadeOut(SceneType::StagePlay);
}

void cFreePlayScene::BeginFadeOut(SceneType next) {
  // The target is set before the state changes, and the fade restarts from its beginning.
  m_manager.nextType = next;
  m_fade.Reset();
  SetState(kFadeOut);
}

void cFreePlayScene::FadeOutState() {
  DrawPicture();
  MenuFadeOut();
}

void cFreePlayScene::DescribeForDump(DumpScene& d) const {
  d.list = true;
  d.listCount = static_cast<int>(m_vEntries.size());
  d.firstVisible = m_nFirst;
  const int row = m_manager.menuCursor.current().row;
  // With no valid row, as in an empty list, listEntry is left untouched.
  if (row >= 0 && row < d.listCount) d.listEntry = Cp932ToUtf8(m_vEntries[static_cast<size_t>(row)].path);
}

}  // namespace zentrel
