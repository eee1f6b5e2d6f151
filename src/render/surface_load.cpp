/*
 * Turns image files and blank sizes into surfaces and describes the program's fixed surface table.
 * The table loader takes a list of indexes, releases each entry and recreates it from its
 * description, either from a file or blank. A file is decoded, keyed to the transparent colour,
 * mirrored if asked, and only then given its palette index map. The transparent colour and the
 * palette are shared state read during loading, so they have to be set before the pictures that
 * depend on them. A separate list of fixed pictures supplies the text for load failures.
 */
#include "render/surface_load.h"

#include <map>
#include <new>

#include "platform/cp932.h"
#include "platform/dialog.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/log.h"
#include "render/bitmap.h"

namespace zentrel {
namespace {

// Limit for each side of a blank surface. Two sides at the limit still ask for 4 GiB of texels, so
// DDCreateSurface also has to catch a failed allocation.
constexpr int kMaxSurfaceSide = 32768;

// Reads an image file; a failure is written to the report log with its reason.
bool LoadImageLogged(std::string_view fileName, DecodedImage& image) {
  std::string why;
  if (LoadImageFile(fileName, image, &why)) return true;
  ReportTracePrintf("LoadImage Err %s", Cp932ToUtf8(fileName).c_str());
  ReportPrintf("  %s", why.c_str());
  return false;
}

// Flips every whole horizontal cell of width cw left-right in place; columns past the
// last whole cell become transparent, as the mirrored copy is drawn onto a cleared picture.
void MirrorCells(std::vector<uint32_t>& texels, int width, int height, int cw) {
  // Integer division drops the partial cell: width 100 with cells of 32 gives 3 cells, and columns
  // 96 to 99 keep the 0 that out starts with.
  const int cells = width / cw;
  // A second buffer is needed because both halves of a cell read each other: column 0 takes column
  // 31 and column 31 takes column 0.
  std::vector<uint32_t> out(texels.size(), 0u);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = texels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    uint32_t* dst = out.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int i = 0; i < cells; ++i)
      for (int x = 0; x < cw; ++x) dst[i * cw + x] = src[i * cw + cw - 1 - x];
  }
  texels.swap(out);
}

}  // namespace

void DDErrorLog(int code) {
  switch (code) {
    case CREATESURFACE_ERR: TracePrintf("CREATESURFACE_ERR"); break;
    case LOADIMAGE_ERR: TracePrintf("LOADIMAGE_ERR"); break;
    case SETCOLORKEY_ERR: TracePrintf("SETCOLORKEY_ERR"); break;
    default: TracePrintf("UNKNOWN_ERR %d", code); break;
  }
}

int DDCreateSurface(DDSURFACEDATA* sd, int width, int height, int colorKey, int ddMemory, int dtMemoryType,
                    DDSURFACEDATA* alias, int reload) {
  // A 0 x 0 description ends here with an error. The free entries of the fixed table rely on this:
  // they are optional, so the loader passes over them and they stay without a picture.
  if (sd == nullptr || width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
    return CREATESURFACE_ERR;
  // A reload keeps the name and file name the record already has.
  if (!reload) {
    sd->name = "OffScreen";
    sd->fileName = "E";
  }
  sd->memoryType = ddMemory;
  sd->lost = 0;
  // An alias gives up its own picture, so HasPicture is false for it and its texels are reached
  // through lpAliasOf. The texture size is copied at this moment and does not follow later changes
  // of the aliased surface.
  if (alias != nullptr) {
    sd->lpDT.reset();
    sd->lpAliasOf = alias;
    sd->width = width;
    sd->height = height;
    sd->texWidth = alias->texWidth;
    sd->texHeight = alias->texHeight;
    return 0;
  }
  sd->lpAliasOf = nullptr;
  // After this only two types remain, and the fill below depends on system memory or not.
  if (dtMemoryType == DTMEMORYTYPE_VIDEO_NORT) dtMemoryType = DTMEMORYTYPE_VIDEO_RT;
  // Render targets start as the transparent colour drawn opaque; owners that need a
  // transparent background clear them with palette number 0.
  const uint32_t fill = dtMemoryType == DTMEMORYTYPE_SYSTEM ? 0u : lpDTCon->transmitARGB;
  try {
    AllocatePicture(*sd, width, height, fill, colorKey == 1);
  } catch (const std::bad_alloc&) {
    // AllocatePicture may already have stored the new size when the allocation fails. Dropping the
    // texture record makes HasPicture false, which is what tells callers that there is nothing to
    // draw.
    sd->lpDT.reset();
    TracePrintf("CreateSurface Err (%d,%d)", width, height);
    return CREATESURFACE_ERR;
  }
  sd->lpDT->memoryType = dtMemoryType;
  return 0;
}

int DDCreateSurfaceFromFile(DDSURFACEDATA* sd, std::string_view fileName, int colorKey, int bpp, int ddMemory,
                            int dtMemoryType, DDSURFACEDATA* alias, int makeIndexMap, int mirrorCellWidth,
                            int mirrorCellHeight, int reload) {
  if (sd == nullptr) return CREATESURFACE_ERR;
  DecodedImage image;
  // Decoding comes before any change to the record, so a file that cannot be read leaves the
  // surface as it was.
  if (!LoadImageLogged(fileName, image)) return LOADIMAGE_ERR;
  if (dtMemoryType == DTMEMORYTYPE_VIDEO_NORT) {
    TracePrintf(
        "DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。DTMEMORYTYPE_VIDEO_RTでテクスチャを作成し"
        "ます。");
    dtMemoryType = DTMEMORYTYPE_VIDEO_RT;
  }
  if (!reload) {
    sd->name = "OffScreenFromFile";
    sd->fileName = std::string(fileName);
  }
  sd->lost = 0;
  sd->memoryType = ddMemory;
  sd->mirrorCellWidth = mirrorCellWidth > 0 ? mirrorCellWidth : 0;
  sd->mirrorCellHeight = mirrorCellHeight > 0 ? mirrorCellHeight : 0;

  if (alias != nullptr) {  // shares alias's picture: only the size is taken from the file
    sd->lpDT.reset();
    sd->lpAliasOf = alias;
    sd->width = image.width;
    sd->height = image.height;
    sd->texWidth = alias->texWidth;
    sd->texHeight = alias->texHeight;
    return 0;
  }
  sd->lpAliasOf = nullptr;

  try {
    std::vector<uint32_t> texels = std::move(image.argb);
    if (colorKey == 1) {
      // Texels of exactly the transparent colour (opaque) become fully transparent.
      const uint32_t key = lpDTCon->transmitARGB;
      // All 32 bits are compared, so a PNG texel with the key's colour but alpha 128 is kept.
      // Without colorKey 1 the texels stay as decoded.
      for (uint32_t& t : texels)
        if (t == key) t = lpDTCon->transparentTexel;
    }
    // Only a purely left-right mirror is done on the texels. With a cell height set as well, the
    // picture stays unflipped and just the two cell sizes are recorded.
    if (sd->mirrorCellWidth > 0 && sd->mirrorCellHeight == 0)
      MirrorCells(texels, image.width, image.height, sd->mirrorCellWidth);
    if (!sd->lpDT) sd->lpDT = std::make_unique<DTTEXTUREDATA>();
    sd->lpDT->texels = std::move(texels);
    // A reused record may still hold the map of its former picture; it is rebuilt further down
    // only on request.
    sd->lpDT->paletteIndexMap.clear();
  } catch (const std::bad_alloc&) {
    sd->lpDT.reset();
    TracePrintf("テクスチャの作成に失敗。(%s)", Cp932ToUtf8(fileName).c_str());
    return CREATESURFACE_ERR;
  }
  sd->lpDT->memoryType = dtMemoryType;
  sd->lpDT->transparent = colorKey == 1 ? 1 : 0;
  sd->lpDT->renderTarget = 1;
  sd->width = sd->texWidth = image.width;
  sd->height = sd->texHeight = image.height;
  // Has to come last, because the map is built from the final texels, the transparent flag and the
  // size set above.
  if (makeIndexMap && bpp != 8) DDMakeIndexMap(sd);
  return 0;
}

void DDMakeIndexMap(DDSURFACEDATA* sd) {
  if (sd == nullptr || !sd->HasPicture()) return;
  std::map<uint32_t, uint8_t> first;  // colour (0xRRGGBB) -> first palette number with it
  // Counting down lets the lowest number win: if entries 3 and 200 share a colour, 200 is stored
  // first and then overwritten by 3.
  for (int n = 255; n >= 0; --n) {
    const PALETTEENTRY_& e = g_CommonPalette[n];
    first[(static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue] =
        static_cast<uint8_t>(n);
  }
  const bool transparent = sd->lpDT->transparent != 0;
  std::vector<uint8_t>& map = sd->lpDT->paletteIndexMap;
  // Starting from 0 gives transparent texels and unmatched colours their result without further
  // work.
  map.assign(static_cast<size_t>(sd->width) * static_cast<size_t>(sd->height), 0);
  for (int y = 0; y < sd->height; ++y) {
    const uint32_t* row = sd->Row(y);
    for (int x = 0; x < sd->width; ++x) {
      const uint32_t t = row[x];
      // Without this skip a transparent texel, stored as 0, would lose its alpha in the mask below
      // and be taken for black, getting the number of a black palette entry.
      if (transparent && t == lpDTCon->transparentTexel) continue;
      const auto it = first.find(t & 0x00FFFFFFu);
      if (it != first.end()) map[static_cast<size_t>(y) * static_cast<size_t>(sd->width) + static_cast<size_t>(x)] = it->second;
    }
  }
}

// The numbers in indexList select both the description and the table entry, so table needs room
// for every index used. On failure the entries already created stay loaded and the rest of the
// list is not touched.
bool DDLoadSurfaceTable(DDSURFACEDATA* table, const DDSURFACEDESC_* descs, int descCount, const int* indexList,
                        int count) {
  if (table == nullptr || descs == nullptr || (indexList == nullptr && count > 0)) return false;
  for (int k = 0; k < count; ++k) {
    const int i = indexList[k];
    if (i < 0 || i >= descCount) {
      ReportBadIndex('V', i, static_cast<size_t>(descCount > 0 ? descCount : 0), sizeof(DDSURFACEDESC_));
      return false;
    }
    const DDSURFACEDESC_& d = descs[i];
    DDSURFACEDATA* sd = &table[i];
    // Released before anything can be skipped, so an optional picture whose file is gone leaves an
    // empty entry and not the old picture.
    DDReleaseSurface(sd);
    if (d.fileName != "E") {
      // An optional picture the project does not have is simply absent, not a failure.
      if (d.optional && !FileExists(d.fileName)) continue;
      const int r = DDCreateSurfaceFromFile(sd, d.fileName, d.colorKey, g_DDGlobal.bpp, d.ddMemory, d.dtMemoryType,
                                            d.alias, d.makeIndexMap, d.mirrorCellWidth, d.mirrorCellHeight, 0);
      // An optional picture that exists but does not load still has its code traced; only the box
      // and the stop are left out.
      if (r != 0) {
        DDErrorLog(r);
        if (!d.optional) {
          ShowErrorBox(PictureLoadFailedMessage(d.fileName));
          return false;
        }
      }
    } else {
      const int r = DDCreateSurface(sd, d.width, d.height, d.colorKey, d.ddMemory, d.dtMemoryType, d.alias, 0);
      if (r != 0 && !d.optional) {
        OutOfMemoryBox();
        return false;
      }
    }
  }
  return true;
}

bool DDLoadSurfaceTable(DDSURFACEDATA* table, const int* indexList, int count) {
  return DDLoadSurfaceTable(table, g_DDGlobal.surfaceDescTable, g_DDGlobal.surfaceCount, indexList, count);
}

// Only the pictures go; the records stay in the container with their names and sizes. The list
// version does the same.
void DDReleaseAll(std::vector<DDSURFACEDATA>& surfaces) {
  for (DDSURFACEDATA& sd : surfaces) DDReleaseSurface(&sd);
}

void DDReleaseAll(std::list<DDSURFACEDATA>& surfaces) {
  for (DDSURFACEDATA& sd : surfaces) DDReleaseSurface(&sd);
}

bool DDSetTransmit(std::string_view fileName) {
  DecodedImage image;
  if (!LoadImageLogged(fileName, image)) {
    TracePrintf("%s 作成失敗！", Cp932ToUtf8(fileName).c_str());
    return false;
  }
  // The colour is 0xAARRGGBB and the casts cut out one byte each, dropping alpha: 0xFF00FF80 gives
  // 0, 255, 128. DDCreateSurfaceFromFile compares against the transparent colour while loading, so
  // this belongs before the pictures.
  const uint32_t c = image.At(0, 0);
  return DDSetTransmit(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
}

bool DDLock(DDSURFACEDATA* /*sd*/, void* /*description*/, void** bits, int* /*bpp*/) {
  TracePrintf("D3DではDDLockは未対応");
  // The result is true even so; a caller can tell from the null pointer that there are no pixels.
  if (bits) *bits = nullptr;
  return true;
}

bool DDRestore() {
  TracePrintf("D3DではDDRestoreは未対応");
  return true;
}

// --- the fixed surface table --------------------------------------------------------

DDSURFACEDATA g_SurfaceTable[SURFACE_COUNT];
DDSURFACEDESC_ g_SurfaceDescTable[SURFACE_COUNT];

// Both helpers assign a fresh description, so a second call also undoes changes made to these
// entries. Fields not named here keep their defaults, among them colorKey 1 and no alias.
void BuildSurfaceDescTable() {
  auto file = [](int i, std::string name, int optional = 0, int mirrorCellWidth = 0) {
    DDSURFACEDESC_ d;
    d.fileName = std::move(name);
    d.optional = optional;
    d.mirrorCellWidth = mirrorCellWidth;
    g_SurfaceDescTable[i] = d;
  };
  auto blank = [](int i, int w, int h, int optional = 0) {
    DDSURFACEDESC_ d;
    d.fileName = "E";
    d.width = w;
    d.height = h;
    d.optional = optional;
    g_SurfaceDescTable[i] = d;
  };
  file(SURF_SYSTEM, "bmp\\System.bmp");
  file(SURF_WINDOW, "bmp\\Window.bmp", 1);
  file(SURF_LETTERS, "bmp\\Font.bmp", 1);
  file(SURF_BLOCK, "bmp\\Block.bmp");
  // Each sheet fills two entries: n = 0 puts Character1.bmp into 4 as it is and into 12 mirrored
  // in 32-dot cells. The mirrored entry is no alias; it loads the file again and owns its flipped
  // texels.
  for (int n = 0; n < 8; ++n) {
    const std::string name = "bmp\\Character" + std::to_string(n + 1) + ".bmp";
    file(SURF_CHARA + n, name);
    file(SURF_CHARA_MIRROR + n, name, 0, 32);
  }
  file(SURF_ITEM, "bmp\\Item.bmp");
  file(SURF_ITEM_MIRROR, "bmp\\Item.bmp", 0, 32);
  file(SURF_SHOT, "bmp\\Shot.bmp");
  file(SURF_SHOT_MIRROR, "bmp\\Shot.bmp", 0, 32);
  file(SURF_MARK, "bmp\\Mark.bmp");
  for (int n = 0; n < 8; ++n) blank(SURF_STAGE_WORK + n, 640, 480);
  file(SURF_STATUS, "bmp\\Status.bmp", 1);
  // Covers 34 to 66. Size 0 x 0 makes creation fail, and the optional flag keeps that quiet.
  for (int i = SURF_STAGE_FREE; i < SURF_TITLE; ++i) blank(i, 0, 0, 1);
  file(SURF_TITLE, "bmp\\Title.bmp");
  file(SURF_MAP_CHIP, "bmp\\MapChip.bmp");
  file(SURF_MAP_POINT, "bmp\\MapPoint.bmp");
  blank(SURF_MENU_WORK, 640, 480);
  blank(SURF_MAP_VIEW, 640, 480);
  file(SURF_MENU_SYSTEM, "bmp\\MenuSystem.bmp", 1);
}

namespace {
// Fills the table during static initialisation. It has to stay below g_SurfaceDescTable, since
// objects in one source file are initialised in the order they are defined; placed above, it would
// write to strings not yet constructed.
const bool g_descTableBuilt = (BuildSurfaceDescTable(), true);

// A project path in one spelling for comparisons: "/" as "\", ASCII letters lower case.
std::string PathKey(std::string_view path) {
  // "BMP/Title.bmp" becomes "bmp\title.bmp". Bytes outside A to Z and "/" are left alone.
  std::string key(path);
  for (char& c : key) {
    if (c == '/') c = '\\';
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}
}  // namespace

// Built on the first call and constant afterwards, so pointers to its entries stay valid. Nothing
// ties this list to BuildSurfaceDescTable: a new fixed picture has to be entered in both.
const std::vector<FixedPicture>& FixedPictures() {
  static const std::vector<FixedPicture> pictures = [] {
    std::vector<FixedPicture> v = {
        {kPaletteFile, PictureNeed::StartUp,
         "the common palette: the colour table of an 8-bit picture and/or the 16 x 16 swatch at (0, 8) give the 256 "
         "palette colours"},
        {"bmp\\System.bmp", PictureNeed::StartUp,
         "the system picture: stage banners (STAGE, START, CLEAR!, GAME OVER) and digits; its top-left pixel is the "
         "transparent colour of every picture"},
        {"bmp\\Window.bmp", PictureNeed::Optional, "the message window picture"},
        {"bmp\\Font.bmp", PictureNeed::Optional, "the letter sheet of the picture fonts"},
        {"bmp\\Block.bmp", PictureNeed::StageStart, "the block sheet: 32 x 32 cells, 15 to a column"},
    };
    // FixedPicture keeps bare pointers, so the names have to be literals. Names put together in a
    // local std::string, as in BuildSurfaceDescTable, would be gone once the list is built.
    static const char* const kCharacterFiles[8] = {"bmp\\Character1.bmp", "bmp\\Character2.bmp", "bmp\\Character3.bmp",
                                                   "bmp\\Character4.bmp", "bmp\\Character5.bmp", "bmp\\Character6.bmp",
                                                   "bmp\\Character7.bmp", "bmp\\Character8.bmp"};
    for (const char* f : kCharacterFiles)
      v.push_back({f, PictureNeed::StageStart,
                   "a character sheet: 15 rows of 32 x 32 animation cells, drawn facing left (mirrored for right)"});
    v.push_back({"bmp\\Item.bmp", PictureNeed::StageStart, "the item sheet: two 32 x 32 cells per item, 15 to a column"});
    v.push_back({"bmp\\Shot.bmp", PictureNeed::StageStart, "the shot sheet: two 32 x 32 cells per shot, 30 to a column"});
    v.push_back({"bmp\\Mark.bmp", PictureNeed::StageStart, "the mark sheet: 32 x 32 marks drawn over characters, 15 to a column"});
    v.push_back({"bmp\\Status.bmp", PictureNeed::Optional,
                 "the status bar: its 640 x 20 background at (0, 0), the 16 x 16 icons of the five status items at "
                 "(16 x item, 32), the 50 x 16 HP and SP bar frames at (0, 128) and (64, 128), their fillings below them "
                 "at rows 144 (normal) and 160 (low)"});
    v.push_back({"bmp\\Title.bmp", PictureNeed::Menus, "the title picture (640 x 480)"});
    v.push_back({"bmp\\MapChip.bmp", PictureNeed::Menus, "the world map chips (32 x 32): chip c at ((c mod 5) x 32, (c div 5) x 32)"});
    v.push_back({"bmp\\MapPoint.bmp", PictureNeed::Menus, "the world map point icons (32 x 32): icon n at y = 32 x n, x = 0 not cleared, 32 cleared"});
    v.push_back({"bmp\\MenuSystem.bmp", PictureNeed::Optional,
                 "the menu picture: the title's 32 x 32 cursor at (0, 0), the 16 x 16 menu cursor at (64, 0), the "
                 "lives icon at (0, 48), the world map's hero (two 32 x 32 cells each: down (0, 64), up (64, 64), "
                 "left (64, 96), right (0, 96))"});
    return v;
  }();
  return pictures;
}

const FixedPicture* FindFixedPicture(std::string_view fileName) {
  const std::string key = PathKey(fileName);
  for (const FixedPicture& p : FixedPictures())
    if (PathKey(p.fileName) == key) return &p;
  return nullptr;
}

std::string PictureLoadFailedMessage(std::string_view fileName) {
  const std::string name = Cp932ToUtf8(fileName);
  std::string text = name + " の読み込みに失敗！";
  // A file that is not a fixed picture gets the first line alone. For the others the listed
  // spelling is shown with "/", for example bmp/Title.bmp, whatever spelling the caller used.
  if (const FixedPicture* p = FindFixedPicture(fileName)) {
    std::string native(p->fileName);
    for (char& c : native)
      if (c == '\\') c = '/';
    text += "\n(expected " + native + " in the project folder, letter case aside: " + p->purpose + ")";
  }
  return text;
}

const int kStartupSurfaces[3] = {SURF_SYSTEM, SURF_WINDOW, SURF_LETTERS};
// Every entry from SURF_BLOCK (3) to the last free one (66). The numbers are written out, so they
// have to be changed by hand when the SURF_ values move.
const int kStageSurfaces[64] = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
                                47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66};
// The eight work surfaces from SURF_STAGE_WORK on; the loader makes them anew, so a restart begins
// with blank ones.
const int kStageRestartSurfaces[8] = {25, 26, 27, 28, 29, 30, 31, 32};
// SURF_MENU_WORK and SURF_MENU_SYSTEM are in the map list as well. Loading either list recreates
// them, so what was drawn into the work surface is lost.
const int kTitleSurfaces[3] = {SURF_TITLE, SURF_MENU_WORK, SURF_MENU_SYSTEM};
const int kMapSurfaces[4] = {SURF_MAP_CHIP, SURF_MAP_POINT, SURF_MENU_WORK, SURF_MENU_SYSTEM};

}  // namespace zentrel
