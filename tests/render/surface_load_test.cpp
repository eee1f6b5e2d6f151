#include <gtest/gtest.h>

#include <set>

#include "bitmap_fixture.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/log.h"
#include "render/dd.h"
#include "render/palette.h"
#include "render/surface_load.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

using testing_bmp::Bmp24;
using testing_bmp::MakeBmp;
using testing_bmp::PackRows;
using testing_bmp::WriteFile;

constexpr uint32_t kMagenta = 0xFF00FF;

// A project folder as the current folder, a report log in it and magenta as the
// transparent colour.
class SurfaceLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ReportOpen((dir_.path() / "Report_Game.txt").string());
    DDSetTransmit(0xFF, 0x00, 0xFF);
  }
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    WriteFile(dir_.path() / relative, bytes);
    InvalidatePathCache();
  }
  std::string Report() const { return testing_bmp::ReadText(dir_.path() / "Report_Game.txt"); }

  TempDir dir_;
  ScopedCwd cwd_{dir_.path()};
};

TEST_F(SurfaceLoad, ColourKeyMakesExactlyTheTransparentColourTransparent) {
  // Magenta, a colour one step away from magenta, and white.
  Write("bmp/Key.bmp", Bmp24({{kMagenta, 0xFE00FF, 0xFFFFFF}}));
  DDSURFACEDATA keyed, plain;
  ASSERT_EQ(DDCreateSurfaceFromFile(&keyed, "bmp\\Key.bmp", 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0, 0, 0, 0), 0);
  EXPECT_EQ(keyed.name, "OffScreenFromFile");
  EXPECT_EQ(keyed.fileName, "bmp\\Key.bmp");
  EXPECT_EQ(keyed.width, 3);
  EXPECT_EQ(keyed.height, 1);
  EXPECT_EQ(keyed.lpDT->transparent, 1);
  EXPECT_EQ(keyed.Row(0)[0], 0u);
  EXPECT_EQ(keyed.Row(0)[1], 0xFFFE00FFu);
  EXPECT_EQ(keyed.Row(0)[2], 0xFFFFFFFFu);

  ASSERT_EQ(DDCreateSurfaceFromFile(&plain, "bmp\\Key.bmp", 0, 32, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0, 0, 0, 0), 0);
  EXPECT_EQ(plain.lpDT->transparent, 0);
  EXPECT_EQ(plain.Row(0)[0], 0xFFFF00FFu);
}

// A 70-dot-wide sheet mirrored with 32-dot cells: each whole cell is flipped in place and
// the 6 columns past the second cell become transparent.
TEST_F(SurfaceLoad, MirroredCopyFlipsEachCell) {
  std::vector<std::vector<uint32_t>> picture(2, std::vector<uint32_t>(70));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 70; ++x) picture[y][x] = static_cast<uint32_t>(x << 8 | y);
  Write("bmp/Character1.bmp", Bmp24(picture));

  DDSURFACEDATA normal, mirror, vertical;
  ASSERT_EQ(DDCreateSurfaceFromFile(&normal, "bmp\\Character1.bmp", 1, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
  ASSERT_EQ(DDCreateSurfaceFromFile(&mirror, "bmp\\Character1.bmp", 1, 32, 0, 0, nullptr, 0, 32, 0, 0), 0);
  EXPECT_EQ(mirror.mirrorCellWidth, 32);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int from = (x / 32 + 1) * 32 - (x % 32) - 1;
      ASSERT_EQ(mirror.Row(y)[x], normal.Row(y)[from]) << x << "," << y;
    }
    for (int x = 64; x < 70; ++x) EXPECT_EQ(mirror.Row(y)[x], 0u);
  }
  EXPECT_EQ(mirror.Row(0)[0], 0xFF001F00u);  // column 31 of the picture
  EXPECT_EQ(mirror.Row(1)[32], 0xFF003F01u);  // column 63

  // With a vertical cell size no flipped copy is made: the picture stays as it is.
  ASSERT_EQ(DDCreateSurfaceFromFile(&vertical, "bmp\\Character1.bmp", 1, 32, 0, 0, nullptr, 0, 32, 32, 0), 0);
  EXPECT_EQ(vertical.mirrorCellHeight, 32);
  EXPECT_EQ(vertical.lpDT->texels, normal.lpDT->texels);
}

TEST_F(SurfaceLoad, BrokenAndMissingFilesGiveLoadImageErr) {
  Write("bmp/Broken.bmp", {'B', 'M', 1, 2, 3});
  DDSURFACEDATA sd;
  EXPECT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\Broken.bmp", 1, 32, 0, 0, nullptr, 0, 0, 0, 0), LOADIMAGE_ERR);
  EXPECT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\Nothing.bmp", 1, 32, 0, 0, nullptr, 0, 0, 0, 0), LOADIMAGE_ERR);
  EXPECT_FALSE(sd.HasPicture());
  const std::string report = Report();
  EXPECT_NE(report.find("LoadImage Err bmp\\Broken.bmp"), std::string::npos) << report;
  EXPECT_NE(report.find("LoadImage Err bmp\\Nothing.bmp"), std::string::npos) << report;
}

TEST_F(SurfaceLoad, BlankSurfacesAndAliases) {
  DDSURFACEDATA rt, sys, alias;
  ASSERT_EQ(DDCreateSurface(&rt, 640, 480, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0), 0);
  EXPECT_EQ(rt.name, "OffScreen");
  EXPECT_EQ(rt.fileName, "E");
  EXPECT_EQ(rt.width, 640);
  EXPECT_EQ(rt.height, 480);
  EXPECT_EQ(rt.Row(479)[639], 0xFFFF00FFu);  // render targets start as the opaque transparent colour
  ASSERT_EQ(DDCreateSurface(&sys, 4, 4, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0), 0);
  EXPECT_EQ(sys.Row(3)[3], 0u);
  ASSERT_EQ(DDCreateSurface(&alias, 640, 480, 1, 0, DTMEMORYTYPE_VIDEO_RT, &rt, 0), 0);
  EXPECT_EQ(alias.lpAliasOf, &rt);
  EXPECT_FALSE(alias.HasPicture());
  EXPECT_EQ(DDCreateSurface(&sys, 0, 10, 1, 0, 0, nullptr, 0), CREATESURFACE_ERR);
  EXPECT_EQ(DDCreateSurface(&sys, 10, -1, 1, 0, 0, nullptr, 0), CREATESURFACE_ERR);
}

TEST_F(SurfaceLoad, TransparentColourFromTheTopLeftPixel) {
  // An 8-bit bitmap whose top-left pixel is index 1 (dark green).
  Write("bmp/System.bmp", MakeBmp(2, 2, 8, 0, {0x000000, 0x008000}, PackRows(8, {{1, 0}, {0, 0}}, false), 2));
  ASSERT_TRUE(DDSetTransmit(std::string("bmp\\System.bmp")));
  EXPECT_EQ(lpDTCon->rgbTransmit.rgbtRed, 0);
  EXPECT_EQ(lpDTCon->rgbTransmit.rgbtGreen, 0x80);
  EXPECT_EQ(lpDTCon->rgbTransmit.rgbtBlue, 0);
  EXPECT_EQ(lpDTCon->transmitARGB, 0xFF008000u);
  EXPECT_EQ(lpDTCon->transparentTexel, 0u);
  EXPECT_FALSE(DDSetTransmit(std::string("bmp\\Missing.bmp")));
  EXPECT_EQ(lpDTCon->transmitARGB, 0xFF008000u);  // unchanged
}

TEST_F(SurfaceLoad, TableLoadingBoxesAndOptionalEntries) {
  testing_bmp::RecordingDialogs dialogs;
  Write("bmp/A.bmp", Bmp24({{0x112233, kMagenta}}));
  DDSURFACEDESC_ descs[5];
  descs[0].fileName = "bmp\\A.bmp";
  descs[1].fileName = "bmp\\Optional.bmp";
  descs[1].optional = 1;
  descs[2].fileName = "E";
  descs[2].width = 640;
  descs[2].height = 480;
  descs[3].fileName = "bmp\\Missing.bmp";
  descs[4].fileName = "bmp\\A.bmp";
  DDSURFACEDATA table[5];

  const int first[] = {0, 1, 2};
  EXPECT_TRUE(DDLoadSurfaceTable(table, descs, 5, first, 3));
  EXPECT_TRUE(table[0].HasPicture());
  EXPECT_EQ(table[0].Row(0)[1], 0u);
  EXPECT_FALSE(table[1].HasPicture());
  EXPECT_EQ(table[2].width, 640);
  EXPECT_EQ(table[2].height, 480);
  EXPECT_EQ(table[2].fileName, "E");
  EXPECT_TRUE(dialogs.texts.empty());

  // A missing required file shows its box and stops the list there.
  const int second[] = {3, 4};
  EXPECT_FALSE(DDLoadSurfaceTable(table, descs, 5, second, 2));
  ASSERT_EQ(dialogs.texts.size(), 1u);
  EXPECT_EQ(dialogs.texts[0], "bmp\\Missing.bmp の読み込みに失敗！");
  EXPECT_FALSE(table[4].HasPicture());
  EXPECT_EQ(g_bFatalError, 0);

  // A blank entry that cannot be made is the out-of-memory box and the fatal close.
  descs[2].width = 0;
  const int third[] = {2};
  EXPECT_FALSE(DDLoadSurfaceTable(table, descs, 5, third, 1));
  ASSERT_EQ(dialogs.texts.size(), 2u);
  EXPECT_EQ(dialogs.texts[1], "メモリが不足しています！");
  EXPECT_EQ(g_bFatalError, 1);
}

TEST_F(SurfaceLoad, PaletteIndexMap) {
  for (auto& e : g_CommonPalette) e = PALETTEENTRY_{};
  g_CommonPalette[3] = PALETTEENTRY_{0x10, 0x20, 0x30, 255};
  g_CommonPalette[7] = PALETTEENTRY_{0x10, 0x20, 0x30, 255};  // the same colour again
  g_CommonPalette[9] = PALETTEENTRY_{0xFF, 0xFF, 0xFF, 255};
  Write("bmp/Map.bmp", Bmp24({{0x102030, 0xFFFFFF, kMagenta, 0x123456}}));
  DDSURFACEDATA sd;
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\Map.bmp", 1, 32, 0, 0, nullptr, 1, 0, 0, 0), 0);
  ASSERT_EQ(sd.lpDT->paletteIndexMap.size(), 4u);
  EXPECT_EQ(sd.lpDT->paletteIndexMap[0], 3);  // the first number with that colour
  EXPECT_EQ(sd.lpDT->paletteIndexMap[1], 9);
  EXPECT_EQ(sd.lpDT->paletteIndexMap[2], 0);  // transparent
  EXPECT_EQ(sd.lpDT->paletteIndexMap[3], 0);  // no such colour in the palette
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\Map.bmp", 1, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
  EXPECT_TRUE(sd.lpDT->paletteIndexMap.empty());
  for (auto& e : g_CommonPalette) e = PALETTEENTRY_{};
}

TEST(SurfaceTable, FixedDescriptionsAndLists) {
  EXPECT_EQ(g_SurfaceDescTable[SURF_SYSTEM].fileName, "bmp\\System.bmp");
  for (int n = 0; n < 8; ++n) {
    const auto& normal = g_SurfaceDescTable[SURF_CHARA + n];
    const auto& mirror = g_SurfaceDescTable[SURF_CHARA_MIRROR + n];
    EXPECT_EQ(normal.fileName, "bmp\\Character" + std::to_string(n + 1) + ".bmp");
    EXPECT_EQ(mirror.fileName, normal.fileName);
    EXPECT_EQ(normal.mirrorCellWidth, 0);
    EXPECT_EQ(mirror.mirrorCellWidth, 32);
  }
  EXPECT_EQ(g_SurfaceDescTable[SURF_ITEM_MIRROR].mirrorCellWidth, 32);
  EXPECT_EQ(g_SurfaceDescTable[SURF_SHOT_MIRROR].mirrorCellWidth, 32);
  // The stage list is 64 distinct entries, the restart list lies inside it, and no list
  // reaches the start-up entries.
  const std::set<int> stage(std::begin(kStageSurfaces), std::end(kStageSurfaces));
  EXPECT_EQ(stage.size(), 64u);
  for (int i : kStartupSurfaces) EXPECT_EQ(stage.count(i), 0u);
  for (int i : kStageRestartSurfaces) {
    EXPECT_EQ(stage.count(i), 1u);
    EXPECT_EQ(g_SurfaceDescTable[i].fileName, "E");
  }
  for (int i : stage) EXPECT_LT(i, SURFACE_COUNT);
}

TEST_F(SurfaceLoad, StartupSurfacesFromTheFixedTable) {
  testing_bmp::RecordingDialogs dialogs;
  Write("bmp/System.bmp", Bmp24({{kMagenta, 0x00FF00}, {0x0000FF, 0xFFFFFF}}));
  // Window and letter sheet are optional: a project without them still starts.
  DDSURFACEDATA table[SURFACE_COUNT];
  EXPECT_TRUE(DDLoadSurfaceTable(table, g_SurfaceDescTable, SURFACE_COUNT, kStartupSurfaces, 3));
  EXPECT_TRUE(table[SURF_SYSTEM].HasPicture());
  EXPECT_FALSE(table[SURF_WINDOW].HasPicture());
  EXPECT_TRUE(dialogs.texts.empty());
  // Without the system picture start-up stops with the box.
  std::filesystem::remove(dir_.path() / "bmp/System.bmp");
  EXPECT_FALSE(DDLoadSurfaceTable(table, g_SurfaceDescTable, SURFACE_COUNT, kStartupSurfaces, 3));
  ASSERT_EQ(dialogs.texts.size(), 1u);
  EXPECT_EQ(dialogs.texts[0],
            "bmp\\System.bmp の読み込みに失敗！\n(expected bmp/System.bmp in the project folder, letter case aside: the "
            "system picture: stage banners (STAGE, START, CLEAR!, GAME OVER) and digits; its top-left pixel is the "
            "transparent colour of every picture)");
}

// Every file of the fixed table has its line in the table of fixed pictures (so its box
// says what it is for), and the table names nothing the program does not look for.
TEST(SurfaceTable, EveryFixedPictureSaysWhatItIsFor) {
  std::set<std::string> files = {kPaletteFile};
  for (const DDSURFACEDESC_& d : g_SurfaceDescTable)
    if (d.fileName != "E") files.insert(d.fileName);
  std::set<std::string> listed;
  for (const FixedPicture& p : FixedPictures()) {
    EXPECT_TRUE(listed.insert(p.fileName).second) << p.fileName << " twice";
    EXPECT_NE(std::string(p.purpose), "");
  }
  EXPECT_EQ(listed, files);
  // Optional entries of the table are the optional pictures; the start-up list is what
  // start-up needs.
  for (const DDSURFACEDESC_& d : g_SurfaceDescTable) {
    if (d.fileName == "E") continue;
    const FixedPicture* p = FindFixedPicture(d.fileName);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(d.optional != 0, p->need == PictureNeed::Optional) << d.fileName;
  }
  for (int i : kStartupSurfaces)
    EXPECT_TRUE(FindFixedPicture(g_SurfaceDescTable[i].fileName)->need == PictureNeed::StartUp ||
                g_SurfaceDescTable[i].optional);
  for (int i : kStageSurfaces) {
    if (g_SurfaceDescTable[i].fileName != "E") {
      const PictureNeed need = FindFixedPicture(g_SurfaceDescTable[i].fileName)->need;
      EXPECT_TRUE(need == PictureNeed::StageStart || (need == PictureNeed::Optional && g_SurfaceDescTable[i].optional))
          << g_SurfaceDescTable[i].fileName;
    }
  }
  // Looked up whatever the spelling; other pictures keep the plain message.
  EXPECT_EQ(FindFixedPicture("BMP/character3.BMP"), FindFixedPicture("bmp\\Character3.bmp"));
  EXPECT_EQ(PictureLoadFailedMessage("bmp\\back\\Sky.bmp"), "bmp\\back\\Sky.bmp の読み込みに失敗！");
  EXPECT_NE(PictureLoadFailedMessage("bmp\\block.bmp").find("(expected bmp/Block.bmp in the project folder"),
            std::string::npos);
}

}  // namespace
}  // namespace zentrel

namespace zentrel {
namespace {

// The operations of the other renderer kind only log their fixed text.
TEST(SurfaceOtherRenderer, FixedTexts) {
  TempDir dir;
  TraceSetup(true, (dir.path() / "EC_Game.txt").string());
  void* bits = &bits;
  EXPECT_TRUE(DDLock(nullptr, nullptr, &bits, nullptr));
  EXPECT_EQ(bits, nullptr);
  EXPECT_TRUE(DDRestore());
  EXPECT_EQ(DDPalToRGB16(PALETTEENTRY_{}), 0);
  TraceSetup(false, "");
  EXPECT_EQ(testing_bmp::ReadText(dir.path() / "EC_Game.txt"),
            "D3DではDDLockは未対応\nD3DではDDRestoreは未対応\nDDPalToRGB16はDirect3Dでは未対応\n");
}

}  // namespace
}  // namespace zentrel
