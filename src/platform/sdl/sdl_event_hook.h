// Lets SDL-side subsystems (input devices) see every SDL event the platform pumps.
#pragma once

union SDL_Event;

namespace zentrel {

using SdlEventHook = void (*)(const SDL_Event& e);
void SetSdlEventHook(SdlEventHook hook);

}  // namespace zentrel
