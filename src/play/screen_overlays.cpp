/*
 * Turns the overlay records held by cStagePlay into timed, placed and drawn windows, pictures and
 * a tint. For pictures and text windows StepOverlays has to run before the draw functions, because
 * it computes the size and screen position they read and sets the bPlaced flag they test.
 * Placement works in doubles against the camera, ends in whole dots through Trunc, and then passes
 * through Anchor, which can hold a first position across frames. Database pictures stay in
 * PictureCache until Release, while text bitmaps are kept by serial and pruned at the end of
 * DrawMessages.
 */
#include "play/screen_overlays.h"

#include <algorithm>
#include <cmath>

#include "data/database.h"
#include "objects/world.h"
#include "platform/fatal.h"
#include "play/sprite_sheets.h"
#include "play/stage_play.h"
#include "render/dd.h"
#include "render/font.h"
#include "render/surface_load.h"
#include "script/message_commands.h"
#include "stage/block_map.h"

namespace zentrel {

namespace {

// The stage's first block lies this many blocks right of and below the map's first dot.
constexpr int kMarginBlocks = cBlockMap::kMargin;
// Behaviour switch: an attached picture follows its character's centre every frame.
constexpr int kSwPictureFollows = 76;
// Frames of a message window's opening animation.
constexpr int kOpeningFrames = 10;

// Casting a non-finite or oversized double to int is undefined, so the former become 0 and the
// latter are held at ±1e9. The cast rounds toward zero: -0.5 gives 0, not -1.
int Trunc(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// The screen position of a box of w × h given by a screen or stage point: the message
// placements 7-10 (picture placements 3-6). False: the unit is neither blocks nor dots.
bool PointPlacement(int place, int unit, int X, int Y, int ox, int oy, int w, int h, double cx, double cy, int& x,
                    int& y) {
  const int L = kMarginBlocks;
  switch (place) {
    case 7:
      if (unit == 0) x = ox + X * 32, y = oy + Y * 32;
      else if (unit == 1) x = ox + X, y = oy + Y;
      else return false;
      return true;
    case 8:
      // Centres the box on the block: X = 3, ox = 0, w = 100 gives 96 - 50 + 16 = 62, so the box's
      // middle is at 112, the middle of block 3.
      if (unit == 0) x = X * 32 + ox - w / 2 + 16, y = Y * 32 + oy - h / 2 + 16;
      else if (unit == 1) x = ox + X - w / 2, y = oy + Y - h / 2;
      else return false;
      return true;
    case 9:
      // Stage points count from the stage's first block, so the margin is added before the camera
      // position is taken off.
      if (unit == 0) x = Trunc((X + L) * 32 + ox - cx), y = Trunc((Y + L) * 32 + oy - cy);
      else if (unit == 1) x = Trunc(ox + L * 32 + X - cx), y = Trunc(oy + L * 32 + Y - cy);
      else return false;
      return true;
    case 10:
      if (unit == 0) x = Trunc((X + L) * 32 + ox - w / 2 + 16 - cx), y = Trunc((Y + L) * 32 + oy - h / 2 + 16 - cy);
      else if (unit == 1) x = Trunc(L * 32 + ox + X - w / 2 - cx), y = Trunc(L * 32 + oy + Y - h / 2 - cy);
      else return false;
      return true;
    default: return false;
  }
}

// Screen placements keep their place on the stage unless fixed; the others keep their
// first screen place only when fixed.
void Anchor(bool screenPlacement, bool fixed, bool& anchored, int& ax, int& ay, double cx, double cy, int& x, int& y) {
  // A screen placement that is not fixed stores its stage position on the first call and derives
  // the screen position from it afterwards. With cx = 100 and x = 50 the anchor is 150; once cx is
  // 110, x becomes 40. The 0.5 is added on both ways so that truncation does not shift the box by
  // a dot.
  if (screenPlacement) {
    if (fixed) return;
    if (!anchored) {
      anchored = true;
      ax = Trunc(cx + 0.5 + x);
      ay = Trunc(cy + 0.5 + y);
      return;
    }
    x = Trunc(ax - (cx - 0.5));
    y = Trunc(ay - (cy - 0.5));
    return;
  }
  // A fixed stage or character placement reuses its first screen position, so later movement of
  // the camera or character no longer shows.
  if (!fixed) return;
  if (!anchored) {
    anchored = true;
    ax = x;
    ay = y;
    return;
  }
  x = ax;
  y = ay;
}

// Counts down a timed record: false when it has finished.
bool CountDown(int duration, bool stopsGame, bool stopped, int& remaining) {
  // Untimed records never expire. A timed one with remaining = 2 passes at 1 and 0 and ends at -1;
  // during a stopping wait only records that stop the game count down.
  if (duration != MessageRecord::kTimed) return true;
  if (stopsGame || !stopped) --remaining;
  return remaining >= 0;
}

// Places a message window; false when the character it is attached to is gone.
bool PlaceMessage(MessageRecord& m, const cObjectWorld& w) {
  const double cx = w.m_CamX.m_dPos, cy = w.m_CamY.m_dPos;
  int x = m.nScreenX, y = m.nScreenY;
  const int ww = m.nW, wh = m.nH;
  // Places 1 to 6 centre the window across the character; 1 and 4 put it above, 2 and 5 below, 3
  // and 6 over its middle.
  if (m.nPlace >= 1 && m.nPlace <= 6) {
    const cChara* o = w.FindByIdentity(m.nAttached);
    if (o == nullptr) return false;
    x = Trunc((o->m_dX - cx) + o->m_nWidth / 2 - ww / 2 + m.nOffsetX);
    if (m.nPlace == 1 || m.nPlace == 4) y = Trunc((o->m_dY - cy) - wh + m.nOffsetY);
    else if (m.nPlace == 2 || m.nPlace == 5) y = Trunc((o->m_dY - cy) + o->m_nHeight + 1 + m.nOffsetY);
    else y = Trunc((o->m_dY - cy) + o->m_nHeight / 2 - wh / 2 + m.nOffsetY);
  } else if (m.nPlace == 0) {
    x = m.nOffsetX - ww / 2 + 320;
    y = m.nOffsetY - wh / 2 + 240;
  } else {
    // The result can be ignored: for an unknown unit x and y keep the previous screen position
    // they were loaded with.
    PointPlacement(m.nPlace, m.nUnit, m.nX, m.nY, m.nOffsetX, m.nOffsetY, ww, wh, cx, cy, x, y);
  }
  const bool screenPlacement = m.nPlace == 0 || m.nPlace == 7 || m.nPlace == 8;
  Anchor(screenPlacement, m.bFixed, m.bAnchored, m.nAnchorX, m.nAnchorY, cx, cy, x, y);
  // Clamping follows Anchor, so the stored anchor stays unclamped and the window can return to it.
  // The right and bottom tests come after the left and top ones and win for a window too large to
  // fit: a width of 700 ends at x = -60.
  if (m.bKeepInside) {
    if (x < 0) x = 0;
    if (x + ww > 638) x = 640 - ww;
    if (y <= 19) y = 20;
    if (y + wh > 478) y = 480 - wh;
  }
  m.nScreenX = x;
  m.nScreenY = y;
  m.bPlaced = true;
  return true;
}

void PlacePicture(PictureRecord& q, const cObjectWorld& w, bool follows, const PictureCache& pictures) {
  const double cx = w.m_CamX.m_dPos, cy = w.m_CamY.m_dPos;
  // The size is taken anew at each step from the loaded picture, in percent: width 33 at scale 50
  // gives 17. Without a loaded picture the previous size stays.
  if (const DDSURFACEDATA* p = pictures.Get(q.nPicture)) {
    q.nW = static_cast<int>(std::lround(p->width * q.nScale / 100.0));
    q.nH = static_cast<int>(std::lround(p->height * q.nScale / 100.0));
  }
  int x = q.nScreenX, y = q.nScreenY;
  const int dw = q.nW, dh = q.nH;
  if ((q.nPlace == 1 || q.nPlace == 2) && q.bHasCentre) {
    // If the character is gone, the last known centre is kept and the picture stays there, whereas
    // an attached message is removed.
    if (follows) {
      if (const cChara* o = w.FindByIdentity(q.nAttached)) {
        q.dCentreX = o->m_dX + o->m_nWidth / 2;
        q.dCentreY = o->m_dY + o->m_nHeight / 2;
      }
    }
    x = Trunc(q.dCentreX - dw / 2 + q.nOffsetX - cx);
    y = Trunc(q.dCentreY - dh / 2 + q.nOffsetY - cy);
  } else if (q.nPlace >= 3 && q.nPlace <= 6) {
    // Adding 4 maps picture places 3-6 to the message places 7-10 that PointPlacement understands.
    PointPlacement(q.nPlace + 4, q.nUnit, q.nX, q.nY, q.nOffsetX, q.nOffsetY, dw, dh, cx, cy, x, y);
  } else {
    // The centre of the screen (also an attached picture whose character was not there).
    x = q.nOffsetX - dw / 2 + 320;
    y = q.nOffsetY - dh / 2 + 240;
  }
  const bool screenPlacement = q.nPlace == 0 || q.nPlace == 3 || q.nPlace == 4;
  Anchor(screenPlacement, q.bFixed, q.bAnchored, q.nAnchorX, q.nAnchorY, cx, cy, x, y);
  q.nScreenX = x;
  q.nScreenY = y;
  q.bPlaced = true;
}

}  // namespace

// --- pictures of the database -------------------------------------------------------------------

PictureCache::~PictureCache() { Release(); }

// A number already loaded returns at once and leaves file untouched. Otherwise file is empty for a
// number out of range or an entry without a file name.
bool PictureCache::Prepare(const cDatabase& db, int number, std::string& file) {
  if (pictures_.count(number)) return true;
  file.clear();
  if (number < 0 || static_cast<size_t>(number) >= db.m_lstPicture.size()) return false;
  file = db.m_lstPicture[static_cast<size_t>(number)].m_szFile;
  if (file.empty()) return false;
  auto s = std::make_unique<DDSURFACEDATA>();
  // The surface enters the map only after a successful load, so a failed number stays absent and a
  // later call tries again.
  if (DDCreateSurfaceFromFile(s.get(), file, 1, 32, 0, DTMEMORYTYPE_VIDEO_NORT, nullptr, 0, 0, 0, 0) != 0) return false;
  pictures_[number] = std::move(s);
  return true;
}

// The cache keeps ownership; the pointer is valid only until Release.
DDSURFACEDATA* PictureCache::Get(int number) const {
  auto it = pictures_.find(number);
  return it == pictures_.end() ? nullptr : it->second.get();
}

void PictureCache::Release() {
  for (auto& [n, s] : pictures_) DDReleaseSurface(s.get());
  pictures_.clear();
}

// --- text pictures --------------------------------------------------------------------------------

MessageSurfaces::~MessageSurfaces() { Release(); }

void MessageSurfaces::Prune(const cStagePlay& play) {
  const auto& list = play.Overlays().vMessage;
  // The loop header does not advance the iterator, because erase already returns the next entry.
  for (auto it = entries_.begin(); it != entries_.end();) {
    const int serial = it->first;
    const bool alive =
        std::any_of(list.begin(), list.end(), [serial](const MessageRecord& m) { return m.nSerial == serial; });
    if (alive) {
      ++it;
    } else {
      DDReleaseSurface(&it->second.surface);
      it = entries_.erase(it);
    }
  }
}

void MessageSurfaces::Release() {
  for (auto& [n, e] : entries_) DDReleaseSurface(&e.surface);
  entries_.clear();
}

// --- stepping --------------------------------------------------------------------------------------

void StepOverlays(cStagePlay& play, bool stopped, Font* font, const PictureCache& pictures) {
  if (!play.started()) return;
  ScreenOverlays& o = play.Overlays();
  const cObjectWorld& w = play.World();
  const bool follows = play.Env().Switch(kSwPictureFollows);
  // The predicate changes the records as it tests them. That works because std::erase_if applies
  // it once per element, giving each timer one countdown per call.
  std::erase_if(o.vPicture, [&](PictureRecord& q) {
    if (!CountDown(q.nDuration, q.bStopGame, stopped, q.nRemaining)) return true;
    PlacePicture(q, w, follows, pictures);
    return false;
  });
  const int frame = play.m_nFrameCount;
  std::erase_if(o.vMessage, [&](MessageRecord& m) {
    if (!CountDown(m.nDuration, m.bStopGame, stopped, m.nRemaining)) return true;
    // Other kinds, such as pick-up displays, need only the timer here; they are positioned when
    // drawn.
    if (m.nKind != MessageRecord::kText) return false;
    // The period test against 0 has to come before the modulo. A period of 30 refreshes at frames
    // 30, 60 and so on.
    if (m.bRefresh && m.bSubstitute && m.nRefreshPeriod != 0 && frame % m.nRefreshPeriod == 0) {
      std::string text = SubstituteVariables(m.szRawText, play.Env());
      // The version rises only when the text really differs, since a new version makes
      // DrawMessages rebuild the bitmap.
      if (text != m.szText) {
        m.szText = std::move(text);
        ++m.nTextVersion;
      }
    }
    // Measured after the refresh so that the size fits the current text. The extra 2 dots leave a
    // one-dot border, matching the text origin (1, 1) used for printing.
    int tw = 0, th = 0;
    if (font && font->ok()) font->Measure(m.szText, tw, th);
    m.nW = tw + 2;
    m.nH = th + 2;
    if (m.bOpening && m.dOpening < kOpeningFrames) m.dOpening += 1;
    return !PlaceMessage(m, w);
  });
}

// --- drawing ----------------------------------------------------------------------------------------

void DrawPictures(const cStagePlay& play, int pass, const PictureCache& pictures, DDSURFACEDATA* dst) {
  if (!play.started()) return;
  for (const PictureRecord& q : play.Overlays().vPicture) {
    // A record added since the last step has no position yet and waits for the next one.
    if (q.nPass != pass || !q.bPlaced) continue;
    DDSURFACEDATA* p = pictures.Get(q.nPicture);
    if (p == nullptr || !p->HasPicture()) continue;
    if (q.nScale != 100) DDBltStretch(dst, q.nScreenX, q.nScreenY, q.nW, q.nH, p, 0, 0, p->width, p->height, 1);
    else DDBlt(dst, q.nScreenX, q.nScreenY, p->width, p->height, p, 0, 0, 1);
  }
}

void DrawMessages(const cStagePlay& play, OverlayGraphics& g, const SheetSet& sheets, Font* font, DDSURFACEDATA* dst) {
  if (!play.started()) return;
  const cObjectWorld& w = play.World();
  // Floor comes first so that a negative camera position rounds down: -0.5 becomes -1, where Trunc
  // alone would give 0.
  const int cx = Trunc(std::floor(w.m_CamX.m_dPos)), cy = Trunc(std::floor(w.m_CamY.m_dPos));
  for (const MessageRecord& m : play.Overlays().vMessage) {
    if (m.nKind == MessageRecord::kPickUp) {
      const SheetRect s = SourceRect(sheets, GfxKind::Item, m.nGraphicSrc, m.nGraphic, 0, false, 0);
      // The item climbs one dot per counted frame, from 0 when nRemaining equals kPickUpFrames up
      // to kPickUpFrames when it reaches 0.
      const int rise = kPickUpFrames - std::max(0, m.nRemaining);
      if (s.sheet && s.sheet->HasPicture())
        DDBlt(dst, Trunc(m.dStageX) - cx, Trunc(m.dStageY) - cy - rise, 32, 32, s.sheet, s.x, s.y, 1);
      continue;
    }
    if (m.nKind != MessageRecord::kText || !m.bPlaced || m.szText.empty()) continue;
    if (font == nullptr || !font->ok()) continue;
    if (m.bOpening && m.dOpening < kOpeningFrames) {
      // The window opens from its centre; the text shows once it is open.
      if (m.bWindow) {
        // At dOpening = 3 a window 200 wide is drawn 60 wide, starting 100 - 30 = 70 dots right of
        // its final left edge.
        const double f = m.dOpening * 0.1;
        const int bw = static_cast<int>(m.nW * f), bh = static_cast<int>(m.nH * f);
        font->DrawWindow(dst, m.nScreenX + m.nW / 2 - bw / 2, m.nScreenY + m.nH / 2 - bh / 2, bw, bh);
      }
      continue;
    }
    MessageSurfaces::Entry& e = g.texts.For(m.nSerial);
    // The size is compared as well as the version, because the blit below copies nW × nH dots from
    // this surface.
    if (e.version != m.nTextVersion || e.surface.width != m.nW || e.surface.height != m.nH) {
      DDReleaseSurface(&e.surface);
      if (DDCreateSurface(&e.surface, m.nW, m.nH, 1, 0, DTMEMORYTYPE_SYSTEM, nullptr, 0) != 0) {
        FatalClose();  // no memory for a text picture: the program cannot go on
        return;
      }
      if (m.bWindow) font->PrintBox(&e.surface, 1, 1, 0, 0, m.szText);
      else font->Print(&e.surface, 1, 1, m.szText);
      e.version = m.nTextVersion;
    }
    DDBlt(dst, m.nScreenX, m.nScreenY, m.nW, m.nH, &e.surface, 0, 0, 1);
  }
  g.texts.Prune(play);
}

void DrawTint(cStagePlay& play, bool stopped, DDSURFACEDATA* dst) {
  if (!play.started()) return;
  uint32_t rgb = 0;
  // StepTint advances the tint as well as reading it, so a second call in one frame would run it
  // too fast. Level 255 means no tint and skips the pass.
  const int level = StepTint(play.Overlays().tint, stopped, rgb);
  if (level < 255) DDTint(dst, rgb, level);
}

}  // namespace zentrel
