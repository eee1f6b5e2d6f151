/*
 * Draws ranking tables and result boxes into the surface the caller passes, and only reads the
 * ranking, stage and system data. Both public functions draw nothing without system data, and both
 * lay their rows out in cells of 16 dots. Strings go through the local Text helper, which skips an
 * unusable font or an empty string, so a missing font leaves the marks but no text.
 */
#include "scenes/ranking_draw.h"

#include <algorithm>

#include "data/sysdata.h"
#include "platform/cp932.h"
#include "platform/log.h"
#include "render/dd.h"
#include "render/font.h"
#include "render/surface_load.h"
#include "stage/stage.h"

namespace zentrel {
namespace {

// Counts the characters of the decimal form, minus sign included: 0 gives 1, 120 gives 3 and -45
// gives 3.
int Digits(long long v) {
  int n = v < 0 ? 2 : 1;
  for (v = v < 0 ? -v : v; v >= 10; v /= 10) ++n;
  return n;
}

// The 16 × 16 place mark: the menu picture's cell (16, 48), a small gold crown without one.
void DrawPlaceMark(DDSURFACEDATA* dst, int x, int y) {
  DDSURFACEDATA* pic = &g_SurfaceTable[SURF_MENU_SYSTEM];
  if (pic->HasPicture()) {
    DDBlt(dst, x, y, 16, 16, pic, 16, 48, 1);
    return;
  }
  DDFillRectRGB(dst, x + 2, y + 8, 12, 5, 0xFFFFD040u);
  for (int i = 0; i < 3; ++i) DDFillRectRGB(dst, x + 2 + 5 * i, y + 4, 2, 4, 0xFFFFD040u);
}

void Text(Font* font, DDSURFACEDATA* dst, int x, int y, const std::string& text, int noLetterSheet = 0) {
  if (font && font->ok() && !text.empty()) font->Print(dst, x, y, text, noLetterSheet);
}

}  // namespace

// A lead byte takes the byte after it along, so three bytes holding one single-byte and one
// double-byte character count 2. A lead byte at the very end counts as one character.
int RankingCharCount(const std::string& text) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i, ++n)
    if (IsSjisLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
  return n;
}

void RankingDraw(DDSURFACEDATA* dst, const RankingArt& art, const cRanking& ranking, int x, int y, int category,
                 int highlight) {
  if (!art.sys || category < 0 || static_cast<size_t>(category) >= ranking.m_lstCategory.size()) return;
  const cSystemData& sys = *art.sys;
  Font* font = art.font;
  const int plain = sys.Entry(kSysRankingPlainNames) != 0 ? 1 : 0;
  if (font && font->ok()) font->DrawWindow(dst, x + 1, y + 1, 270, 350);
  const std::string label = SystemTextOrEmpty(sys, category + 5);
  if (art.english) Text(font, dst, x, y, Format("Ranking     %s", label.c_str()), plain);
  else Text(font, dst, x, y, Utf8ToCp932("ランキング    ") + label);
  const cRankingCategory& c = ranking.m_lstCategory[static_cast<size_t>(category)];
  // The column width comes from the first entry alone, so the values line up as long as no later
  // entry is longer. An empty category counts as the value 0.
  const int width = category == cRanking::kPlayTime
                        ? 8
                        : std::min(10, Digits(c.m_lstEntry.empty() ? 0 : c.m_lstEntry.front().m_nValue));
  for (int i = 0; i < cRankingCategory::kEntries && static_cast<size_t>(i) < c.m_lstEntry.size(); ++i) {
    const cRankingEntry& e = c.m_lstEntry[static_cast<size_t>(i)];
    // An entry that is not valid leaves its row blank; later ranks keep their numbers and places
    // because both follow i.
    if (e.m_bValid == 0) continue;
    const int ry = y + 16 * (i + 1);
    Text(font, dst, x + 16, ry, std::to_string(i + 1));
    Text(font, dst, x + 64, ry, e.m_szName, plain);
    if (category == cRanking::kPlayTime) Text(font, dst, x + 144, ry, RankingTimeText(e.m_nValue));
    else Text(font, dst, x + 16 * (width - Digits(e.m_nValue) + 9), ry, std::to_string(e.m_nValue));
  }
  if (RankingPages(sys, art.playKind) > 1) {
    const std::string& hint = SystemTextOrEmpty(sys, 28);
    Text(font, dst, x + 136 - 8 * RankingCharCount(hint), y + 336, hint);
  }
  if (highlight != -1) DrawPlaceMark(dst, x, y + 16 * highlight + 16);
}

void RankingResultBox(DDSURFACEDATA* dst, const RankingArt& art, const cStage& stage, bool directPlay, int x, int y,
                      const std::array<int, 5>& slots, const std::array<int, 5>& scores) {
  if (!art.sys) return;
  const cSystemData& sys = *art.sys;
  std::vector<int> shown;
  int w = 0, v = 1;
  // This pass collects the rows and measures them first, since the window has to be drawn before
  // the text that lies on it.
  for (int i = 0; i < cRanking::kCategories; ++i) {
    const bool stageOn = static_cast<size_t>(i) < stage.m_vRanking.size() && stage.m_vRanking[static_cast<size_t>(i)] != 0;
    if (!stageOn || (!directPlay && !RankingCategorySwitch(sys, art.playKind, i))) continue;
    shown.push_back(i);
    w = std::max(w, RankingCharCount(SystemTextOrEmpty(sys, i + 5)));
    v = std::max(v, i == cRanking::kPlayTime ? 8 : Digits(scores[static_cast<size_t>(i)]));
  }
  if (shown.empty()) return;
  // One cell for the mark, w for the label, one gap, v for the value and one cell of margin: w = 4
  // and v = 6 give 13 cells, 208 dots.
  if (art.font && art.font->ok())
    art.font->DrawWindow(dst, x, y, (v + w + 3) * 16, 16 * static_cast<int>(shown.size()));
  for (size_t r = 0; r < shown.size(); ++r) {
    const int i = shown[r], ry = y + 16 * static_cast<int>(r);
    Text(art.font, dst, x + 16, ry, SystemTextOrEmpty(sys, i + 5));
    const int value = scores[static_cast<size_t>(i)];
    Text(art.font, dst, x + 32 + 16 * w, ry, i == cRanking::kPlayTime ? RankingTimeText(value) : std::to_string(value));
  }
  int row = 0;
  for (int s : slots)
    if (s != -1) DrawPlaceMark(dst, x, y + 16 * row++);
}

}  // namespace zentrel
