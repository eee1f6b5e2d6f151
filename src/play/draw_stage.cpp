#include "play/draw_stage.h"

#include <algorithm>
#include <cmath>

#include "data/database.h"
#include "objects/effect_records.h"
#include "objects/world.h"
#include "platform/log.h"
#include "play/stage_play.h"
#include "render/dd.h"
#include "render/font.h"
#include "render/surface_load.h"
#include "stage/block_map.h"
#include "stage/stage.h"

namespace zentrel {

StageGraphics::StageGraphics() = default;
StageGraphics::~StageGraphics() { Release(); }

void StageGraphics::Release() {
  overlays.Release();
  for (auto& s : owned_) DDReleaseSurface(s.get());
  owned_.clear();
  sheets.dedicated.clear();
  layers.clear();
  effectPictures.clear();
  swordPictures.clear();
}

void StageGraphics::Load(const cStage& stage, const cDatabase& db, DDSURFACEDATA* surfaceTable) {
  Release();
  sheets.table = surfaceTable;
  auto load = [this](const std::string& file, int mirror) -> DDSURFACEDATA* {
    auto s = std::make_unique<DDSURFACEDATA>();
    if (DDCreateSurfaceFromFile(s.get(), file, 1, 32, 0, DTMEMORYTYPE_VIDEO_NORT, nullptr, 0, mirror, 0, 0) != 0)
      return nullptr;
    owned_.push_back(std::move(s));
    return owned_.back().get();
  };
  // Dedicated character bitmaps, numbered from 1, each with a mirrored copy.
  for (const cDbCharaBmp& b : db.m_lstCharaBmp) {
    DedicatedSheet d;
    if (!b.m_szFile.empty()) {
      const std::string file = "bmp\\" + b.m_szFile;
      d.cellBlocks = b.m_bOwnCellSize ? b.m_nCellSize : 0;
      const int cell = d.cellBlocks >= 1 ? std::min(d.cellBlocks, 16) * 32 : 32;
      d.normal = load(file, 0);
      d.mirrored = d.normal ? load(file, cell) : nullptr;
      if (!d.normal) TracePrintf("専用bmp %s 読み込み失敗！", b.m_szFile.c_str());
    }
    sheets.dedicated.push_back(d);
  }
  // A picture a database entry names, with the transparent colour (null: none named, or
  // one that cannot be loaded, which the trace log tells).
  auto named = [&load](const std::string& file, const char* what) -> DDSURFACEDATA* {
    if (file.empty()) return nullptr;
    DDSURFACEDATA* pic = load(file, 0);
    if (pic == nullptr) TracePrintf("%s %s 読み込み失敗！", what, file.c_str());
    return pic;
  };
  for (const cDbEffect& e : db.m_lstEffect) effectPictures.push_back(named(e.m_szFile, "エフェクト"));
  // Sword pictures: the one shown facing left and the one facing right.
  for (const cDbSwordType& t : db.m_lstSwordType)
    swordPictures.push_back({named(t.m_szLeftPicture, "ソード"), named(t.m_szRightPicture, "ソード")});
  // Background pictures.
  for (const cBackground& bg : stage.m_vBackground) {
    Layer l;
    if (!bg.m_bFill && !bg.m_szBitmap.empty()) {
      l.picture = load(bg.m_szBitmap, 0);
      if (!l.picture) ReportPrintf("background %s: cannot be loaded; the layer is left out", bg.m_szBitmap.c_str());
    }
    layers.push_back(l);
  }
  ResetLayers(stage);
}

void StageGraphics::ResetLayers(const cStage& stage) {
  layers.resize(stage.m_vBackground.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    const cBackground& bg = stage.m_vBackground[i];
    layers[i].offsetX = std::isfinite(bg.m_dOffsetX) ? bg.m_dOffsetX : 0;
    layers[i].offsetY = std::isfinite(bg.m_dOffsetY) ? bg.m_dOffsetY : 0;
  }
  itemFrames = 0;
}

namespace {

// Moves an offset by a speed and wraps it into [0, size).
double Wrap(double v, int size) {
  if (size <= 0 || !std::isfinite(v)) return 0;
  v = std::fmod(v, static_cast<double>(size));
  if (v < 0) v += size;
  return v;
}

}  // namespace

void StageGraphics::AdvanceTimers(const cStage& stage) {
  for (size_t i = 0; i < layers.size() && i < stage.m_vBackground.size(); ++i) {
    const cBackground& bg = stage.m_vBackground[i];
    Layer& l = layers[i];
    const int w = l.picture ? l.picture->width : 0, h = l.picture ? l.picture->height : 0;
    if (bg.m_bAutoX && std::isfinite(bg.m_dAutoX)) l.offsetX = Wrap(l.offsetX + bg.m_dAutoX, w);
    if (bg.m_bAutoY && std::isfinite(bg.m_dAutoY)) l.offsetY = Wrap(l.offsetY + bg.m_dAutoY, h);
  }
}

namespace {

int Floor(double v) {
  if (!std::isfinite(v)) return 0;
  const double f = std::floor(v);
  if (f > 1e9) return 1000000000;
  if (f < -1e9) return -1000000000;
  return static_cast<int>(f);
}

// One background layer: a colour over the whole screen, or its picture tiled, shifted by
// the camera's distance from the stage's first dot times the layer's scroll rate plus its
// offset.
void DrawLayer(const cBackground& bg, const StageGraphics::Layer& l, double camX, double camY, DDSURFACEDATA* dst) {
  if (bg.m_bFill) {
    DDFillRect(dst, 0, 0, 640, 480, static_cast<uint32_t>(bg.m_nFillColor) & 0xFF);
    return;
  }
  DDSURFACEDATA* p = l.picture;
  if (p == nullptr || p->width <= 0 || p->height <= 0) return;
  const double fx = std::isfinite(bg.m_dScrollX) ? bg.m_dScrollX : 0;
  const double fy = std::isfinite(bg.m_dScrollY) ? bg.m_dScrollY : 0;
  const int ox = Floor(Wrap((camX - cCamera::kMarginBase) * fx + l.offsetX, p->width));
  const int oy = Floor(Wrap((camY - cCamera::kMarginBase) * fy + l.offsetY, p->height));
  for (int y = -oy; y < 480; y += p->height)
    for (int x = -ox; x < 640; x += p->width) DDBlt(dst, x, y, p->width, p->height, p, 0, 0, 1);
}

void DrawLayers(const cStage& stage, const StageGraphics& gfx, int plane, double camX, double camY,
                DDSURFACEDATA* dst) {
  for (size_t i = 0; i < stage.m_vBackground.size() && i < gfx.layers.size(); ++i) {
    const cBackground& bg = stage.m_vBackground[i];
    // Shown or hidden as the stage says, or as a command of this attempt changed it.
    if (bg.m_nPlane != plane || bg.m_bShow == 0) continue;
    DrawLayer(bg, gfx.layers[i], camX, camY, dst);
  }
}

bool HasBackLayer(const cStage& stage, const StageGraphics& gfx) {
  for (size_t i = 0; i < stage.m_vBackground.size() && i < gfx.layers.size(); ++i)
    if (stage.m_vBackground[i].m_nPlane == 0 && stage.m_vBackground[i].m_bShow != 0) return true;
  return false;
}

// The visible 21 × 16 cells of the block map. Every block belongs to the back layer: the
// stage files name no front layer for blocks, so the front pass draws nothing yet.
void DrawBlocks(const cBlockMap& map, const SheetSet& sheets, double camX, double camY, DDSURFACEDATA* dst) {
  if (map.CellCount() == 0) return;
  const int cx = Floor(camX), cy = Floor(camY);
  const int firstCol = (cx >> 5) - cBlockMap::kMargin, firstRow = (cy >> 5) - cBlockMap::kMargin;
  const int sx0 = -(cx & 31), sy0 = -(cy & 31);
  for (int r = 0; r < 16; ++r) {
    const int row = firstRow + r;
    for (int c = 0; c < 21; ++c) {
      const int col = firstCol + c;
      if (!map.InGrid(col, row)) continue;
      const cBlockDef& b = map.Cell(map.CellIndex(col, row));
      if (b.m_nGraphic == 0 && b.m_nGraphicSrc == 0) continue;
      const SheetRect s = SourceRect(sheets, GfxKind::Other, b.m_nGraphicSrc, b.m_nGraphic, 0, false, 0);
      if (s.sheet == nullptr) continue;
      if (s.w == 32 && s.h == 32)
        DDBlt(dst, sx0 + c * 32, sy0 + r * 32, 32, 32, s.sheet, s.x, s.y, 1);
      else
        DDBltStretch(dst, sx0 + c * 32, sy0 + r * 32, 32, 32, s.sheet, s.x, s.y, s.w, s.h, 1);
    }
  }
}

// Items are drawn in the first drawing layer (they have no layer of their own).
constexpr int kItemLayer = 0;

// A sword: the rectangle of its current frame from its sword type's picture for its
// facing, at its box (stretched to the box when its size factor is not 1).
void DrawSword(const StageGraphics& gfx, const cDatabase& db, const cShot& s, int camX, int camY, DDSURFACEDATA* dst) {
  const cDbSwordType* type = s.m_pSwordType;
  if (type == nullptr || db.m_lstSwordType.empty()) return;
  const ptrdiff_t n = type - db.m_lstSwordType.data();
  if (n < 0 || static_cast<size_t>(n) >= db.m_lstSwordType.size() || static_cast<size_t>(n) >= gfx.swordPictures.size())
    return;
  if (s.m_nFrame < 0 || static_cast<size_t>(s.m_nFrame) >= type->m_lstFrame.size()) return;
  const cDbSwordFrame& f = type->m_lstFrame[static_cast<size_t>(s.m_nFrame)];
  const StageGraphics::SwordPictures& p = gfx.swordPictures[static_cast<size_t>(n)];
  DDSURFACEDATA* picture = s.m_nDir == 1 ? p.right : p.left;
  if (picture == nullptr || f.m_nWidth <= 0 || f.m_nHeight <= 0) return;
  const int x = Floor(s.m_dX) - camX, y = Floor(s.m_dY) - camY;
  if (x + s.m_nW <= 0 || x >= 640 || y + s.m_nH <= 0 || y >= 480) return;
  if (s.m_nSize == 1)
    DDBlt(dst, x, y, f.m_nWidth, f.m_nHeight, picture, f.m_nSrcX, f.m_nSrcY, 1);
  else
    DDBltStretch(dst, x, y, s.m_nW, s.m_nH, picture, f.m_nSrcX, f.m_nSrcY, f.m_nWidth, f.m_nHeight, 1);
}

// A bullet that overlaps the screen, from its 32 × 32 cell of the shot sheet (the mirrored
// copy while it flies right), the cell's 16 × 16 core over the bullet's cell.
void DrawShot(const SheetSet& sheets, const cShot& s, int camX, int camY, int cell, DDSURFACEDATA* dst) {
  const int x = Floor(s.m_dX) - camX, y = Floor(s.m_dY) - camY;
  if (x + s.m_nW <= 0 || x >= 640 || y + s.m_nH <= 0 || y >= 480) return;
  const SheetRect r = SourceRect(sheets, GfxKind::Chara, 3, s.m_nGraphic, 0, s.m_nDir == 1, 0);
  if (r.sheet == nullptr || !r.sheet->HasPicture()) return;
  DDBlt(dst, x - 8, y - 8, 32, 32, r.sheet, r.x + cell * 32, r.y, 1);
}

}  // namespace

void DrawStage(cStagePlay& play, StageGraphics& gfx, DDSURFACEDATA* dst, const DrawOptions& options) {
  if (!play.started()) return;
  const cStage& stage = play.Stage();
  cObjectWorld& w = play.World();

  // Timers of the draw step.
  gfx.AdvanceTimers(stage);
  if (options.advance) {
    play.AdvanceFrameTimers();
    ++gfx.itemFrames;
  } else if (options.stopped) {
    play.AdvanceFrameTimers(true);
  }

  const double camX = w.m_CamX.m_dPos, camY = w.m_CamY.m_dPos;
  const int icx = Floor(camX), icy = Floor(camY);

  // Back background layers (or the plain colour when there is none). A frame starts from a
  // cleared picture: a layer filled with palette number 0 (the transparent colour) draws
  // nothing, and the last frame must not show through it.
  if (!HasBackLayer(stage, gfx)) DDFillRect(dst, 0, 0, 640, 480, 16);
  else DDFillRectRGB(dst, 0, 0, 640, 480, 0xFF000000u);
  DrawLayers(stage, gfx, 0, camX, camY, dst);
  // Messages and pictures step once per drawn frame; pictures of pass 0 lie behind the objects.
  StepOverlays(play, options.stopped, options.messageFont, gfx.overlays.pictures);
  DrawPictures(play, 0, gfx.overlays.pictures, dst);

  // Back block layer.
  DrawBlocks(play.Map(), gfx.sheets, camX, camY, dst);

  // The objects, layer by layer.
  const int layerCount = stage.m_bLayered ? 8 : 1;
  cHero* hero = w.Hero();
  auto drawChara = [&](const cChara& c) {
    if (HiddenByFlash(c.IsInvincible() && !c.m_bDying, play.m_nFrameCount)) return;
    const int x = Floor(c.m_dX) - icx, y = Floor(c.m_dY) - icy;
    const int cell = play.CellOf(c);
    const int offset = CellOffset(c, play.Database());
    const DDDRAWPARAMS* tint = InvincibleTint(c);
    if (c.m_Effect.Running()) {
      DrawCharaEffect(gfx.sheets, c, cell, offset, dst, x, y, gfx.effectCanvas, tint);
    } else {
      if (tint) {
        DDSetDiffuse(tint->diffuse);
        DDSetColorOp(tint->colourOp);
      }
      DrawCharaCell(gfx.sheets, c, cell, offset, dst, x, y);
      if (tint) {
        DDResetDiffuse();
        DDResetColorOp();
      }
    }
    DrawMark(gfx.sheets, c, dst, x, y);
  };
  const int itemCell = ItemCell(gfx.itemFrames);
  const int shotCell = ShotCell(play.m_nFrameCount);
  for (int layer = 0; layer < layerCount; ++layer) {
    const bool all = layerCount == 1;
    if (hero && (all || hero->m_nZ == layer)) drawChara(*hero);
    if (all || layer == kItemLayer) {
      for (const PlayItem& it : play.Items()) {
        if (!it.drawn) continue;
        const SheetRect s =
            SourceRect(gfx.sheets, GfxKind::Item, it.def->m_nGraphicSrc, it.def->m_nGraphic, 0, false, itemCell);
        if (s.sheet) DDBlt(dst, Floor(it.x) - icx, Floor(it.y) - icy, 32, 32, s.sheet, s.x, s.y, 1);
      }
    }
    for (const auto& up : w.Charas()) {
      const cChara& c = *up;
      if (&c == hero || !c.m_bDrawn) continue;
      if (!all && c.m_nZ != layer) continue;
      drawChara(c);
    }
    for (const auto& up : w.Shots()) {
      const cShot& s = *up;
      if (!all && s.m_nZ != layer) continue;
      if (s.m_bSword) DrawSword(gfx, play.Database(), s, icx, icy, dst);
      else DrawShot(gfx.sheets, s, icx, icy, shotCell, dst);
    }
  }

  // Front layers.
  DrawLayers(stage, gfx, 1, camX, camY, dst);
  DrawPictures(play, 1, gfx.overlays.pictures, dst);

  // The effect animations, the message windows, then the screen effect over everything
  // drawn so far.
  DrawEffectRecords(play.Effects(), gfx.effectPictures, camX, camY, dst);
  DrawMessages(play, gfx.overlays, gfx.sheets, options.messageFont, dst);
  if (play.Effects().screen.Running()) {
    int heroX = 320, heroY = 240;
    if (hero) {
      const Box b = hero->BodyBox();
      heroX = Floor((b.left + b.right + 1) / 2) - icx;
      heroY = Floor((b.top + b.bottom + 1) / 2) - icy;
    }
    DrawScreenEffect(play.Effects().screen, dst, &g_WorkSD, heroX, heroY);
  }

  // The status bar and the time display.
  const StatusValues status = StatusOf(play, options.totalScore, options.lives);
  if (options.statusItems) DrawStatusBar(dst, *options.statusItems, status, options.statusArt);
  DrawTimeDisplay(dst, status, options.statusArt);

  // The direct-play line.
  if (options.messageFont && options.messageFont->ok() && !options.bottomText.empty()) {
    int tw = 0, th = 0;
    options.messageFont->Measure(options.bottomText, tw, th);
    options.messageFont->Print(dst, (640 - tw) / 2, 456, options.bottomText);
  }

  // The character and screen effects drawn in this frame advance.
  if (options.advance) play.StepEffectTimers();

  // The screen tint over everything.
  DrawTint(play, options.stopped, dst);
}

}  // namespace zentrel
