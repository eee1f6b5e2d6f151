// Drawing rankings: the ranking window of one category (the challenge list, the world map, the
// in-stage view after registering) and the result box of the places a play reached.
#pragma once

#include <array>
#include <string>

#include "play/ranking.h"

namespace zentrel {

class Font;
class cSystemData;
class cStage;
struct DDSURFACEDATA;

// What every ranking picture needs: the project's font 1, the system texts and switches,
// the play kind whose switches count, and whether headings are English.
struct RankingArt {
  Font* font = nullptr;
  const cSystemData* sys = nullptr;
  int playKind = 0;
  bool english = false;
};

// Characters of a CP932 text (a double-byte character counts one).
int RankingCharCount(const std::string& text);

// The ranking window of category c at (x, y): 20 rows, the rank, the name and the value
// (the play time as "mm:ss.hh"), the page hint when there is more than one page, the mark
// on row highlight (-1 none).
void RankingDraw(DDSURFACEDATA* dst, const RankingArt& art, const cRanking& ranking, int x, int y, int category,
                 int highlight);

// The result box at (x, y): one row per category shown (the stage's switch, and the play
// kind's unless played directly) with its label and this play's value, and a mark for every
// place reached.
void RankingResultBox(DDSURFACEDATA* dst, const RankingArt& art, const cStage& stage, bool directPlay, int x, int y,
                      const std::array<int, 5>& slots, const std::array<int, 5>& scores);

}  // namespace zentrel
