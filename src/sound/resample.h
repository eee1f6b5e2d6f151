// Sample-rate conversion to the mixer's rate with a band-limited (sinc) filter
// (libsamplerate): whole sounds once when they are loaded, music streams block by block.
#pragma once

#include <memory>
#include <vector>

namespace zentrel {

inline constexpr int kMixRate = 48000;  // the mixer's frames per second (stereo float)

// Interleaved samples of `channels` (1 or 2) at `rate` to interleaved stereo at kMixRate
// (mono is played on both sides at full level). False when the converter fails.
bool ToMixFormat(const std::vector<float>& in, int channels, int rate, std::vector<float>& stereo);

// A streaming converter of interleaved stereo from `rate` to kMixRate.
class StreamResampler {
 public:
  explicit StreamResampler(int rate);
  ~StreamResampler();
  StreamResampler(const StreamResampler&) = delete;
  StreamResampler& operator=(const StreamResampler&) = delete;
  bool ok() const { return state_ != nullptr; }
  // Converts up to inFrames input frames into at most outCapacity output frames;
  // inUsed / outMade say how many were taken and made. endOfInput flushes the filter.
  bool Process(const float* in, long inFrames, float* out, long outCapacity, bool endOfInput, long& inUsed,
               long& outMade);
  void Reset();

 private:
  void* state_ = nullptr;  // SRC_STATE
  double ratio_ = 1.0;
};

}  // namespace zentrel
