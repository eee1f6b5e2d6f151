// The sound layer's cost per second of audio: the mixer with 16 voices, FluidSynth playing
// a dense MIDI file, and both together the way a running game renders them (music into the
// ring, then the mix). Each iteration renders one second (48000 frames), so the time per
// iteration is the CPU one second of sound costs; the counter "cpu%" says it as a share of
// one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <vector>

#include "demo/midi.h"
#include "sound/bgm.h"
#include "sound/midi_file.h"
#include "sound/mixer.h"
#include "sound/music_source.h"

namespace zentrel {
namespace {

constexpr int kBlock = 1024;

// Sixteen one-second sounds (different pitches), each looping on its own voice.
struct SixteenVoices {
  std::vector<SoundSamples> sounds = std::vector<SoundSamples>(16);
  explicit SixteenVoices(Mixer& m) {
    for (int v = 0; v < 16; ++v) {
      SoundSamples& s = sounds[static_cast<size_t>(v)];
      s.stereo.resize(kMixRate * 2);
      for (int i = 0; i < kMixRate; ++i)
        s.stereo[static_cast<size_t>(i) * 2] = s.stereo[static_cast<size_t>(i) * 2 + 1] =
            0.05f * static_cast<float>(std::sin(2 * M_PI * (220.0 + 40 * v) * i / kMixRate));
      const int voice = m.NewVoice();
      m.SetVolume(voice, -300 * (v % 4));
      m.Play(voice, &s, true);
    }
  }
};

// A dense song: 15 instruments each striking a four-note chord every eighth note (120 beats
// per minute) and a drum track, eight bars, merged and looping.
MidiSong DenseSong() {
  std::vector<demo::MidiTrack> tracks(17);
  tracks[0].Tempo(0, 120);
  const uint32_t eighth = 240, bars = 8, end = bars * 8 * eighth;
  for (int ch = 0; ch < 16; ++ch) {
    demo::MidiTrack& t = tracks[static_cast<size_t>(ch) + 1];
    if (ch != 9) t.Program(0, ch, (ch * 7) % 100);
    for (uint32_t at = 0; at < end; at += eighth) {
      if (ch == 9) {
        t.Note(at, 9, at % (2 * eighth) == 0 ? 36 : 42, 100, eighth);
        continue;
      }
      for (int k = 0; k < 4; ++k) t.Note(at, ch, 48 + ch + k * 4 + static_cast<int>(at / eighth % 5), 80, eighth);
    }
  }
  const std::vector<uint8_t> bytes = demo::EncodeMidiFile(480, tracks, end);
  MidiSong song;
  MidiError err;
  std::string detail;
  ParseMidi(bytes, song, err, detail);
  return song;
}

void Report(benchmark::State& state) {
  // iterations / 100 per second of CPU, inverted: 100 × CPU seconds per rendered second.
  state.counters["cpu%"] = benchmark::Counter(static_cast<double>(state.iterations()) / 100.0,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MixSixteenVoices(benchmark::State& state) {
  Mixer mixer(32);
  SixteenVoices voices(mixer);
  std::vector<float> out(kBlock * 2);
  for (auto _ : state) {
    for (int done = 0; done < kMixRate; done += kBlock) mixer.Render(out.data(), std::min(kBlock, kMixRate - done));
    benchmark::DoNotOptimize(out.data());
  }
  Report(state);
}
BENCHMARK(BM_MixSixteenVoices)->Unit(benchmark::kMillisecond);

void BM_FluidSynthDenseMidi(benchmark::State& state) {
  const std::string font = FindSoundFont("");
  MidiSynth synth;
  std::string error;
  if (font.empty() || !synth.Open(font, error)) {
    state.SkipWithError("no General MIDI soundfont");
    return;
  }
  MidiPlayer player(synth, DenseSong(), true);
  std::vector<float> out(kBlock * 2);
  for (auto _ : state) {
    for (int done = 0; done < kMixRate; done += kBlock)
      player.Render(out.data(), static_cast<size_t>(std::min(kBlock, kMixRate - done)));
    benchmark::DoNotOptimize(out.data());
  }
  Report(state);
}
BENCHMARK(BM_FluidSynthDenseMidi)->Unit(benchmark::kMillisecond);

void BM_GameSecondOfSound(benchmark::State& state) {
  const std::string font = FindSoundFont("");
  if (font.empty()) {
    state.SkipWithError("no General MIDI soundfont");
    return;
  }
  Mixer mixer(32);
  SixteenVoices voices(mixer);
  MidiSynth synth;
  std::string error;
  if (!synth.Open(font, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  MidiPlayer player(synth, DenseSong(), true);
  std::vector<float> music(kBlock * 2), out(kBlock * 2);
  for (auto _ : state) {
    for (int done = 0; done < kMixRate; done += kBlock) {
      const int n = std::min(kBlock, kMixRate - done);
      mixer.music().Write(music.data(), player.Render(music.data(), static_cast<size_t>(n)));
      mixer.Render(out.data(), n);
    }
    benchmark::DoNotOptimize(out.data());
  }
  Report(state);
}
BENCHMARK(BM_GameSecondOfSound)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentrel
