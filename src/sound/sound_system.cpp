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

  // Music, when the option is on: the synthesiser is started once here.
  bgm_ = std::make_unique<cBgm>(device_.mixer.get());
  soundFont_ = setup.soundFont;
  if (setup.musicOn && device_.ready())
    bgm_->BgmInit(1, DefaultOggTable(), DefaultMidiTable(), kBgmSlotCount, false, FindSoundFont(setup.soundFont));

  // The sound table: the fixed sounds, then the database's (s + 16).
  const size_t dbCount = catalog_.soundFiles.size();
  table_.assign(std::max<size_t>(kFixedSoundCount, 16 + dbCount), SESOUND{});
  if (!device_.ready()) return true;
  const int volume = SoundOptionVolume(setup.effectVolume);
  for (int i = 0; i < kFixedSoundCount; ++i) {
    // A project need not bring the program's fixed sounds: a missing one is silent.
    if (!FileExists(kFixedSoundFiles[static_cast<size_t>(i)])) {
      ZLOG(Sound, Debug, "fixed sound %d (%s) is not in the project", i, kFixedSoundFiles[static_cast<size_t>(i)]);
      continue;
    }
    SELoad(device_, table_[static_cast<size_t>(i)], kFixedSoundFiles[static_cast<size_t>(i)], 1, volume);
  }
  SELoadAll(device_, table_, catalog_.soundFiles, volume);
  block_.resize(2048 * 2);
  return true;
}

void SoundSystem::SetEffectVolume(int level) {
  if (!device_.ready()) return;
  const int volume = SoundOptionVolume(level);
  for (SESOUND& sound : table_)
    for (int v = 0; v < sound.nVoices && v < static_cast<int>(sound.lpBuffers.size()); ++v)
      SESetVolume(device_, sound, v, volume, false);
}

void SoundSystem::SetMusicOn(bool on) {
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
  if (!device_.ready() || table_.empty()) return;
  ZLOG(Sound, Trace, "sound slot %d", slot);
  SEPlay(device_, At(table_, slot), 0);
}

void SoundSystem::MusicCommand(int command, int bgmNumber, bool loop) {
  if (!bgm_ || !bgm_->initialised()) return;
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
  if (!bgm_ || !bgm_->initialised()) return;
  bgm_->BgmPlay(0, command, true, 0, false);
}

void SoundSystem::StopMusic() {
  if (bgm_) bgm_->BgmStop();
}

void SoundSystem::EndFrame(int fps) {
  if (!device_.ready() || closed_) return;
  if (device_.output) {
    bgm_->Pump(kMusicAhead);
    return;
  }
  // Headless: exactly this frame's share of samples.
  const int rate = fps > 0 ? fps : 60;
  sampleRemainder_ += kMixRate;
  size_t frames = static_cast<size_t>(sampleRemainder_ / rate);
  sampleRemainder_ %= rate;
  while (frames > 0) {
    const size_t n = std::min(frames, block_.size() / 2);
    bgm_->Produce(n);
    device_.mixer->Render(block_.data(), static_cast<int>(n));
    if (dump_.isOpen()) dump_.Append(block_.data(), n);
    frames -= n;
  }
}

void SoundSystem::KeepPlaying() {
  if (device_.ready() && device_.output && !closed_) bgm_->Pump(kMusicAhead);
}

bool SoundSystem::Close(std::string& error) {
  if (closed_) return true;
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
