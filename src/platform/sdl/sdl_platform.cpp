// The SDL2 platform: the game window (platform/sdl/sdl_display.h shows the picture in it),
// its place on the desktop, window events and presentation keys; system boxes before the
// game draws its own.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "platform/screen_layout.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_event_hook.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/x11_window_manager.h"

namespace zentrel {
namespace {

SdlEventHook g_eventHook = nullptr;

bool DummyVideo() {
  const char* drv = SDL_GetCurrentVideoDriver();
  return drv && (SDL_strcmp(drv, "dummy") == 0 || SDL_strcmp(drv, "offscreen") == 0);
}

// System boxes: SDL's message box, except where none can be shown (dummy video),
// where the box is logged and answered with its first button.
class SdlSystemDialogs final : public DialogBackend {
 public:
  BoxAnswer Show(const std::string& text, const std::string& caption, BoxButtons buttons) override {
    if (DummyVideo()) {
      ReportPrintf("[no display] box \"%s\" answered %s", caption.c_str(), buttons == BoxButtons::Ok ? "OK" : "Yes");
      return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Yes;
    }
    SDL_MessageBoxButtonData okButtons[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "OK"}};
    SDL_MessageBoxButtonData ynButtons[] = {{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "No"},
                                            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"}};
    SDL_MessageBoxData data{};
    data.flags = buttons == BoxButtons::Ok ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = buttons == BoxButtons::Ok ? 1 : 2;
    data.buttons = buttons == BoxButtons::Ok ? okButtons : ynButtons;
    int hit = -1;
    if (SDL_ShowMessageBox(&data, &hit) != 0) {
      std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
      return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Yes;
    }
    if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
    return hit == 1 ? BoxAnswer::Yes : BoxAnswer::No;
  }
};

class SdlPlatform final : public Platform {
 public:
  ~SdlPlatform() override {
    SetSdlEventHook(nullptr);
    SdlInputSetPresentationKeys({});
    input_.reset();
    display_.Destroy();
    SDL_Quit();
  }

  bool Start(std::string& error) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) != 0) {
      error = SDL_GetError();
      return false;
    }
    // Text input events only while a text field is open (SDL starts with them on).
    SDL_StopTextInput();
    input_ = CreateSdlInput();
    SetSdlEventHook(&SdlInputHandleEvent);
    // F9: fill or whole factors; F10: the window's zoom; F12: screenshot; Tab: fast-forward.
    SdlInputSetPresentationKeys({SDL_SCANCODE_F9, SDL_SCANCODE_F10, SDL_SCANCODE_F12, SDL_SCANCODE_TAB});
    return true;
  }

  bool headless() const override { return false; }
  InputDevices& inputDevices() override { return *input_; }
  bool CreateGameWindow(int width, int height) override {
    std::string error;
    if (!display_.Create(width, height, error)) {
      ReportPrintf("SDL window: %s", error.c_str());
      return false;
    }
    return true;
  }
  void ShowWindow(bool maximised) override {
    if (!display_.window()) return;
    SDL_ShowWindow(display_.window());
    // Only a shown window has its frame: the exact place is set now.
    if (pending_) {
      PlaceWindow(*pending_, pendingResize_);
      pending_.reset();
    }
    display_.NoteRestoredPlace();
    if (maximised) SDL_MaximizeWindow(display_.window());
  }
  void SetTitle(const std::string& utf8) override { display_.SetTitle(utf8); }
  void SetTextInput(bool on) override {
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
  }
  Display* display() override { return &display_; }
  Clock& clock() override { return clock_; }
  DialogBackend& systemDialogs() override { return dialogs_; }
  std::unique_ptr<AudioOutput> OpenAudio(int rate, int maxFrames, AudioCallback callback,
                                         std::string& error) override {
    return OpenSdlAudio(rate, maxFrames, std::move(callback), error);
  }

  void PumpEvents(std::vector<PlatformEvent>& out) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, out);
  }

  void WaitEvents(int ms) override {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms)) {
      SDL_PushEvent(&e);  // handled by the next pump
    }
  }

  // The place is the client area's, as SDL reports it: stored and restored the same way, so
  // the window comes back exactly where it was. A maximised or full-screen window reports
  // the place it returns to.
  bool GetPlacement(WindowPlacement& p) override {
    SDL_Window* w = display_.window();
    if (!w) return false;
    const ScreenRect normal = display_.normalPlace();
    p.x = normal.x;
    p.y = normal.y;
    p.width = normal.w;
    p.height = normal.h;
    const Uint32 flags = SDL_GetWindowFlags(w);
    p.maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    p.minimised = (flags & SDL_WINDOW_MINIMIZED) != 0;
    return true;
  }

  void SetPlacement(const WindowPlacement& p, bool resize) override {
    SDL_Window* w = display_.window();
    if (!w) return;
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) {
      PlaceWindow(p, resize);
      return;
    }
    // Hidden: placed roughly now (frame unknown), exactly once it is shown.
    const ScreenRect place = Clamped(p, resize, FrameExtents{});
    if (resize) SDL_SetWindowSize(w, place.w, place.h);
    SDL_SetWindowPosition(w, place.x, place.y);
    pending_ = p;
    pendingResize_ = resize;
  }

  bool FastForwardHeld() override {
    SDL_Window* w = display_.window();
    if (!w || !(SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS)) return false;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    return keys && keys[SDL_SCANCODE_TAB];
  }

  DesktopInfo Desktop() override {
    DesktopInfo info;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      info.width = mode.w;
      info.height = mode.h;
      info.bpp = SDL_BITSPERPIXEL(mode.format) == 24 ? 32 : static_cast<int>(SDL_BITSPERPIXEL(mode.format));
      info.refreshRate = mode.refresh_rate;
    }
    return info;
  }

 private:
  void Handle(const SDL_Event& e, std::vector<PlatformEvent>& out) {
    if (g_eventHook) g_eventHook(e);
    switch (e.type) {
      case SDL_QUIT:
        out.push_back(PlatformEvent{WindowEvent::Terminate});
        break;
      case SDL_WINDOWEVENT:
        display_.HandleWindowEvent(e.window);
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: out.push_back(PlatformEvent{WindowEvent::CloseRequest}); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED: out.push_back(PlatformEvent{WindowEvent::Activated}); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED: out.push_back(PlatformEvent{WindowEvent::Deactivated}); break;
          case SDL_WINDOWEVENT_EXPOSED: out.push_back(PlatformEvent{WindowEvent::Exposed}); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        // Presentation keys are handled here and never reach the game's input.
        if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
          display_.ToggleFullscreen();
        } else if (e.key.keysym.scancode == SDL_SCANCODE_F9) {
          display_.ToggleScaleMode();
        } else if (e.key.keysym.scancode == SDL_SCANCODE_F10) {
          CycleZoom();
        } else if (e.key.keysym.scancode == SDL_SCANCODE_F12) {
          out.push_back(PlatformEvent{WindowEvent::Screenshot});
        } else if (e.key.keysym.sym == SDLK_ESCAPE) {
          out.push_back(PlatformEvent{WindowEvent::Escape});
        } else {
          switch (e.key.keysym.sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
              out.push_back(PlatformEvent{WindowEvent::KeyReturn});
              out.push_back(PlatformEvent{WindowEvent::KeyConfirm});
              break;
            case SDLK_SPACE: out.push_back(PlatformEvent{WindowEvent::KeyConfirm}); break;
            case SDLK_BACKSPACE: out.push_back(PlatformEvent{WindowEvent::KeyBackspace}); break;
            case SDLK_LEFT: out.push_back(PlatformEvent{WindowEvent::KeyLeft}); break;
            case SDLK_RIGHT: out.push_back(PlatformEvent{WindowEvent::KeyRight}); break;
            case SDLK_y: out.push_back(PlatformEvent{WindowEvent::KeyYes}); break;
            case SDLK_n: out.push_back(PlatformEvent{WindowEvent::KeyNo}); break;
            default: break;
          }
        }
        break;
      case SDL_TEXTINPUT: {
        PlatformEvent t{WindowEvent::TextInput};
        t.text = e.text.text;
        out.push_back(std::move(t));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT) {
          int px = 0, py = 0;
          if (display_.ToPicture(e.button.x, e.button.y, px, py))
            out.push_back(PlatformEvent{e.button.button == SDL_BUTTON_LEFT ? WindowEvent::Click : WindowEvent::RightClick,
                                        px, py});
        }
        break;
      default:
        break;
    }
  }

  // F10: the window's client area becomes the next whole multiple of 640 × 480 (1× to 5×)
  // that fits the usable area of its display, back to 1× after the largest; the window
  // keeps its centre where it can. Not in full screen or while maximised.
  void CycleZoom() {
    SDL_Window* w = display_.window();
    if (!w || display_.IsFullscreen() || (SDL_GetWindowFlags(w) & SDL_WINDOW_MAXIMIZED)) return;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &usable) != 0) return;
    int cw = 0, ch = 0, x = 0, y = 0;
    SDL_GetWindowSize(w, &cw, &ch);
    SDL_GetWindowPosition(w, &x, &y);
    const int factor = NextZoomFactor(cw, ch, usable.w, usable.h);
    const ScreenRect want{x + cw / 2 - 320 * factor, y + ch / 2 - 240 * factor, 640 * factor, 480 * factor};
    const ScreenRect place = PlaceOnDisplays(want, FrameExtents{}, {ScreenRect{usable.x, usable.y, usable.w, usable.h}});
    SDL_SetWindowSize(w, place.w, place.h);
    SDL_SetWindowPosition(w, place.x, place.y);
    ReportPrintf("Zoom : %d00%% (%d*%d)", factor, place.w, place.h);
  }

  // The client area a stored place gets on the displays there are now (see PlaceOnDisplays).
  ScreenRect Clamped(const WindowPlacement& p, bool resize, const FrameExtents& frame) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(display_.window(), &w, &h);
    const ScreenRect want{p.x, p.y, resize && p.width > 0 ? p.width : w, resize && p.height > 0 ? p.height : h};
    std::vector<ScreenRect> usable;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
      SDL_Rect r;
      if (SDL_GetDisplayUsableBounds(i, &r) == 0) usable.push_back(ScreenRect{r.x, r.y, r.w, r.h});
    }
    return PlaceOnDisplays(want, frame, usable);
  }

  // Puts a shown window's client area at a stored place, clamped to the displays.
  void PlaceWindow(const WindowPlacement& p, bool resize) {
    SDL_Window* w = display_.window();
    const FrameExtents frame = QueryWindowManager(w).running ? WaitForFrame(w) : FrameExtents{};
    const ScreenRect place = Clamped(p, resize, frame);
    if (resize) SDL_SetWindowSize(w, place.w, place.h);
    SDL_SetWindowPosition(w, place.x, place.y);
  }

  // The window manager's frame around a just-shown window. SDL places a window by its client
  // area only once it knows the frame; asked earlier, the window manager takes the position
  // for the frame's and the client area lands the frame's size away (right and down by the
  // border and title bar, on every start). So the frame is waited for, briefly: a window
  // manager without decorations never reports one.
  static FrameExtents WaitForFrame(SDL_Window* w) {
    FrameExtents f;
    const Uint64 end = SDL_GetTicks64() + kFrameWaitMs;
    for (;;) {
      SDL_PumpEvents();
      if (SDL_GetWindowBordersSize(w, &f.top, &f.left, &f.bottom, &f.right) != 0) return FrameExtents{};
      if (f.top != 0 || f.left != 0 || f.bottom != 0 || f.right != 0 || SDL_GetTicks64() >= end) return f;
      SDL_Delay(5);
    }
  }

  static constexpr Uint64 kFrameWaitMs = 250;

  SdlDisplay display_;
  std::optional<WindowPlacement> pending_;
  bool pendingResize_ = false;
  SystemClock clock_;
  SdlSystemDialogs dialogs_;
  std::unique_ptr<InputDevices> input_;
};

}  // namespace

void SetSdlEventHook(SdlEventHook hook) { g_eventHook = hook; }

std::unique_ptr<Platform> CreateSdlPlatform(std::string& error) {
  auto p = std::make_unique<SdlPlatform>();
  if (!p->Start(error)) return nullptr;
  return p;
}

}  // namespace zentrel
