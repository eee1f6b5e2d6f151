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
  const double l = std::isfinite(b.left) ? std::floor(b.left) : 0, t = std::isfinite(b.top) ? std::floor(b.top) : 0;
  x = static_cast<long long>(l) + c.m_nBodyW / 2;
  y = static_cast<long long>(t) + c.m_nBodyH / 2;
}

cChara* FindNearestCharacter(long long px, long long py, const std::vector<cChara*>& list, SearchRange range,
                             const std::function<bool(const cChara&)>& passes) {
  // onScreen: -1 any, 0 off the screen only, 1 on the screen only.
  auto search = [&](int onScreen) {
    cChara* best = nullptr;
    long long bestDistance = LLONG_MAX;
    for (cChara* x : list) {
      if (!x->m_bActive || (onScreen >= 0 && (x->m_bOnScreen != 0) != (onScreen == 1)) || !passes(*x)) continue;
      long long cx = 0, cy = 0;
      HitCentre(*x, cx, cy);
      const long long d = std::llabs(cx - px) + std::llabs(cy - py);
      if (d < bestDistance) {
        bestDistance = d;
        best = x;
      }
    }
    return best;
  };
  switch (range) {
    case SearchRange::OnScreen: return search(1);
    case SearchRange::OnScreenFirst:
      if (cChara* c = search(1)) return c;
      return search(0);
    case SearchRange::All: return search(-1);
  }
  return nullptr;
}

}  // namespace zentrel
