/*
 * Keeps run-length records of one cPad's directions and buttons and thins its input for menus.
 * PadFinish feeds m_wDir and m_wButton to the rings and histories; each call adds one frame to the
 * runs, so it belongs once in a frame. The menu filters clear bits in those same two fields, so
 * their order relative to PadFinish decides whether the histories see held or filtered input.
 */
#include "input/pad.h"

#include <climits>

#include "platform/fatal.h"

namespace zentrel {

namespace {

// Adds one frame to a run, stopping at the largest count instead of wrapping.
void AddFrame(int32_t& frames) {
  if (frames < INT32_MAX) ++frames;
}

void FeedHistory(std::array<PadRun, kPadHistoryRuns>& runs, bool holds) {
  const int32_t state = holds ? 1 : 0;
  if (runs[0].nState != state) {
    // Copies from the oldest end down, so each run is read before it is overwritten; the oldest
    // drops out.
    for (int i = kPadHistoryRuns - 1; i > 0; --i) runs[static_cast<size_t>(i)] = runs[static_cast<size_t>(i - 1)];
    runs[0] = PadRun{state, 1};
  } else {
    AddFrame(runs[0].nFrames);
  }
}

// One axis of the repeat filter: bits of that axis survive on the frame they change,
// after delay frames and then every interval frames.
void RepeatAxis(cPad& pad, uint16_t axisBits, uint16_t prevBits, int32_t& counter) {
  const uint16_t now = pad.m_wDir & axisBits;
  // A release or a switch from left to right is also a change and restarts the count.
  if (now != (prevBits & axisBits)) {
    counter = 0;
    return;
  }
  if (counter < INT32_MAX) ++counter;
  // With delay 18 and interval 6 the bits pass at counts 18, 24, 30. The count itself must divide
  // by the interval, so a delay of 20 would first repeat at 24. Testing the interval before the
  // modulo avoids dividing by zero; an interval of 0 means no repeats.
  const bool repeats = counter >= pad.m_nRepeatDelay && pad.m_nRepeatInterval > 0 &&
                       counter % pad.m_nRepeatInterval == 0;
  if (!repeats) pad.m_wDir = static_cast<uint16_t>(pad.m_wDir & ~axisBits);
}

}  // namespace

int DirBitsToNum(uint16_t dirBits) {
  // Left wins over right and up over down when both are set. Up with right gives 6 - 3 = 3.
  int num = (dirBits & kDirLeft) ? 4 : (dirBits & kDirRight) ? 6 : 5;
  if (dirBits & kDirUp)
    num -= 3;
  else if (dirBits & kDirDown)
    num += 3;
  return num;
}

void PadReset(cPad& pad) { pad = cPad{}; }

void PadSetRepeat(cPad& pad, int delay, int interval) {
  pad.m_nRepeatDelay = delay;
  pad.m_nRepeatInterval = interval;
}

void PadSetDefaultMasks(cPad& pad) { pad.m_awXInputMask = cPad{}.m_awXInputMask; }

void PadClearDir(cPad& pad) {
  pad.m_wDir = 0;
  pad.m_nDirNum = 5;
}

void PadClearButtons(cPad& pad) { pad.m_wButton = 0; }

void PadRingClear(cPad& pad) {
  pad.m_aRing = {};
  pad.m_anRingPos = {};
}

void PadRingUpdate(cPad& pad) {
  const uint16_t values[kPadRingChannels] = {pad.m_wDir, pad.m_wButton};
  for (int ch = 0; ch < kPadRingChannels; ++ch) {
    auto& ring = pad.m_aRing[static_cast<size_t>(ch)];
    int32_t& pos = pad.m_anRingPos[static_cast<size_t>(ch)];
    // Brings any stored position into 0 to 31, negative ones included: -1 becomes 31.
    pos = ((pos % kPadRingSize) + kPadRingSize) % kPadRingSize;
    PadRingEntry& newest = ring[static_cast<size_t>(pos)];
    if (newest.wValue == values[ch]) {
      AddFrame(newest.nFrames);
    } else {
      pos = (pos + 1) % kPadRingSize;
      ring[static_cast<size_t>(pos)] = PadRingEntry{values[ch], 1};
    }
  }
}

uint16_t PadRingValue(const cPad& pad, int channel, int framesAgo) {
  const auto& ring = At(pad.m_aRing, channel);
  // The index comes from the reference At returned, so the ring and its position belong to the
  // same channel.
  int pos = ((pad.m_anRingPos[static_cast<size_t>(&ring - pad.m_aRing.data())] % kPadRingSize) + kPadRingSize) %
            kPadRingSize;
  // This frame counts as one. If the newest run lasted 3 frames, framesAgo 2 needs 3 and stays in
  // it, while 3 needs 4 and moves to the run before. The 64-bit type keeps the addition from
  // overflowing.
  int64_t remaining = static_cast<int64_t>(framesAgo) + 1;
  // At most 31 steps back: the 32nd would wrap round onto the newest entry again, so a
  // question about a time older than the ring stops at its oldest entry.
  for (int i = 0; i < kPadRingSize - 1; ++i) {
    const PadRingEntry& e = ring[static_cast<size_t>(pos)];
    if (e.nFrames >= remaining) break;
    remaining -= e.nFrames;
    pos = (pos + kPadRingSize - 1) % kPadRingSize;
  }
  return ring[static_cast<size_t>(pos)].wValue;
}

void PadHistoryUpdate(cPad& pad) {
  static constexpr uint16_t kDirPatterns[kPadDirHistories - 1] = {
      0, kDirLeft, kDirRight, kDirUp, kDirDown,
      kDirUp | kDirLeft, kDirDown | kDirLeft, kDirUp | kDirRight, kDirDown | kDirRight};
  // The match is exact, so up-left feeds its own list and counts as not held in the lists for left
  // and up.
  for (int i = 0; i < kPadDirHistories - 1; ++i)
    FeedHistory(pad.m_aDirHistory[static_cast<size_t>(i)], pad.m_wDir == kDirPatterns[i]);
  FeedHistory(pad.m_aDirHistory[kPadDirHistories - 1], (pad.m_wDir & 15) != 0);

  FeedHistory(pad.m_aButtonHistory[0], pad.m_wButton == 0);
  for (int k = 0; k < kPadButtons; ++k)
    FeedHistory(pad.m_aButtonHistory[static_cast<size_t>(k + 1)], (pad.m_wButton >> k) & 1);
}

void PadFinish(cPad& pad) {
  PadRingUpdate(pad);
  PadHistoryUpdate(pad);
}

void PadRepeatFilter(cPad& pad) {
  const uint16_t prev = pad.m_wPrev;
  // Saved first, because RepeatAxis clears bits in m_wDir.
  const uint16_t raw = pad.m_wDir & 15;
  RepeatAxis(pad, kDirLeft | kDirRight, prev, pad.m_nRepeatLR);
  RepeatAxis(pad, kDirUp | kDirDown, prev, pad.m_nRepeatUD);
  // The comparison next frame is against what was held, not what was let through.
  pad.m_wPrev = static_cast<uint16_t>((prev & ~15) | raw);
}

void PadPressFilter(cPad& pad, uint16_t buttonMask) {
  const uint16_t mask = buttonMask == 0 ? 0xFF : buttonMask;
  const uint16_t down = pad.m_wButton;
  for (int k = 0; k < kPadButtons; ++k) {
    const uint16_t bit = static_cast<uint16_t>(1u << k);
    if (!(mask & bit)) continue;
    // The first masked button found down sets the flag and returns with m_wButton intact. Until
    // every masked button is up, later frames lose all masked bits: with mask 3 and button 1 held,
    // pressing button 2 reports nothing.
    if (pad.m_bButtonHeld && (down & bit)) {
      pad.m_wButton = static_cast<uint16_t>(pad.m_wButton & ~bit);
    } else if ((down & bit) && !pad.m_bButtonHeld) {
      pad.m_bButtonHeld = 1;
      return;
    }
  }
  if (down & mask)
    pad.m_wButton = static_cast<uint16_t>(pad.m_wButton & ~mask);
  else
    pad.m_bButtonHeld = 0;
}

void PadMenuFilter(cPad& pad, uint16_t buttonMask) {
  // Once per frame only: a second call would advance the repeat counters again and take the
  // filtered bits for the held ones.
  PadRepeatFilter(pad);
  PadPressFilter(pad, buttonMask);
}

void PadCopy(const cPad& from, cPad& to) { to = from; }

}  // namespace zentrel
