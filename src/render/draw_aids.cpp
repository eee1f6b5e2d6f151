/*
 * Builds frames, framed pictures and decimal numbers out of plain fills and blits and keeps no
 * state between calls; DDBltFramed puts its frame outside the picture by handing DDFrameRect a
 * rectangle grown by t on every side.
 */
#include "render/draw_aids.h"

#include "render/dd.h"

namespace zentrel {

void DDFrameRect(DDSURFACEDATA* dst, int x, int y, int w, int h, int t, uint32_t palNum) {
  if (t <= 0) return;
  DDBeginFill();
  DDFillRect(dst, x, y, w, t, palNum);
  DDFillRect(dst, x, y + h - t, w, t, palNum);
  DDFillRect(dst, x, y, t, h, palNum);
  DDFillRect(dst, x + w - t, y, t, h, palNum);
  DDEndFill();
}

void DDBltFramed(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int t, uint32_t palNum) {
  DDBlt(dst, x, y, w, h, src, 0, 0, 0);
  DDFrameRect(dst, x - t, y - t, w + 2 * t, h + 2 * t, t, palNum);
}

void DDDrawNumber(DDSURFACEDATA* dst, int x, int y, int cw, int ch, DDSURFACEDATA* digitSheet, int sx, int sy,
                  int nTransmit, long long value, int minDigits, int centre) {
  if (!dst || !digitSheet || value < 0) return;
  int digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<int>(value % 10);
    value /= 10;
  } while (value > 0 && count < 20);
  if (count > 10) return;
  // With minDigits 4, cw 8 and value 42, count is 2, so x moves 16 to the right, or 8 with centre.
  if (count < minDigits) x += centre ? (minDigits - count) * cw / 2 : (minDigits - count) * cw;
  for (int i = count - 1; i >= 0; --i) {
    DDBlt(dst, x, y, cw, ch, digitSheet, sx + cw * digits[i], sy, nTransmit);
    x += cw;
  }
}

}  // namespace zentrel
