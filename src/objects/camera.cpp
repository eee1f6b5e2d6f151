/*
 * Keeps a scroll position between two limits, moved either by a fixed auto-scroll speed or by
 * centring on an object. Init comes first, since SetLimits builds on its base and map end; new
 * limits reach the position at the next Clamp, Step or Follow.
 */
#include "objects/camera.h"

#include <algorithm>
#include <climits>

namespace zentrel {

namespace {
int CellEdge(int base, long long cells) {
  const long long v = base + 32LL * cells;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}
}  // namespace

void cCamera::Init(int view, int cells) {
  m_nView = view;
  m_nBase = kMarginBase;
  m_nMapEnd = CellEdge(m_nBase, cells);
  m_nMin = m_nBase;
  m_nMax = m_nMapEnd;
  m_dPos = m_nBase;
  m_bAtLimit = 0;
  m_dSpeed = 0;
  m_bAuto = 0;
}

void cCamera::SetLimits(bool firstOn, int first, bool lastOn, int last) {
  m_nMin = firstOn ? CellEdge(m_nBase, first) : m_nBase;
  if (lastOn) {
    // Widened before adding 1 so that INT_MAX cannot overflow; last = 19 gives 320 + 32 * 20 =
    // 960.
    m_nMax = CellEdge(m_nBase, static_cast<long long>(last) + 1);
    if (m_nMax < m_nMin) m_nMax = m_nMin;
  } else {
    m_nMax = m_nMapEnd;
  }
}

void cCamera::SetAuto(bool on, int value, int steps) {
  m_bAuto = on ? 1 : 0;
  m_dSpeed = on ? value * 0.1 / (steps < 1 ? 1 : steps) : 0.0;
}

void cCamera::Clamp() {
  // Written negated so that a NaN position also returns to the minimum.
  if (!(m_dPos > m_nMin)) {
    m_dPos = m_nMin;
    m_bAtLimit = 1;
    return;
  }
  if (m_dPos + m_nView < m_nMax) {
    m_bAtLimit = 0;
    return;
  }
  m_dPos = m_nMax - m_nView;
  if (m_dPos < m_nMin) m_dPos = m_nMin;
  m_bAtLimit = 1;
}

void cCamera::Step() {
  m_dPos += m_dSpeed;
  Clamp();
}

void cCamera::Follow(double objectPos, int objectSize) {
  if (m_bAuto) return;
  // With view 640 and size 32, an object at 1000 gives 1000 - 304 = 696.
  m_dPos = objectPos - (m_nView / 2 - objectSize / 2);
  if (m_nMin > m_dPos) m_dPos = m_nMin;
  else if (!(m_nMax > m_dPos + m_nView)) m_dPos = m_nMax - m_nView;
  // A stage narrower than the screen keeps the camera at its minimum.
  if (m_dPos < m_nMin) m_dPos = m_nMin;
}

}  // namespace zentrel
