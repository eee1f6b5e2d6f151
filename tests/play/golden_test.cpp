// Golden pictures of two small stages played directly by the whole program. Each picture's
// pixel hash is kept in tests/play/golden/NAME.hash next to the picture itself
// (NAME.png), so a failure can be looked at. A mismatch writes the picture made now to the
// build folder. ZENTREL_UPDATE_GOLDEN=1 rewrites the golden files.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "demo/demo_assets.h"
#include "demo/sheets.h"
#include "play_fixture.h"
#include "support/golden_picture.h"

namespace zentrel::playtest {
namespace {

std::vector<uint32_t> ReadPng(const fs::path& p, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint32_t> pixels;
  if (!png_image_begin_read_from_file(&image, p.c_str())) return pixels;
  image.format = PNG_FORMAT_BGRA;
  pixels.resize(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  return pixels;
}

void CheckGolden(const std::string& name, StageBuilder& b, long long frames) {
  ProjectDir project(b);
  ASSERT_TRUE(project.ok);
  const fs::path shot = project.path() / "shot.png";
  ASSERT_EQ(RunHeadless(project, frames, "", shot.string()), 0);
  int w = 0, h = 0;
  const std::vector<uint32_t> px = ReadPng(shot, w, h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  const std::string hash = PixelHash(px);
  const fs::path golden = fs::path(ZENTREL_SOURCE_DIR) / "tests" / "play" / "golden";
  const char* update = std::getenv("ZENTREL_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    fs::copy_file(shot, golden / (name + ".png"), fs::copy_options::overwrite_existing);
    std::ofstream(golden / (name + ".hash")) << hash << "\n";
    return;
  }
  std::ifstream in(golden / (name + ".hash"));
  std::string expected;
  in >> expected;
  if (hash != expected) {
    const fs::path actual = fs::path(ZENTREL_BINARY_DIR) / ("golden-actual-" + name + ".png");
    fs::copy_file(shot, actual, fs::copy_options::overwrite_existing);
    ADD_FAILURE() << name << ": picture hash " << hash << ", golden " << expected << "; compare "
                  << actual.string() << " with " << (golden / (name + ".png")).string();
  }
}

cBackground Layer(const char* file, double scroll) {
  cBackground l;
  l.m_bFill = 0;
  l.m_szBitmap = file;
  l.m_dScrollX = scroll;
  l.m_dScrollY = scroll;
  return l;
}

// A meadow: two background layers, grass and dirt, a ledge of bricks, items, the hero and
// enemies on different drawing layers, one of them with a mark.
StageBuilder Meadow() {
  using namespace demo;
  StageBuilder b(40, 15);
  b.Edit([](cStage& s) {
    s.m_vBackground = {Layer(kDemoSkyLayer, 0.25), Layer(kDemoHillsLayer, 0.5)};
    s.m_vBlockPal[1].m_nGraphic = kBlockGrass;
    cBlockDef dirt = s.m_vBlockPal[1];
    dirt.m_nGraphic = kBlockDirt;
    cBlockDef brick = s.m_vBlockPal[1];
    brick.m_nGraphic = kBlockBrick;
    s.m_vBlockPal.push_back(dirt);   // 3
    s.m_vBlockPal.push_back(brick);  // 4
  });
  b.Floor(13).Floor(14, 3);
  for (int c = 8; c < 13; ++c) b.Block(c, 9, 4);
  b.Hero(3, 12);
  b.Chara(10, 8).EditChara([](cCharaDef& d) {
    d.m_nGraphic = kCharaSlime;
    d.m_bMark = 1;
    d.m_nMark = kMarkExclaim;
  });
  b.Chara(15, 12).EditChara([](cCharaDef& d) {
    d.m_nGraphic = kCharaMushroom;
    d.m_nZ = 0;
  });
  b.Chara(16, 12).EditChara([](cCharaDef& d) {
    d.m_nGraphic = kCharaHedgehog;
    d.m_nZ = 7;
  });
  b.Chara(6, 6).EditChara([](cCharaDef& d) {
    d.m_nGraphic = kCharaBat;
    d.m_nFlying = 1;
  });
  b.Item(9, 8).Item(11, 8);
  b.Edit([](cStage& s) {
    s.m_vItem[1].m_nGraphic = kItemHeart;
    s.m_vItemPal[1].m_nGraphic = kItemCoin;
    s.m_vItem[0].m_nGraphic = kItemCoin;
  });
  return b;
}

// The bottom-right corner of a larger map, drawn in one layer: the camera clamped at the
// map's end, a colour layer under a layer of hills shifted by its offset, a hidden front
// layer, a character twice the size and one drawn from the block sheet.
StageBuilder Corner() {
  using namespace demo;
  StageBuilder b(50, 30);
  b.Edit([](cStage& s) {
    s.m_bLayered = 0;
    cBackground hills = Layer(kDemoHillsLayer, 1.0);
    hills.m_dOffsetX = 100;
    hills.m_dOffsetY = 150;
    cBackground fill;
    fill.m_bFill = 1;
    fill.m_nFillColor = 40;
    cBackground front = Layer(kDemoSkyLayer, 1.0);
    front.m_nPlane = 1;
    front.m_bShow = 0;
    s.m_vBackground = {fill, hills, front};
    s.m_vBlockPal[1].m_nGraphic = kBlockStone;
  });
  b.Floor(29);
  for (int r = 20; r < 29; ++r) b.Block(49, r);
  b.Hero(47, 28);
  b.Chara(40, 25).EditChara([](cCharaDef& d) {
    d.m_nGraphic = kCharaSlime;
    d.m_nSize = 2;
  });
  b.Chara(36, 28).EditChara([](cCharaDef& d) {
    d.m_nGraphicSrc = 0;
    d.m_nGraphic = kBlockCrate;
  });
  return b;
}

TEST(Golden, MeadowStage) {
  StageBuilder b = Meadow();
  CheckGolden("meadow", b, 200);
}

TEST(Golden, CornerStage) {
  StageBuilder b = Corner();
  CheckGolden("corner", b, 200);
}

}  // namespace
}  // namespace zentrel::playtest
