// Where the finished picture and the window go on the screen: the scaling of the picture
// into a drawable of any size, and the place of a restored window on the visible displays.
// Pure arithmetic, no windowing system, so every case can be tested.
#pragma once

#include <vector>

namespace zentrel {

enum class ScaleMode {
  Fill = 0,     // as large as the aspect ratio allows, kept sharp (whole-number pre-scale, then linear)
  Integer = 1,  // the largest whole-number factor that fits, nearest sampling only
};
// The ScaleMode setting: 1 is Integer, anything else Fill.
ScaleMode ScaleModeFromSetting(int value);
const char* ScaleModeName(ScaleMode mode);

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// How the picture reaches the drawable. The picture is enlarged preScale times with nearest
// sampling, then drawn into dest; when linear is set, dest is not exactly that size and the
// last step filters linearly. The pre-scale is the smallest whole factor at least as large
// as dest, so the linear step only ever shrinks: every edge between two picture pixels is
// blended over at most one screen pixel, whatever the fraction.
struct PictureLayout {
  int preScale = 1;
  ScreenRect dest;  // centred in the drawable; empty when there is nothing to draw into
  bool linear = false;
};

// drawable: the renderer's real output size; picture: the game's picture (640×480).
// maxTexture: the largest texture side the renderer takes (0: no limit); the pre-scale never
// asks for more. Integer mode falls back to the fill layout when the drawable is smaller than
// the picture (the picture is shown whole, shrunk).
PictureLayout LayoutPicture(int drawableW, int drawableH, int pictureW, int pictureH, ScaleMode mode,
                            int maxTexture = 0);

// Inverse of the layout: a drawable position to a picture position. False outside dest.
bool DrawableToPicture(const PictureLayout& layout, int pictureW, int pictureH, int dx, int dy, int& px, int& py);

// The zoom factor after the window's current client size: the next whole factor 1-5 of
// 640 × 480 above the current size that fits the usable area (usableW × usableH), 1 after the
// largest that fits.
int NextZoomFactor(int clientW, int clientH, int usableW, int usableH);

// The window manager's frame around a client area (0 without decorations).
struct FrameExtents {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The client area a restored window gets so that it can be seen. usable: the usable bounds of
// every display (work areas without panels). A window whose frame lies wholly on the displays
// stays where it is; otherwise it moves onto the display it overlaps most (or, overlapping
// none, the nearest one), shrunk to fit that display when it is larger. No displays known:
// unchanged.
ScreenRect PlaceOnDisplays(const ScreenRect& client, const FrameExtents& frame, const std::vector<ScreenRect>& usable);

}  // namespace zentrel
