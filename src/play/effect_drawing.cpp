/*
 * Draws the effect animations, the characters whose own effect is running and the effect over the
 * whole screen. Character and screen effects both work in two stages: the undistorted picture is
 * first put on a side surface (a canvas of EffectCanvas, or the work surface), then a blit chosen
 * by the effect's kind carries it distorted to the target. The strength comes from the running
 * effect's current value and its prepared values. Nothing here moves an effect forward; DrawStage
 * steps the timers after drawing, so a redraw without that step shows the same state again.
 */
#include "play/effect_drawing.h"

#include <algorithm>
#include <cmath>

#include "objects/chara.h"
#include "objects/effect_records.h"
#include "render/blit_effects.h"

namespace zentrel {
namespace {

// Rounds down rather than toward zero, so -0.5 becomes -1 and movement stays even across the
// screen's left and top edges. Non-finite input gives 0, and the clamp keeps the cast within int
// range.
int Floor(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9));
}

// Rounds up so that the strips of a split cover the whole length: 480 rows in 7 strips give 69,
// and 7 × 69 = 483, while 68 would leave 4 rows over.
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }

// Composes a character's cell into `to` at the size it is drawn with (stretched to its box
// when its size factor differs from the picture's own cell size). False: nothing to draw.
bool Compose(const SheetSet& sheets, const cChara& c, int cell, int offset, bool faceRight, DDSURFACEDATA& to,
             int& w, int& h) {
  const cCharaDef& d = c.Def();
  const SheetRect r = SourceRect(sheets, GfxKind::Chara, d.m_nGraphicSrc, d.m_nGraphic, offset, faceRight, cell);
  if (r.sheet == nullptr || !r.sheet->HasPicture()) return false;
  const bool stretch = c.m_nSize != r.cellBlocks;
  w = stretch ? c.m_nWidth : r.w;
  h = stretch ? c.m_nHeight : r.h;
  if (w <= 0 || h <= 0) return false;
  // The canvas is reused from one character to the next and reallocated only when the size
  // changes. Old contents don't show through because the copy below is opaque and overwrites every
  // pixel, transparent ones included.
  if (to.width != w || to.height != h || !to.HasPicture()) AllocatePicture(to, w, h, 0, true);
  // An opaque copy keeps the transparent texels transparent.
  DDBltStretch(&to, 0, 0, w, h, r.sheet, r.x, r.y, r.w, r.h, 0);
  return true;
}

// Every interval frames the effect switches between its two looks; the first look first.
bool FirstLook(const RunningEffect& e) { return (e.frame / std::max(e.prep.values[1], 1)) % 2 == 0; }

// Diffuse colour and colour operation are drawing state outside the call, so they are reset after
// the draw; otherwise the tint would carry over to whatever is drawn next. With null parameters
// that state is left untouched.
void WithParams(const DDDRAWPARAMS* p, auto draw) {
  if (p != nullptr) {
    DDSetDiffuse(p->diffuse);
    DDSetColorOp(p->colourOp);
  }
  draw();
  if (p != nullptr) {
    DDResetDiffuse();
    DDResetColorOp();
  }
}

}  // namespace

void DrawEffectRecords(const StageEffects& fx, const std::vector<DDSURFACEDATA*>& pictures, double camX,
                       double camY, DDSURFACEDATA* dst) {
  const int cx = Floor(camX), cy = Floor(camY);
  for (const EffectRecord& r : fx.records) {
    // The record's number indexes the picture list from 0. Pictures that failed to load stay in
    // the list as null, which keeps later numbers matched to their entries.
    if (r.cell < 0 || r.number < 0 || static_cast<size_t>(r.number) >= pictures.size()) continue;
    DDSURFACEDATA* pic = pictures[static_cast<size_t>(r.number)];
    if (pic == nullptr) continue;
    const int x = Floor(r.x) - cx, y = Floor(r.y) - cy;
    if (!r.scaled) {
      // Cells lie side by side in one strip, so cell 3 at width 64 is read from x = 192.
      DDBlt(dst, x, y, r.width, r.height, pic, r.cell * r.width, 0, 1);
    } else {
      // The cell size is the picture's height and the strip's cell width (the display size
      // scaled back).
      const int cw = r.cellWidth > 0 ? r.cellWidth : r.width;
      const int ch = r.cellHeight > 0 ? r.cellHeight : r.height;
      // The source position steps by the strip's own cell width, not the display width: cell 2 of
      // a 32-wide strip shown 64 wide is read from x = 64.
      DDBltStretch(dst, x, y, r.width, r.height, pic, r.cell * cw, 0, cw, ch, 1);
    }
  }
}

// The result points into a static table, so it stays valid and the caller must not free it; null
// means no tint. It depends on the character's definition alone, not on the time after a hit. Tint
// numbers start at 1.
const DDDRAWPARAMS* InvincibleTint(const cChara& c) {
  // Tints: 1 brighter, 2 red, 3 blue, 4 yellow, 5 green, 6 darker.
  static const DDDRAWPARAMS kTints[6] = {
      {0xFF606060u, DDOP_ADD}, {0xFF800000u, DDOP_ADD}, {0xFF000080u, DDOP_ADD},
      {0xFF808000u, DDOP_ADD}, {0xFF008000u, DDOP_ADD}, {0xFF808080u, DDOP_MODULATE},
  };
  const cCharaDef& d = c.Def();
  if (d.m_bInvincible == 0 || d.m_nInvincibleTint < 1 || d.m_nInvincibleTint > 6) return nullptr;
  return &kTints[d.m_nInvincibleTint - 1];
}

void DrawCharaEffect(const SheetSet& sheets, const cChara& c, int cell, int offset, DDSURFACEDATA* dst, int x, int y,
                     EffectCanvas& canvas, const DDDRAWPARAMS* params) {
  const RunningEffect& e = c.m_Effect;
  int w = 0, h = 0;
  if (!Compose(sheets, c, cell, offset, c.m_nDir == 1, canvas.front, w, h)) return;
  DDSURFACEDATA* pic = &canvas.front;
  // Pixel amounts grow with the character's size factor, so a value of 5 moves a size 2
  // character's parts by 10. The minimum of 1 keeps a factor of 0 from cancelling the effect.
  const int f = std::max(c.m_nSize, 1);
  const int v = e.IntValue();
  const int32_t* val = e.prep.values;
  auto plain = [&] { WithParams(params, [&] { DDBlt(dst, x, y, w, h, pic, 0, 0, 1); }); };
  switch (e.prep.kind) {
    case kCeBurst: WithParams(params, [&] { DDBltBurst(dst, x, y, w, h, pic, 0, 0, v * f, 1); }); break;
    case kCeSplitRows:
    case kCeSplitColumns: {
      const bool columns = e.prep.kind == kCeSplitColumns;
      const int strip = CeilDiv(columns ? w : h, std::max(val[3], 1));
      WithParams(params, [&] { DDBltSplit(dst, x, y, w, h, strip, v * f, pic, 0, 0, 1, columns ? 1 : 0); });
      break;
    }
    case kCeWaveRows:
    case kCeWaveColumns: {
      const bool columns = e.prep.kind == kCeWaveColumns;
      // The wave travels six degrees a frame.
      WithParams(params, [&] {
        DDBltWave(dst, x, y, w, h, val[3], e.Value() * f, e.frame * 6, std::max(val[4], 1), pic, 0, 0, 1,
                  columns ? 1 : 0);
      });
      break;
    }
    case kCeBlink:
      // With an interval of 5, frames 0 to 4 draw the character and frames 5 to 9 draw nothing.
      if (FirstLook(e)) plain();
      break;
    case kCeRotateA:
    case kCeRotateB:
      // The character is composed at full size first, so both rotations draw the same.
      WithParams(params, [&] { DDBltRotate(dst, x + w / 2, y + h / 2, w, h, w / 2, h / 2, e.Value(), pic, 0, 0, 1); });
      break;
    case kCeRotateDepth: {
      int bw = 0, bh = 0;
      // The far side is the same cell facing the other way. It needs its own canvas because both
      // pictures are read in one call; if it can't be composed, the front picture serves for both
      // sides.
      DDSURFACEDATA* back = Compose(sheets, c, cell, offset, c.m_nDir != 1, canvas.back, bw, bh) ? &canvas.back : pic;
      WithParams(params, [&] { DDBltRotateDepth(dst, x, y, w, h, pic, 0, 0, back, 0, 0, w, h, 1, v, 0); });
      break;
    }
    case kCeCircle:
      WithParams(params, [&] { DDBltCircle(dst, x + w / 2, y + h / 2, w, h / 2, v * f, std::max(val[3], 1), pic, 0, 0, 1); });
      break;
    case kCeEnlarge: {
      const int grow = v * f;
      // Half the growth goes to the left and top, which keeps the centre in place: a width of 32
      // growing by 10 starts 5 pixels earlier and is 42 wide.
      if (params != nullptr) DDBltStretchEx(dst, x - grow / 2, y - grow / 2, w + grow, h + grow, pic, 0, 0, w, h, 1, params);
      else DDBltZoom(dst, x - grow / 2, y - grow / 2, w + grow, h + grow, pic, 0, 0, w, h, 1);
      break;
    }
    case kCeLens: {
      const int ox = val[3] * f, oy = val[4] * f;
      // The disc covers the whole picture wherever its centre is moved to.
      const int radius = static_cast<int>(std::ceil(std::hypot(w, h) / 2)) + std::max(std::abs(ox), std::abs(oy));
      DDBltLens(dst, x + w / 2 + ox, y + h / 2 + oy, v, radius, pic, w / 2 + ox, h / 2 + oy, 1, params);
      break;
    }
    case kCeColourChange:
      DDBltColorChange(dst, x, y, w, h, pic, 0, 0, 1, g_CommonPalette, val[3], v, params);
      break;
    case kCeHalf:
      if (FirstLook(e)) DDBltHalf(dst, x, y, w, h, pic, 0, 0, 1, nullptr, 128);
      else plain();
      break;
    case kCeMosaic: DDBltMosaic(dst, x, y, w, h, v, pic, 0, 0, 1, params); break;
    case kCeBlur: DDBltBlur(dst, x, y, w, h, v, v, pic, 0, 0, 1, params); break;
    default: plain(); break;
  }
}

void DrawScreenEffect(const RunningEffect& e, DDSURFACEDATA* back, DDSURFACEDATA* work, int heroX, int heroY) {
  if (!e.Running() || back == nullptr || work == nullptr) return;
  constexpr int W = 640, H = 480;
  // The blits below read from this copy while writing to the target, so the two must be different
  // surfaces. The fill that follows is what shows wherever the effect leaves the screen uncovered.
  DDCopyPicture(work, back);
  DDFillRect(back, 0, 0, W, H, 16);
  const int v = e.IntValue();
  const int32_t* val = e.prep.values;
  switch (e.prep.kind) {
    case kSeMove: {
      // start + (end − start) × t / T with t the tenths elapsed.
      const double t = e.Elapsed() / e.prep.time;
      // Truncation is toward zero: a move from -10 to 0 at a quarter of its time gives -7.5, drawn
      // at -7.
      const int dx = static_cast<int>(std::trunc(val[1] + (val[3] - val[1]) * t));
      const int dy = static_cast<int>(std::trunc(val[2] + (val[4] - val[2]) * t));
      DDBlt(back, dx, dy, W, H, work, 0, 0, 1);
      break;
    }
    case kSeShakeX: DDBlt(back, ShakeOffset(e), 0, W, H, work, 0, 0, 1); break;
    case kSeShakeY: DDBlt(back, 0, ShakeOffset(e), W, H, work, 0, 0, 1); break;
    case kSeSplitRows: DDBltSplit(back, 0, 0, W, H, CeilDiv(H, std::max(val[3], 1)), v, work, 0, 0, 1, 0); break;
    case kSeSplitColumns: DDBltSplit(back, 0, 0, W, H, CeilDiv(W, std::max(val[3], 1)), v, work, 0, 0, 1, 1); break;
    case kSeWaveRows:
    case kSeWaveColumns:
      DDBltWave(back, 0, 0, W, H, val[3], e.Value(), e.frame * 6, std::max(val[4], 1), work, 0, 0, 1,
                e.prep.kind == kSeWaveColumns ? 1 : 0);
      break;
    case kSeBlink:
      if (FirstLook(e)) DDBlt(back, 0, 0, W, H, work, 0, 0, 1);
      break;
    case kSeRotate: DDBltRotate(back, W / 2, H / 2, W, H, W / 2, H / 2, e.Value(), work, 0, 0, 1); break;
    // The source starts one screen width left of and one screen height above the hero, so the
    // doubled width still spans the screen when the hero is at its edge.
    case kSeCircle: DDBltCircle(back, heroX, heroY, 2 * W, H, v, std::max(val[3], 1), work, heroX - W, heroY - H, 1); break;
    case kSeEnlarge: {
      // The value is the picture's width in pixels, and the height follows in the screen's
      // proportions: 320 gives 240, placed at (160, 120). Negative values count as 0, and the
      // wider type keeps the product from overflowing.
      const int width = std::max(v, 0), height = static_cast<int>(static_cast<long long>(width) * H / W);
      DDBltZoom(back, (W - width) / 2, (H - height) / 2, width, height, work, 0, 0, W, H, 0);
      break;
    }
    case kSeLens: {
      // The picture stays as it is around the lens.
      DDBlt(back, 0, 0, W, H, work, 0, 0, 1);
      const int cx = heroX + val[3], cy = heroY + val[4];
      DDBltLens(back, cx, cy, v, kScreenLensRadius, work, cx, cy, 1, nullptr);
      break;
    }
    case kSeMosaic: DDBltMosaic(back, 0, 0, W, H, v, work, 0, 0, 1, nullptr); break;
    default: DDBlt(back, 0, 0, W, H, work, 0, 0, 1); break;
  }
}

}  // namespace zentrel
