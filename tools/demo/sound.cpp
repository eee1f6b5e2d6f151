/*
 * Makes short sound effects from code and packs samples as WAV bytes. One static table pairs a
 * sound's slot or number, path and name with a recipe, a function that adds notes to a Synth. A
 * request by path finds the entry, runs its recipe on a fresh Synth and takes the levelled mix,
 * whose floats can then go to the WAV encoder. The public list is copied from the same table, so a
 * sound listed there can be synthesised by its path. Notes are mixed by addition and may overlap
 * freely.
 */
#include "demo/sound.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace zentrel::demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Noise has no pitch of its own: it holds one random value per period, so its frequency sets how
// coarse or bright the hiss is.
enum class Wave { Square, Triangle, Sine, Saw, Noise };

// One synthesised note: an oscillator with an exponential pitch sweep, vibrato and a
// volume envelope (linear attack, exponential decay, short release against clicks).
struct Note {
  Wave wave = Wave::Square;
  double f0 = 440, f1 = 0;  // start and end frequency in Hz (f1 0: no sweep); noise: hold rate
  double start = 0, length = 0.1;  // seconds
  // Only the ratio between the notes of one sound matters, because Take rescales the finished mix.
  double volume = 0.4;
  // Share of each period spent at +1: 0.5 is symmetric, 0.25 gives a thinner tone.
  double duty = 0.5;        // square waves
  double attack = 0.004;    // seconds
  // One time constant after the attack ends, the level has fallen to about 37 %.
  double decay = 0;         // time constant of the exponential fall (0: held)
  // The depth applies to both sides of the pitch, and has no effect while vibratoHz is 0.
  double vibratoHz = 0, vibratoSemitones = 0;
};

// Equal temperament around note 69 = 440 Hz: 12 notes up double the frequency, so 81 gives 880 Hz
// and 57 gives 220 Hz.
double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Holds one sound in the making. Add and Arpeggio mix into the buffer and Take ends the work; the
// buffer and the noise state carry over between calls, so a separate sound needs a new object.
class Synth {
 public:
  // Renders one note sample by sample and adds it to what is already there. The buffer grows to
  // the end of the latest note, and gaps stay silent.
  void Add(const Note& n) {
    const size_t first = static_cast<size_t>(n.start * kSoundRate);
    const size_t count = static_cast<size_t>(n.length * kSoundRate);
    if (buffer_.size() < first + count) buffer_.resize(first + count, 0.0f);
    // At most 6 ms, but never more than a quarter of the note: a 0.02 s note would fade over 5 ms.
    const double release = std::min(0.006, n.length / 4);
    double phase = 0, held = 0;
    for (size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / kSoundRate;
      const double along = t / n.length;
      // Interpolates by ratio, so equal times cover equal musical intervals: 220 to 1760 Hz passes
      // 622 Hz halfway, not 990. This needs f0 above 0.
      double f = n.f1 > 0 ? n.f0 * std::pow(n.f1 / n.f0, along) : n.f0;
      // Vibrato scales the frequency rather than adding to it, so its width in semitones stays the
      // same during a sweep.
      if (n.vibratoHz > 0) f *= std::pow(2.0, n.vibratoSemitones / 12.0 * std::sin(2 * kPi * n.vibratoHz * t));
      const double previous = phase;
      // The phase counts in periods and is accumulated step by step; computing it as f × t would
      // give wrong pitches while f changes.
      phase += f / kSoundRate;
      phase -= std::floor(phase);
      double v = 0;
      switch (n.wave) {
        case Wave::Square: v = phase < n.duty ? 1.0 : -1.0; break;
        case Wave::Triangle: v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
        case Wave::Sine: v = std::sin(2 * kPi * phase); break;
        case Wave::Saw: v = 2 * phase - 1; break;
        case Wave::Noise:
          // A wrapped phase is smaller than the previous one. This test relies on f staying below
          // the sample rate; at 9000 Hz a value lasts two or three samples.
          if (phase < previous || i == 0) held = NextNoise();  // a new value each period
          v = held;
          break;
      }
      double env = t < n.attack ? t / n.attack : 1.0;
      // The decay counts from the end of the attack, so the exponent is 0 during the rise and the
      // two parts join without a jump.
      if (n.decay > 0) env *= std::exp(-(t - std::min(t, n.attack)) / n.decay);
      const double left = n.length - t;
      if (left < release) env *= left / release;
      // The sum may pass ±1 here without clipping, since Take scales it down later.
      buffer_[first + i] += static_cast<float>(v * env * n.volume);
    }
  }

  // A run of notes, each `step` seconds after the previous.
  void Arpeggio(Note base, std::initializer_list<int> midiNotes, double step) {
    // base is a copy, so its f0 and start can be overwritten; a recipe may leave f0 out. Notes
    // overlap when length is greater than step.
    for (const int m : midiNotes) {
      base.f0 = MidiHz(m);
      Add(base);
      base.start += step;
    }
  }

  // The finished sound, peak-normalised to 0.7 so every effect plays at a similar level.
  std::vector<float> Take() {
    float peak = 0;
    for (const float s : buffer_) peak = std::max(peak, std::fabs(s));
    // A silent or empty buffer has no peak to divide by and is returned unchanged.
    if (peak > 0)
      for (float& s : buffer_) s *= 0.7f / peak;
    // Moves the samples out, so this must be the last call on the object.
    return std::move(buffer_);
  }

 private:
  double NextNoise() {
    // A linear congruential generator that relies on unsigned wraparound. The fixed seed makes a
    // recipe give the same noise on each run.
    seed_ = seed_ * 1103515245u + 12345u;
    // Takes 16 bits from above the low byte, whose bits repeat quickly, and maps 0 to −1 and 65535
    // to +1.
    return static_cast<double>((seed_ >> 8) & 0xFFFF) / 32767.5 - 1.0;
  }
  std::vector<float> buffer_;
  uint32_t seed_ = 0x1234567u;
};

using Recipe = std::function<void(Synth&)>;

struct Entry {
  DemoSound sound;
  Recipe recipe;
};

// Built on first use and kept until the program ends. The order of the calls below is the order
// DemoSounds reports, and the numbers are given by hand, so a new sound must go in at its place
// with the matching number.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> e;
    auto fixed = [&e](int slot, const char* path, const char* name, Recipe r) {
      e.push_back({{slot, 0, path, name}, std::move(r)});
    };
    auto database = [&e](int number, const char* path, const char* name, Recipe r) {
      e.push_back({{-1, number, path, name}, std::move(r)});
    };
    // Fields left out of a note keep the defaults of Note, a square wave among them; those given
    // must follow the order of declaration.
    fixed(0, "wave\\Cursor.wav", "cursor", [](Synth& s) {
      s.Add({.wave = Wave::Square, .f0 = 1320, .length = 0.045, .volume = 0.3, .duty = 0.25, .decay = 0.02});
    });
    fixed(1, "wave\\Decide.wav", "decide", [](Synth& s) {
      // The second note starts 5 ms before the first ends, so its attack covers the first one's
      // release.
      s.Add({.f0 = MidiHz(83), .length = 0.06, .volume = 0.3, .duty = 0.5});
      s.Add({.f0 = MidiHz(88), .start = 0.055, .length = 0.14, .volume = 0.3, .duty = 0.5, .decay = 0.06});
    });
    fixed(2, "wave\\Cancel.wav", "cancel", [](Synth& s) {
      s.Add({.f0 = MidiHz(79), .length = 0.06, .volume = 0.3, .duty = 0.25});
      s.Add({.f0 = MidiHz(72), .start = 0.055, .length = 0.14, .volume = 0.3, .duty = 0.25, .decay = 0.06});
    });
    fixed(3, "wave\\Buzzer.wav", "buzzer", [](Synth& s) {
      s.Add({.f0 = 110, .length = 0.28, .volume = 0.25, .duty = 0.5});
      // Two squares 6.5 Hz apart beat against each other, which makes the tone rough.
      s.Add({.f0 = 116.5, .length = 0.28, .volume = 0.25, .duty = 0.4});
    });
    fixed(4, "wave\\Pause.wav", "pause", [](Synth& s) {
      s.Arpeggio({.wave = Wave::Triangle, .length = 0.12, .volume = 0.5, .decay = 0.08}, {72, 76, 79, 84}, 0.05);
    });
    fixed(5, "wave\\Save.wav", "save", [](Synth& s) {
      s.Arpeggio({.wave = Wave::Sine, .length = 0.25, .volume = 0.4, .decay = 0.1}, {79, 84, 88, 91, 96}, 0.06);
    });
    fixed(6, "wave\\Page.wav", "page", [](Synth& s) {
      s.Add({.wave = Wave::Noise, .f0 = 9000, .length = 0.05, .volume = 0.15, .decay = 0.02});
      s.Add({.f0 = 660, .f1 = 990, .length = 0.06, .volume = 0.2, .duty = 0.25, .decay = 0.04});
    });
    fixed(7, "wave\\Damage.wav", "damage", [](Synth& s) {
      s.Add({.f0 = 440, .f1 = 100, .length = 0.22, .volume = 0.35, .duty = 0.5, .decay = 0.12});
      s.Add({.wave = Wave::Noise, .f0 = 4000, .length = 0.14, .volume = 0.35, .decay = 0.05});
    });
    fixed(8, "wave\\Miss.wav", "miss", [](Synth& s) {
      s.Arpeggio({.length = 0.09, .volume = 0.25, .duty = 0.5}, {79, 78, 77, 76}, 0.09);
      // The four notes above end at 0.27 + 0.09 = 0.36 s, so the two falling voices start just
      // after them.
      s.Add({.f0 = MidiHz(72), .f1 = MidiHz(48), .start = 0.38, .length = 0.5, .volume = 0.25, .duty = 0.5,
             .decay = 0.4, .vibratoHz = 9, .vibratoSemitones = 0.6});
      s.Add({.wave = Wave::Triangle, .f0 = MidiHz(48), .f1 = MidiHz(36), .start = 0.38, .length = 0.5,
             .volume = 0.4, .decay = 0.4});
    });
    fixed(9, "wave\\Defeat.wav", "defeat", [](Synth& s) {
      s.Add({.f0 = 220, .f1 = 1760, .length = 0.12, .volume = 0.3, .duty = 0.25, .decay = 0.08});
      s.Add({.wave = Wave::Noise, .f0 = 6000, .start = 0.05, .length = 0.18, .volume = 0.3, .decay = 0.06});
    });
    fixed(10, "wave\\Spring.wav", "spring", [](Synth& s) {
      s.Add({.wave = Wave::Triangle, .f0 = 180, .f1 = 900, .length = 0.35, .volume = 0.6, .decay = 0.2,
             .vibratoHz = 14, .vibratoSemitones = 1.5});
    });
    fixed(11, "wave\\MessageOpen.wav", "message open", [](Synth& s) {
      s.Arpeggio({.wave = Wave::Triangle, .length = 0.05, .volume = 0.5, .decay = 0.04}, {76, 81}, 0.045);
    });
    fixed(12, "wave\\MessageNext.wav", "message next", [](Synth& s) {
      s.Add({.wave = Wave::Triangle, .f0 = MidiHz(81), .length = 0.06, .volume = 0.5, .decay = 0.03});
    });
    fixed(13, "wave\\TimeWarning.wav", "time warning", [](Synth& s) {
      s.Add({.f0 = 1760, .length = 0.1, .volume = 0.25, .duty = 0.5});
    });
    fixed(14, "wave\\Clear.wav", "stage clear", [](Synth& s) {
      s.Arpeggio({.length = 0.11, .volume = 0.25, .duty = 0.25}, {67, 72, 76, 79, 84, 88}, 0.09);
      // The last run note starts at 5 × 0.09 = 0.45 s and lasts 0.11 s, so the closing chord
      // enters exactly as it ends.
      s.Add({.f0 = MidiHz(84), .start = 0.56, .length = 0.7, .volume = 0.22, .duty = 0.25, .decay = 0.5,
             .vibratoHz = 6, .vibratoSemitones = 0.15});
      s.Add({.f0 = MidiHz(88), .start = 0.56, .length = 0.7, .volume = 0.16, .duty = 0.5, .decay = 0.5});
      s.Add({.wave = Wave::Triangle, .f0 = MidiHz(48), .start = 0.56, .length = 0.7, .volume = 0.5, .decay = 0.5});
    });
    fixed(15, "wave\\ExtraLife.wav", "extra life", [](Synth& s) {
      s.Arpeggio({.length = 0.08, .volume = 0.3, .duty = 0.25, .decay = 0.1}, {76, 79, 88, 84, 86, 91}, 0.075);
    });
    fixed(16, "wave\\Ranking.wav", "ranking", [](Synth& s) {
      for (const int m : {84, 88, 91}) s.Add({.wave = Wave::Sine, .f0 = MidiHz(m), .length = 0.9, .volume = 0.3, .decay = 0.3});
      s.Add({.wave = Wave::Sine, .f0 = MidiHz(96), .start = 0.12, .length = 0.7, .volume = 0.2, .decay = 0.25});
    });
    database(1, "wave\\Jump.wav", "jump", [](Synth& s) {
      s.Add({.f0 = 300, .f1 = 720, .length = 0.16, .volume = 0.3, .duty = 0.25, .decay = 0.12});
    });
    database(2, "wave\\Coin.wav", "coin", [](Synth& s) {
      s.Add({.f0 = MidiHz(83), .length = 0.06, .volume = 0.3, .duty = 0.5});
      s.Add({.f0 = MidiHz(88), .start = 0.06, .length = 0.32, .volume = 0.3, .duty = 0.5, .decay = 0.12});
    });
    database(3, "wave\\Shot.wav", "shot", [](Synth& s) {
      s.Add({.f0 = 1400, .f1 = 300, .length = 0.12, .volume = 0.25, .duty = 0.5, .decay = 0.07});
      s.Add({.wave = Wave::Noise, .f0 = 7000, .length = 0.06, .volume = 0.2, .decay = 0.02});
    });
    database(4, "wave\\Stomp.wav", "stomp", [](Synth& s) {
      s.Add({.wave = Wave::Triangle, .f0 = 320, .f1 = 70, .length = 0.12, .volume = 0.7, .decay = 0.08});
      s.Add({.wave = Wave::Noise, .f0 = 2500, .length = 0.07, .volume = 0.3, .decay = 0.03});
    });
    database(5, "wave\\PowerUp.wav", "power up", [](Synth& s) {
      // Three groups of four notes, each the same major chord begun one chord note higher.
      s.Arpeggio({.length = 0.05, .volume = 0.25, .duty = 0.25}, {60, 64, 67, 72, 64, 67, 72, 76, 67, 72, 76, 79},
                 0.035);
    });
    database(6, "wave\\Key.wav", "key", [](Synth& s) {
      s.Add({.wave = Wave::Sine, .f0 = MidiHz(91), .length = 0.45, .volume = 0.35, .decay = 0.15});
      s.Add({.wave = Wave::Sine, .f0 = MidiHz(96), .start = 0.07, .length = 0.45, .volume = 0.3, .decay = 0.15});
    });
    database(7, "wave\\Swish.wav", "sword", [](Synth& s) {
      s.Add({.wave = Wave::Noise, .f0 = 3000, .f1 = 9000, .length = 0.14, .volume = 0.3, .decay = 0.08});
      s.Add({.wave = Wave::Triangle, .f0 = 900, .f1 = 400, .length = 0.1, .volume = 0.2, .decay = 0.06});
    });
    database(8, "wave\\Warp.wav", "warp", [](Synth& s) {
      s.Add({.wave = Wave::Sine, .f0 = 220, .f1 = 1760, .length = 0.4, .volume = 0.35, .decay = 0.2,
             .vibratoHz = 18, .vibratoSemitones = 1.0});
      s.Arpeggio({.wave = Wave::Triangle, .length = 0.08, .volume = 0.3, .decay = 0.05}, {84, 88, 91, 96}, 0.07);
    });
    database(9, "wave\\Gong.wav", "gong", [](Synth& s) {
      s.Add({.wave = Wave::Sine, .f0 = 98, .length = 1.2, .volume = 0.5, .decay = 0.6, .vibratoHz = 4, .vibratoSemitones = 0.1});
      // Its ratio to 98 Hz is not a whole number, which gives a metallic sound, and it fades
      // sooner than the low tone.
      s.Add({.wave = Wave::Sine, .f0 = 233, .length = 0.9, .volume = 0.25, .decay = 0.4});
      s.Add({.wave = Wave::Noise, .f0 = 1500, .length = 0.08, .volume = 0.25, .decay = 0.04});
    });
    return e;
  }();
  return entries;
}

}  // namespace

const std::vector<DemoSound>& DemoSounds() {
  static const std::vector<DemoSound> sounds = [] {
    std::vector<DemoSound> s;
    for (const Entry& e : Entries()) s.push_back(e.sound);
    return s;
  }();
  return sounds;
}

std::vector<float> SynthesizeDemoSound(const std::string& path) {
  for (const Entry& e : Entries()) {
    // The path must match exactly, including case and backslashes.
    if (path == e.sound.path) {
      Synth synth;
      e.recipe(synth);
      return synth.Take();
    }
  }
  return {};
}

// Writes a 44-byte header and then the samples, low byte first whatever the machine's byte order.
// No samples give a valid header with a data size of 0.
std::vector<uint8_t> EncodeWav16(const std::vector<float>& samples, int rate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  auto put = [&out](const char* four) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(four[i]));
  };
  auto put16 = [&out](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  put("RIFF");
  // The size leaves out the first 8 bytes of the file: one second at 22050 has 44100 data bytes,
  // so 44136 is written for a file of 44144.
  put32(4 + 8 + 16 + 8 + dataBytes);
  put("WAVE");
  put("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(static_cast<uint32_t>(rate));
  put32(static_cast<uint32_t>(rate) * 2);  // bytes per second
  put16(2);                                // block align
  put16(16);                               // bits per sample
  put("data");
  put32(dataBytes);
  for (const float s : samples) {
    const float c = std::clamp(s, -1.0f, 1.0f);
    // Scaling by 32767 keeps +1 within 16 bits; −1 becomes −32767. The cast to unsigned keeps the
    // bit pattern for negative values.
    put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  return out;
}

}  // namespace zentrel::demo
