// The SDL display: one window; the 640×480 picture is uploaded once per frame to a streaming
// texture and drawn as large as the window allows with its aspect ratio kept. Fill mode
// enlarges it by a whole factor with nearest sampling into a render target, then draws that
// with a linear filter into the final rectangle (pixels stay square and sharp); integer mode
// uses the largest whole factor only. The layout is computed from the renderer's real output
// size on every frame, so it follows every resize and mode change.
//
// Full screen: the window manager's full screen where one runs that offers it; without one
// (a bare X server) the window itself is made borderless and as large as its display, since
// a full-screen request nobody answers would leave the window small while the renderer
// draws for the whole screen.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/display.h"
#include "platform/frame_timing.h"
#include "platform/screen_layout.h"

namespace zentrel {

class SdlDisplay final : public Display {
 public:
  ~SdlDisplay() override { Destroy(); }

  // A hidden, resizable window of the picture's size and its renderer.
  bool Create(int width, int height, std::string& error);
  void Destroy();

  bool Present(const uint32_t* argb, int width, int height, int pitch) override;
  // Draws the picture into the renderer's back buffer exactly as Present does, without
  // showing it (the back buffer can then be read).
  bool Compose(const uint32_t* argb, int width, int height, int pitch);
  void SetTitle(const std::string& utf8) override;
  void ToggleFullscreen() override;
  bool IsFullscreen() const override { return fullscreen_; }
  void SetPresentation(ScaleMode mode, int vsyncSetting) override;
  ScaleMode scaleMode() const override { return mode_; }
  void ToggleScaleMode();
  bool PacesFrames(int fps) const override;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  const PictureLayout& layout() const { return layout_; }
  // Window coordinates -> picture coordinates (false outside the picture).
  bool ToPicture(int wx, int wy, int& px, int& py) const;

  // The window's restored place (client area): where it is while neither maximised, minimised
  // nor full screen, else where it was last time it was.
  ScreenRect normalPlace() const;
  // Notes the current place as the restored one when the window is in its restored state.
  void NoteRestoredPlace();
  // Window events the display follows (moves, resizes, display changes).
  void HandleWindowEvent(const SDL_WindowEvent& e);

 private:
  bool EnsurePreScaleTarget(int factor);
  void UpdateVSync();
  void StopVSync(const char* why);
  bool Restored() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // the picture, streaming
  SDL_Texture* target_ = nullptr;   // the picture enlarged by targetFactor_, nearest
  int targetFactor_ = 0;
  bool targetFailed_ = false;
  bool softwareRenderer_ = false;
  int maxTexture_ = 0;
  int texW_ = 0, texH_ = 0;
  PictureLayout layout_;
  int outW_ = 0, outH_ = 0;
  ScaleMode mode_ = ScaleMode::Fill;

  bool fullscreen_ = false;
  bool ownFullscreen_ = false;  // full screen made by resizing the window (no window manager)
  ScreenRect beforeFullscreen_;
  bool maximisedBeforeFullscreen_ = false;
  ScreenRect normal_;

  int vsyncSetting_ = 0;
  bool vsyncOn_ = false;
  bool vsyncFailed_ = false;  // it was tried and did not pace: not used again
  int refreshRate_ = 0;
  VSyncWatch vsyncWatch_;
};

}  // namespace zentrel
