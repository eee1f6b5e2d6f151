// The program's sound: the sound device with its sound table and the music manager, and
// the two requests the game makes of them (play a sound slot; a music command).
//
// The app owns one. Per frame the frame loop calls EndFrame: with a sound device the music
// is rendered ahead into the mixer; without one (headless) and with an audio dump, the
// mixer renders exactly the frame's share of samples (48000 / frame rate, the remainder
// carried), so the dump is what a listener would have heard, sample for sample, the same
// on every run.
//
// Loading is the slow part of opening the sound (reading and resampling the sound effects,
// the soundfont), so Init leaves it to two worker threads and returns. Requests made
// meanwhile wait in order; the first EndFrame (or anything that needs the table or the
// music) waits for the workers, gives the sounds their voices, writes the report lines in
// the order a load on the spot would have, and then runs the waiting requests. So the
// first frame is shown without waiting for the sound, and what is heard, rendered and
// reported is the same as if everything had loaded in Init.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sound/bgm.h"
#include "sound/sound_effects.h"

namespace zentrel {

// What the project's databases name: database sound s's file, BGM entry n's file and
// volume (entry 0 of each is "none").
struct SoundCatalog {
  std::vector<std::string> soundFiles;
  struct Music {
    std::string file;
    int volume = 100;
  };
  std::vector<Music> music;
};

struct SoundSetup {
  bool musicOn = true;       // the music option
  int effectVolume = 7;      // the sound-effect volume option, 0–10
  std::string soundFont;     // System.ini's SoundFont (project path form; "" none)
  AudioOpener openDevice;    // empty: no sound device
  std::string audioDump;     // native path of the audio dump ("" none)
};

class SoundSystem {
 public:
  explicit SoundSystem(SoundCatalog catalog) : catalog_(std::move(catalog)) {}
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Start-up: the music manager (when the music option is on), the sound table, the
  // device and every sound. Never fails: without a device the game is silent. False only
  // when the audio dump cannot be written (error says why).
  bool Init(const SoundSetup& setup, std::string& error);

  // Plays sound slot n (0–16 fixed, 16 + s database sound s). A slot outside the table is
  // the bounds error; slot 0 plays instead.
  void PlaySlot(int slot);
  // Music command 0–6 (its slot) with a BGM database number and loop flag: the entry's file
  // and volume go into the slot, which then plays from its start; BGM number 0 stops the
  // music.
  void MusicCommand(int command, int bgmNumber, bool loop);
  // Music command for a scene whose BGM number is not known: the slot's own file
  // ("bgm\Title.ogg" / "bgm\Title.mid" …), looping, not restarted when it already plays.
  void SlotMusic(int command);
  void StopMusic();
  // The sound-effect volume option 0–10: every voice of every sound takes its level at once.
  void SetEffectVolume(int level);
  // The music option switched when the options screen is left: off ends the music player,
  // on starts it (with the title tunes as fallbacks). Either way nothing plays afterwards,
  // so the next scene asks for its music again.
  void SetMusicOn(bool on);
  bool musicRunning() {
    FinishLoading();
    return bgm_ && bgm_->initialised();
  }

  // After every frame (fps: the frame rate of that frame).
  void EndFrame(int fps);
  // While no frames run (an inactive window): the music keeps playing on a sound device.
  void KeepPlaying();
  // Shutdown: the device and the table, the music manager; the audio dump is finished.
  // False when the dump could not be written.
  bool Close(std::string& error);

  // Waits for the loading workers and finishes the start (see above); nothing once done.
  void FinishLoading();
  bool loading() const { return effectsLoading_.valid(); }

  SoundDevice& device() {
    FinishLoading();
    return device_;
  }
  std::vector<SESOUND>& table() {
    FinishLoading();
    return table_;
  }
  cBgm& bgm() {
    FinishLoading();
    return *bgm_;
  }
  bool rendersOffline() const { return device_.ready() && !device_.output; }

 private:
  // Keeps a request made while loading until FinishLoading runs it.
  template <class F>
  void Request(F&& request) {
    waiting_.emplace_back(std::forward<F>(request));
  }

  SoundCatalog catalog_;
  SoundDevice device_;
  std::vector<SESOUND> table_;
  std::unique_ptr<cBgm> bgm_;
  FloatWavWriter dump_;
  std::string dumpPath_;
  std::vector<float> block_;
  long long sampleRemainder_ = 0;
  bool closed_ = false;
  std::string soundFont_;
  // Loading on the workers: the table entries and their files, the prepared sounds in
  // that order, the synthesiser (when the music option is on), and the requests made
  // meanwhile.
  std::vector<std::pair<size_t, std::string>> loadEntries_;
  int loadVolume_ = 0;
  bool startMusic_ = false;
  std::future<std::vector<PreparedSound>> effectsLoading_;
  std::future<MidiStart> musicLoading_;
  std::vector<std::function<void()>> waiting_;
};

}  // namespace zentrel
