// The SDL2 platform: one window with a streaming texture the 640×480 picture is
// uploaded to once per frame, scaled to the window (aspect kept, integer factors when
// they fit); window events; system boxes before the game draws its own.
#include <SDL.h>

#include <algorithm>
#include <memory>

#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_event_hook.h"
#include "platform/sdl/sdl_input.h"

namespace zentrel {
namespace {

SdlEventHook g_eventHook = nullptr;

bool DummyVideo() {
  const char* drv = SDL_GetCurrentVideoDriver();
  return drv && (SDL_strcmp(drv, "dummy") == 0 || SDL_strcmp(drv, "offscreen") == 0);
}

class SdlDisplay final : public Display {
 public:
  ~SdlDisplay() override { Destroy(); }

  bool Create(int w, int h, std::string& error) {
    window_ = SDL_CreateWindow("", 100, 100, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      error = SDL_GetError();
      return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      error = SDL_GetError();
      return false;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) {
      error = SDL_GetError();
      return false;
    }
    texW_ = w;
    texH_ = h;
    return true;
  }

  void Destroy() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  bool Present(const uint32_t* argb, int width, int height, int pitch) override {
    if (!renderer_ || width != texW_ || height != texH_) return false;
    SDL_UpdateTexture(texture_, nullptr, argb, pitch * 4);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // Largest integer factor that fits, else the largest fractional one; aspect kept.
    double scale = std::min(static_cast<double>(ow) / width, static_cast<double>(oh) / height);
    if (scale >= 1.0) scale = static_cast<int>(scale);
    SDL_Rect dst;
    dst.w = static_cast<int>(width * scale);
    dst.h = static_cast<int>(height * scale);
    dst.x = (ow - dst.w) / 2;
    dst.y = (oh - dst.h) / 2;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    shown_ = dst;
    SDL_RenderPresent(renderer_);
    return true;
  }

  void SetTitle(const std::string& utf8) override {
    if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
  }

  void ToggleFullscreen() override {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  bool IsFullscreen() const override { return fullscreen_; }

  SDL_Window* window() const { return window_; }

  // Window coordinates -> picture coordinates (false outside the picture).
  bool ToPicture(int wx, int wy, int& px, int& py) const {
    if (!window_ || !renderer_ || shown_.w <= 0 || shown_.h <= 0) return false;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (ww <= 0 || wh <= 0) return false;
    const int ox = wx * ow / ww, oy = wy * oh / wh;  // high-DPI outputs
    px = (ox - shown_.x) * texW_ / shown_.w;
    py = (oy - shown_.y) * texH_ / shown_.h;
    return px >= 0 && py >= 0 && px < texW_ && py < texH_;
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texW_ = 0, texH_ = 0;
  bool fullscreen_ = false;
  SDL_Rect shown_{0, 0, 0, 0};
};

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
    input_ = CreateSdlInput();
    SetSdlEventHook(&SdlInputHandleEvent);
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
    if (maximised) SDL_MaximizeWindow(display_.window());
  }
  void SetTitle(const std::string& utf8) override { display_.SetTitle(utf8); }
  Display* display() override { return &display_; }
  Clock& clock() override { return clock_; }
  DialogBackend& systemDialogs() override { return dialogs_; }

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

  bool GetPlacement(WindowPlacement& p) override {
    SDL_Window* w = display_.window();
    if (!w) return false;
    SDL_GetWindowPosition(w, &p.x, &p.y);
    SDL_GetWindowSize(w, &p.width, &p.height);
    const Uint32 flags = SDL_GetWindowFlags(w);
    p.maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    p.minimised = (flags & SDL_WINDOW_MINIMIZED) != 0;
    return true;
  }

  void SetPlacement(const WindowPlacement& p, bool resize) override {
    SDL_Window* w = display_.window();
    if (!w) return;
    SDL_SetWindowPosition(w, p.x, p.y);
    if (resize && p.width > 0 && p.height > 0) SDL_SetWindowSize(w, p.width, p.height);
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
        } else if (e.key.keysym.sym == SDLK_ESCAPE) {
          out.push_back(PlatformEvent{WindowEvent::Escape});
        } else {
          switch (e.key.keysym.sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE: out.push_back(PlatformEvent{WindowEvent::KeyConfirm}); break;
            case SDLK_LEFT: out.push_back(PlatformEvent{WindowEvent::KeyLeft}); break;
            case SDLK_RIGHT: out.push_back(PlatformEvent{WindowEvent::KeyRight}); break;
            case SDLK_y: out.push_back(PlatformEvent{WindowEvent::KeyYes}); break;
            case SDLK_n: out.push_back(PlatformEvent{WindowEvent::KeyNo}); break;
            default: break;
          }
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          int px = 0, py = 0;
          if (display_.ToPicture(e.button.x, e.button.y, px, py))
            out.push_back(PlatformEvent{WindowEvent::Click, px, py});
        }
        break;
      default:
        break;
    }
  }

  SdlDisplay display_;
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
