#include "platform/screen_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "platform/screen_rect_print.h"

namespace zentrel {
namespace {

constexpr int kPicW = 640, kPicH = 480;

// --- the scaling rectangle ---------------------------------------------------------------

TEST(LayoutPicture, WindowAndScreenSizes) {
  struct Case {
    int w, h;
    ScaleMode mode;
    ScreenRect dest;
    int preScale;
    bool linear;
  };
  const Case cases[] = {
      // The picture's own size: shown 1:1 in both modes.
      {640, 480, ScaleMode::Fill, {0, 0, 640, 480}, 1, false},
      {640, 480, ScaleMode::Integer, {0, 0, 640, 480}, 1, false},
      // Laptop and desktop screens: fill takes the full height, enlarged past the next whole
      // factor and shrunk linearly; integer keeps the largest whole factor, centred.
      {1280, 800, ScaleMode::Fill, {106, 0, 1067, 800}, 2, true},
      {1280, 800, ScaleMode::Integer, {320, 160, 640, 480}, 1, false},
      {1366, 768, ScaleMode::Fill, {171, 0, 1024, 768}, 2, true},
      {1366, 768, ScaleMode::Integer, {363, 144, 640, 480}, 1, false},
      {1920, 1080, ScaleMode::Fill, {240, 0, 1440, 1080}, 3, true},
      {1920, 1080, ScaleMode::Integer, {320, 60, 1280, 960}, 2, false},
      // A whole factor that fills exactly needs no linear step.
      {1280, 960, ScaleMode::Fill, {0, 0, 1280, 960}, 2, false},
      {3440, 1440, ScaleMode::Fill, {760, 0, 1920, 1440}, 3, false},
      {3440, 1440, ScaleMode::Integer, {760, 0, 1920, 1440}, 3, false},
      // Same aspect, fractional factor; a portrait screen is limited by its width.
      {800, 600, ScaleMode::Fill, {0, 0, 800, 600}, 2, true},
      {768, 1366, ScaleMode::Fill, {0, 395, 768, 576}, 2, true},
      // Smaller than the picture: shown whole and shrunk, in both modes.
      {320, 240, ScaleMode::Fill, {0, 0, 320, 240}, 1, true},
      {320, 240, ScaleMode::Integer, {0, 0, 320, 240}, 1, true},
      {639, 480, ScaleMode::Integer, {0, 0, 639, 479}, 1, true},
      // No drawable (minimised): nothing to draw.
      {0, 0, ScaleMode::Fill, {0, 0, 0, 0}, 1, false},
      {-5, 100, ScaleMode::Integer, {0, 0, 0, 0}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << ScaleModeName(c.mode));
    const PictureLayout l = LayoutPicture(c.w, c.h, kPicW, kPicH, c.mode);
    EXPECT_EQ(l.dest, c.dest);
    EXPECT_EQ(l.preScale, c.preScale);
    EXPECT_EQ(l.linear, c.linear);
  }
}

TEST(LayoutPicture, PreScaleStaysWithinTheRenderersTextureLimit) {
  // 1920×1080 wants 3× (1920×1440); a renderer limited to 1024 gets the plain linear step.
  EXPECT_EQ(LayoutPicture(1920, 1080, kPicW, kPicH, ScaleMode::Fill, 1920).preScale, 3);
  EXPECT_EQ(LayoutPicture(1920, 1080, kPicW, kPicH, ScaleMode::Fill, 1439).preScale, 2);
  const PictureLayout l = LayoutPicture(1920, 1080, kPicW, kPicH, ScaleMode::Fill, 1024);
  EXPECT_EQ(l.preScale, 1);
  EXPECT_TRUE(l.linear);
  EXPECT_EQ(l.dest, (ScreenRect{240, 0, 1440, 1080}));
}

// Every drawable size: the picture is as large as the aspect ratio allows and centred; the
// pre-scale is the smallest whole factor that only ever shrinks; integer mode uses the
// largest whole factor that fits.
TEST(LayoutPicture, HoldsForEveryDrawableSize) {
  for (int w = 1; w <= 2600; w += 7) {
    for (int h = 1; h <= 1700; h += 11) {
      const PictureLayout f = LayoutPicture(w, h, kPicW, kPicH, ScaleMode::Fill);
      const ScreenRect& d = f.dest;
      ASSERT_FALSE(d.empty()) << w << "x" << h;
      ASSERT_TRUE(d.x >= 0 && d.y >= 0 && d.x + d.w <= w && d.y + d.h <= h) << w << "x" << h << " " << d;
      ASSERT_LE(std::abs((w - d.x - d.w) - d.x), 1) << w << "x" << h;
      ASSERT_LE(std::abs((h - d.y - d.h) - d.y), 1) << w << "x" << h;
      ASSERT_TRUE(d.w == w || d.h == h) << w << "x" << h << " " << d;
      // Aspect kept to within a pixel of rounding.
      ASSERT_LE(std::abs(static_cast<long long>(d.w) * kPicH - static_cast<long long>(d.h) * kPicW),
                static_cast<long long>(kPicW))
          << w << "x" << h << " " << d;
      ASSERT_GE(kPicW * f.preScale, d.w);
      ASSERT_GE(kPicH * f.preScale, d.h);
      if (f.preScale > 1) {
        ASSERT_TRUE(kPicW * (f.preScale - 1) < d.w || kPicH * (f.preScale - 1) < d.h);
      }
      ASSERT_EQ(f.linear, !(d.w == kPicW * f.preScale && d.h == kPicH * f.preScale));

      const PictureLayout i = LayoutPicture(w, h, kPicW, kPicH, ScaleMode::Integer);
      const int k = i.dest.w / kPicW;
      if (w >= kPicW && h >= kPicH) {
        ASSERT_FALSE(i.linear);
        ASSERT_GE(k, 1);
        ASSERT_EQ(i.dest.w, kPicW * k);
        ASSERT_EQ(i.dest.h, kPicH * k);
        ASSERT_TRUE(kPicW * (k + 1) > w || kPicH * (k + 1) > h) << w << "x" << h;
        ASSERT_EQ(i.dest.x, (w - i.dest.w) / 2);
        ASSERT_EQ(i.dest.y, (h - i.dest.h) / 2);
      } else {
        ASSERT_EQ(i.dest, f.dest);
      }
    }
  }
}

TEST(LayoutPicture, DrawablePositionsMapBackToThePicture) {
  const PictureLayout l = LayoutPicture(1366, 768, kPicW, kPicH, ScaleMode::Fill);
  struct Case {
    int x, y;
    bool inside;
    int px, py;
  };
  const Case cases[] = {
      {171, 0, true, 0, 0},           {171 + 1023, 767, true, 639, 479}, {171 + 512, 384, true, 320, 240},
      {170, 100, false, 0, 0},        {171 + 1024, 100, false, 0, 0},    {500, 768, false, 0, 0},
      {171 + 1, 1, true, 0, 0},       {171 + 2, 2, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    int px = -1, py = -1;
    ASSERT_EQ(DrawableToPicture(l, kPicW, kPicH, c.x, c.y, px, py), c.inside);
    if (c.inside) {
      EXPECT_EQ(px, c.px);
      EXPECT_EQ(py, c.py);
    }
  }
  int px = 0, py = 0;
  EXPECT_FALSE(DrawableToPicture(PictureLayout{}, kPicW, kPicH, 0, 0, px, py));
}

TEST(ScaleMode, SettingValues) {
  EXPECT_EQ(ScaleModeFromSetting(0), ScaleMode::Fill);
  EXPECT_EQ(ScaleModeFromSetting(1), ScaleMode::Integer);
  EXPECT_EQ(ScaleModeFromSetting(2), ScaleMode::Fill);
  EXPECT_EQ(ScaleModeFromSetting(-1), ScaleMode::Fill);
}

// --- the restored window's place -------------------------------------------------------

TEST(PlaceOnDisplays, ClampsIntoTheVisibleDisplays) {
  const FrameExtents decorated{1, 20, 1, 1};
  const FrameExtents bare{};
  const ScreenRect laptop{0, 0, 1920, 1050};  // a panel takes the bottom 30 rows
  const std::vector<ScreenRect> one{laptop};
  // A 1920×1080 display with a 1280×1024 one to its right (its bottom 56 rows are not screen).
  const std::vector<ScreenRect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  // A display above the primary one (negative coordinates).
  const std::vector<ScreenRect> stacked{{0, 0, 1920, 1080}, {0, -1080, 1920, 1080}};
  struct Case {
    const char* what;
    ScreenRect client;
    FrameExtents frame;
    std::vector<ScreenRect> displays;
    ScreenRect expected;
  };
  const Case cases[] = {
      {"visible: unchanged", {100, 100, 640, 480}, decorated, one, {100, 100, 640, 480}},
      {"at the work area's corner with its frame", {1, 20, 640, 480}, decorated, one, {1, 20, 640, 480}},
      {"far right: moved in", {5000, 100, 640, 480}, decorated, one, {1279, 100, 640, 480}},
      {"far up-left: to the corner, frame inside", {-3000, -3000, 640, 480}, decorated, one, {1, 20, 640, 480}},
      {"title bar above the screen", {100, 5, 640, 480}, decorated, one, {100, 20, 640, 480}},
      {"into the panel", {100, 600, 640, 480}, decorated, one, {100, 569, 640, 480}},
      {"no frame: the client itself", {-10, -10, 640, 480}, bare, one, {0, 0, 640, 480}},
      {"larger than the display: shrunk", {0, 0, 2560, 1440}, decorated, one, {1, 20, 1918, 1029}},
      {"across two displays: unchanged", {1800, 100, 640, 480}, decorated, two, {1800, 100, 640, 480}},
      {"partly off both: onto the one it overlaps most", {1800, 700, 640, 480}, decorated, two, {1921, 543, 640, 480}},
      {"off every display: the nearest", {4000, -2000, 640, 480}, decorated, two, {2559, 20, 640, 480}},
      {"on a display above the primary", {100, -500, 640, 480}, decorated, stacked, {100, -500, 640, 480}},
      {"above every display", {100, -5000, 640, 480}, decorated, stacked, {100, -1060, 640, 480}},
      {"no displays known: unchanged", {-9999, 5, 640, 480}, decorated, {}, {-9999, 5, 640, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceOnDisplays(c.client, c.frame, c.displays), c.expected);
  }
}

TEST(PlaceOnDisplays, StoredNonsenseEndsOnADisplay) {
  // A damaged Window.dat can hold any numbers.
  const std::vector<ScreenRect> one{{0, 0, 1366, 768}};
  const ScreenRect cases[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                              {INT_MAX, INT_MAX, 640, 480},
                              {INT_MIN, 0, 1, 1},
                              {0, INT_MAX, INT_MAX, 3}};
  for (const ScreenRect& c : cases) {
    SCOPED_TRACE(testing::Message() << c);
    const ScreenRect r = PlaceOnDisplays(c, FrameExtents{2, 24, 2, 2}, one);
    EXPECT_FALSE(r.empty());
    EXPECT_GE(r.x - 2, 0);
    EXPECT_GE(r.y - 24, 0);
    EXPECT_LE(r.x + r.w + 2, 1366);
    EXPECT_LE(r.y + r.h + 2, 768);
  }
}

}  // namespace
}  // namespace zentrel

namespace zentrel {
namespace {

// The zoom key: 1× to 5× of 640 × 480 as far as the usable area holds them, then back to 1×;
// a window of another size first snaps to the whole factor it holds.
TEST(ZoomKey, CyclesTheWholeFactorsThatFit) {
  struct Case {
    int w, h, usableW, usableH, next;
  } cases[] = {
      {640, 480, 3840, 2160, 2},  {1280, 960, 3840, 2160, 3}, {1920, 1440, 3840, 2160, 4},
      {2560, 1920, 3840, 2160, 1},  // 5× (2400 high) does not fit
      {640, 480, 1920, 1040, 2},    // 2× needs 960 of height: 1040 holds it
      {700, 500, 1920, 1080, 1},    // a resized window snaps to 1×
      {1300, 1000, 1920, 1080, 2},  // … or to the factor it holds
      {640, 480, 1280, 900, 1},     // 960 high does not fit into 900
      {3200, 2400, 8000, 6000, 1},  // after 5× comes 1×
  };
  for (const Case& c : cases)
    EXPECT_EQ(NextZoomFactor(c.w, c.h, c.usableW, c.usableH), c.next) << c.w << "x" << c.h << " in " << c.usableW << "x" << c.usableH;
}

}  // namespace
}  // namespace zentrel
