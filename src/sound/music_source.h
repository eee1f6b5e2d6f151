// Music players: a standard MIDI file played through FluidSynth with a General MIDI
// soundfont, and an Ogg Vorbis file decoded as it plays. Both render stereo float at the
// mixer's rate in blocks, on the frame thread, ahead of the audio thread (through the
// mixer's music ring): a file is never decoded whole, and never in the audio callback.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "sound/midi_file.h"
#include "sound/resample.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace zentrel {

class MusicSource {
 public:
  virtual ~MusicSource() = default;
  // Renders up to `frames` stereo frames; fewer when the song ended (it does not loop).
  virtual size_t Render(float* stereo, size_t frames) = 0;
};

// The General MIDI synthesiser: FluidSynth at the mixer's rate with one soundfont.
class MidiSynth {
 public:
  MidiSynth() = default;
  ~MidiSynth();
  MidiSynth(const MidiSynth&) = delete;
  MidiSynth& operator=(const MidiSynth&) = delete;
  // Loads the soundfont (a native path). False with the reason in error.
  bool Open(const std::string& soundfont, std::string& error);
  fluid_synth_t* synth() const { return synth_; }

 private:
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
};

// The soundfont music is played with: a .sf2 / .sf3 file in the project's bgm folder (the
// first by name), else `setting` (System.ini's SoundFont, a path as written there), else
// the system's General MIDI soundfont. Empty when there is none.
std::string FindSoundFont(const std::string& setting);

// Plays a merged MIDI song on the synthesiser from its start. Looping returns to the start
// after the song's last tick (notes sounding then are released); a song of length 0 never
// loops.
class MidiPlayer final : public MusicSource {
 public:
  MidiPlayer(MidiSynth& synth, MidiSong song, bool loop);
  size_t Render(float* stereo, size_t frames) override;

 private:
  void Dispatch(const MidiEvent& e);
  int64_t SampleOf(const MidiEvent& e) const;
  fluid_synth_t* synth_;
  MidiSong song_;
  bool loop_;
  size_t next_ = 0;     // the next event to send
  int64_t sample_ = 0;  // frames rendered since the song (or its loop) started
  int64_t endSample_ = 0;
  bool ended_ = false;
};

// Opens an Ogg Vorbis file (project path form) for streaming; null with the reason in why.
// Looping goes back to the LOOPSTART comment's sample (0 without one) at the end of the
// file, or at LOOPSTART + LOOPLENGTH when the comments give a length.
std::unique_ptr<MusicSource> OpenOggPlayer(const std::string& path, bool loop, std::string& why);

}  // namespace zentrel
