/*
 * Turns a stage play's state into numbers and draws them as a bar across the top of the picture
 * and a time display below it. StatusOf collects the values, and DrawStatusBar takes them with the
 * positions LayoutStatusBar works out. An item's place in the list decides its meaning: 0 total
 * score, 1 stage score, 2 and 3 the hp and sp bars, 4 lives. Layout and drawing each compute label
 * widths by the same rule, so a change to one must be made in the other.
 */
#include "play/status_display.h"

#include <algorithm>
#include <string>

#include "data/sysdata.h"
#include "objects/world.h"
#include "play/stage_play.h"
#include "platform/cp932.h"
#include "render/dd.h"
#include "render/draw_aids.h"
#include "render/font.h"

namespace zentrel {
namespace {

constexpr int kBarWidth = 50;

// Characters of a CP932 label (a full-width character is one, like a single-width one).
int CharCount(const std::string& text) {
  int n = 0;
  // A lead byte with nothing after it counts as one character, so the index never steps past the
  // end.
  for (size_t i = 0; i < text.size(); ++n) i += IsSjisLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  return n;
}

}  // namespace

StatusValues StatusOf(const cStagePlay& play, long long totalScore, long long lives) {
  StatusValues v;
  v.totalScore = std::clamp<long long>(totalScore, 0, 999999);
  v.lives = lives;
  v.timeLimitOn = play.m_Counters.timeLimitOn;
  v.timeLeft = play.m_Counters.timeLeft;
  // Before the stage has started the world and hero are not touched; hp, sp and the stage score
  // keep their zeros.
  if (!play.started()) return v;
  v.stageScore = std::clamp<long long>(play.World().m_nStageScore, 0, 999999);
  if (const cHero* h = play.Hero()) {
    v.hp = h->m_nHp;
    v.maxHp = h->m_nMaxHp;
    v.sp = h->m_nSp;
    v.maxSp = h->m_nMaxSp;
  }
  return v;
}

std::vector<StatusSlot> LayoutStatusBar(const std::vector<cStatusItem>& items) {
  std::vector<StatusSlot> slots;
  const int count = std::min<int>(static_cast<int>(items.size()), 5);
  int sum = 0;
  for (int i = 0; i < count; ++i) {
    const cStatusItem& it = items[static_cast<size_t>(i)];
    if (!it.m_bShown) continue;
    // An icon takes 16 dots in place of the label. An hp bar with an icon is 16 + 50 = 66 wide; a
    // score with a two-character label and six digits is 32 + 96 = 128.
    int w = it.m_bIconShown ? 16 : 16 * CharCount(it.m_szLabel);
    w += (i == 2 || i == 3) ? kBarWidth : 16 * std::max(it.m_nDigits, 0);
    slots.push_back(StatusSlot{i, 0, w});
    sum += w;
  }
  if (slots.empty()) return slots;
  // The same gap goes before, between and after the items. Widths 128 and 66 leave 444, so the gap
  // is 148 and the items start at 148 and 424.
  const int free = (638 - sum) / (static_cast<int>(slots.size()) + 1);
  int x = free;
  for (StatusSlot& s : slots) {
    s.x = x;
    x += s.width + free;
  }
  return slots;
}

// Multiplying instead of dividing keeps the boundary exact: 25 of 100 is low, 26 is not.
bool StatusBarLow(int value, int maximum) { return maximum > 0 && value * 4 <= maximum; }

int StatusBarFill(int value, int maximum) {
  if (maximum <= 0) return 0;
  // The product is widened before the division, then held to 0-50: 30 of 40 gives 1500 / 40 = 37.
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(value) * kBarWidth / maximum, 0, kBarWidth));
}

void DrawStatusBar(DDSURFACEDATA* dst, const std::vector<cStatusItem>& items, const StatusValues& v,
                   const StatusArt& art) {
  const std::vector<StatusSlot> slots = LayoutStatusBar(items);
  if (slots.empty() || !dst) return;
  DDSURFACEDATA* pic = art.statusPicture && art.statusPicture->HasPicture() ? art.statusPicture : nullptr;
  if (pic) DDBlt(dst, 0, 0, 640, 20, pic, 0, 0, 1);
  for (const StatusSlot& s : slots) {
    const cStatusItem& it = items[static_cast<size_t>(s.item)];
    if (s.item == 2 || s.item == 3) {
      const bool hp = s.item == 2;
      const int value = hp ? v.hp : v.sp, maximum = hp ? v.maxHp : v.maxSp;
      int bx = s.x;
      if (it.m_bIconShown) {
        if (pic) DDBlt(dst, s.x, 3, 16, 16, pic, 16 * s.item, 32, 1);
        bx += 16;
      } else {
        if (art.font) art.font->Printf(dst, s.x, 3, "%s", it.m_szLabel.c_str());
        bx += 16 * CharCount(it.m_szLabel);
      }
      const int sx = hp ? 0 : 64;
      if (pic) {
        DDBlt(dst, bx, 3, kBarWidth, 16, pic, sx, 128, 1);
        const int fill = StatusBarFill(value, maximum);
        // The filling goes over the frame just drawn, cut off at its right end; the low filling
        // comes from a different row of the picture.
        if (fill > 0) DDBlt(dst, bx, 3, fill, 16, pic, sx, StatusBarLow(value, maximum) ? 160 : 144, 1);
      }
      if (it.m_bNumberShown && art.smallFont) art.smallFont->Printf(dst, bx, 6, "%d", value);
      continue;
    }
    const long long value = s.item == 0 ? v.totalScore : s.item == 1 ? v.stageScore : v.lives;
    // Lives at or above the limit value are drawn as a dash instead of a number.
    const bool unlimited = s.item == 4 && value >= StatusValues::kUnlimitedLives;
    if (!art.font) continue;
    if (it.m_bIconShown) {
      if (pic) DDBlt(dst, s.x, 3, 16, 16, pic, 16 * s.item, 32, 1);
      if (unlimited)
        art.font->Print(dst, s.x + 16, 3, "-");
      else
        art.font->Printf(dst, s.x + 16, 3, "%lld", value);
    } else if (unlimited) {
      art.font->Printf(dst, s.x, 3, "%s-", it.m_szLabel.c_str());
    } else {
      art.font->Printf(dst, s.x, 3, "%s%lld", it.m_szLabel.c_str(), value);
    }
  }
}

void DrawTimeDisplay(DDSURFACEDATA* dst, const StatusValues& v, const StatusArt& art) {
  if (!v.timeLimitOn || !dst || !art.systemPicture) return;
  DDDrawNumber(dst, 272, 24, 32, 32, art.systemPicture, 0, 160, 1, std::clamp(v.timeLeft, 0, 999), 3, 0);
}

}  // namespace zentrel
