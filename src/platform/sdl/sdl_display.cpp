/*
 * Shows the game's picture in an SDL window and looks after that window's size, full-screen state
 * and vsync. Create must succeed before frames can be shown; Present then uploads each picture,
 * has Compose scale it by the computed layout, and shows the result. That layout is kept, because
 * ToPicture uses it to turn window positions back into picture positions. UpdateVSync decides
 * again whether the screen may pace the frames whenever the display, the full-screen state or the
 * setting changes.
 */
#include "platform/sdl/sdl_display.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/log.h"
#include "platform/sdl/x11_window_manager.h"

namespace zentrel {
namespace {

uint64_t NowUs() {
  static const uint64_t frequency = SDL_GetPerformanceFrequency();
  return SDL_GetPerformanceCounter() * 1000000u / frequency;
}

// Lower-cases its own copy of text, so word must be given in lower case to match.
bool Contains(std::string text, const char* word) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text.find(word) != std::string::npos;
}

// The name of the OpenGL implementation behind a GL renderer ("" for other renderers).
std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || !Contains(info.name, "opengl")) return "";
  using GetString = const unsigned char* (*)(unsigned int);
  // glGetString answers for the current GL context, so this belongs right after the renderer's
  // creation.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// A GL driver that draws on the CPU: SDL's own software renderer, writing straight into
// the window's shared-memory image, costs several times less for this picture.
bool CpuRasterizedGl(const std::string& glName) {
  return Contains(glName, "llvmpipe") || Contains(glName, "softpipe") || Contains(glName, "software rasterizer");
}

SDL_Renderer* CreateRenderer(SDL_Window* window, bool& software) {
  // A renderer named by the user (SDL_RENDER_DRIVER) is taken as it is.
  const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer && !chosen) {
    const std::string gl = GlRendererName(renderer);
    if (CpuRasterizedGl(gl)) {
      ReportPrintf("Renderer : OpenGL is drawn on the CPU (%s); the software renderer is used", gl.c_str());
      // SDL allows a window one renderer at a time, so the rejected one must go before the
      // software one is created.
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
  }
  if (!renderer) {
    // The window's own framebuffer, not a GL texture behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  SDL_RendererInfo info;
  // The order of the tests keeps info from being read unless it was filled in. A renderer that
  // cannot be queried counts as software, which makes UpdateVSync leave vsync off.
  software = !renderer || SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  return renderer;
}

ScreenRect WindowRect(SDL_Window* w) {
  ScreenRect r;
  SDL_GetWindowPosition(w, &r.x, &r.y);
  SDL_GetWindowSize(w, &r.w, &r.h);
  return r;
}

}  // namespace

// Builds window, renderer and streaming texture in that order, each needing the one before. On
// failure the parts already made stay in the members, where Destroy can release them.
bool SdlDisplay::Create(int width, int height, std::string& error) {
  window_ = SDL_CreateWindow("", 100, 100, width, height,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  renderer_ = CreateRenderer(window_, softwareRenderer_);
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    // The smaller side limit serves for both directions; LayoutPicture takes 0 as no limit.
    maxTexture_ = std::min(info.max_texture_width, info.max_texture_height);
    ReportPrintf("Renderer : %s", info.name ? info.name : "?");
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture_) {
    error = SDL_GetError();
    return false;
  }
  texW_ = width;
  texH_ = height;
  normal_ = WindowRect(window_);
  return true;
}

// Releases in reverse order of dependence: textures belong to the renderer, and the renderer to
// the window. The cleared pointers make a second call harmless.
void SdlDisplay::Destroy() {
  if (target_) SDL_DestroyTexture(target_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  target_ = nullptr;
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  targetFactor_ = 0;
}

// Keeps one render target and rebuilds it only when the factor changes: factor 3 for a 640×480
// picture needs 1920×1440. A failed creation is remembered, so it is neither tried nor reported
// again on later frames.
bool SdlDisplay::EnsurePreScaleTarget(int factor) {
  if (target_ && targetFactor_ == factor) return true;
  if (targetFailed_) return false;
  if (target_) SDL_DestroyTexture(target_);
  target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, texW_ * factor,
                              texH_ * factor);
  targetFactor_ = target_ ? factor : 0;
  if (!target_) {
    // Without render targets the picture is filtered linearly in one step: softer, still whole.
    targetFailed_ = true;
    ReportPrintf("Scale : no render target (%s); the picture is scaled in one linear step", SDL_GetError());
  }
  return target_ != nullptr;
}

bool SdlDisplay::Compose(const uint32_t* argb, int width, int height, int pitch) {
  if (!renderer_ || width != texW_ || height != texH_) return false;
  // The pitch comes in pixels and SDL wants bytes: 640 pixels become 2560.
  if (SDL_UpdateTexture(texture_, nullptr, argb, pitch * 4) != 0) return false;
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) return false;
  if (ow != outW_ || oh != outH_) {
    // The drawable changed size: the whole of it is the viewport again.
    outW_ = ow;
    outH_ = oh;
    SDL_RenderSetViewport(renderer_, nullptr);
  }
  layout_ = LayoutPicture(ow, oh, width, height, mode_, maxTexture_);

  SDL_Texture* source = texture_;
  // In a 1600×1200 drawable a 640×480 picture gets preScale 3: it is enlarged to 1920×1440 with
  // nearest sampling, then shrunk linearly. At 1280×960 the factor 2 is exact, linear is off and
  // the texture is drawn directly.
  if (layout_.linear && layout_.preScale > 1 && EnsurePreScaleTarget(layout_.preScale)) {
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_SetRenderTarget(renderer_, target_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    // Drawing must return to the window before the clear below, which would otherwise wipe the
    // enlarged picture.
    SDL_SetRenderTarget(renderer_, nullptr);
    source = target_;
  }
  SDL_SetTextureScaleMode(source, layout_.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Blackens the borders that dest leaves uncovered and removes the previous frame.
  SDL_RenderClear(renderer_);
  if (!layout_.dest.empty()) {
    const SDL_Rect dst{layout_.dest.x, layout_.dest.y, layout_.dest.w, layout_.dest.h};
    SDL_RenderCopy(renderer_, source, nullptr, &dst);
  }
  return true;
}

bool SdlDisplay::Present(const uint32_t* argb, int width, int height, int pitch) {
  if (!Compose(argb, width, height, pitch)) return false;
  // Only the present itself is timed, not the composing, since the watch judges whether presents
  // wait for the screen.
  const uint64_t start = NowUs();
  SDL_RenderPresent(renderer_);
  if (vsyncOn_ && vsyncWatch_.Presented(start, NowUs()) == VSyncWatch::Verdict::DoesNotPace)
    StopVSync("presents do not follow the frame rate");
  return true;
}

void SdlDisplay::SetTitle(const std::string& utf8) {
  if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
}

// Needs a live window; the callers test window_ first. The fullscreen_ test also covers the
// borderless window that ToggleFullscreen makes itself, which SDL's flags do not show.
bool SdlDisplay::Restored() const {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  return !fullscreen_ &&
         (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN)) == 0;
}

void SdlDisplay::NoteRestoredPlace() {
  if (window_ && Restored()) normal_ = WindowRect(window_);
}

// While the window is maximised, minimised, hidden or full screen, this gives the last place noted
// in its ordinary state, so a saved placement never takes over the screen-filling size.
ScreenRect SdlDisplay::normalPlace() const {
  if (window_ && Restored()) return WindowRect(window_);
  return normal_;
}

void SdlDisplay::HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: NoteRestoredPlace(); break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: UpdateVSync(); break;
    default: break;
  }
}

void SdlDisplay::ToggleFullscreen() {
  if (!window_) return;
  if (!fullscreen_) {
    // Must come before the switch: once fullscreen_ is set, Restored is false and the ordinary
    // place can no longer be noted.
    NoteRestoredPlace();
    beforeFullscreen_ = WindowRect(window_);
    maximisedBeforeFullscreen_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
    if (QueryWindowManager(window_).fullscreen && SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
      fullscreen_ = true;
    } else {
      // Nobody answers a full-screen request: cover the display with the window itself.
      SDL_Rect bounds;
      const int index = std::max(0, SDL_GetWindowDisplayIndex(window_));
      // Without the display's bounds the window is left as it is and fullscreen_ stays false, so
      // the next toggle tries to enter again.
      if (SDL_GetDisplayBounds(index, &bounds) != 0) return;
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      fullscreen_ = true;
      ownFullscreen_ = true;
    }
  } else {
    // Leaving has to mirror the way in: a window enlarged by hand gets its border, size and
    // position back by hand, while real full screen is ended through SDL.
    if (ownFullscreen_) {
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_SetWindowSize(window_, beforeFullscreen_.w, beforeFullscreen_.h);
      SDL_SetWindowPosition(window_, beforeFullscreen_.x, beforeFullscreen_.y);
    } else {
      SDL_SetWindowFullscreen(window_, 0);
      // SDL keeps the full-screen size as the window's until someone reports another; the
      // window's own size is asked for again (a window manager restores the same one).
      if (!maximisedBeforeFullscreen_) SDL_SetWindowSize(window_, beforeFullscreen_.w, beforeFullscreen_.h);
    }
    fullscreen_ = false;
    ownFullscreen_ = false;
  }
  // Either switch may have changed the display mode or the display the window is on, so the
  // refresh rate is read again.
  UpdateVSync();
}

void SdlDisplay::SetPresentation(ScaleMode mode, int vsyncSetting) {
  mode_ = mode;
  vsyncSetting_ = vsyncSetting;
  ReportPrintf("Scale : %s", ScaleModeName(mode_));
  UpdateVSync();
}

void SdlDisplay::ToggleScaleMode() {
  mode_ = mode_ == ScaleMode::Fill ? ScaleMode::Integer : ScaleMode::Fill;
}

// True when the caller can leave the timing to vsync. The rate is a whole number, so one either
// way is accepted: for 60 fps, a screen reporting 59 to 61 will do.
bool SdlDisplay::PacesFrames(int fps) const { return vsyncOn_ && std::abs(refreshRate_ - fps) <= 1; }

void SdlDisplay::UpdateVSync() {
  if (!renderer_) return;
  // SDL returns a negative index on failure; the first display is then assumed.
  const int index = std::max(0, SDL_GetWindowDisplayIndex(window_));
  SDL_DisplayMode mode;
  // An unreadable mode gives rate 0, which fails the range test below and so keeps vsync off.
  refreshRate_ = SDL_GetCurrentDisplayMode(index, &mode) == 0 ? mode.refresh_rate : 0;
  // Vsync is worth having only where the screen shows 60 frames a second: at any other
  // rate (or an unknown one) the game would run at the screen's speed, so the timer paces.
  const bool want = vsyncSetting_ != 0 && !vsyncFailed_ && !softwareRenderer_ && refreshRate_ >= 59 &&
                    refreshRate_ <= 61;
  if (want == vsyncOn_) return;
  if (!want) {
    if (vsyncOn_) StopVSync("the screen does not show 60 frames a second");
    return;
  }
  SDL_RendererInfo info;
  // The call succeeding is not enough: the renderer must also report the vsync flag. If either
  // fails, vsyncFailed_ stops later calls from trying again.
  if (SDL_RenderSetVSync(renderer_, 1) != 0 || SDL_GetRendererInfo(renderer_, &info) != 0 ||
      (info.flags & SDL_RENDERER_PRESENTVSYNC) == 0) {
    ReportPrintf("VSync : not available (%s); frames are paced by the timer", SDL_GetError());
    vsyncFailed_ = true;
    return;
  }
  vsyncOn_ = true;
  vsyncWatch_.Start(refreshRate_);
  ReportPrintf("VSync : on at %d Hz", refreshRate_);
}

// Moving to a 144 Hz screen turns vsync off but leaves vsyncFailed_ clear, so moving back to 60 Hz
// can turn it on again. Once the watch has found that presents do not pace, the failure sticks.
void SdlDisplay::StopVSync(const char* why) {
  SDL_RenderSetVSync(renderer_, 0);
  vsyncOn_ = false;
  if (vsyncWatch_.verdict() == VSyncWatch::Verdict::DoesNotPace) vsyncFailed_ = true;
  ReportPrintf("VSync : off (%s); frames are paced by the timer", why);
}

// Maps in two steps, window points to output pixels to picture pixels. With a 640×480 window on a
// 1280×960 output, x 100 becomes pixel 200 and, at scale 2, picture column 100. It relies on the
// layout of the last Compose; positions on the black borders give false.
bool SdlDisplay::ToPicture(int wx, int wy, int& px, int& py) const {
  if (!window_ || !renderer_) return false;
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  if (ww <= 0 || wh <= 0) return false;
  // Window coordinates are in points; a high-density output has more pixels than points.
  const int ox = static_cast<int>(static_cast<int64_t>(wx) * ow / ww);
  const int oy = static_cast<int>(static_cast<int64_t>(wy) * oh / wh);
  return DrawableToPicture(layout_, texW_, texH_, ox, oy, px, py);
}

}  // namespace zentrel
