// One axis of the screen's scroll position over the stage, in map dots (the map's own
// first dot is 320, after the 10-cell margin). The hero's moves make the camera follow it;
// the stage play scene also steps it for auto-scrolling. The limits come from the stage's
// scroll-limit settings.
#pragma once

namespace zentrel {

class cCamera {
 public:
  static constexpr int kMarginBase = 320;

  double m_dPos = 0;     // map dot at the screen's left (top) edge
  int m_bAtLimit = 0;    // the last clamp stopped at a limit
  int m_nView = 640;     // 640 for X, 480 for Y
  int m_nMin = kMarginBase;  // smallest position
  int m_nMax = kMarginBase;  // largest right (bottom) edge of the screen
  int m_nBase = kMarginBase;
  int m_nMapEnd = kMarginBase;  // the dot after the map's last column (row)
  double m_dSpeed = 0;   // auto-scroll per step
  int m_bAuto = 0;

  // view: 640 or 480; cells: the map's width (height) in blocks.
  void Init(int view, int cells);
  // Scroll limits: minimum = base + 32 * first when limited, else base; maximum =
  // base + 32 * last + 32 when limited (never below the minimum), else the map's end.
  void SetLimits(bool firstOn, int first, bool lastOn, int last);
  // Auto-scroll: value in tenths of a dot per frame, steps per frame L.
  void SetAuto(bool on, int value, int steps);
  // Clamps the position into the limits and sets the at-limit mark.
  void Clamp();
  // One processing step of auto-scroll.
  void Step();
  // Holds an object of the given position and size at the screen's centre as far as the
  // limits allow (does nothing while auto-scrolling; does not set the at-limit mark).
  void Follow(double objectPos, int objectSize);
};

}  // namespace zentrel
