/*
 * Draws a message box over the game's last picture and waits in its own loop until the player
 * answers. Show measures the texts, lays out the box for a 640 by 480 picture, then repeats three
 * steps: draw into a private copy, present it, and handle the pending events. When there is no
 * display, no picture or no usable font, it hands the call to the system's dialogs instead.
 */
#include "app/window_dialogs.h"

#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "render/blit.h"
#include "render/dd.h"
#include "platform/cp932.h"
#include "render/font.h"

namespace zentrel {
namespace {

struct Rect {
  int x, y, w, h;
  // The right and bottom edges are outside, so a button at x 216 that is 96 wide takes clicks from
  // 216 to 311.
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// Paints the whole rectangle in the edge colour, then the inside one pixel smaller on each side,
// which leaves a border one pixel wide.
void Frame(DDSURFACEDATA& sd, const Rect& r, uint32_t fill, uint32_t edge) {
  FillQuad(sd, true, r.x, r.y, r.w, r.h, edge);
  FillQuad(sd, true, r.x + 1, r.y + 1, r.w - 2, r.h - 2, fill);
}

}  // namespace

BoxAnswer WindowDialogs::Show(const std::string& text, const std::string& caption, BoxButtons buttons) {
  // The answer when the box is closed without a choice: OK for a plain box, No for a question, so
  // closing a question never agrees to it.
  const BoxAnswer fallback = buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::No;
  Display* display = platform_.display();
  if (!display || !g_BackBuffer.HasPicture() || !font_.ok()) return platform_.systemDialogs().Show(text, caption, buttons);

  // The font draws CP932 text; the box texts come in UTF-8.
  const std::string text932 = Utf8ToCp932(text), caption932 = Utf8ToCp932(caption);
  const std::vector<std::string> labels = buttons == BoxButtons::Ok
                                              ? std::vector<std::string>{"OK"}
                                              : std::vector<std::string>{Utf8ToCp932("はい(Y)"), Utf8ToCp932("いいえ(N)")};
  int tw = 0, th = 0, cw = 0, ch = 0;
  font_.Measure(text932, tw, th);
  font_.Measure(caption932, cw, ch);
  const int bw = 96, bh = 26, gap = 16;
  const int buttonsWidth = static_cast<int>(labels.size()) * bw + (static_cast<int>(labels.size()) - 1) * gap;
  // A Yes/No box needs 2 * 96 + 16 = 208 for its buttons; with short texts, 208 + 48 = 256 is
  // raised to 260, so the box starts at x 190 and its buttons at 216 and 328. The caps of 620 and
  // 460 keep the box inside the picture.
  const int w = std::min(620, std::max({tw + 48, cw + 32, buttonsWidth + 48, 260}));
  const int h = std::min(460, th + 24 + 28 + bh + 24);
  const Rect box{(640 - w) / 2, (480 - h) / 2, w, h};
  std::vector<Rect> hits;
  for (size_t i = 0; i < labels.size(); ++i)
    hits.push_back(Rect{box.x + (w - buttonsWidth) / 2 + static_cast<int>(i) * (bw + gap), box.y + h - bh - 14, bw, bh});

  size_t selected = 0;
  DDSURFACEDATA screen;
  AllocatePicture(screen, g_BackBuffer.width, g_BackBuffer.height, 0, false);
  std::vector<PlatformEvent> events;
  for (;;) {
    // The game's picture, dimmed, with the box over it.
    screen.lpDT->texels = g_BackBuffer.lpDT->texels;
    // The fresh copy above undoes the last pass; without it this half-transparent black would
    // darken the picture further each time.
    FillQuad(screen, true, 0, 0, screen.width, screen.height, 0x80000000u);
    Frame(screen, box, 0xFFF0F0F0u, 0xFF404040u);
    FillQuad(screen, true, box.x + 1, box.y + 1, box.w - 2, 22, 0xFF284880u);
    font_.SetColourRGB(0xFFFFFFFFu);
    font_.Print(&screen, box.x + 8, box.y + 5, caption932);
    font_.SetColourRGB(0xFF000000u);
    font_.Print(&screen, box.x + 24, box.y + 36, text932);
    for (size_t i = 0; i < labels.size(); ++i) {
      const Rect& b = hits[i];
      Frame(screen, b, i == selected ? 0xFFD8E4F8u : 0xFFE0E0E0u, i == selected ? 0xFF284880u : 0xFF808080u);
      int lw = 0, lh = 0;
      font_.Measure(labels[i], lw, lh);
      font_.Print(&screen, b.x + (b.w - lw) / 2, b.y + (b.h - lh) / 2, labels[i]);
    }
    display->Present(screen.lpDT->texels.data(), screen.width, screen.height, screen.texWidth);

    events.clear();
    platform_.PumpEvents(events);
    for (const PlatformEvent& e : events) {
      switch (e.type) {
        case WindowEvent::Terminate:
          terminate_ = true;
          // The flag outlives the box, so terminateRequested can tell this ending from an ordinary
          // answer.
          return fallback;
        case WindowEvent::CloseRequest:
        case WindowEvent::Escape:
          return fallback;
        case WindowEvent::KeyLeft:
          selected = selected == 0 ? labels.size() - 1 : selected - 1;
          break;
        case WindowEvent::KeyRight:
          selected = (selected + 1) % labels.size();
          break;
        case WindowEvent::KeyYes:
          if (buttons == BoxButtons::YesNo) return BoxAnswer::Yes;
          break;
        case WindowEvent::KeyNo:
          if (buttons == BoxButtons::YesNo) return BoxAnswer::No;
          break;
        case WindowEvent::KeyConfirm:
          if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
          return selected == 0 ? BoxAnswer::Yes : BoxAnswer::No;
        case WindowEvent::Click:
          for (size_t i = 0; i < hits.size(); ++i) {
            if (!hits[i].Contains(e.x, e.y)) continue;
            if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
            return i == 0 ? BoxAnswer::Yes : BoxAnswer::No;
          }
          break;
        default:
          break;
      }
    }
    // Keeps the wait from using a full processor core; the loop makes at most about 60 passes a
    // second.
    platform_.clock().Sleep(16);
  }
}

}  // namespace zentrel
