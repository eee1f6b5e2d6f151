// Text from the glyph caches: a full screen of 40 × 30 characters of 16 × 16 cells
// (ASCII, kana and kanji of the pre-filled set) drawn into the back buffer every frame;
// the same screen drawn straight from the face (caches off) for comparison.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/cp932.h"
#include "render/dd.h"
#include "render/font.h"

namespace zentrel {
namespace {

// 30 lines of 40 characters: ASCII, full-width kana and digits, repeating.
std::string Screen() {
  const std::string pieces[] = {Utf8ToCp932("Stage1 "), Utf8ToCp932("あいうえお"), Utf8ToCp932("カキクケコ"),
                                Utf8ToCp932("０１２３４"), Utf8ToCp932("HP:99 "), Utf8ToCp932("！？「」"),
                                Utf8ToCp932("abc")};
  std::string text;
  for (int row = 0; row < 30; ++row) {
    int chars = 0;
    for (int p = row % 7; chars < 40; p = (p + 1) % 7) {
      const std::string& piece = pieces[p];
      for (size_t i = 0; i < piece.size() && chars < 40;) {
        const size_t n = IsSjisLead(static_cast<unsigned char>(piece[i])) ? 2 : 1;
        text.append(piece, i, n);
        i += n;
        ++chars;
      }
    }
    text += '\n';
  }
  return text;
}

void DrawScreenOfText(benchmark::State& state, int useCache) {
  DDInit(1, 640, 480, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0);
  g_CommonPalette[1] = PALETTEENTRY_{255, 255, 255, 255};
  Font font;
  if (!font.Init(Utf8ToCp932("ＭＳ ゴシック"), 0, 16, 16, 16, 1, nullptr, 0, 0, nullptr, useCache)) {
    state.SkipWithError("no font");
    return;
  }
  const std::string text = Screen();
  font.Print(&g_BackBuffer, 0, 0, text);  // the first drawing fills what the caches lack
  for (auto _ : state) {
    font.Print(&g_BackBuffer, 0, 0, text);
    benchmark::DoNotOptimize(g_BackBuffer.lpDT->texels.data());
  }
  state.SetItemsProcessed(state.iterations() * 40 * 30);
  DDEnd();
}

void BM_TextScreenFromCache(benchmark::State& state) { DrawScreenOfText(state, 1); }
void BM_TextScreenWithoutCache(benchmark::State& state) { DrawScreenOfText(state, 0); }
BENCHMARK(BM_TextScreenFromCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextScreenWithoutCache)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zentrel
