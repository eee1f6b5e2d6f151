#include <gtest/gtest.h>

#include <SDL.h>

#include "input/input.h"
#include "platform/sdl/sdl_input.h"

namespace zentrel {
namespace {

// SDL with the dummy video and audio drivers and virtual joysticks: no hardware, no window
// focus (so background joystick events must be allowed).
class SdlInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ok_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) == 0;
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    ASSERT_TRUE(ok_) << SDL_GetError();
    backend_ = CreateSdlInput();
    ASSERT_TRUE(InputInit(backend_.get()));
    KeyConfigDefault(keys_);
  }
  void TearDown() override {
    InputShutdown();
    backend_.reset();
  }

  // The lead's event pump: every event goes to the input backend.
  static void Pump() {
    SDL_Event e;
    SDL_PumpEvents();
    while (SDL_PollEvent(&e)) SdlInputHandleEvent(e);
  }
  cPad& Frame() {
    Pump();
    InputUpdate(pads_, true, 60, keys_);
    return pads_[0];
  }

  static inline bool ok_ = false;
  std::unique_ptr<InputDevices> backend_;
  KEYCONFIG keys_;
  std::array<cPad, 1> pads_{};
};

TEST_F(SdlInputTest, VirtualControllerButtonReachesThePadRecord) {
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* js = SDL_JoystickOpen(index);
  ASSERT_NE(js, nullptr);

  cPad& pad = Frame();  // the hot-plug event makes this frame's scan open it
  ASSERT_TRUE(pad.m_bConnected);
  EXPECT_TRUE(pad.m_bXInput);
  EXPECT_EQ(pad.m_wButton, 0);

  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(Frame().m_wButton, 0x01);
  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_BACK, 1);
  EXPECT_EQ(Frame().m_wButton, 0x80);
  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_BACK, 0);

  // SDL's stick Y grows downwards; pushed fully up it is up, a fifth of the way nothing.
  SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  EXPECT_EQ(Frame().m_wDir, kDirUp);
  SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, 6500);
  EXPECT_EQ(Frame().m_wDir, 0);
  SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, 0);
  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  EXPECT_EQ(Frame().m_nDirNum, 4);

  // Unplugged: the record is disconnected, nothing stays held.
  SDL_JoystickClose(js);
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
  cPad& after = Frame();
  EXPECT_FALSE(after.m_bConnected);
  EXPECT_EQ(after.m_wDir | after.m_wButton, 0);
}

TEST_F(SdlInputTest, VirtualJoystickUsesTheEndStopRule) {
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 10, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_FALSE(SDL_IsGameController(index)) << "a plain joystick must not get a controller mapping";
  SDL_Joystick* js = SDL_JoystickOpen(index);
  ASSERT_NE(js, nullptr);

  cPad& pad = Frame();
  ASSERT_TRUE(pad.m_bConnected);
  EXPECT_FALSE(pad.m_bXInput);
  EXPECT_EQ(pad.m_DevCaps.nButtons, 10);

  SDL_JoystickSetVirtualAxis(js, 0, -32768);
  EXPECT_EQ(Frame().m_wDir, kDirLeft);
  SDL_JoystickSetVirtualAxis(js, 0, 32767);
  SDL_JoystickSetVirtualAxis(js, 1, 32767);
  EXPECT_EQ(Frame().m_nDirNum, 9);
  SDL_JoystickSetVirtualAxis(js, 0, 32766);  // not quite at the stop
  SDL_JoystickSetVirtualAxis(js, 1, -16000);
  EXPECT_EQ(Frame().m_wDir, 0);
  SDL_JoystickSetVirtualHat(js, 0, SDL_HAT_UP);  // a hat is not a direction
  EXPECT_EQ(Frame().m_wDir, 0);
  SDL_JoystickSetVirtualButton(js, 7, 1);
  SDL_JoystickSetVirtualButton(js, 9, 1);  // button 10: no such logical button
  EXPECT_EQ(Frame().m_wButton, 0x80);

  SDL_JoystickClose(js);
  SDL_JoystickDetachVirtual(index);
  EXPECT_FALSE(Frame().m_bConnected);
}

TEST_F(SdlInputTest, KeyboardStateWithoutKeysIsAllUp) {
  // The dummy driver has no keyboard: nothing may be reported down, out-of-range codes included.
  for (int code : {-1, 0, 4, 44, 80, 231, 511, 100000}) EXPECT_FALSE(backend_->KeyDown(code)) << code;
  SdlInputSetPresentationKeys({SDL_SCANCODE_F11, SDL_SCANCODE_F12});
  EXPECT_FALSE(backend_->KeyDown(SDL_SCANCODE_F11));
  SdlInputSetPresentationKeys({});
}

}  // namespace
}  // namespace zentrel
