// What the stage play shows over the stage: the status bar at the top (the five status
// items of the system data) and the time display below it.
#pragma once

#include <vector>

#include "render/surface.h"

namespace zentrel {

class cStatusItem;
class cStagePlay;
class Font;

// The numbers the status bar shows.
struct StatusValues {
  static constexpr long long kUnlimitedLives = 999999;
  long long totalScore = 0;  // the earlier stages of this game
  long long stageScore = 0;
  int hp = 0, maxHp = 0, sp = 0, maxSp = 0;
  long long lives = kUnlimitedLives;
  bool timeLimitOn = false;
  int timeLeft = 999;
};

// The attempt's values (hero, stage score, time) with the game's total score and lives.
StatusValues StatusOf(const cStagePlay& play, long long totalScore, long long lives);

// Where each shown item goes: x and width, in item order (items not shown are left out).
struct StatusSlot {
  int item = 0;
  int x = 0;
  int width = 0;
};
std::vector<StatusSlot> LayoutStatusBar(const std::vector<cStatusItem>& items);

// A bar shows its low-value filling at a quarter of its maximum or less.
bool StatusBarLow(int value, int maximum);
// The filled width of a 50-dot bar.
int StatusBarFill(int value, int maximum);

// The pictures and fonts the status display draws with.
struct StatusArt {
  DDSURFACEDATA* statusPicture = nullptr;  // background, icons, bar frames and fillings (may be empty)
  DDSURFACEDATA* systemPicture = nullptr;  // the 32 × 32 digits of the time
  Font* font = nullptr;                    // labels and numbers (font 0)
  Font* smallFont = nullptr;               // the numbers inside the bars
};

// The status bar: nothing when no item is shown.
void DrawStatusBar(DDSURFACEDATA* dst, const std::vector<cStatusItem>& items, const StatusValues& v,
                   const StatusArt& art);
// The time left as up to three 32 × 32 digits at (272, 24); nothing while the time limit is off.
void DrawTimeDisplay(DDSURFACEDATA* dst, const StatusValues& v, const StatusArt& art);

}  // namespace zentrel
