// Drawing the effects of a stage: effect animations (effect records), characters through
// their character effect, and the screen effect over the composed stage picture. The
// timing lives elsewhere (data/effect_timing.h, objects/effect_records.h); these functions
// only read it, so a run without pictures keeps the same timers.
#pragma once

#include <vector>

#include "data/effect_timing.h"
#include "play/sprite_sheets.h"
#include "render/dd.h"
#include "render/surface.h"

namespace zentrel {

class cChara;
struct StageEffects;

// Scratch pictures the character effects compose a character into (its cell at full size,
// and the other facing's cell for the turn into depth).
struct EffectCanvas {
  DDSURFACEDATA front, back;
};

// Effect animations: each record's cell of its effect picture at its place, stretched to
// the display size when scaled. pictures[n] is effect n's strip (null: not drawn).
void DrawEffectRecords(const StageEffects& fx, const std::vector<DDSURFACEDATA*>& pictures, double camX,
                       double camY, DDSURFACEDATA* dst);

// The draw parameters of a character's invincibility tint (null: none): while its
// "invincible" flag is set and its definition names a tint (1-6), the character is drawn
// with that tint's colour and colour op.
const DDDRAWPARAMS* InvincibleTint(const cChara& c);

// Draws a character whose effect is running at screen position (x, y) from cell `cell`
// with cell offset `offset` through its effect's kind with the effect's current value.
void DrawCharaEffect(const SheetSet& sheets, const cChara& c, int cell, int offset, DDSURFACEDATA* dst, int x, int y,
                     EffectCanvas& canvas, const DDDRAWPARAMS* params);

// The screen effect over the picture composed in `back` so far: the picture is copied to
// the work surface `work`, `back` is cleared with palette colour 16 and the copy is drawn
// back through the effect's kind; (heroX, heroY) is the hero's centre on the screen.
void DrawScreenEffect(const RunningEffect& e, DDSURFACEDATA* back, DDSURFACEDATA* work, int heroX, int heroY);

// The screen lens's radius in dots.
inline constexpr int kScreenLensRadius = 120;

}  // namespace zentrel
