// Fuzz target: the WAV reader and the sample decoder on arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "sound/resample.h"
#include "sound/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zentrel::WAVEDATA wave;
  zentrel::WaveError err;
  if (!zentrel::ParseWave(std::span<const uint8_t>(data, size), wave, err)) {
    if (err == zentrel::WaveError::None || !wave.samples.empty()) std::abort();  // a refusal says why, keeps nothing
    return 0;
  }
  if (wave.size == 0 || wave.samples.size() != wave.size) std::abort();
  std::vector<float> samples, stereo;
  int channels = 0, rate = 0;
  if (!zentrel::DecodeWaveSamples(wave, samples, channels, rate)) return 0;
  if ((channels != 1 && channels != 2) || samples.size() % static_cast<size_t>(channels) != 0) std::abort();
  for (float v : samples)
    if (!(v >= -1.0f && v <= 1.0f)) std::abort();  // only finite, clipped samples reach the mix
  // Rate conversion of short sounds (long ones only cost time).
  if (samples.size() <= 4096 && zentrel::ToMixFormat(samples, channels, rate, stereo)) {
    for (float v : stereo)
      if (!std::isfinite(v)) std::abort();
  }
  return 0;
}
