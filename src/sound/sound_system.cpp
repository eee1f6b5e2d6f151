/*
 * Runs the game's sound from opening to shutdown. Init opens the device, sizes the sound table and
 * hands the slow loading to workers; FinishLoading collects their results and then runs the queued
 * requests. Those requests share one pattern: queue while loading() holds, return when the device
 * or music is missing, otherwise act at once. EndFrame feeds music to a running device or, with no
 * output, renders the samples itself, and Close ends it all.
 */
#include "sound/sound_system.h"

#include <algorithm>

#include "platform/dev_log.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/log.h"

namespace zentrel {

namespace {
// Music queued ahead of a running device: enough to ride over a slow frame.
constexpr size_t kMusicAhead = 6144;
}  // namespace

// Covers an owner that did not call Close; after an explicit Close this does nothing. A dump
// failure found here has no one to go to, so its message is dropped.
SoundSystem::~SoundSystem() {
  std::string ignored;
  Close(ignored);
}

bool SoundSystem::Init(const SoundSetup& setup, std::string& error) {
  const bool offline = !setup.audioDump.empty();
  // The device: the platform's, or, for an audio dump, a mixer the frame loop renders.
  AudioOpener open = offline ? AudioOpener{} : setup.openDevice;
  if (offline || open) {
    if (!DS_Init(device_, open, 22050, 8, 1)) {
      TraceWrite("DS_Init失敗！");
      ReportWrite("DSInit Err");
    }
  } else {
    ZLOG(Sound, Info, "no sound device: the game runs silent");
  }
  if (offline && device_.ready()) {
    dumpPath_ = setup.audioDump;
    if (!dump_.Open(dumpPath_, kMixRate, 2)) {
      error = "cannot write the audio dump " + dumpPath_;
      return false;
    }
  }

  // The music manager (its synthesiser, when the music option is on, started by a worker)
  // and the sound table: the fixed sounds, then the database's (s + 16).
  bgm_ = std::make_unique<cBgm>(device_.mixer.get());
  soundFont_ = setup.soundFont;
  const size_t dbCount = catalog_.soundFiles.size();
  // Database sound s sits at 16 + s, so five files need 21 slots, the last being 20.
  table_.assign(std::max<size_t>(kFixedSoundCount, 16 + dbCount), SESOUND{});
  // Without a device no worker starts, so loading() stays false and later requests return at their
  // own checks instead of queueing.
  if (!device_.ready()) return true;
  block_.resize(2048 * 2);
  loadVolume_ = SoundOptionVolume(setup.effectVolume);
  for (int i = 0; i < kFixedSoundCount; ++i) {
    // A project need not bring the program's fixed sounds: a missing one is silent.
    const char* file = kFixedSoundFiles[static_cast<size_t>(i)];
    if (!FileExists(file)) {
      ZLOG(Sound, Debug, "fixed sound %d (%s) is not in the project", i, file);
      continue;
    }
    loadEntries_.emplace_back(static_cast<size_t>(i), file);
  }
  for (auto& entry : DatabaseSoundEntries(table_, catalog_.soundFiles)) loadEntries_.push_back(std::move(entry));

  startMusic_ = setup.musicOn;
  if (startMusic_)
    musicLoading_ = std::async(std::launch::async, [font = FindSoundFont(setup.soundFont)] { return StartMidiSynth(font); });
  // The worker gets its own copy of the entries and touches no member. Its results keep the order
  // of loadEntries_, which is how FinishLoading pairs result i with a slot.
  effectsLoading_ = std::async(std::launch::async, [entries = loadEntries_] {
    std::vector<PreparedSound> prepared;
    prepared.reserve(entries.size());
    for (const auto& entry : entries) prepared.push_back(PrepareSound(entry.second));
    return prepared;
  });
  return true;
}

void SoundSystem::FinishLoading() {
  if (!loading()) return;
  // The music manager first, then the sounds in table order: the report log reads as if
  // everything had loaded in Init.
  if (startMusic_)
    bgm_->BgmInit(1, DefaultOggTable(), DefaultMidiTable(), kBgmSlotCount, false, musicLoading_.get());
  // Taking the result also empties the future, so loading() is false from here on. Otherwise the
  // requests run below would queue themselves again.
  const std::vector<PreparedSound> prepared = effectsLoading_.get();
  for (size_t i = 0; i < prepared.size(); ++i) {
    const auto& [slot, file] = loadEntries_[i];
    SEAttach(device_, table_[slot], file, prepared[i], 1, loadVolume_);
  }
  loadEntries_.clear();
  std::vector<std::function<void()>> waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& request : waiting) request();
}

void SoundSystem::SetEffectVolume(int level) {
  if (loading()) return Request([this, level] { SetEffectVolume(level); });
  if (!device_.ready()) return;
  const int volume = SoundOptionVolume(level);
  for (SESOUND& sound : table_)
    for (int v = 0; v < sound.nVoices && v < static_cast<int>(sound.lpBuffers.size()); ++v)
      SESetVolume(device_, sound, v, volume, false);
}

// A running player switched off is ended, and one not running is started if the device is ready.
// One that runs and stays on is merely stopped.
void SoundSystem::SetMusicOn(bool on) {
  if (loading()) return Request([this, on] { SetMusicOn(on); });
  if (!bgm_) return;
  if (bgm_->initialised() && !on) {
    bgm_->BgmEnd();
  } else if (!bgm_->initialised() && on && device_.ready()) {
    bgm_->BgmInit(1, DefaultOggTable(), DefaultMidiTable(), kBgmSlotCount, false, FindSoundFont(soundFont_));
  } else if (bgm_->initialised()) {
    bgm_->BgmStop();
  }
}

void SoundSystem::PlaySlot(int slot) {
  if (loading()) return Request([this, slot] { PlaySlot(slot); });
  if (!device_.ready() || table_.empty()) return;
  ZLOG(Sound, Trace, "sound slot %d", slot);
  SEPlay(device_, At(table_, slot), 0);
}

void SoundSystem::MusicCommand(int command, int bgmNumber, bool loop) {
  if (loading()) return Request([this, command, bgmNumber, loop] { MusicCommand(command, bgmNumber, loop); });
  if (!bgm_ || !bgm_->initialised()) return;
  // Tested before the BGM number, so a command out of range does not even stop the music.
  if (command < 0 || command >= kBgmSlotCount) return;
  if (bgmNumber == 0 || catalog_.music.empty()) {
    bgm_->BgmStop();
    return;
  }
  const SoundCatalog::Music& entry = At(catalog_.music, bgmNumber);
  bgm_->BgmSetSlot(command, entry.file, entry.volume);
  bgm_->BgmPlay(0, command, loop, 0, true);
}

void SoundSystem::SlotMusic(int command) {
  if (loading()) return Request([this, command] { SlotMusic(command); });
  if (!bgm_ || !bgm_->initialised()) return;
  // MusicCommand passes true as the last argument to restart the tune; false here lets a playing
  // one go on.
  bgm_->BgmPlay(0, command, true, 0, false);
}

void SoundSystem::StopMusic() {
  if (loading()) return Request([this] { StopMusic(); });
  if (bgm_) bgm_->BgmStop();
}

void SoundSystem::EndFrame(int fps) {
  FinishLoading();
  if (!device_.ready() || closed_) return;
  if (device_.output) {
    bgm_->Pump(kMusicAhead);
    return;
  }
  // Headless: exactly this frame's share of samples.
  const int rate = fps > 0 ? fps : 60;
  // At 36 fps the frames get 1333, 1333 and 1334 samples, with remainders 12, 24 and 0.
  sampleRemainder_ += kMixRate;
  size_t frames = static_cast<size_t>(sampleRemainder_ / rate);
  sampleRemainder_ %= rate;
  // Long frames go in pieces that fit block_: 4800 samples at 10 fps become 2048, 2048 and 704.
  // Music is produced before each piece is mixed.
  while (frames > 0) {
    const size_t n = std::min(frames, block_.size() / 2);
    bgm_->Produce(n);
    device_.mixer->Render(block_.data(), static_cast<int>(n));
    if (dump_.isOpen()) dump_.Append(block_.data(), n);
    frames -= n;
  }
}

void SoundSystem::KeepPlaying() {
  FinishLoading();
  if (device_.ready() && device_.output && !closed_) bgm_->Pump(kMusicAhead);
}

bool SoundSystem::Close(std::string& error) {
  if (closed_) return true;
  // Joins the workers and gives the sounds their voices before the table is released below.
  FinishLoading();
  closed_ = true;
  // The device stops before what it plays is released; music after it.
  if (bgm_) bgm_->BgmEnd();
  DSEnd(device_, table_);
  bgm_.reset();
  if (dump_.isOpen() && !dump_.Close()) {
    error = "cannot write the audio dump " + dumpPath_;
    return false;
  }
  return true;
}

}  // namespace zentrel
