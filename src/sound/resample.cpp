/*
 * Converts audio to interleaved stereo at kMixRate through libsamplerate, in two ways. ToMixFormat
 * takes a whole sound in one call and keeps nothing afterwards. StreamResampler carries filter
 * state from one Process call to the next, so a stream's blocks must arrive in order, with input
 * that was not taken offered again.
 */
#include "sound/resample.h"

#include <samplerate.h>

namespace zentrel {

bool ToMixFormat(const std::vector<float>& in, int channels, int rate, std::vector<float>& stereo) {
  stereo.clear();
  if ((channels != 1 && channels != 2) || rate <= 0) return false;
  // The division drops an incomplete last frame, such as a lone left sample.
  const long frames = static_cast<long>(in.size() / static_cast<size_t>(channels));
  if (frames == 0) return true;
  std::vector<float> converted;
  const float* src = in.data();
  long outFrames = frames;
  if (rate != kMixRate) {
    const double ratio = static_cast<double>(kMixRate) / rate;
    // The 16 extra frames leave room for rounding: 1000 frames at 24000 Hz get space for 2016.
    converted.resize(static_cast<size_t>((frames * ratio + 16) * channels));
    SRC_DATA d{};
    d.data_in = in.data();
    d.input_frames = frames;
    d.data_out = converted.data();
    d.output_frames = static_cast<long>(converted.size() / static_cast<size_t>(channels));
    d.src_ratio = ratio;
    if (src_simple(&d, SRC_SINC_MEDIUM_QUALITY, channels) != 0) return false;
    src = converted.data();
    outFrames = d.output_frames_gen;
  }
  stereo.resize(static_cast<size_t>(outFrames) * 2);
  for (long i = 0; i < outFrames; ++i) {
    const float l = src[i * channels];
    const float r = channels == 2 ? src[i * 2 + 1] : l;
    stereo[static_cast<size_t>(i) * 2] = l;
    stereo[static_cast<size_t>(i) * 2 + 1] = r;
  }
  return true;
}

StreamResampler::StreamResampler(int rate) : ratio_(static_cast<double>(kMixRate) / (rate > 0 ? rate : kMixRate)) {
  int error = 0;
  // On failure state_ is null, so ok() is false and Process refuses.
  state_ = src_new(SRC_SINC_MEDIUM_QUALITY, 2, &error);
}

StreamResampler::~StreamResampler() {
  if (state_) src_delete(static_cast<SRC_STATE*>(state_));
}

bool StreamResampler::Process(const float* in, long inFrames, float* out, long outCapacity, bool endOfInput,
                              long& inUsed, long& outMade) {
  inUsed = outMade = 0;
  if (!state_) return false;
  SRC_DATA d{};
  d.data_in = in;
  d.input_frames = inFrames;
  d.data_out = out;
  d.output_frames = outCapacity;
  d.src_ratio = ratio_;
  d.end_of_input = endOfInput ? 1 : 0;
  if (src_process(static_cast<SRC_STATE*>(state_), &d) != 0) return false;
  // Either count may be below what was offered; the caller advances by these, not by its request.
  inUsed = d.input_frames_used;
  outMade = d.output_frames_gen;
  return true;
}

// Clears the filter's history, for input that does not continue the previous block.
void StreamResampler::Reset() {
  if (state_) src_reset(static_cast<SRC_STATE*>(state_));
}

}  // namespace zentrel
