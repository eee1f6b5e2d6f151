// Creating and loading surfaces, the transparent colour from a file, and the program's
// fixed surface table.
//
// Every surface is a 32-bit ARGB picture. A surface that honours transparency (colorKey 1)
// stores the texels whose colour is exactly the transparent colour as 0 (fully
// transparent); all other texels keep their colour with alpha 255 (PNG pictures keep
// their own alpha).
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "render/dd.h"
#include "render/surface.h"

namespace zentrel {

// How to create one entry of the surface table.
struct DDSURFACEDESC_ {
  std::string fileName;   // image file, or "E" for a blank surface
  int colorKey = 1;       // 1 = honour the transparent colour
  int ddMemory = 0;       // 0 video memory, 1 system memory (kept for the record)
  int dtMemoryType = DTMEMORYTYPE_VIDEO_RT;
  DDSURFACEDATA* alias = nullptr;  // surface whose picture this entry shares (null: own picture)
  int makeIndexMap = 0;   // 1 = build the palette index map after loading
  int optional = 0;       // 1 = a failure to load is not reported
  int mirrorCellWidth = 0;   // mirror left-right cell by cell, cells this wide (0 = no)
  int mirrorCellHeight = 0;  // mirror top-bottom (only through a mirrored alias; 0 = no)
  int width = 0, height = 0;  // size of a blank surface
};

// Results of the creating functions (0 = success).
enum : int { CREATESURFACE_ERR = 4, LOADIMAGE_ERR = 8, SETCOLORKEY_ERR = 9 };
// Writes the name of an error code to the trace log.
void DDErrorLog(int code);

// A blank w × h surface. Render targets (the video memory types) start filled with the
// transparent colour as drawn on the back buffer (opaque); system-memory surfaces start
// fully transparent. With alias set the record shares alias's picture and owns none.
// Returns 0 or CREATESURFACE_ERR.
int DDCreateSurface(DDSURFACEDATA* sd, int width, int height, int colorKey, int ddMemory, int dtMemoryType,
                    DDSURFACEDATA* alias, int reload);

// A surface from an image file (Windows bitmap or PNG). With mirrorCellWidth set every
// horizontal cell of that width is flipped left-right in place (columns past the last
// whole cell become transparent). With makeIndexMap (and bpp other than 8) the palette
// index map is built. Returns 0, LOADIMAGE_ERR or CREATESURFACE_ERR.
int DDCreateSurfaceFromFile(DDSURFACEDATA* sd, std::string_view fileName, int colorKey, int bpp, int ddMemory,
                            int dtMemoryType, DDSURFACEDATA* alias, int makeIndexMap, int mirrorCellWidth,
                            int mirrorCellHeight, int reload);

// (Re)creates the listed entries of table from the descriptions: a file entry that fails
// shows the box "<file> の読み込みに失敗！" and stops (false), a blank entry that fails shows
// the out-of-memory box and stops; optional entries fail silently and the loop goes on.
bool DDLoadSurfaceTable(DDSURFACEDATA* table, const DDSURFACEDESC_* descs, int descCount, const int* indexList,
                        int count);
// The same over the table and descriptions given to DDInit.
bool DDLoadSurfaceTable(DDSURFACEDATA* table, const int* indexList, int count);

void DDReleaseAll(std::vector<DDSURFACEDATA>& surfaces);
void DDReleaseAll(std::list<DDSURFACEDATA>& surfaces);

// Sets the transparent colour from the top-left pixel of an image file.
bool DDSetTransmit(std::string_view fileName);

// Builds the palette index map of a loaded surface from the common palette: per pixel the
// first palette number of the same colour; transparent texels of a transparent surface and
// colours that match no entry get 0.
void DDMakeIndexMap(DDSURFACEDATA* sd);

// Operations of the other renderer kind: they log their fixed text and do nothing.
// DDLock hands out no pixel pointer (*bits becomes null) and returns true.
bool DDLock(DDSURFACEDATA* sd, void* description, void** bits, int* bpp);
bool DDRestore();

// --- the program's fixed surface table ---------------------------------------------
enum : int {
  SURF_SYSTEM = 0,         // "bmp\System.bmp": icons, cursors, banners, digits, gauges
  SURF_WINDOW = 1,         // "bmp\Window.bmp": the message window picture of the fonts
  SURF_LETTERS = 2,        // "bmp\Font.bmp": the fonts' letter sheet (optional)
  SURF_BLOCK = 3,          // "bmp\Block.bmp"
  SURF_CHARA = 4,          // "bmp\Character1.bmp" … "bmp\Character8.bmp" (4-11)
  SURF_CHARA_MIRROR = 12,  // the same sheets mirrored cell by cell, 32-dot cells (12-19)
  SURF_ITEM = 20,          // "bmp\Item.bmp"
  SURF_ITEM_MIRROR = 21,
  SURF_SHOT = 22,          // "bmp\Shot.bmp"
  SURF_SHOT_MIRROR = 23,
  SURF_MARK = 24,          // "bmp\Mark.bmp"
  SURF_STAGE_WORK = 25,    // eight 640×480 blank work surfaces of the stage (25-32)
  SURF_STATUS = 33,        // "bmp\Status.bmp": the status bar's pieces (optional)
  SURF_STAGE_FREE = 34,    // 34-66: free entries (blank, no size; for the stage's own use)
  SURF_TITLE = 67,         // "bmp\Title.bmp": the title picture
  SURF_MAP_CHIP = 68,      // "bmp\MapChip.bmp": world map chips
  SURF_MAP_POINT = 69,     // "bmp\MapPoint.bmp": world map point icons
  SURF_MENU_WORK = 70,     // 640×480 blank: list pictures of the menu scenes
  SURF_MAP_VIEW = 71,      // 640×480 blank: the world map's view picture
  SURF_MENU_SYSTEM = 72,   // "bmp\MenuSystem.bmp": menu cursors, the map's hero and lives icons (optional)
  SURFACE_COUNT = 73
};

// The picture whose colour table and 16×16 swatch at (0, 8) give the common palette.
inline constexpr const char* kPaletteFile = "bmp\\Palette.bmp";

// What the project's fixed pictures are for: every picture file the runtime looks for
// under a fixed name, when it is needed and what it holds. The messages of a picture that
// cannot be loaded, the project inspector and docs/project-files.md say the same.
enum class PictureNeed {
  StartUp,     // start-up stops without it
  Optional,    // used when present
  StageStart,  // a stage does not start without it
  Menus,       // the title menu or the world map does not open without it
};
struct FixedPicture {
  const char* fileName;  // project path ("bmp\System.bmp")
  PictureNeed need;
  const char* purpose;   // one line, English
};
// Palette.bmp first, then the files of the fixed surface table in table order, each once.
const std::vector<FixedPicture>& FixedPictures();
// The entry for a project path (letter case and "/" or "\" do not matter), or null.
const FixedPicture* FindFixedPicture(std::string_view fileName);
// The box for a picture that cannot be loaded: "<file> の読み込みに失敗！" and, for a fixed
// picture, a second line saying where the file is expected and what it is for.
std::string PictureLoadFailedMessage(std::string_view fileName);

// The table and its descriptions (the table is what DDInit receives).
extern DDSURFACEDATA g_SurfaceTable[SURFACE_COUNT];
extern DDSURFACEDESC_ g_SurfaceDescTable[SURFACE_COUNT];
// Fills g_SurfaceDescTable with the fixed descriptions (safe to call again).
void BuildSurfaceDescTable();

// Index lists of the table.
extern const int kStartupSurfaces[3];   // loaded at start-up, live until the end
extern const int kStageSurfaces[64];    // loaded when a stage starts
extern const int kStageRestartSurfaces[8];  // reloaded when a stage restarts
extern const int kTitleSurfaces[3];     // loaded by the title menu
extern const int kMapSurfaces[4];       // loaded by the world map and the story menu

}  // namespace zentrel
