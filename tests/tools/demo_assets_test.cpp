// The demo project's media generators: bitmaps read back through the runtime's own
// decoder and palette loader, sheets transparent where they should be, sound files and
// tunes structurally valid.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "data/database.h"
#include "data/paths.h"
#include "data/world_map.h"
#include "demo/bmp_writer.h"
#include "demo/demo_assets.h"
#include "demo/demo_project.h"
#include "demo/midi.h"
#include "demo/palette.h"
#include "demo/sheets.h"
#include "demo/sound.h"
#include "platform/files.h"
#include "platform/log.h"
#include "render/bitmap.h"
#include "render/dd.h"
#include "render/palette.h"
#include "render/surface_load.h"
#include "play/stage_load.h"
#include "sound/bgm.h"
#include "sound/midi_file.h"
#include "stage/flow_kinds.h"
#include "stage/stage.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;
using demo::Canvas;
using demo::Colour;
using demo::kKey;

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}
uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// --- the bitmap writer ----------------------------------------------------------------

TEST(DemoBitmapWriter, DecodesThroughTheRuntimeDecoderToTheSamePixels) {
  // Odd widths exercise the row padding; one row and one column are the smallest cases.
  const int sizes[][2] = {{5, 3}, {1, 1}, {7, 1}, {1, 6}, {33, 17}};
  for (const auto& s : sizes) {
    const int w = s[0], h = s[1];
    Canvas c(w, h);
    std::vector<uint8_t> indices;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int n = (x * 7 + y * 13) % 256;
        indices.push_back(static_cast<uint8_t>(n));
        c.Set(x, y, demo::Pal(n));
      }
    const auto bmp8 = demo::EncodeBmp8(w, h, indices, demo::DemoPalette());
    const auto bmp24 = demo::EncodeBmp24(w, h, c.pixels());
    for (const auto* bytes : {&bmp8, &bmp24}) {
      DecodedImage img;
      std::string why;
      ASSERT_TRUE(DecodeImage(bytes->data(), bytes->size(), img, &why)) << w << "x" << h << " " << why;
      ASSERT_EQ(img.width, w);
      ASSERT_EQ(img.height, h);
      EXPECT_EQ(Le32(*bytes, 2), bytes->size()) << "file size field";
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(img.At(x, y), c.Get(x, y)) << w << "x" << h << " at " << x << "," << y;
    }
    DecodedImage img8;
    ASSERT_TRUE(DecodeImage(bmp8.data(), bmp8.size(), img8));
    EXPECT_EQ(img8.bitCount, 8);
    ASSERT_EQ(img8.colorTable.size(), 256u);
    for (int n = 0; n < 256; ++n) EXPECT_EQ(img8.colorTable[static_cast<size_t>(n)], demo::Pal(n));
  }
}

TEST(DemoBitmapWriter, CanvasIsPalettisedOnlyWhenEveryColourIsInThePalette) {
  Canvas c(4, 4);
  c.FillRect(1, 1, 2, 2, demo::Shade(demo::Ramp::Green, 3));
  EXPECT_EQ(Le16(demo::EncodeCanvas(c), 28), 8u);
  c.Set(0, 3, 0xFF123457);  // a colour the palette does not hold
  const auto bytes = demo::EncodeCanvas(c);
  EXPECT_EQ(Le16(bytes, 28), 24u);
  DecodedImage img;
  ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), img));
  EXPECT_EQ(img.At(0, 3), 0xFF123457u);
  EXPECT_EQ(img.At(1, 1), demo::Shade(demo::Ramp::Green, 3));
}

TEST(DemoPalette, KeyIsEntryZeroOnlyAndTheMenuColoursAreWhereDocumented) {
  const auto& p = demo::DemoPalette();
  EXPECT_EQ(p[0], kKey);
  EXPECT_EQ(p[demo::kPalBlack], 0xFF000000u);
  EXPECT_EQ(p[demo::kPalWhite], 0xFFFFFFFFu);
  for (int n = 1; n < 256; ++n) EXPECT_NE(p[static_cast<size_t>(n)], kKey) << n;
  EXPECT_EQ(demo::PaletteIndexOf(kKey), 0);
  EXPECT_EQ(demo::PaletteIndexOf(demo::Shade(demo::Ramp::Sky, 5)), 32 + 8 * static_cast<int>(demo::Ramp::Sky) + 5);
}

// --- the written project --------------------------------------------------------------

// A folder the suite's writer fills once (the demo's media alone, or the whole project),
// the working folder of every test.
template <bool (*Write)(const std::string&, std::string&)>
class WrittenOnce : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    std::string error;
    written_ = Write(dir_->path().string(), error);
    error_ = error;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(written_) << error_;
    cwd_ = std::make_unique<ScopedCwd>(dir_->path());
    InvalidatePathCache();
  }
  void TearDown() override {
    cwd_.reset();
    InvalidatePathCache();
  }

  static inline TempDir* dir_ = nullptr;
  static inline bool written_ = false;
  static inline std::string error_;
  std::unique_ptr<ScopedCwd> cwd_;
};

class DemoProject : public WrittenOnce<demo::WriteDemoAssets> {
 protected:

  static fs::path Native(const std::string& projectPath) {
    std::string p = projectPath;
    for (char& c : p)
      if (c == '\\') c = '/';
    return dir_->path() / p;
  }
  static DecodedImage Load(const std::string& projectPath) {
    DecodedImage img;
    std::string why;
    EXPECT_TRUE(LoadImageFile(projectPath, img, &why)) << projectPath << ": " << why;
    return img;
  }
  // True when the w × h rectangle at (x, y) holds only the key colour.
  static bool AllKey(const DecodedImage& img, int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (img.At(i, j) != kKey) return false;
    return true;
  }
  // True when the cell holds a picture on a transparent background: painted pixels, and
  // key pixels in at least one of its corners.
  static bool Sprite(const DecodedImage& img, int x, int y, int w = 32, int h = 32) {
    const bool corner = img.At(x, y) == kKey || img.At(x + w - 1, y) == kKey || img.At(x, y + h - 1) == kKey ||
                        img.At(x + w - 1, y + h - 1) == kKey;
    return corner && !AllKey(img, x, y, w, h);
  }
};

TEST_F(DemoProject, EveryPictureOfTheSurfaceTableLoadsAndUsesOnlyPaletteColours) {
  BuildSurfaceDescTable();
  std::set<std::string> files;
  for (const DDSURFACEDESC_& d : g_SurfaceDescTable)
    if (d.fileName != "E") files.insert(d.fileName);
  files.insert(kPaletteFile);
  files.insert(demo::kDemoSkyLayer);
  files.insert(demo::kDemoHillsLayer);
  files.insert(demo::kDemoCastleLayer);
  files.insert(demo::kDemoSwordLeft);
  files.insert(demo::kDemoSwordRight);
  EXPECT_EQ(files.size(), 26u);
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    const DecodedImage img = Load(f);
    ASSERT_GT(img.width, 0);
    // 8-bit files with the common palette as colour table: every pixel has an exact
    // palette number, so recolouring by palette number works on all of them.
    EXPECT_EQ(img.bitCount, 8);
    ASSERT_EQ(img.colorTable.size(), 256u);
    for (int n = 0; n < 256; ++n) ASSERT_EQ(img.colorTable[static_cast<size_t>(n)], demo::Pal(n)) << n;
  }
  // Sizes the sheet layouts rely on.
  const struct {
    const char* file;
    int w, h;
  } sizes[] = {{"bmp\\System.bmp", 320, 192},   {"bmp\\Block.bmp", 320, 480},   {"bmp\\Character1.bmp", 640, 480},
               {"bmp\\Item.bmp", 128, 480},     {"bmp\\Shot.bmp", 256, 960},    {"bmp\\Mark.bmp", 256, 480},
               {"bmp\\Title.bmp", 640, 480},    {"bmp\\MapChip.bmp", 160, 96},  {"bmp\\MapPoint.bmp", 64, 128},
               {"bmp\\back\\Sky.bmp", 640, 480}, {"bmp\\back\\Hills.bmp", 640, 480}, {"bmp\\Font.bmp", 416, 16},
               {"bmp\\Status.bmp", 640, 176}, {"bmp\\MenuSystem.bmp", 128, 128}, {demo::kDemoCastleLayer, 640, 480},
               {demo::kDemoSwordLeft, 96, 32},  {demo::kDemoSwordRight, 96, 32}};
  for (const auto& s : sizes) {
    const DecodedImage img = Load(s.file);
    EXPECT_EQ(img.width, s.w) << s.file;
    EXPECT_EQ(img.height, s.h) << s.file;
  }
}

TEST_F(DemoProject, TransparentColourComesFromSystemBmpAndSheetsAreKeyedWhereEmpty) {
  ASSERT_TRUE(DDSetTransmit(std::string_view("bmp\\System.bmp")));
  EXPECT_EQ(lpDTCon->rgbTransmit.rgbtRed, 255);
  EXPECT_EQ(lpDTCon->rgbTransmit.rgbtGreen, 0);
  EXPECT_EQ(lpDTCon->rgbTransmit.rgbtBlue, 255);

  const DecodedImage blocks = Load("bmp\\Block.bmp");
  EXPECT_TRUE(AllKey(blocks, 0, 0, 32, 32)) << "block graphic 0 shows nothing";
  for (int g = 1; g < demo::kBlockGraphicCount; ++g)
    EXPECT_FALSE(AllKey(blocks, (g / 15) * 32, (g % 15) * 32, 32, 32)) << "block " << g;
  // Blocks that stand in the air keep the background around them.
  for (const int g : {demo::kBlockOneWay, demo::kBlockSpring, demo::kBlockSpikes, demo::kBlockGoalFlag,
                      demo::kBlockCloud, demo::kBlockBush, demo::kBlockLadder})
    EXPECT_TRUE(Sprite(blocks, (g / 15) * 32, (g % 15) * 32)) << "block " << g;
  EXPECT_FALSE(Sprite(blocks, 0, demo::kBlockDirt * 32)) << "ground fills its cell";

  const DecodedImage chara = Load("bmp\\Character1.bmp");
  EXPECT_TRUE(AllKey(chara, 0, 0, 640, 32)) << "row 0 is the fallback cell";
  for (int c = 0; c < demo::kHeroCellCount; ++c) EXPECT_TRUE(Sprite(chara, c * 32, 32)) << "hero cell " << c;
  EXPECT_TRUE(AllKey(chara, demo::kHeroCellCount * 32, 32, 32, 32));
  const int enemyCells[][2] = {{demo::kCharaSlime, 6}, {demo::kCharaBat, 5}, {demo::kCharaMushroom, 4},
                               {demo::kCharaHedgehog, 3}, {demo::kCharaCannon, 2}};
  for (const auto& e : enemyCells)
    for (int c = 0; c < e[1]; ++c) EXPECT_TRUE(Sprite(chara, c * 32, e[0] * 32)) << "row " << e[0] << " cell " << c;
  // Facing left: the hero's face (skin) is in the left half of the standing cell.
  const Colour skin = demo::Shade(demo::Ramp::Skin, 5);
  int left = 0, right = 0;
  for (int y = 32; y < 64; ++y)
    for (int x = 0; x < 32; ++x)
      if (chara.At(x, y) == skin) (x < 16 ? left : right)++;
  EXPECT_GT(left, right);

  const DecodedImage items = Load("bmp\\Item.bmp");
  for (int g = 1; g < demo::kItemGraphicCount; ++g)
    for (int f = 0; f < 2; ++f) EXPECT_TRUE(Sprite(items, (g / 15) * 64 + f * 32, (g % 15) * 32)) << "item " << g;
  const DecodedImage shots = Load("bmp\\Shot.bmp");
  for (int g = 1; g < demo::kShotGraphicCount; ++g)
    for (int f = 0; f < 2; ++f) {
      const int x = (g / 30) * 64 + f * 32, y = (g % 30) * 32;
      EXPECT_TRUE(Sprite(shots, x, y)) << "shot " << g;
      EXPECT_FALSE(AllKey(shots, x + 8, y + 8, 16, 16)) << "shot " << g << " has its core at the cell centre";
    }
  const DecodedImage marks = Load("bmp\\Mark.bmp");
  for (int m = 0; m < demo::kMarkCount; ++m) EXPECT_TRUE(Sprite(marks, (m / 15) * 32, (m % 15) * 32)) << "mark " << m;

  const DecodedImage system = Load("bmp\\System.bmp");
  EXPECT_EQ(system.At(0, 0), kKey);
  const int banners[][4] = {{0, 0, 128, 32}, {160, 0, 80, 32}, {0, 32, 128, 32}, {0, 64, 128, 32}, {0, 96, 144, 32}};
  for (const auto& b : banners) EXPECT_TRUE(Sprite(system, b[0], b[1], b[2], b[3])) << b[0] << "," << b[1];
  for (int d = 0; d < 10; ++d) {
    EXPECT_TRUE(Sprite(system, d * 32, 128)) << "digit " << d;
    EXPECT_TRUE(Sprite(system, d * 32, 160)) << "digit " << d;
  }

  // The far background layer is opaque; the near one is see-through above its hills.
  const DecodedImage sky = Load(demo::kDemoSkyLayer), hills = Load(demo::kDemoHillsLayer);
  EXPECT_FALSE(std::any_of(sky.argb.begin(), sky.argb.end(), [](uint32_t c) { return c == kKey; }));
  EXPECT_TRUE(AllKey(hills, 0, 0, 640, 200));
  EXPECT_FALSE(AllKey(hills, 0, 440, 640, 40));
  // Both tile left to right: the first and last columns join without a seam.
  int seam = 0;
  for (int y = 0; y < 480; ++y) seam += hills.At(0, y) == kKey ? 0 : 1;
  int seamLast = 0;
  for (int y = 0; y < 480; ++y) seamLast += hills.At(639, y) == kKey ? 0 : 1;
  EXPECT_NEAR(seam, seamLast, 2);
}

TEST_F(DemoProject, PaletteBitmapGivesTheCommonPaletteThroughTheRuntimeLoader) {
  ASSERT_TRUE(DDSetTransmit(255, 0, 255));
  std::array<PALETTEENTRY_, 256> pal{};
  ASSERT_TRUE(DDLoadPaletteFromFile(pal.data(), kPaletteFile, 1));
  for (int n = 0; n < 256; ++n) {
    const uint32_t rgb = 0xFF000000u | (uint32_t{pal[n].peRed} << 16) | (uint32_t{pal[n].peGreen} << 8) | pal[n].peBlue;
    EXPECT_EQ(rgb, demo::Pal(n)) << "palette number " << n;
  }
  // The swatch alone (read as a true-colour picture) agrees with the colour table.
  const DecodedImage img = Load(kPaletteFile);
  for (int n = 0; n < 256; ++n) EXPECT_EQ(img.At(n % 16, 8 + n / 16), demo::Pal(n)) << n;
}

TEST_F(DemoProject, SoundFilesAreValidPcmWavesAndNotSilent) {
  const auto& sounds = demo::DemoSounds();
  ASSERT_GE(sounds.size(), 17u);
  for (int slot = 0; slot < 17; ++slot) EXPECT_EQ(sounds[static_cast<size_t>(slot)].fixedSlot, slot);
  std::set<std::string> names;
  for (const demo::DemoSound& s : sounds) {
    SCOPED_TRACE(s.path);
    EXPECT_TRUE(names.insert(s.path).second) << "file names are unique";
    const auto b = ReadAll(Native(s.path));
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(b, 16), 16u);       // a format chunk without the extra-size field
    EXPECT_EQ(Le16(b, 20), 1u);        // PCM
    EXPECT_EQ(Le16(b, 22), 1u);        // mono
    EXPECT_EQ(Le32(b, 24), 22050u);
    EXPECT_EQ(Le32(b, 28), 44100u);    // bytes per second
    EXPECT_EQ(Le16(b, 32), 2u);        // block align
    EXPECT_EQ(Le16(b, 34), 16u);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    const uint32_t dataBytes = Le32(b, 40);
    ASSERT_EQ(dataBytes, b.size() - 44);
    const size_t count = dataBytes / 2;
    EXPECT_GT(count, 22050u / 50) << "at least 20 ms";
    EXPECT_LT(count, 22050u * 2) << "at most 2 s";
    int peak = 0;
    for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int16_t>(Le16(b, 44 + 2 * i))));
    EXPECT_GT(peak, 8000);
    // Fades out instead of ending in a click.
    EXPECT_LT(std::abs(static_cast<int16_t>(Le16(b, 44 + 2 * (count - 1)))), 600);
  }
}

// Walks a standard MIDI file: header, track chunks whose lengths match their events, and
// per track the absolute end tick and balanced note-on / note-off pairs.
struct MidiSummary {
  int format = -1, tracks = 0, division = 0;
  std::vector<uint32_t> endTicks;
  bool tempo = false, balanced = true, wellFormed = true;
  int notes = 0;
};

MidiSummary WalkMidi(const std::vector<uint8_t>& b) {
  MidiSummary s;
  if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd" || Be32(b, 4) != 6) {
    s.wellFormed = false;
    return s;
  }
  s.format = (b[8] << 8) | b[9];
  s.tracks = (b[10] << 8) | b[11];
  s.division = (b[12] << 8) | b[13];
  size_t at = 14;
  for (int t = 0; t < s.tracks; ++t) {
    if (at + 8 > b.size() || std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4) != "MTrk") {
      s.wellFormed = false;
      return s;
    }
    const size_t end = at + 8 + Be32(b, at + 4);
    size_t p = at + 8;
    uint32_t tick = 0;
    bool sawEnd = false;
    std::map<int, int> open;
    auto varLen = [&]() {
      uint32_t v = 0;
      for (int i = 0; i < 4 && p < end; ++i) {
        const uint8_t c = b[p++];
        v = (v << 7) | (c & 0x7F);
        if (!(c & 0x80)) break;
      }
      return v;
    };
    while (p < end && !sawEnd) {
      tick += varLen();
      const uint8_t status = b[p++];
      if (status == 0xFF) {
        const uint8_t type = b[p++];
        const uint32_t len = varLen();
        if (type == 0x51 && len == 3) s.tempo = true;
        if (type == 0x2F) sawEnd = true;
        p += len;
      } else if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) {
        p += 1;
      } else if (status >= 0x80 && status < 0xF0) {
        const int key = ((status & 0x0F) << 8) | b[p];
        if ((status & 0xF0) == 0x90 && b[p + 1] > 0) ++open[key], ++s.notes;
        if ((status & 0xF0) == 0x80) --open[key];
        p += 2;
      } else {
        s.wellFormed = false;  // the writer emits no running status and no system exclusive
        return s;
      }
    }
    if (!sawEnd || p != end) s.wellFormed = false;  // the end event closes the chunk exactly
    for (const auto& [key, n] : open)
      if (n != 0) s.balanced = false;
    s.endTicks.push_back(tick);
    at = end;
  }
  if (at != b.size()) s.wellFormed = false;
  return s;
}

TEST_F(DemoProject, TunesAreFormatOneFilesWithMatchingChunkLengthsThatLoopOnABar) {
  for (const char* file : {demo::kDemoStageTune, demo::kDemoTitleTune}) {
    SCOPED_TRACE(file);
    const MidiSummary s = WalkMidi(ReadAll(Native(file)));
    ASSERT_TRUE(s.wellFormed);
    EXPECT_EQ(s.format, 1);
    EXPECT_GE(s.tracks, 4);
    EXPECT_EQ(s.division, 480);
    EXPECT_TRUE(s.tempo);
    EXPECT_TRUE(s.balanced);
    EXPECT_GT(s.notes, 50);
    ASSERT_EQ(s.endTicks.size(), static_cast<size_t>(s.tracks));
    for (const uint32_t e : s.endTicks) EXPECT_EQ(e, s.endTicks[0]) << "all tracks end together";
    EXPECT_EQ(s.endTicks[0] % (4 * 480), 0u) << "the loop point is a bar line";
  }
}

TEST(DemoMidiWriter, NoteOffsComeBeforeNoteOnsOfTheSameTickAndLongDeltasEncode) {
  demo::MidiTrack t;
  t.Note(0, 0, 60, 100, 480);
  t.Note(480, 0, 60, 100, 200000);  // a delta that needs three bytes
  const auto bytes = t.Encode(0);
  // Events: on(0), off(480) before on(480), off(200480), end of track.
  const std::vector<uint8_t> expected = {'M', 'T', 'r', 'k', 0, 0, 0, 23,  //
                                         0x00, 0x90, 60, 100,              //
                                         0x83, 0x60, 0x80, 60, 64,         //
                                         0x00, 0x90, 60, 100,              //
                                         0x8C, 0x9A, 0x40, 0x80, 60, 64,   //
                                         0x00, 0xFF, 0x2F, 0x00};
  EXPECT_EQ(bytes, expected);
}

// --- the whole project: databases, stages and map as the runtime's loaders read them ----

class DemoWholeProject : public WrittenOnce<demo::WriteDemoProject> {
 protected:
  void SetUp() override {
    WrittenOnce::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(LoadDatabases(db_, g_Path.m_szDatabase));
    ASSERT_TRUE(common_.LoadFromFile(g_Path.m_szCommonPalette));
  }

  // A stage as the play loads it (database references checked, use times set).
  cStage Stage(const std::string& path) {
    cStage stage;
    const StageForPlay r = LoadStageForPlay(path, false, common_, db_, stage);
    EXPECT_TRUE(r.ok()) << path << ": " << r.detail;
    return stage;
  }

  cDatabase db_;
  cCommonPalette common_;
};

fs::path NativeIn(const std::string& projectPath) {
  std::string p = projectPath;
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

// Every command of a stage's hero of the given type.
std::vector<const cCmd*> HeroCommands(const cStage& stage, CommandType type) {
  std::vector<const cCmd*> out;
  for (const cCharaDef& c : stage.m_vChara)
    if (c.m_nOperator == 0)
      for (const cFlow& f : c.m_vFlow)
        for (const cCmd& cmd : f.m_vCmd)
          if (CharaTypeOf(cmd) == type) out.push_back(&cmd);
  return out;
}

TEST_F(DemoWholeProject, TheSwordTypeLoadsWithBothPicturesAndTheSwingLastsItsFrames) {
  ASSERT_GE(db_.m_lstSwordType.size(), 2u);
  const cDbSwordType& blade = db_.m_lstSwordType[1];
  ASSERT_EQ(blade.m_lstFrame.size(), 3u);
  int sum = 0;
  DecodedImage left, right;
  std::string why;
  ASSERT_TRUE(LoadImageFile(blade.m_szLeftPicture, left, &why)) << why;
  ASSERT_TRUE(LoadImageFile(blade.m_szRightPicture, right, &why)) << why;
  ASSERT_EQ(left.width, right.width);
  ASSERT_EQ(left.height, right.height);
  // Every frame's rectangle lies in the pictures and shows a blade on the key colour; the
  // runtime takes the same rectangle from the picture of the owner's facing, so the right
  // picture holds each rectangle mirrored in place.
  for (const cDbSwordFrame& f : blade.m_lstFrame) {
    SCOPED_TRACE(f.m_nSrcX);
    ASSERT_LE(f.m_nSrcX + f.m_nWidth, left.width);
    ASSERT_LE(f.m_nSrcY + f.m_nHeight, left.height);
    int painted = 0, mirrored = 0;
    for (int y = f.m_nSrcY; y < f.m_nSrcY + f.m_nHeight; ++y)
      for (int x = f.m_nSrcX; x < f.m_nSrcX + f.m_nWidth; ++x) {
        painted += left.At(x, y) != kKey;
        mirrored += right.At(2 * f.m_nSrcX + f.m_nWidth - 1 - x, y) == left.At(x, y);
      }
    EXPECT_GT(painted, 40);
    EXPECT_LT(painted, f.m_nWidth * f.m_nHeight / 2) << "a blade, not a block";
    EXPECT_EQ(mirrored, f.m_nWidth * f.m_nHeight);
  }
  for (const cDbSwordFrame& f : blade.m_lstFrame) sum += f.m_nDuration;
  // The sword road's hero swings it; loading sets the swing's use time to the frames' sum.
  const cStage road = Stage(demo::kDemoStage4);
  const std::vector<const cCmd*> swings = HeroCommands(road, CommandType::Sword);
  ASSERT_EQ(swings.size(), 1u);
  ASSERT_TRUE(swings[0]->m_spShot);
  EXPECT_EQ(swings[0]->m_spShot->m_nSwordType, 1);
  EXPECT_EQ(swings[0]->m_nTime, sum);
  EXPECT_GT(sum, 0);
  // The first area's hero has no sword yet.
  EXPECT_TRUE(HeroCommands(Stage(demo::kDemoStage1), CommandType::Sword).empty());
}

// The story stages between them use every family of commands, as the play loads them (a
// command whose database entry the project lacks would have been changed on loading).
TEST_F(DemoWholeProject, TheStoryStagesBetweenThemUseEveryCommandFamily) {
  std::set<CommandType> used;
  std::function<void(const std::vector<cCmd>&)> commands;
  auto flows = [&](const std::vector<cFlow>& list) {
    for (const cFlow& f : list) commands(f.m_vCmd);
  };
  commands = [&](const std::vector<cCmd>& list) {
    for (const cCmd& c : list) {
      used.insert(CharaTypeOf(c));
      flows(c.m_vFlow);  // flows an item hands to the hero
    }
  };
  bool riding = false, springs = false, boss = false;
  for (const char* file : demo::kDemoStoryStages) {
    SCOPED_TRACE(file);
    const cStage stage = Stage(file);
    for (const cCharaDef& c : stage.m_vChara) {
      flows(c.m_vFlow);
      riding = riding || c.m_bBlockChara != 0;
      boss = boss || (c.m_nSize > 1 && c.m_nMaxHp > 1);
    }
    for (const cItemDef& i : stage.m_vItem) commands(i.m_vCmd);
    for (const cBlockDef& b : stage.m_vBlock) springs = springs || b.m_nStandKind != 0;
  }
  const CommandType wanted[] = {
      CommandType::Wait,        CommandType::StraightMove, CommandType::GroundTurnMove, CommandType::CircleMove,
      CommandType::Jump,        CommandType::Shot,         CommandType::Sword,          CommandType::BlockSummon,
      CommandType::CharaSummon, CommandType::ItemSummon,   CommandType::StageClear,     CommandType::GameWait,
      CommandType::Message,     CommandType::Warp,         CommandType::StatusOperation, CommandType::Effect,
      CommandType::CharaEffect, CommandType::ScreenEffect, CommandType::Picture,        CommandType::ScreenColour,
      CommandType::SoundEffect, CommandType::Music,        CommandType::Code};
  for (CommandType t : wanted) EXPECT_EQ(used.count(t), 1u) << "command type " << static_cast<int>(t);
  EXPECT_TRUE(riding) << "a block character to ride";
  EXPECT_TRUE(springs) << "a block that acts on the one standing on it";
  EXPECT_TRUE(boss) << "a boss larger than the others";
  // The sword road's gem: the gong (a sound of the database) and another tune than the stage's.
  const cStage road = Stage(demo::kDemoStage4);
  bool gem = false;
  for (const cItemDef& i : road.m_vItem) {
    int sound = 0, music = 0;
    for (const cCmd& c : i.m_vCmd) {
      if (CharaTypeOf(c) == CommandType::SoundEffect) sound = c.m_vParam.at(0);
      if (CharaTypeOf(c) == CommandType::Music) music = c.m_vParam.at(0);
    }
    if (sound == 0 || music == 0) continue;
    gem = true;
    EXPECT_LT(static_cast<size_t>(sound), db_.m_lstSound.size());
    EXPECT_FALSE(db_.m_lstSound[static_cast<size_t>(sound)].m_szFile.empty());
    EXPECT_NE(music, road.m_nBgm);
  }
  EXPECT_TRUE(gem);
}

TEST_F(DemoWholeProject, EveryMapPointPlaysItsOwnStageFileAndTheGateLocksTheSecondArea) {
  cWorldMap map;
  ASSERT_TRUE(LoadWorldMap(map, g_Path.m_szWorldMap));
  std::set<int> numbers;
  std::set<std::string> files;
  for (const cMapPoint& p : map.m_lstPoint) {
    for (const cMapVariant& v : p.m_lstVariant) {
      if (v.m_nKind != cMapVariant::kKindStage) continue;
      SCOPED_TRACE(v.m_szStagePath);
      EXPECT_TRUE(fs::is_regular_file(NativeIn(v.m_szStagePath)));
      EXPECT_FALSE(Stage(v.m_szStagePath).m_vChara.empty());
      EXPECT_TRUE(numbers.insert(v.m_nStage).second) << "stage number " << v.m_nStage << " used twice";
      EXPECT_TRUE(files.insert(v.m_szStagePath).second) << "stage file used twice";
    }
  }
  EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5, 6}));
  // The gate: its stage (the second area's first) needs the first area's last stage; until
  // then the blocking variant stands in the way.
  bool gate = false;
  for (const cMapPoint& p : map.m_lstPoint) {
    if (p.m_lstVariant.size() != 2 || p.m_lstVariant[1].m_nKind != cMapVariant::kKindBlocking) continue;
    gate = true;
    EXPECT_EQ(p.m_lstVariant[0].m_nStage, 4);
    EXPECT_EQ(p.m_lstVariant[0].m_nRequiredStage, 3);
  }
  EXPECT_TRUE(gate);
  // 2-2's goal clears straight into 2-3, a stage file that is not on the map itself.
  const cStage garden = Stage(demo::kDemoStage5);
  bool chained = false;
  for (const cItemDef& item : garden.m_vItem)
    for (const cCmd& c : item.m_vCmd)
      if (CharaTypeOf(c) == CommandType::StageClear && !c.m_vParam.empty() && c.m_vParam[0] == 2) {
        chained = true;
        EXPECT_EQ(c.m_szText, demo::kDemoStage6);
      }
  EXPECT_TRUE(chained);
  EXPECT_EQ(files.count(demo::kDemoStage6), 0u);
  EXPECT_TRUE(fs::is_regular_file(NativeIn(demo::kDemoStage6)));
}

TEST_F(DemoWholeProject, EveryMusicSlotAndEveryDatabaseTuneIsAMidiFileThatParses) {
  std::vector<std::string> files;
  for (const BgmMidiEntry& e : DefaultMidiTable()) files.push_back(e.path);
  ASSERT_EQ(files.size(), 7u);
  for (size_t n = 1; n < db_.m_lstBgm.size(); ++n) files.push_back(db_.m_lstBgm[n].m_szFile);
  // Slots and database entries share some files (the title's, the map's, the stage's);
  // every file is a tune of its own.
  std::set<std::string> distinct;
  const std::set<std::string> paths(files.begin(), files.end());
  for (const std::string& file : paths) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> bytes = ReadAll(NativeIn(file));
    ASSERT_FALSE(bytes.empty());
    MidiSong song;
    MidiError err = MidiError::None;
    std::string detail;
    ASSERT_TRUE(ParseMidi(bytes, song, err, detail)) << detail;
    int notes = 0;
    for (const MidiEvent& e : song.events) notes += (e.status & 0xF0) == 0x90 && e.data2 > 0;
    EXPECT_GT(notes, 30);
    EXPECT_GT(song.endSeconds, 8.0);
    distinct.insert(std::string(bytes.begin(), bytes.end()));
  }
  EXPECT_EQ(distinct.size(), paths.size());
  EXPECT_EQ(paths.size(), 9u) << "seven slot tunes, the clouds and the boss";
  // The castle plays the boss tune.
  ASSERT_GT(Stage(demo::kDemoStage7).m_nBgm, 0);
  EXPECT_EQ(db_.m_lstBgm[static_cast<size_t>(Stage(demo::kDemoStage7).m_nBgm)].m_szFile, demo::kDemoBossTune);
}

TEST(DemoAssets, UnwritableFolderFailsWithAMessage) {
  TempDir dir;
  const fs::path blocker = dir.path() / "file";
  std::ofstream(blocker) << "x";
  std::string error;
  EXPECT_FALSE(demo::WriteDemoAssets((blocker / "project").string(), error));
  EXPECT_NE(error.find("cannot create folder"), std::string::npos) << error;
  EXPECT_FALSE(demo::WriteDemoAssets("", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace zentrel
