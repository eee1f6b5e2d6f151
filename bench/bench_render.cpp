// A busy frame of the software renderer: clear, three layers of 21×16 colour-keyed 32×32
// cells and 200 alpha-blended 32×32 sprites; and the same work through pixman.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "platform/null/virtual_clock.h"
#include "render/blit.h"
#include "render/dd.h"

namespace zentrel {
namespace {

constexpr int kW = 640, kH = 480;

// A 256×256 sheet of 64 cells: opaque patterns with a transparent hole in each cell,
// and a sheet of sprites with soft alpha edges.
void FillSheets(std::vector<uint32_t>& cells, std::vector<uint32_t>& sprites) {
  cells.assign(256 * 256, 0);
  sprites.assign(256 * 256, 0);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const int cx = x % 32, cy = y % 32;
      const bool hole = cx > 10 && cx < 20 && cy > 10 && cy < 20;
      cells[y * 256 + x] = hole ? 0u : 0xFF000000u | static_cast<uint32_t>((x * 7) & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40;
      const int dx = cx - 16, dy = cy - 16;
      const int d2 = dx * dx + dy * dy;
      const uint32_t a = d2 >= 256 ? 0 : static_cast<uint32_t>(255 - d2);
      // pixman takes premultiplied colour.
      sprites[y * 256 + x] = a << 24 | (a * 0xFF / 255) << 16 | (a * 0x80 / 255) << 8 | (a * 0x20 / 255);
    }
  }
}

struct SpritePos {
  int x, y, sx, sy;
};

std::vector<SpritePos> Positions() {
  std::vector<SpritePos> v;
  uint32_t s = 12345;
  for (int i = 0; i < 200; ++i) {
    s = s * 214013 + 2531011;
    const int x = static_cast<int>((s >> 16) % (kW + 32)) - 32;
    s = s * 214013 + 2531011;
    const int y = static_cast<int>((s >> 16) % (kH + 32)) - 32;
    v.push_back({x, y, (i % 8) * 32, ((i / 8) % 8) * 32});
  }
  return v;
}

// The busy frame on the renderer's best path for this processor; BM_BusyFrame_ZentrelPath/N
// draws it on path N (0 plain C++, 1 SSE2, 2 AVX2) for comparison.
void BusyFrame(benchmark::State& state) {
  VirtualClock clock;
  DDInit(1, kW, kH, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0);
  DDSetTransmit(255, 0, 255);
  std::vector<uint32_t> cells, sprites;
  FillSheets(cells, sprites);
  DDSURFACEDATA cellSheet, spriteSheet;
  AllocatePicture(cellSheet, 256, 256, 0, true);
  AllocatePicture(spriteSheet, 256, 256, 0, false);
  // Our surfaces hold straight (not premultiplied) alpha.
  cellSheet.lpDT->texels = cells;
  for (size_t i = 0; i < sprites.size(); ++i) {
    const uint32_t a = sprites[i] >> 24;
    spriteSheet.lpDT->texels[i] = a ? (a << 24 | 0xFF8020u) : 0u;
  }
  const std::vector<SpritePos> pos = Positions();
  for (auto _ : state) {
    DDFillRectRGB(&g_BackBuffer, 0, 0, kW, kH, 0xFF204060u);
    for (int layer = 0; layer < 3; ++layer)
      for (int by = 0; by < 16; ++by)
        for (int bx = 0; bx < 21; ++bx)
          DDBlt(&g_BackBuffer, bx * 32 - layer * 7, by * 32 - layer * 5, 32, 32, &cellSheet, ((bx + by) % 8) * 32,
                ((bx + layer) % 8) * 32, 1);
    for (const SpritePos& p : pos) DDBlt(&g_BackBuffer, p.x, p.y, 32, 32, &spriteSheet, p.sx, p.sy, 1);
    benchmark::DoNotOptimize(g_BackBuffer.lpDT->texels.data());
  }
  DDEnd();
}

void BM_BusyFrame_Zentrel(benchmark::State& state) { BusyFrame(state); }
BENCHMARK(BM_BusyFrame_Zentrel)->Unit(benchmark::kMicrosecond);

void BM_BusyFrame_Pixman(benchmark::State& state) {
  std::vector<uint32_t> back(kW * kH), cells, sprites;
  FillSheets(cells, sprites);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, back.data(), kW * 4);
  pixman_image_t* cellImg = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 256, cells.data(), 256 * 4);
  pixman_image_t* spriteImg = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 256, sprites.data(), 256 * 4);
  const std::vector<SpritePos> pos = Positions();
  pixman_color_t bg = {0x2020, 0x4040, 0x6060, 0xFFFF};
  pixman_image_t* fill = pixman_image_create_solid_fill(&bg);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, fill, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    for (int layer = 0; layer < 3; ++layer)
      for (int by = 0; by < 16; ++by)
        for (int bx = 0; bx < 21; ++bx)
          pixman_image_composite32(PIXMAN_OP_OVER, cellImg, nullptr, dst, ((bx + by) % 8) * 32, ((bx + layer) % 8) * 32,
                                   0, 0, bx * 32 - layer * 7, by * 32 - layer * 5, 32, 32);
    for (const SpritePos& p : pos)
      pixman_image_composite32(PIXMAN_OP_OVER, spriteImg, nullptr, dst, p.sx, p.sy, 0, 0, p.x, p.y, 32, 32);
    benchmark::DoNotOptimize(back.data());
  }
  pixman_image_unref(fill);
  pixman_image_unref(spriteImg);
  pixman_image_unref(cellImg);
  pixman_image_unref(dst);
}
BENCHMARK(BM_BusyFrame_Pixman)->Unit(benchmark::kMicrosecond);

// Registered after pixman so that the two compared figures are measured next to each other.
void BM_BusyFrame_ZentrelPath(benchmark::State& state) {
  const BlitPath path = static_cast<BlitPath>(state.range(0));
  if (!UseBlitPath(path)) {
    state.SkipWithError("this processor cannot run that path");
    return;
  }
  state.SetLabel(BlitPathName(path));
  BusyFrame(state);
  UseBlitPath(BestBlitPath());
}
BENCHMARK(BM_BusyFrame_ZentrelPath)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zentrel
