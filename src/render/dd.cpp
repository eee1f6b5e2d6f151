/*
 * Draws blits, fills and tints in software on surfaces held in memory, and owns the screen
 * pictures and the draw state. A blit is clipped, has the back buffer swapped for the virtual one
 * while that is on, and then goes to DrawQuad at once or into the innermost open batch, which is
 * sorted and drawn when it ends. Fills have a queue of their own, separate from the batches. The
 * draw state lives in the shared context behind lpDTCon and is copied into each blit as it is
 * submitted. DDInit has to run before any drawing, since it resets that context and makes the back
 * buffer's picture.
 */
#include "render/dd.h"

#include <algorithm>
#include <vector>

#include "platform/fatal.h"
#include "platform/log.h"
#include "render/blit.h"

namespace zentrel {

DDGLOBAL g_DDGlobal;
static DTCONTEXT g_context;
DTCONTEXT* lpDTCon = &g_context;
DDSURFACEDATA g_BackBuffer;
DDSURFACEDATA g_VirBackBuffer;
DDSURFACEDATA g_WorkSD;

namespace {

// One queued blit of an open batch.
struct QueuedBlit {
  // Drawing order within the batch, lowest first; blits with equal keys stay in the order they
  // were queued.
  long long key;
  DDSURFACEDATA* dst;
  DDSURFACEDATA* src;
  BlitRect rect;
  int nTransmit;
  DrawState state;
};

// A source whose blits are to be drawn after the ordinary ones of the batch, either wherever they
// read from or only at the exact position (sx, sy).
struct LateSource {
  DDSURFACEDATA* src;
  bool exactPos;
  int sx, sy;
};

struct Batch {
  bool group = true;
  long long nextSeq = 0;
  std::vector<QueuedBlit> blits;
  std::vector<LateSource> late;
};

std::vector<Batch> g_batches;  // innermost last; at most 100 deep
// Begins refused because 100 batches were already open. Each is paired with one later DDEndBatch,
// so the real batches below are not closed too early.
int g_ignoredBatchBegins = 0;

struct QueuedFill {
  DDSURFACEDATA* dst;
  int x, y, w, h;
  uint32_t colour;
};
bool g_fillOpen = false;
// The screen's pictures: false once a run without pixels has dropped them. The virtual back
// buffer starts as the transparent colour DDInit found.
bool g_screenPixels = true;
// Kept from DDInit because the picture itself is allocated only when the virtual back buffer is
// first switched on.
uint32_t g_virBackBufferFill = 0;
std::vector<QueuedFill> g_fills;

DrawState CurrentState() { return DrawState{lpDTCon->diffuse, lpDTCon->colourOp, lpDTCon->alphaOp}; }

// While the virtual back buffer is on, the back buffer is drawn into its texture instead.
DDSURFACEDATA* Redirect(DDSURFACEDATA* sd) {
  // forceCopy suspends the swap while the virtual picture is copied back, so that the real back
  // buffer can be reached.
  if (sd == &g_BackBuffer && lpDTCon->virBackBufferMode && !lpDTCon->forceCopy && g_VirBackBuffer.HasPicture())
    return &g_VirBackBuffer;
  return sd;
}

// Gives a blit the key of the first queued blit with the same source, so that they are drawn
// together: sources A, B, A get keys 0, 1, 0 and are drawn A, A, B. Overlapping blits of different
// sources can therefore change order unless grouping is off. A source not yet queued takes the
// next sequence number.
long long BatchKey(Batch& b, DDSURFACEDATA* src, int sx, int sy) {
  long long key = -1;
  if (b.group) {
    for (const QueuedBlit& q : b.blits) {
      if (q.src != src) continue;
      bool exact = false;
      for (const LateSource& l : b.late)
        if (l.src == src && l.exactPos) exact = true;
      // Once a source has an exact late entry, its blits share a key only when they read from the
      // same position; otherwise a late piece would pull the others along.
      if (exact && (q.rect.sx != sx || q.rect.sy != sy)) continue;
      key = q.key;
      break;
    }
  }
  if (key >= 0) return key;
  key = b.nextSeq++;
  for (size_t i = 0; i < b.late.size(); ++i) {
    const LateSource& l = b.late[i];
    if (l.src == src && (!l.exactPos || (l.sx == sx && l.sy == sy))) {
      // Late groups go behind the ordinary ones, in the order of their entries: sequence number 3
      // becomes 100003 under the first entry and 200003 under the second. This holds while a batch
      // has fewer than 100000 sequence numbers.
      key += 100000LL * static_cast<long long>(i + 1);
      break;
    }
  }
  return key;
}

// Surfaces are redirected here, at queueing time, so switching the virtual back buffer later does
// not move a queued blit. The queue keeps bare pointers, so both surfaces must outlive the batch.
void SubmitBlit(DDSURFACEDATA* dst, DDSURFACEDATA* src, const BlitRect& r, int nTransmit, const DrawState& st) {
  if (g_bFatalError) return;
  dst = Redirect(dst);
  src = Redirect(src);
  if (!dst || !src || !dst->HasPicture()) return;
  if (!g_batches.empty()) {
    Batch& b = g_batches.back();
    QueuedBlit q{BatchKey(b, src, r.sx, r.sy), dst, src, r, nTransmit, st};
    b.blits.push_back(q);
    return;
  }
  DrawQuad(*dst, dst == &g_BackBuffer, *src, r, nTransmit, st, lpDTCon->transmitARGB);
}

// Resolves a mirrored alias into the surface it aliases with a mirrored source rectangle.
void ResolveAlias(DDSURFACEDATA*& src, int& sx, int& sy, int& sw, int& sh) {
  if (!src || !src->lpAliasOf) return;
  const int cw = src->mirrorCellWidth, ch = src->mirrorCellHeight;
  if (cw > 0) {
    if (sw == cw) {
      sx += sw;
      sw = -sw;
    } else if (sw < cw) {
      // Mirrors a part inside its cell; sx becomes the right edge and the negative width means
      // reading leftwards. With cw 32, sx 40 and sw 10 the offset in the cell is 8, so sx becomes
      // 40 + 32 - 16 = 56 and texels 46 to 55 are read. The double remainder keeps the offset
      // within 0 to cw - 1 for a negative sx as well.
      sx = sx + cw - 2 * (((sx % cw) + cw) % cw);
      sw = -sw;
    }
  }
  if (ch > 0) {
    if (sh == ch) {
      sy += sh;
      sh = -sh;
    } else if (sh < ch) {
      sy = sy + ch - 2 * (((sy % ch) + ch) % ch);
      sh = -sh;
    }
  }
  src = src->lpAliasOf;
}

void FillNow(DDSURFACEDATA* dst, int x, int y, int w, int h, uint32_t colour) {
  dst = Redirect(dst);
  if (!dst || !dst->HasPicture()) return;
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, dst->width), y1 = std::min(y + h, dst->height);
  if (x1 <= x0 || y1 <= y0) return;
  const bool back = dst == &g_BackBuffer;
  // The transparent colour is stored as it is, without going through FillQuad, so that the area
  // becomes transparent again.
  if (!back && dst->lpDT->transparent && colour == lpDTCon->transparentTexel) {
    for (int yy = y0; yy < y1; ++yy) std::fill(dst->Row(yy) + x0, dst->Row(yy) + x1, colour);
    return;
  }
  FillQuad(*dst, back, x0, y0, x1 - x0, y1 - y0, colour);
}

}  // namespace

bool DDInit(int bD3D, int width, int height, int bpp, int vsync, int windowMode, int backBufferSel, int refreshRate, int useRefreshRate, DDSURFACEDATA* surfaceTable,
            const DDSURFACEDESC_* surfaceDescTable, int surfaceCount) {
  g_DDGlobal.bD3D = bD3D;
  g_DDGlobal.width = width;
  g_DDGlobal.height = height;
  g_DDGlobal.bpp = bpp;
  g_DDGlobal.bytesPerPixel = bpp / 8;
  g_DDGlobal.vsync = vsync;
  g_DDGlobal.windowMode = windowMode;
  g_DDGlobal.backBufferSel = backBufferSel;
  g_DDGlobal.refreshRate = refreshRate;
  g_DDGlobal.useRefreshRate = useRefreshRate;
  g_DDGlobal.surfaceTable = surfaceTable;
  g_DDGlobal.surfaceDescTable = surfaceDescTable;
  g_DDGlobal.surfaceCount = surfaceCount;
  ReportPrintf("VSync : %d", vsync);
  // The software renderer draws 32-bit pictures; 16-bit is accepted and drawn the same way.
  if (bpp != 16 && bpp != 32) {
    ReportWrite("CreateDevice Err");
    return false;
  }
  // The context must be fresh before the transparent colour is read from it below and before
  // DDSetVirBackBuffer looks at its mode.
  g_context = DTCONTEXT{};
  lpDTCon = &g_context;
  ReportWrite("Device HAL-SOFT");
  ReportWrite("X8R8G8B8");
  g_BackBuffer.name = "BackBuffer";
  g_BackBuffer.fileName = "E";
  AllocatePicture(g_BackBuffer, width, height, 0xFF000000u, false);
  // The virtual back buffer gets its picture when it is switched on, the work surface when
  // a screen effect first copies the screen into it (DDCopyPicture): a screen-sized picture
  // costs start-up time and memory that a game without them never needs.
  for (DDSURFACEDATA* sd : {&g_VirBackBuffer, &g_WorkSD}) {
    sd->name = sd == &g_VirBackBuffer ? "VirBackBuffer" : "WorkSD";
    sd->fileName = "E";
  }
  g_virBackBufferFill = lpDTCon->transmitARGB;
  g_screenPixels = true;
  DDSetVirBackBuffer(0);
  g_DDGlobal.initialised = 1;
  return true;
}

// Frees the pixel memory of both screen pictures. The cleared flag keeps DDSetVirBackBuffer from
// allocating a new virtual picture until DDInit runs again.
void DDDropScreenPixels() {
  g_screenPixels = false;
  for (DDSURFACEDATA* sd : {&g_BackBuffer, &g_VirBackBuffer}) {
    if (!sd->lpDT) continue;
    sd->lpDT->texels.clear();
    sd->lpDT->texels.shrink_to_fit();
  }
}

void DDEnd() {
  if (g_DDGlobal.surfaceTable) {
    for (int i = 0; i < g_DDGlobal.surfaceCount; ++i) DDReleaseSurface(&g_DDGlobal.surfaceTable[i]);
  }
  DDReleaseSurface(&g_BackBuffer);
  DDReleaseSurface(&g_VirBackBuffer);
  DDReleaseSurface(&g_WorkSD);
  // Queued blits and fills are dropped undrawn, because they point at surfaces that have just been
  // released.
  g_batches.clear();
  g_fills.clear();
  g_fillOpen = false;
  g_DDGlobal.initialised = 0;
}

void DDSetVirBackBuffer(int on) {
  if (lpDTCon->virBackBufferMode && !on && g_VirBackBuffer.HasPicture()) {
    // Keep what was drawn so far: copy the virtual back buffer onto the back buffer.
    lpDTCon->forceCopy = 1;
    const int oldAlpha = lpDTCon->alphaOp;
    // CurrentState reads the alpha operation from the context, so it has to be changed before the
    // call and put back afterwards.
    lpDTCon->alphaOp = DDOP_DISABLE;
    DrawQuad(g_BackBuffer, true, g_VirBackBuffer, BlitRect{0, 0, g_BackBuffer.width, g_BackBuffer.height, 0, 0,
                                                           g_BackBuffer.width, g_BackBuffer.height},
             1, CurrentState(), lpDTCon->transmitARGB);
    lpDTCon->alphaOp = oldAlpha;
    lpDTCon->forceCopy = 0;
  }
  // The picture is made once and not released on switching off, so switching on again finds its
  // earlier contents.
  if (on && !g_VirBackBuffer.HasPicture() && g_screenPixels)
    AllocatePicture(g_VirBackBuffer, g_BackBuffer.width, g_BackBuffer.height, g_virBackBufferFill, true);
  lpDTCon->virBackBufferMode = on ? 1 : 0;
  lpDTCon->restoreTarget = on ? &g_BackBuffer : &g_VirBackBuffer;
}

// Shows the virtual picture by copying it onto the back buffer, leaving the mode on for the next
// frame. Only a copy of the state is altered here. Blits still waiting in an open batch are not
// part of the copied picture.
void DDFinishFrame() {
  if (lpDTCon->virBackBufferMode && g_VirBackBuffer.HasPicture()) {
    lpDTCon->forceCopy = 1;
    DrawState st = CurrentState();
    st.alphaOp = DDOP_DISABLE;
    DrawQuad(g_BackBuffer, true, g_VirBackBuffer,
             BlitRect{0, 0, g_BackBuffer.width, g_BackBuffer.height, 0, 0, g_BackBuffer.width, g_BackBuffer.height}, 1,
             st, lpDTCon->transmitARGB);
    lpDTCon->forceCopy = 0;
  }
  DDEndScene();
}

bool DDBeginScene() {
  lpDTCon->inScene = 1;
  return true;
}

void DDEndScene() { lpDTCon->inScene = 0; }


void DDBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int nTransmit) {
  if (!dst || !src) return;
  // The stretched path resolves the alias. A mirrored rectangle has a negative size there, so it
  // does not come back here as an unscaled blit.
  if (src->lpAliasOf) {
    DDBltStretch(dst, x, y, w, h, src, sx, sy, w, h, nTransmit);
    return;
  }
  DDSURFACEDATA* rsrc = Redirect(src);
  BlitRect r;
  if (!ClipUnscaled(rsrc->width, rsrc->height, Redirect(dst)->width, Redirect(dst)->height, x, y, w, h, sx, sy, r))
    return;
  SubmitBlit(dst, src, r, nTransmit, CurrentState());
}

void DDBltStretch(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
                  int nTransmit) {
  if (g_bFatalError || !dst || !src) return;
  ResolveAlias(src, sx, sy, sw, sh);
  if (!src) return;
  // Equal sizes take the unscaled path, which clips against the destination too; the tests for
  // positive sizes keep mirrored rectangles out of it.
  if (sw == w && sh == h && sw > 0 && sh > 0) {
    DDBlt(dst, x, y, w, h, src, sx, sy, nTransmit);
    return;
  }
  DDSURFACEDATA* rsrc = Redirect(src);
  BlitRect r;
  if (!ClipScaled(rsrc->width, rsrc->height, x, y, w, h, sx, sy, sw, sh, r)) return;
  SubmitBlit(dst, src, r, nTransmit, CurrentState());
}

void DDBltEx(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int nTransmit,
             const DDDRAWPARAMS* params) {
  if (!params) return DDBlt(dst, x, y, w, h, src, sx, sy, nTransmit);
  DDSetDiffuse(params->diffuse);
  DDSetColorOp(params->colourOp);
  DDBlt(dst, x, y, w, h, src, sx, sy, nTransmit);
  // Resets to the defaults, white and modulate, not to what was set before the call. A blit queued
  // in a batch keeps the parameters, since its state was copied on submission.
  DDResetDiffuse();
  DDResetColorOp();
}

void DDBltStretchEx(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
                    int nTransmit, const DDDRAWPARAMS* params) {
  if (!params) return DDBltStretch(dst, x, y, w, h, src, sx, sy, sw, sh, nTransmit);
  DDSetDiffuse(params->diffuse);
  DDSetColorOp(params->colourOp);
  DDBltStretch(dst, x, y, w, h, src, sx, sy, sw, sh, nTransmit);
  DDResetDiffuse();
  DDResetColorOp();
}

// A fill never enters a batch: without an open fill list it is drawn at once and so lies beneath
// blits still queued. A queued fill is redirected only when DDEndFill draws it, unlike a queued
// blit.
void DDFillRectRGB(DDSURFACEDATA* dst, int x, int y, int w, int h, uint32_t argb) {
  if (!dst) return;
  if (g_fillOpen) {
    g_fills.push_back(QueuedFill{dst, x, y, w, h, argb});
    return;
  }
  FillNow(dst, x, y, w, h, argb);
}

void DDFillRect(DDSURFACEDATA* dst, int x, int y, int w, int h, uint32_t palNum) {
  DDFillRectRGB(dst, x, y, w, h, PalNumToRGB(palNum));
}

void DDFillSurface(DDSURFACEDATA* dst, uint32_t palNum) {
  if (!dst) return;
  DDFillRect(dst, 0, 0, dst->width, dst->height, palNum);
}

// Mixes each colour channel toward rgb and keeps the alpha. Level 0 gives rgb exactly; level 128
// turns a channel of 200 toward 0 into 128 × 200 / 256 = 100.
uint32_t DDTintPixel(uint32_t pixel, uint32_t rgb, int level) {
  const uint32_t l = static_cast<uint32_t>(std::clamp(level, 0, 255));
  uint32_t out = pixel & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t p = (pixel >> shift) & 0xFF, c = (rgb >> shift) & 0xFF;
    out |= ((c * (256 - l) + l * p) / 256) << shift;
  }
  return out;
}

void DDTint(DDSURFACEDATA* dst, uint32_t rgb, int level) {
  dst = Redirect(dst);
  // Level 255 means no tint, but the mix divides by 256 and would still darken, 200 toward 0
  // becoming 199, so it is left out here.
  if (!dst || !dst->HasPicture() || level >= 255) return;
  for (int y = 0; y < dst->height; ++y) {
    uint32_t* row = dst->Row(y);
    for (int x = 0; x < dst->width; ++x) row[x] = DDTintPixel(row[x], rgb, level);
  }
}

void DDSetPixel(DDSURFACEDATA* dst, int x, int y, uint32_t palNum) {
  dst = Redirect(dst);
  if (!dst || !dst->HasPicture() || x < 0 || y < 0 || x >= dst->width || y >= dst->height) return;
  uint32_t c = PalNumToRGB(palNum);
  if (dst == &g_BackBuffer) c |= 0xFF000000u;
  dst->Row(y)[x] = c;
}

void DDSetDiffuse(uint32_t argb) { lpDTCon->diffuse = argb; }
void DDResetDiffuse() { lpDTCon->diffuse = 0xFFFFFFFF; }
void DDSetColorOp(int op) { lpDTCon->colourOp = op; }
void DDResetColorOp() { lpDTCon->colourOp = DDOP_MODULATE; }
void DDSetAlphaOp(int op) { lpDTCon->alphaOp = op; }
void DDResetAlphaOp() { lpDTCon->alphaOp = DDOP_SELECTARG1; }

void DDBeginBatch(int group) {
  if (g_batches.size() >= 100) {
    ++g_ignoredBatchBegins;
    return;
  }
  Batch b;
  b.group = group != 0;
  g_batches.push_back(std::move(b));
}

void DDEndBatch() {
  if (g_ignoredBatchBegins > 0) {
    --g_ignoredBatchBegins;
    return;
  }
  if (g_batches.empty()) return;
  // The batch is taken off the stack first, so that the top is now the enclosing batch that
  // receives its blits.
  Batch b = std::move(g_batches.back());
  g_batches.pop_back();
  std::stable_sort(b.blits.begin(), b.blits.end(),
                   [](const QueuedBlit& a, const QueuedBlit& c) { return a.key < c.key; });
  for (const QueuedBlit& q : b.blits) {
    if (!g_batches.empty()) {
      // A nested batch hands its blits, in order, to the enclosing one.
      g_batches.back().blits.push_back(QueuedBlit{BatchKey(g_batches.back(), q.src, q.rect.sx, q.rect.sy), q.dst,
                                                  q.src, q.rect, q.nTransmit, q.state});
    } else {
      // The transparent colour is read now, at drawing time, unlike the state stored with the
      // blit.
      DrawQuad(*q.dst, q.dst == &g_BackBuffer, *q.src, q.rect, q.nTransmit, q.state, lpDTCon->transmitARGB);
    }
  }
}

// Affects blits queued from now on; those already in the batch keep their keys.
void DDBatchGroupOff() {
  if (!g_batches.empty()) g_batches.back().group = false;
}
// Later blits may again join any earlier blit of their source, including one queued while grouping
// was off.
void DDBatchGroupOn() {
  if (!g_batches.empty()) g_batches.back().group = true;
}

// Call this before the first blit of src: a later blit that joins a group already queued takes
// that group's key and is not moved back.
void DDBatchLate(DDSURFACEDATA* src, int exactPos, int sx, int sy) {
  if (g_batches.empty()) return;
  g_batches.back().late.push_back(LateSource{src, exactPos != 0, sx, sy});
}

void DDBeginFill() { g_fillOpen = true; }

bool DDBatchOpen() { return !g_batches.empty() || g_ignoredBatchBegins > 0; }

// For code that writes pixels itself: gives the surface that drawing really reaches, or null when
// there is no picture to write to.
DDSURFACEDATA* DDDrawTarget(DDSURFACEDATA* sd) {
  sd = Redirect(sd);
  return sd && sd->HasPicture() ? sd : nullptr;
}

void DDEndFill() {
  g_fillOpen = false;
  std::vector<QueuedFill> fills;
  fills.swap(g_fills);
  // Grouped by destination, in the order destinations first appeared.
  std::vector<DDSURFACEDATA*> order;
  for (const QueuedFill& f : fills)
    if (std::find(order.begin(), order.end(), f.dst) == order.end()) order.push_back(f.dst);
  // Fills to A, B, A run as A, A, B. Those on one destination keep their order, so where they
  // overlap the last one still wins.
  for (DDSURFACEDATA* dst : order)
    for (const QueuedFill& f : fills)
      if (f.dst == dst) FillNow(f.dst, f.x, f.y, f.w, f.h, f.colour);
}

}  // namespace zentrel
