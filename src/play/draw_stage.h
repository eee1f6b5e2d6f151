// Drawing the running stage into a surface, in layers: back background layers, back block
// layer, the objects of each drawing layer, front block layer, front background layers and
// the direct-play line at the bottom.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "play/screen_overlays.h"
#include "play/effect_drawing.h"
#include "play/sprite_sheets.h"
#include "play/status_display.h"
#include "render/surface.h"

namespace zentrel {

class cStage;
struct cDatabase;
class cStagePlay;
class Font;

// The stage's own pictures and the state of its background layers; owned by the scene.
class StageGraphics {
 public:
  StageGraphics();
  ~StageGraphics();
  StageGraphics(const StageGraphics&) = delete;
  StageGraphics& operator=(const StageGraphics&) = delete;

  // The dedicated character bitmaps, the effect and sword pictures of the database and the
  // background pictures of the stage. A picture that cannot be loaded is written to the
  // trace log and left out.
  void Load(const cStage& stage, const cDatabase& db, DDSURFACEDATA* surfaceTable);
  void Release();
  // Background layers back to the stage's own offsets and visibility (each attempt).
  void ResetLayers(const cStage& stage);

  // The timers of the drawing step, once per play frame: the automatic movement of the
  // background layers and the items' animation.
  void AdvanceTimers(const cStage& stage);

  SheetSet sheets;
  struct Layer {
    DDSURFACEDATA* picture = nullptr;  // null: a fill layer or a missing picture
    double offsetX = 0, offsetY = 0;
  };
  std::vector<Layer> layers;
  int itemFrames = 0;  // frames counted for the items' two-cell animation
  OverlayGraphics overlays;  // the pictures of the picture command, the message texts
  // The effect database's pictures (one strip each; null: none or not loadable) and the
  // scratch pictures of the character effects.
  std::vector<DDSURFACEDATA*> effectPictures;
  EffectCanvas effectCanvas;
  // The sword-type database's pictures, per entry: facing left and facing right (null:
  // none or not loadable).
  struct SwordPictures {
    DDSURFACEDATA* left = nullptr;
    DDSURFACEDATA* right = nullptr;
  };
  std::vector<SwordPictures> swordPictures;

 private:
  std::vector<std::unique_ptr<DDSURFACEDATA>> owned_;
};

struct DrawOptions {
  bool playFrame = false;  // a play frame (false: a plain redraw)
  bool advance = false;    // step the animations once (play frames)
  // Drawn by a wait that stops the game: the overlays' timers stand, only the effect
  // animations that stop the game themselves advance, character and screen effects hold.
  bool stopped = false;
  Font* messageFont = nullptr;  // the direct-play line and the message windows
  std::string bottomText;       // CP932, centred at y = 456 (empty: none)
  // The status bar (null: none) and the time display, with the game's total and lives.
  const std::vector<cStatusItem>* statusItems = nullptr;
  StatusArt statusArt;
  long long totalScore = 0;
  long long lives = StatusValues::kUnlimitedLives;
};

// The item animation cell for a count of frames: two cells, 30 frames each.
inline int ItemCell(int frames) { return (frames / 30) % 2; }
// The bullets' two-cell animation: 8 play frames each.
inline int ShotCell(int playFrame) { return (playFrame / 8) % 2; }
// A character in its invincibility time after a hit flashes: hidden on every other run of
// four play frames until the time is over.
inline bool HiddenByFlash(bool invincible, int playFrame) { return invincible && (playFrame / 4) % 2 == 1; }

void DrawStage(cStagePlay& play, StageGraphics& gfx, DDSURFACEDATA* dst, const DrawOptions& options);

}  // namespace zentrel
