#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "input/pad.h"

namespace zentrel {
namespace {

TEST(DirBitsToNum, EveryCombinationOfTheFourBits) {
  // Left wins over right and up over down; the grid is numbered from the top left.
  struct Case {
    uint16_t bits;
    int num;
  } cases[] = {
      {0, 5},
      {kDirLeft, 4},
      {kDirRight, 6},
      {kDirUp, 2},
      {kDirDown, 8},
      {kDirUp | kDirLeft, 1},
      {kDirUp | kDirRight, 3},
      {kDirDown | kDirLeft, 7},
      {kDirDown | kDirRight, 9},
      {kDirLeft | kDirRight, 4},
      {kDirUp | kDirDown, 2},
      {kDirLeft | kDirRight | kDirUp | kDirDown, 1},
      {kDirRight | kDirUp | kDirDown, 3},
      {static_cast<uint16_t>(0xFFF0), 5},  // bits above the four directions mean nothing
  };
  for (const Case& c : cases) EXPECT_EQ(DirBitsToNum(c.bits), c.num) << "bits " << c.bits;
}

// Feeds one value per frame into both channels (direction = value, buttons = value + 0x100).
void Feed(cPad& pad, const std::vector<uint16_t>& frames) {
  for (uint16_t v : frames) {
    pad.m_wDir = v;
    pad.m_wButton = static_cast<uint16_t>(v + 0x100);
    PadRingUpdate(pad);
  }
}

TEST(PadRing, RunLengthEntriesAndLookBack) {
  cPad pad;
  PadRingClear(pad);
  // 3 x left, 2 x none, 4 x up (newest last).
  Feed(pad, {1, 1, 1, 0, 0, 4, 4, 4, 4});
  EXPECT_EQ(pad.m_anRingPos[0], 3);  // entry 0 stays the cleared {0, 0}
  EXPECT_EQ(pad.m_aRing[0][3].wValue, 4);
  EXPECT_EQ(pad.m_aRing[0][3].nFrames, 4);

  const uint16_t expected[] = {4, 4, 4, 4, 0, 0, 1, 1, 1};  // 0 .. 8 frames ago
  for (int ago = 0; ago < 9; ++ago) {
    EXPECT_EQ(PadRingValue(pad, 0, ago), expected[ago]) << "frames ago " << ago;
    EXPECT_EQ(PadRingValue(pad, 1, ago), expected[ago] + 0x100) << "frames ago " << ago;
  }
  // Older than everything seen: the walk ends on the oldest (cleared) entry, never wrapping
  // round onto the newest.
  EXPECT_EQ(PadRingValue(pad, 0, 9), 0);
  EXPECT_EQ(PadRingValue(pad, 0, 100000), 0);
}

TEST(PadRing, ShortHistoryStopsAfter32Steps) {
  cPad pad;
  // 40 alternating single frames: the ring holds only the newest 32 runs.
  std::vector<uint16_t> frames;
  for (int i = 0; i < 40; ++i) frames.push_back(static_cast<uint16_t>(i % 2 ? 2 : 1));
  Feed(pad, frames);
  EXPECT_EQ(PadRingValue(pad, 0, 0), 2);
  EXPECT_EQ(PadRingValue(pad, 0, 1), 1);
  // The oldest kept run is frame 8 (value 1); anything older answers with it.
  EXPECT_EQ(PadRingValue(pad, 0, 31), 1);
  EXPECT_EQ(PadRingValue(pad, 0, 32), 1);
  EXPECT_EQ(PadRingValue(pad, 0, 1000), 1);
}

TEST(PadRing, LongHoldSaturatesInsteadOfWrapping) {
  cPad pad;
  pad.m_wDir = 8;
  PadRingUpdate(pad);
  pad.m_aRing[0][static_cast<size_t>(pad.m_anRingPos[0])].nFrames = INT32_MAX;
  PadRingUpdate(pad);
  EXPECT_EQ(pad.m_aRing[0][static_cast<size_t>(pad.m_anRingPos[0])].nFrames, INT32_MAX);
  EXPECT_EQ(PadRingValue(pad, 0, INT32_MAX - 1), 8);
  EXPECT_EQ(PadRingValue(pad, 0, INT32_MAX), 0);  // one frame more reaches the entry before
}

TEST(PadHistory, DirectionsByEqualityButtonsByBit) {
  cPad pad;
  // 2 frames up-left with button 1, then 3 frames up with buttons 1 and 2.
  for (int i = 0; i < 2; ++i) {
    pad.m_wDir = kDirUp | kDirLeft;
    pad.m_wButton = 1;
    PadHistoryUpdate(pad);
  }
  for (int i = 0; i < 3; ++i) {
    pad.m_wDir = kDirUp;
    pad.m_wButton = 3;
    PadHistoryUpdate(pad);
  }
  auto run = [](const std::array<PadRun, kPadHistoryRuns>& l, int i) { return l[static_cast<size_t>(i)]; };
  // "up alone" (list 3): pressed 3 frames now, released 2 before (up-left is not "up").
  EXPECT_EQ(run(pad.m_aDirHistory[3], 0).nState, 1);
  EXPECT_EQ(run(pad.m_aDirHistory[3], 0).nFrames, 3);
  EXPECT_EQ(run(pad.m_aDirHistory[3], 1).nState, 0);
  EXPECT_EQ(run(pad.m_aDirHistory[3], 1).nFrames, 2);
  // "up-left" (list 5): released 3, pressed 2.
  EXPECT_EQ(run(pad.m_aDirHistory[5], 0).nState, 0);
  EXPECT_EQ(run(pad.m_aDirHistory[5], 0).nFrames, 3);
  EXPECT_EQ(run(pad.m_aDirHistory[5], 1).nState, 1);
  EXPECT_EQ(run(pad.m_aDirHistory[5], 1).nFrames, 2);
  // "any direction" (list 9) and "no direction" (list 0).
  EXPECT_EQ(run(pad.m_aDirHistory[9], 0).nState, 1);
  EXPECT_EQ(run(pad.m_aDirHistory[9], 0).nFrames, 5);
  EXPECT_EQ(run(pad.m_aDirHistory[0], 0).nState, 0);
  EXPECT_EQ(run(pad.m_aDirHistory[0], 0).nFrames, 5);
  // Button 1 is held through both phases (bit test), button 2 only the last 3 frames.
  EXPECT_EQ(run(pad.m_aButtonHistory[1], 0).nState, 1);
  EXPECT_EQ(run(pad.m_aButtonHistory[1], 0).nFrames, 5);
  EXPECT_EQ(run(pad.m_aButtonHistory[2], 0).nFrames, 3);
  EXPECT_EQ(run(pad.m_aButtonHistory[2], 1).nState, 0);
  EXPECT_EQ(run(pad.m_aButtonHistory[0], 0).nState, 0);  // "no button"
}

TEST(PadHistory, KeepsTheNewest32Runs) {
  cPad pad;
  for (int i = 0; i < 40; ++i) {
    pad.m_wButton = static_cast<uint16_t>(i % 2);
    PadHistoryUpdate(pad);
  }
  // Runs alternate; the newest (frame 39, pressed) first; 32 runs kept, each one frame.
  const auto& l = pad.m_aButtonHistory[1];
  for (int i = 0; i < kPadHistoryRuns; ++i) {
    EXPECT_EQ(l[static_cast<size_t>(i)].nState, i % 2 == 0 ? 1 : 0) << i;
    EXPECT_EQ(l[static_cast<size_t>(i)].nFrames, 1) << i;
  }
}

TEST(PadRepeatFilter, HeldDirectionActsOnFrames0_18_24_30) {
  cPad pad;  // delay 18, interval 6
  std::vector<int> acted;
  for (int frame = 0; frame < 31; ++frame) {
    pad.m_wDir = kDirRight;
    PadRepeatFilter(pad);
    if (pad.m_wDir & kDirRight) acted.push_back(frame);
  }
  EXPECT_EQ(acted, (std::vector<int>{0, 18, 24, 30}));
}

TEST(PadRepeatFilter, AxesRepeatIndependentlyAndRestartOnChange) {
  cPad pad;
  std::vector<int> right, down;
  // Right held throughout; down joins at frame 5. Right then switches to left at 20.
  for (int frame = 0; frame < 40; ++frame) {
    uint16_t dir = frame < 20 ? kDirRight : kDirLeft;
    if (frame >= 5) dir |= kDirDown;
    pad.m_wDir = dir;
    PadRepeatFilter(pad);
    if (pad.m_wDir & (kDirRight | kDirLeft)) right.push_back(frame);
    if (pad.m_wDir & kDirDown) down.push_back(frame);
  }
  EXPECT_EQ(right, (std::vector<int>{0, 18, 20, 38}));
  EXPECT_EQ(down, (std::vector<int>{5, 23, 29, 35}));
}

TEST(PadPressFilter, OnePressPerHold) {
  cPad pad;
  struct Step {
    uint16_t down;
    uint16_t reported;
  } steps[] = {
      {1, 1},  // button 1 pressed: reported
      {1, 0},  // still held: nothing
      {3, 0},  // button 2 joins while 1 is held: nothing
      {2, 0},  // 1 released, 2 still held: nothing
      {0, 0},  // all released
      {2, 2},  // a new press reports
      {0, 0},
      {3, 3},  // two new presses in the same frame: 1 counts, 2 is left in the frame
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    pad.m_wButton = steps[i].down;
    PadPressFilter(pad, 0);
    EXPECT_EQ(pad.m_wButton, steps[i].reported) << "step " << i;
  }
}

TEST(PadPressFilter, ButtonsOutsideTheMaskPassUntouched) {
  cPad pad;
  for (int i = 0; i < 3; ++i) {
    pad.m_wButton = 1 | 4;  // button 1 in the mask, button 3 not
    PadPressFilter(pad, 3);
    EXPECT_EQ(pad.m_wButton & 4, 4) << i;
    EXPECT_EQ(pad.m_wButton & 1, i == 0 ? 1 : 0) << i;
  }
}

TEST(PadMenuFilter, HeldDirectionAndButtonInAMenu) {
  cPad pad;
  std::vector<int> dirFrames, decideFrames;
  for (int frame = 0; frame < 25; ++frame) {
    pad.m_wDir = kDirDown;
    pad.m_wButton = 0x01 | 0x04;  // decide held; button 3 is outside the title's mask 3
    PadMenuFilter(pad, 3);
    if (pad.m_wDir) dirFrames.push_back(frame);
    if (pad.m_wButton & 1) decideFrames.push_back(frame);
    EXPECT_EQ(pad.m_wButton & 4, 4);
  }
  EXPECT_EQ(dirFrames, (std::vector<int>{0, 18, 24}));
  EXPECT_EQ(decideFrames, (std::vector<int>{0}));
}

TEST(Pad, CopyClearAndDefaults) {
  cPad pad;
  EXPECT_EQ(pad.m_nRepeatDelay, 18);
  EXPECT_EQ(pad.m_nRepeatInterval, 6);
  EXPECT_EQ(pad.m_awXInputMask, (std::array<uint16_t, 8>{0x1000, 0x2000, 0x4000, 0x8000, 0x0100, 0x0200, 0x0010, 0x0020}));
  pad.m_wDir = kDirDown | kDirLeft;
  pad.m_nDirNum = 7;
  pad.m_wButton = 0x81;
  PadFinish(pad);
  PadFinish(pad);

  cPad copy;
  PadCopy(pad, copy);
  EXPECT_EQ(copy.m_wDir, pad.m_wDir);
  EXPECT_EQ(copy.m_aDirHistory[6][0].nFrames, 2);
  EXPECT_EQ(PadRingValue(copy, 1, 1), 0x81);

  PadClearDir(pad);
  PadClearButtons(pad);
  EXPECT_EQ(pad.m_wDir, 0);
  EXPECT_EQ(pad.m_nDirNum, 5);
  EXPECT_EQ(pad.m_wButton, 0);
  EXPECT_EQ(copy.m_wButton, 0x81);  // the copy is independent

  PadSetRepeat(pad, 10, 3);
  pad.m_awXInputMask[0] = 0;
  PadSetDefaultMasks(pad);
  EXPECT_EQ(pad.m_awXInputMask[0], 0x1000);
  EXPECT_EQ(pad.m_nRepeatDelay, 10);
  PadReset(pad);
  EXPECT_EQ(pad.m_nRepeatDelay, 18);
  EXPECT_EQ(pad.m_aDirHistory[6][0].nFrames, 0);
}

}  // namespace
}  // namespace zentrel
