// The SDL input backend: the keyboard through SDL's keyboard state (SDL scancodes are the
// platform key codes), pads with an SDL game controller mapping as controllers, every
// other joystick as a joystick, and hot-plug through SDL's device events.
//
// Wiring: create it with CreateSdlInput() and pass it to InputInit (input/input.h); the
// event pump calls SdlInputHandleEvent for every event it takes, then the frame's
// InputUpdate reads the state (keyboard and pad state are current after the pump).
#pragma once

#include <SDL.h>

#include <initializer_list>
#include <memory>

#include "platform/input_devices.h"

namespace zentrel {

// The backend; Init() starts SDL's game controller subsystem (joysticks and events included).
std::unique_ptr<InputDevices> CreateSdlInput();

// Notes pads plugged in or out (the next allowed pad scan opens them again).
void SdlInputHandleEvent(const SDL_Event& e);

// Keys the window keeps for itself (full screen, zoom, screenshot ...): they are never
// reported down to the game. Enter is also never down while an Alt key is held (Alt+Enter).
void SdlInputSetPresentationKeys(std::initializer_list<SDL_Scancode> keys);

}  // namespace zentrel
