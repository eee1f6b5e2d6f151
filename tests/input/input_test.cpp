#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "input/input.h"
#include "input/input_script.h"
#include "input/virtual_keys.h"
#include "platform/log.h"
#include "platform/null/null_input.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

// Key codes of the null keyboard (USB HID usages).
constexpr int kKeyZ = 29, kKeyX = 27, kKeyF = 9, kKeySpace = 44;
constexpr int kKeyRight = 79, kKeyLeft = 80, kKeyDown = 81, kKeyUp = 82;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InputInit(&devices_));
    KeyConfigDefault(keys_);
    PadReset(pads_[0]);
  }
  void TearDown() override { InputShutdown(); }
  // One frame as the scene manager runs it.
  cPad& Frame(bool scanAllowed = true) {
    InputUpdate(pads_, scanAllowed, 60, keys_);
    return pads_[0];
  }

  NullInputDevices devices_;
  KEYCONFIG keys_;
  std::array<cPad, 1> pads_{};
};

TEST_F(InputTest, FixedKeyboardKeys) {
  struct Case {
    std::vector<int> keys;
    uint16_t dir;
    int num;
    uint16_t buttons;
  } cases[] = {
      {{}, 0, 5, 0},
      {{kKeyLeft}, kDirLeft, 4, 0},
      {{kKeyLeft, kKeyRight}, kDirLeft | kDirRight, 5, 0},  // both: bits kept, number neutral
      {{kKeyUp, kKeyDown}, kDirUp | kDirDown, 5, 0},
      {{kKeyUp, kKeyLeft}, kDirUp | kDirLeft, 1, 0},
      {{kKeyDown, kKeyRight}, kDirDown | kDirRight, 9, 0},
      {{kKeyZ}, 0, 5, 0x01},
      {{kKeyX, kKeyF}, 0, 5, 0x82},
      {{kKeySpace}, 0, 5, 0},  // not one of the fixed keys
  };
  for (const Case& c : cases) {
    devices_.ReleaseAllKeys();
    for (int k : c.keys) devices_.SetKey(k, true);
    const cPad& p = Frame();
    EXPECT_EQ(p.m_wDir, c.dir);
    EXPECT_EQ(p.m_nDirNum, c.num);
    EXPECT_EQ(p.m_wButton, c.buttons);
  }
}

TEST_F(InputTest, ControllerDeadZoneDpadAndButtons) {
  const int id = devices_.AttachPad(PadKind::kController, 0x028E045E, "test controller");
  Frame();
  ASSERT_TRUE(pads_[0].m_bConnected);
  EXPECT_TRUE(pads_[0].m_bXInput);
  EXPECT_EQ(pads_[0].m_dwProduct, 0x028E045Eu);
  EXPECT_EQ(pads_[0].m_nXInputIndex, 0);

  struct Case {
    ControllerState st;
    uint16_t dir;
    int num;
    uint16_t buttons;
  } cases[] = {
      {{}, 0, 5, 0},
      {{.sThumbLX = -6553}, 0, 5, 0},                       // 0.2 of full scale: centred
      {{.sThumbLX = -9830}, kDirLeft, 4, 0},                 // 0.3: a direction
      {{.sThumbLX = 7864, .sThumbLY = -7864}, 0, 5, 0},      // just inside on both axes
      {{.sThumbLX = 7865}, kDirRight, 6, 0},
      {{.sThumbLX = 9830, .sThumbLY = 100}, kDirRight | kDirUp, 3, 0},  // outside: Y counts too
      {{.sThumbLY = 32767}, kDirUp, 2, 0},                   // stick Y positive is up
      {{.sThumbRX = -32768}, 0, 5, 0},                       // the right stick gives nothing
      {{.wButtons = kPadDpadLeft | kPadDpadRight}, kDirLeft, 4, 0},
      {{.wButtons = kPadDpadDown, .sThumbLY = 20000}, kDirUp, 2, 0},  // up is tested first
      {{.wButtons = kPadA | kPadY | kPadBack}, 0, 5, 0x01 | 0x08 | 0x80},
      {{.wButtons = kPadLeftShoulder | kPadRightShoulder | kPadStart}, 0, 5, 0x10 | 0x20 | 0x40},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    devices_.SetController(id, cases[i].st);
    const cPad& p = Frame();
    EXPECT_EQ(p.m_wDir, cases[i].dir) << "case " << i;
    EXPECT_EQ(p.m_nDirNum, cases[i].num) << "case " << i;
    EXPECT_EQ(p.m_wButton, cases[i].buttons) << "case " << i;
  }
}

TEST_F(InputTest, JoystickOnlyEndStopsCount) {
  const int id = devices_.AttachPad(PadKind::kJoystick, 0x12345678, "test joystick");
  Frame();
  ASSERT_TRUE(pads_[0].m_bConnected);
  EXPECT_FALSE(pads_[0].m_bXInput);

  auto state = [](int x, int y, std::initializer_list<int> buttons, uint32_t pov = 0xFFFFFFFFu) {
    JoystickState s;
    s.lX = x;
    s.lY = y;
    s.rgdwPOV[0] = pov;
    for (int b : buttons) s.rgbButtons[static_cast<size_t>(b)] = 0x80;
    return s;
  };
  struct Case {
    JoystickState st;
    uint16_t dir;
    int num;
    uint16_t buttons;
  } cases[] = {
      {state(0, 0, {}), 0, 5, 0},
      {state(-500, 999, {}), 0, 5, 0},  // half way and almost at the stop: nothing
      {state(-1000, 0, {}), kDirLeft, 4, 0},
      {state(1000, -1000, {}), kDirRight | kDirUp, 3, 0},
      {state(0, 1000, {}), kDirDown, 8, 0},
      {state(0, 0, {}, 9000), 0, 5, 0},  // the POV hat is not a direction
      {state(0, 0, {0, 7, 8}), 0, 5, 0x81},  // only buttons 1-8 exist
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    devices_.SetJoystick(id, cases[i].st);
    const cPad& p = Frame();
    EXPECT_EQ(p.m_wDir, cases[i].dir) << "case " << i;
    EXPECT_EQ(p.m_nDirNum, cases[i].num) << "case " << i;
    EXPECT_EQ(p.m_wButton, cases[i].buttons) << "case " << i;
  }
  // A button byte without its high bit is not down.
  JoystickState s;
  s.rgbButtons[0] = 0x7F;
  devices_.SetJoystick(id, s);
  EXPECT_EQ(Frame().m_wButton, 0);
}

TEST_F(InputTest, PadInputHidesTheKeyboardPerKind) {
  const int id = devices_.AttachPad(PadKind::kController);
  Frame();
  devices_.SetKey(kKeyX, true);
  devices_.SetKey(kKeyUp, true);
  // A pad button held: the keyboard button is ignored, the keyboard direction is not.
  devices_.SetController(id, ControllerState{.wButtons = kPadA});
  cPad p = Frame();
  EXPECT_EQ(p.m_wButton, 0x01);
  EXPECT_EQ(p.m_wDir, kDirUp);
  // A pad direction held: the keyboard direction is ignored, the keyboard button is not.
  devices_.SetController(id, ControllerState{.wButtons = kPadDpadRight});
  p = Frame();
  EXPECT_EQ(p.m_wDir, kDirRight);
  EXPECT_EQ(p.m_nDirNum, 6);
  EXPECT_EQ(p.m_wButton, 0x02);
}

TEST_F(InputTest, UnpluggedPadIsDisconnectedAndFoundAgain) {
  devices_.SetHotPlugEvents(false);  // only the rescan rules find pads here
  int id = devices_.AttachPad(PadKind::kController);
  Frame();
  ASSERT_TRUE(pads_[0].m_bConnected);
  devices_.DetachPad(id);
  devices_.SetKey(kKeyZ, true);
  cPad p = Frame();
  EXPECT_FALSE(p.m_bConnected);  // the read failed
  EXPECT_EQ(p.m_wButton, 0x01);  // the keyboard keeps working
  EXPECT_EQ(devices_.OpenHandles(), 1);
  Frame();  // the connected count fell: rescan, nothing to open, old handle released
  EXPECT_EQ(devices_.OpenHandles(), 0);

  devices_.ReleaseAllKeys();
  id = devices_.AttachPad(PadKind::kJoystick);
  // No pad is connected: the attached pads are counted every 4 x 60 calls without input.
  int frames = 0;
  while (!pads_[0].m_bConnected && frames < 1000) {
    Frame();
    ++frames;
  }
  // The last input (Z) was seen by the first of these frames; 240 quiet frames follow.
  EXPECT_TRUE(pads_[0].m_bConnected);
  EXPECT_EQ(frames, 241);
}

TEST_F(InputTest, IdleCountEvery240FramesAndNeverWhileKeysArePressed) {
  devices_.SetHotPlugEvents(false);
  Frame();  // the first frame counts at once (and the first scan rescans)
  const int first = devices_.PadCountCalls();
  EXPECT_GE(first, 1);
  for (int i = 0; i < 239; ++i) Frame();
  EXPECT_EQ(devices_.PadCountCalls(), first);
  Frame();
  EXPECT_EQ(devices_.PadCountCalls(), first + 1);
  // Keys pressed: the countdown keeps starting over, no count is taken.
  devices_.SetKey(kKeyZ, true);
  for (int i = 0; i < 600; ++i) Frame();
  EXPECT_EQ(devices_.PadCountCalls(), first + 1);
  devices_.ReleaseAllKeys();
  for (int i = 0; i < 240; ++i) Frame();
  EXPECT_EQ(devices_.PadCountCalls(), first + 1);
  Frame();  // the first quiet frame still saw Z in the record; 240 quiet frames later
  EXPECT_EQ(devices_.PadCountCalls(), first + 2);
  // Scans not allowed (a stage running): nothing is counted and nothing opened.
  devices_.AttachPad(PadKind::kController);
  for (int i = 0; i < 600; ++i) Frame(false);
  EXPECT_EQ(devices_.PadCountCalls(), first + 2);
  EXPECT_FALSE(pads_[0].m_bConnected);
  // Allowed again: the count differs, the pad is opened.
  for (int i = 0; i < 240 && !pads_[0].m_bConnected; ++i) Frame();
  EXPECT_TRUE(pads_[0].m_bConnected);
}

TEST_F(InputTest, HotPlugIsFoundAtTheNextAllowedScan) {
  Frame();
  EXPECT_FALSE(pads_[0].m_bConnected);
  const int id = devices_.AttachPad(PadKind::kController);
  Frame(false);  // during play: not yet
  EXPECT_FALSE(pads_[0].m_bConnected);
  Frame(true);
  EXPECT_TRUE(pads_[0].m_bConnected);
  devices_.SetController(id, ControllerState{.wButtons = kPadB});
  EXPECT_EQ(Frame().m_wButton, 0x02);
}

TEST_F(InputTest, KeyConfigTableDecidesWhenUsed) {
  KEYCONFIG c;
  KeyConfigDefault(c);
  c.bUseKeyConfig = 1;
  c.aEntry[4] = KEYENTRY{kKeyDeviceKeyboard, kVkSpace, 0};  // button 1 on Space
  keys_ = c;

  devices_.SetKey(kKeySpace, true);
  EXPECT_EQ(Frame().m_wButton, 0x01);  // Space decides
  devices_.ReleaseAllKeys();
  devices_.SetKey(kKeyZ, true);
  EXPECT_EQ(Frame().m_wButton, 0x00);  // Z no longer does
  devices_.ReleaseAllKeys();
  devices_.SetKey(kKeyF, true);
  EXPECT_EQ(Frame().m_wButton, 0x80);  // the other buttons keep their keys

  // The table's directions are exclusive: left before right, up before down.
  devices_.ReleaseAllKeys();
  devices_.SetKey(kKeyLeft, true);
  devices_.SetKey(kKeyRight, true);
  devices_.SetKey(kKeyDown, true);
  cPad p = Frame();
  EXPECT_EQ(p.m_wDir, kDirLeft | kDirDown);
  EXPECT_EQ(p.m_nDirNum, 7);

  // Without the use flag the same table is ignored: Z is button 1 again.
  keys_.bUseKeyConfig = 0;
  devices_.ReleaseAllKeys();
  devices_.SetKey(kKeyZ, true);
  EXPECT_EQ(Frame().m_wButton, 0x01);
}

TEST_F(InputTest, KeyConfigPadEntriesAndUnknownDevices) {
  const int id = devices_.AttachPad(PadKind::kController);
  KEYCONFIG c;
  KeyConfigDefault(c);
  c.bUseKeyConfig = 1;
  c.aEntry[0] = KEYENTRY{0, 256, 0};        // left: pad 0's left
  c.aEntry[4] = KEYENTRY{0, 0x02, 0};       // button 1: pad 0's button 2 (B)
  c.aEntry[5] = KEYENTRY{1, 0x01, 0};       // button 2: a pad record that does not exist
  c.aEntry[6] = KEYENTRY{-7, 0x01, 0};      // button 3: a nonsense device
  c.aEntry[7] = KEYENTRY{kKeyDeviceKeyboard, 0x2C, 0};    // button 4: Print Screen, not mapped
  c.aEntry[8] = KEYENTRY{kKeyDeviceKeyboard, -200, 0};    // button 5: not a key code
  keys_ = c;

  devices_.SetController(id, ControllerState{.wButtons = kPadB, .sThumbLX = -32768});
  cPad p = Frame();
  EXPECT_EQ(p.m_wDir, kDirLeft);
  EXPECT_EQ(p.m_nDirNum, 4);
  EXPECT_EQ(p.m_wButton, 0x01);

  devices_.SetController(id, ControllerState{.wButtons = kPadA});  // pad button 1 = bit 0
  for (int k = 4; k < 256; ++k) devices_.SetKey(k, true);  // every key down
  p = Frame();
  EXPECT_EQ(p.m_wButton & 0x1E, 0) << "unknown devices and keys must never be held";

  // An entry count below 12 leaves the later buttons unread.
  keys_.nEntryCount = 6;
  devices_.ReleaseAllKeys();
  devices_.SetKey(kKeyF, true);  // button 8's key
  devices_.SetKey(kKeyX, true);  // button 2's default key, but entry 5 is a missing pad now
  EXPECT_EQ(Frame().m_wButton, 0);
}

TEST_F(InputTest, ScriptDrivesRecordZeroAndKeys) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("1-2 right b1\n2 up\n3 left right key:SPACE\n", "t", error)) << error;
  InputSetScript(&script);
  devices_.SetKey(kKeyZ, true);  // the real keyboard is not read while a script runs
  const int64_t first = InputFrameCount();
  EXPECT_EQ(first, 0);

  cPad p = Frame();  // frame 0: nothing
  EXPECT_EQ(p.m_wDir | p.m_wButton, 0);
  p = Frame();  // frame 1
  EXPECT_EQ(p.m_wDir, kDirRight);
  EXPECT_EQ(p.m_wButton, 0x01);
  EXPECT_EQ(p.m_nDirNum, 6);
  p = Frame();  // frame 2: lines add up
  EXPECT_EQ(p.m_wDir, kDirRight | kDirUp);
  EXPECT_EQ(p.m_nDirNum, 3);
  EXPECT_FALSE(KeyHeld(kVkSpace));
  p = Frame();  // frame 3: left and right together are neutral like on the keyboard
  EXPECT_EQ(p.m_nDirNum, 5);
  EXPECT_TRUE(KeyHeld(kVkSpace));
  EXPECT_FALSE(KeyHeld('Z'));
  p = Frame();
  EXPECT_EQ(p.m_wDir | p.m_wButton, 0);
  EXPECT_EQ(InputFrameCount(), 5);

  InputSetScript(nullptr);
  EXPECT_EQ(Frame().m_wButton, 0x01);  // back to the devices
  EXPECT_TRUE(KeyHeld('Z'));
}

TEST(InputInit, FailureIsReportedAndGivesFalse) {
  TempDir dir;
  const std::string report = (dir.path() / "Report_Game.txt").string();
  ASSERT_TRUE(ReportOpen(report));
  NullInputDevices devices;
  devices.SetInitFails(true);
  EXPECT_FALSE(InputInit(&devices));
  EXPECT_FALSE(InputInit(nullptr));
  std::ifstream in(report);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("DirectInputの初期化に失敗しました。"), std::string::npos);
  // Reading without a backend gives an empty record and no crash.
  std::array<cPad, 1> pads{};
  InputUpdate(pads, true, 60, KEYCONFIG{});
  EXPECT_EQ(pads[0].m_nDirNum, 5);
  InputShutdown();
}

}  // namespace
}  // namespace zentrel
