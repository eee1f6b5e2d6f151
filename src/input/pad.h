// The player's input record and the functions that work on it alone: direction numbers,
// run-length rings, press/release histories, the two menu filters and copying.
//
// Direction bits: 1 left, 2 right, 4 up, 8 down. Direction number: 5 neutral, -1 for
// left, +1 for right, -3 for up, +3 for down (1 up-left ... 9 down-right, numbered row
// by row from the top left). Button bits: bit 0 .. bit 7 = buttons 1 .. 8.
#pragma once

#include <array>
#include <cstdint>

#include "platform/input_devices.h"

namespace zentrel {

enum : uint16_t { kDirLeft = 1, kDirRight = 2, kDirUp = 4, kDirDown = 8 };

constexpr int kPadRingSize = 32;
constexpr int kPadRingChannels = 2;  // 0 direction bits, 1 button bits
constexpr int kPadHistoryRuns = 32;
constexpr int kPadDirHistories = 10;
constexpr int kPadButtonHistories = 9;
constexpr int kPadButtons = 8;

// One entry of a run-length ring: a value and for how many frames it lasted.
struct PadRingEntry {
  uint16_t wValue = 0;
  int32_t nFrames = 0;
};

// One run of a press/release history: whether the pattern held and for how many frames.
struct PadRun {
  int32_t nState = 0;
  int32_t nFrames = 0;
};

// What was known of the open pad when it was opened.
struct PadCaps {
  int32_t nAxes = 0;
  int32_t nButtons = 0;
  int32_t nPOVs = 0;
};

class cPad {
 public:
  uint16_t m_wDir = 0;     // direction bits of this frame
  uint16_t m_wButton = 0;  // button bits of this frame
  uint16_t m_wPrev = 0;    // low 4 bits: last frame's direction bits (repeat filter)
  std::array<std::array<PadRingEntry, kPadRingSize>, kPadRingChannels> m_aRing{};
  std::array<int32_t, kPadRingChannels> m_anRingPos{};
  // Newest run first. Direction lists: 0 none, 1 left, 2 right, 3 up, 4 down, 5 up-left,
  // 6 down-left, 7 up-right, 8 down-right, 9 any. Button lists: 0 none, 1-8 buttons 1-8.
  std::array<std::array<PadRun, kPadHistoryRuns>, kPadDirHistories> m_aDirHistory{};
  std::array<std::array<PadRun, kPadHistoryRuns>, kPadButtonHistories> m_aButtonHistory{};
  int32_t m_nDirNum = 5;
  int32_t m_nRepeatLR = 0;
  int32_t m_nRepeatUD = 0;
  int32_t m_nRepeatDelay = 18;
  int32_t m_nRepeatInterval = 6;
  int32_t m_bButtonHeld = 0;
  std::array<uint16_t, kPadButtons> m_awXInputMask{kPadA, kPadB, kPadX, kPadY, kPadLeftShoulder,
                                                   kPadRightShoulder, kPadStart, kPadBack};
  int32_t m_bConnected = 0;      // a pad is open and answered the last read
  int32_t m_nDevice = -1;        // the backend's handle of the open pad (-1 none)
  PadCaps m_DevCaps{};
  ControllerState m_XInputState{};  // last controller state read
  int32_t m_bXInput = 0;         // the open pad is a controller (XInput-style)
  uint32_t m_dwProduct = 0;      // vendor id low 16 bits, product id high 16 bits
  int32_t m_nXInputIndex = 0;    // controller number in the order controllers were opened
};

// Direction number from direction bits: column 4 if left, else 6 if right, else 5;
// then -3 if up, else +3 if down.
int DirBitsToNum(uint16_t dirBits);

// Back to a freshly created record (no device, empty histories, repeat 18/6, default masks).
void PadReset(cPad& pad);
void PadSetRepeat(cPad& pad, int delay, int interval);
void PadSetDefaultMasks(cPad& pad);

void PadClearDir(cPad& pad);      // no directions, number 5
void PadClearButtons(cPad& pad);  // no buttons

void PadRingClear(cPad& pad);
void PadRingUpdate(cPad& pad);
// The value a channel had framesAgo frames ago (0 = this frame); a history shorter than
// that gives the oldest value reached.
uint16_t PadRingValue(const cPad& pad, int channel, int framesAgo);

void PadHistoryUpdate(cPad& pad);
// The frame's record is complete: rings and histories take it in.
void PadFinish(cPad& pad);

// Menu filters: directions act on their first frame, after the delay and then every
// interval; buttons in the mask (0 = all eight) report once per press.
void PadRepeatFilter(cPad& pad);
void PadPressFilter(cPad& pad, uint16_t buttonMask);
// Both, as a menu scene prepares player 1's record before its frame (mask: title 3, ...).
void PadMenuFilter(cPad& pad, uint16_t buttonMask);

void PadCopy(const cPad& from, cPad& to);

}  // namespace zentrel
