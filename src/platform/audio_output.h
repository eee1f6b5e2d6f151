// The audio device backend: an output that calls back for interleaved stereo float
// samples. The SDL backend opens the system's sound device; headless runs and tests open
// none (the sound layer then mixes on the frame thread, or not at all).
#pragma once

#include <functional>

namespace zentrel {

// Fills `frames` stereo frames (2 × frames floats) of output. Runs on the audio thread:
// it must not block for long, allocate or read files.
using AudioCallback = std::function<void(float* stereo, int frames)>;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual int rate() const = 0;          // frames per second the device plays
  virtual int bufferFrames() const = 0;  // frames asked for per callback (at most)
};

}  // namespace zentrel
