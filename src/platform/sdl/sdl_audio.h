// The SDL sound device: stereo float output at a fixed rate through SDL's audio callback.
#pragma once

#include <memory>
#include <string>

#include "platform/audio_output.h"

namespace zentrel {

// Opens the default sound device (SDL converts to what the hardware takes) and starts the
// callback. Null with the reason in error when SDL has no device.
std::unique_ptr<AudioOutput> OpenSdlAudio(int rate, int maxFrames, AudioCallback callback, std::string& error);

}  // namespace zentrel
