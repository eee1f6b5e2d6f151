// Sound effects: the sound device and the sound table.
//
// The table holds the program's 17 fixed sounds first (entries 0–16, kFixedSoundFiles)
// and then the sound database's: database sound s (s ≥ 1) is entry s + 16. Every entry is
// loaded once as a set of voices sharing one copy of its samples; a play starts the next
// voice from the beginning (round robin), so a sound overlaps itself up to its voice
// count. Volumes are in hundredths of a decibel, −10000 (silent) … 0 (full).
//
// Without a sound device every operation succeeds at once and does nothing.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio_output.h"
#include "sound/mixer.h"
#include "sound/wave.h"

namespace zentrel {

inline constexpr int kFixedSoundCount = 17;
// The files of the fixed sounds, by entry: 0 cursor, 1 decide, 2 cancel, 3 buzzer, 4 pause,
// 5 save, 6 page, 7 damage, 8 miss, 9 defeat, 10 spring, 11 message open, 12 message next,
// 13 time warning, 14 clear, 15 extra life, 16 ranking.
extern const std::array<const char*, kFixedSoundCount> kFixedSoundFiles;

// Sound-effect volume option 0–10 as an attenuation in hundredths of a decibel.
int SoundOptionVolume(int option);

// The sound device: the mixer and, when one is open, the output it plays through.
struct SoundDevice {
  std::unique_ptr<Mixer> mixer;          // null: no sound
  std::unique_ptr<AudioOutput> output;   // null with a mixer: rendered by the frame thread
  bool ready() const { return mixer != nullptr; }
};

// How DS_Init opens the output: the platform's device, or none (the mixer then renders
// on the frame thread, for the audio dump).
using AudioOpener = std::function<std::unique_ptr<AudioOutput>(int rate, int frames, AudioCallback, std::string& error)>;

// Opens the device: a mixer at 48 kHz stereo float (the rate, bits and channels of the
// original primary buffer are accepted and not needed). With an opener, its output must
// open; without one the mixer is made for frame-thread rendering. False: no sound.
bool DS_Init(SoundDevice& dev, const AudioOpener& open, int samplesPerSec, int bitsPerSample, int channels);
// Releases all sound records, then the output and the mixer.
struct SESOUND;
void DSEnd(SoundDevice& dev, std::vector<SESOUND>& table);

struct SESOUND {
  std::string name;                              // the file it was loaded from
  std::shared_ptr<const SoundSamples> samples;   // one copy for every voice
  std::vector<int> lpBuffers;                    // mixer voices; empty: not loaded
  std::vector<int> volume;                       // each voice's volume
  int nVoices = 0;
  int nNext = 0;
  bool empty() const { return lpBuffers.empty(); }
};

// A sound file read and converted to the mixer's format, not yet given voices. Preparing
// touches nothing the frame or audio thread uses, so start-up prepares its sounds on a
// worker thread; the report-log line of a failure comes back with it.
struct PreparedSound {
  std::shared_ptr<const SoundSamples> samples;  // null: the file cannot be played
  std::string report;                            // the report-log line of a failure ("" none)
};
PreparedSound PrepareSound(const std::string& path);
// SELoad's second half: the record's voices for prepared samples (writes the prepared
// report line; false when there are no samples or no free voice).
bool SEAttach(SoundDevice& dev, SESOUND& sound, const std::string& path, const PreparedSound& prepared, int nVoices,
              int volume);
// The table entries SELoadAll fills (database sound s's entry is s + 16, entry 0 "none"),
// as (entry, file) pairs in order.
std::vector<std::pair<size_t, std::string>> DatabaseSoundEntries(const std::vector<SESOUND>& table,
                                                                 const std::vector<std::string>& files);

// Builds one record: voice 0 from the file, voices 1 … n−1 sharing its samples; volume 0
// leaves full volume. False (with one report-log line) when the file cannot be played.
bool SELoad(SoundDevice& dev, SESOUND& sound, const std::string& path, int nVoices, int volume);
// SELoad with one voice for every database sound (files[s]: the file of database sound s;
// entry 0 is "none") whose entry is still empty; the volume is the given one (or the
// entry's own, full, when the given one is 0). A sound that fails stays silent; the
// others load.
void SELoadAll(SoundDevice& dev, std::vector<SESOUND>& table, const std::vector<std::string>& files, int volume);
void SERelease(SoundDevice& dev, SESOUND& sound);
// Plays the next voice from its start; playFlags bit 0: loop.
void SEPlay(SoundDevice& dev, SESOUND& sound, int playFlags);
// Sets one voice's volume (relative: added to its current one), clamped to −10000 … 0;
// returns the volume set.
int SESetVolume(SoundDevice& dev, SESOUND& sound, int voice, int volume, bool relative);
// Menus: plays table entry `number` when `which` bit 0 is set and the direction bits hold
// left or right, or bit 1 is set and they hold up or down.
void SEPlayOnDir(SoundDevice& dev, std::vector<SESOUND>& table, int directionBits, int which, int number);

}  // namespace zentrel
