/*
 * Scans a world's characters by side and by distance to a point. Both public searches feed one
 * template, NearestInRange, which turns the search range into one or two passes of Nearest. A
 * small accessor, `take`, hides whether the container holds plain or owning pointers and can also
 * reject an entry by returning null. The pointers handed out are borrowed: the world keeps
 * ownership.
 */
#include "objects/relations.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "objects/world.h"

namespace zentrel {

std::vector<cChara*> ForceList(const cObjectWorld& world, int force) {
  std::vector<cChara*> out;
  for (const auto& c : world.Charas())
    if (c->m_nSide == force) out.push_back(c.get());
  return out;
}

void HitCentre(const cChara& c, long long& x, long long& y) {
  const Box b = c.BodyBox();
  // Floor rounds down for negative positions too, and a coordinate that is not finite counts as 0.
  // The half size drops its fraction: left 10.7 and width 15 give 10 + 7 = 17.
  const double l = std::isfinite(b.left) ? std::floor(b.left) : 0, t = std::isfinite(b.top) ? std::floor(b.top) : 0;
  x = static_cast<long long>(l) + c.m_nBodyW / 2;
  y = static_cast<long long>(t) + c.m_nBodyH / 2;
}

namespace {

// The nearest of `charas` (characters, or owning pointers to them) that are active, pass
// and lie where `onScreen` says (-1 anywhere, 0 off the screen, 1 on it).
template <class Charas, class Take>
cChara* Nearest(long long px, long long py, const Charas& charas, Take take, int onScreen,
                const std::function<bool(const cChara&)>& passes) {
  cChara* best = nullptr;
  long long bestDistance = LLONG_MAX;
  for (const auto& e : charas) {
    cChara* x = take(e);
    // The caller's test runs last, so it sees only active characters on the wanted side of the
    // screen edge.
    if (x == nullptr || !x->m_bActive || (onScreen >= 0 && (x->m_bOnScreen != 0) != (onScreen == 1)) || !passes(*x))
      continue;
    long long cx = 0, cy = 0;
    HitCentre(*x, cx, cy);
    const long long d = std::llabs(cx - px) + std::llabs(cy - py);
    // Strictly less, so on a tie the earlier character stays.
    if (d < bestDistance) {
      bestDistance = d;
      best = x;
    }
  }
  return best;
}

template <class Charas, class Take>
cChara* NearestInRange(long long px, long long py, const Charas& charas, Take take, SearchRange range,
                       const std::function<bool(const cChara&)>& passes) {
  switch (range) {
    case SearchRange::OnScreen: return Nearest(px, py, charas, take, 1, passes);
    case SearchRange::OnScreenFirst:
      if (cChara* c = Nearest(px, py, charas, take, 1, passes)) return c;
      // The on-screen characters have all failed by now, so this pass looks only at the others.
      return Nearest(px, py, charas, take, 0, passes);
    case SearchRange::All: return Nearest(px, py, charas, take, -1, passes);
  }
  return nullptr;
}

}  // namespace

cChara* FindNearestCharacter(long long px, long long py, const std::vector<cChara*>& list, SearchRange range,
                             const std::function<bool(const cChara&)>& passes) {
  return NearestInRange(px, py, list, [](cChara* c) { return c; }, range, passes);
}

cChara* FindNearestInForce(long long px, long long py, const cObjectWorld& world, int force, SearchRange range,
                           const std::function<bool(const cChara&)>& passes) {
  // Characters of other sides become null here, and Nearest skips them before measuring.
  return NearestInRange(
      px, py, world.Charas(),
      [force](const std::unique_ptr<cChara>& c) { return c->m_nSide == force ? c.get() : nullptr; }, range, passes);
}

}  // namespace zentrel
