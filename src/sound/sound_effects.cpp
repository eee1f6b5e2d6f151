/*
 * Loads sound files into table records and plays them through the mixer. A file is first read and
 * converted without touching the device, then attached to a record that gets its own mixer voices;
 * plays and volume changes go to those voices by number. The mixer gets only a raw pointer to the
 * samples, so the record's shared pointer has to keep them alive while a voice may read them.
 * DS_Init comes first and DSEnd last; without a mixer, loading reports success and playing does
 * nothing.
 */
#include "sound/sound_effects.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/dev_log.h"
#include "platform/fatal.h"
#include "platform/log.h"

namespace zentrel {

// The position in this list is the sound's table entry, so reordering it changes which sound
// plays.
const std::array<const char*, kFixedSoundCount> kFixedSoundFiles = {
    "wave\\Cursor.wav",      "wave\\Decide.wav",      "wave\\Cancel.wav", "wave\\Buzzer.wav",
    "wave\\Pause.wav",       "wave\\Save.wav",        "wave\\Page.wav",   "wave\\Damage.wav",
    "wave\\Miss.wav",        "wave\\Defeat.wav",      "wave\\Spring.wav", "wave\\MessageOpen.wav",
    "wave\\MessageNext.wav", "wave\\TimeWarning.wav", "wave\\Clear.wav",  "wave\\ExtraLife.wav",
    "wave\\Ranking.wav"};

// Steps are wide at the quiet end and narrow near full: option 5 gives −500, which is −5 dB.
// Values outside 0–10 take the nearest end.
int SoundOptionVolume(int option) {
  static constexpr int kTable[11] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};
  return kTable[std::clamp(option, 0, 10)];
}

namespace {
constexpr int kVoiceCapacity = 4096;
constexpr int kDeviceFrames = 1024;
}  // namespace

bool DS_Init(SoundDevice& dev, const AudioOpener& open, int, int, int) {
  // An earlier output goes before its mixer is replaced, because its callback holds a raw pointer
  // to that mixer.
  dev.output.reset();
  dev.mixer = std::make_unique<Mixer>(kVoiceCapacity);
  if (open) {
    // The callback captures this pointer, not dev, so the mixer must outlive the output.
    Mixer* mixer = dev.mixer.get();
    std::string error;
    dev.output = open(kMixRate, kDeviceFrames, [mixer](float* out, int frames) { mixer->Render(out, frames); }, error);
    if (!dev.output) {
      ZLOG(Sound, Info, "no sound device: %s", error.c_str());
      dev.mixer.reset();
      return false;
    }
  }
  return true;
}

void DSEnd(SoundDevice& dev, std::vector<SESOUND>& table) {
  // The output stops first: after that nothing renders the samples being released.
  dev.output.reset();
  // The mixer still exists here because SERelease sends it a stop for each voice.
  for (SESOUND& s : table) SERelease(dev, s);
  dev.mixer.reset();
}

PreparedSound PrepareSound(const std::string& path) {
  PreparedSound prepared;
  const std::string name = Cp932ToUtf8(path);
  WAVEDATA wave;
  WaveError err = WaveError::None;
  if (!WaveRead(path, wave, err)) {
    // The two refusals with their own message say so; the others get this one.
    prepared.report = WaveRefusalMessage(err, path);
    if (prepared.report.empty()) prepared.report = Format("%s の読み込みに失敗しました！", name.c_str());
    return prepared;
  }
  std::vector<float> samples;
  int channels = 0, rate = 0;
  auto converted = std::make_shared<SoundSamples>();
  // Conversion runs only if decoding succeeded, since it needs the channels and rate that decoding
  // fills in.
  if (!DecodeWaveSamples(wave, samples, channels, rate) || !ToMixFormat(samples, channels, rate, converted->stereo)) {
    prepared.report = Format(
        "%s の読み込みに失敗しました！ (format %u, %u channels, %u bits, %u Hz: not a sample format that plays)",
        name.c_str(), wave.format.wFormatTag, wave.format.nChannels, wave.format.wBitsPerSample,
        wave.format.nSamplesPerSec);
    return prepared;
  }
  prepared.samples = std::move(converted);
  return prepared;
}

// Without a mixer it returns true and leaves the record as it was. The failure line from
// preparation is written here, on the calling thread, because PrepareSound only hands it back.
bool SEAttach(SoundDevice& dev, SESOUND& sound, const std::string& path, const PreparedSound& prepared, int nVoices,
              int volume) {
  if (!dev.ready()) return true;
  // Overwriting the record drops its hold on any earlier samples, so no voice may still be reading
  // them.
  sound = SESOUND{};
  if (!prepared.report.empty()) ReportWrite(prepared.report);
  if (!prepared.samples) return false;
  const int n = std::max(nVoices, 1);
  for (int i = 0; i < n; ++i) {
    const int v = dev.mixer->NewVoice();
    if (v < 0) {
      const std::string name = Cp932ToUtf8(path);
      TracePrintf("%sのメモリ共用バッファの生成失敗！", name.c_str());
      ZLOG(Sound, Warn, "no free voice for %s", name.c_str());
      sound = SESOUND{};
      return false;
    }
    sound.lpBuffers.push_back(v);
  }
  sound.samples = prepared.samples;
  // 0 is full volume, the level at which a new voice starts, so a volume of 0 needs no request to
  // the mixer.
  sound.volume.assign(static_cast<size_t>(n), 0);
  sound.nVoices = n;
  sound.name = path;
  if (volume != 0)
    for (int i = 0; i < n; ++i) SESetVolume(dev, sound, i, volume, false);
  return true;
}

bool SELoad(SoundDevice& dev, SESOUND& sound, const std::string& path, int nVoices, int volume) {
  if (!dev.ready()) return true;
  sound = SESOUND{};
  return SEAttach(dev, sound, path, PrepareSound(path), nVoices, volume);
}

std::vector<std::pair<size_t, std::string>> DatabaseSoundEntries(const std::vector<SESOUND>& table,
                                                                 const std::vector<std::string>& files) {
  std::vector<std::pair<size_t, std::string>> entries;
  for (size_t k = 1; k < files.size(); ++k) {
    // Database sound 1 lands in entry 17, right after the fixed sounds 0–16. Entries already
    // loaded are skipped, so a repeated SELoadAll fills only the gaps.
    const size_t slot = k + kFixedSoundCount - 1;
    if (slot >= table.size() || !table[slot].empty()) continue;
    if (files[k].empty()) continue;
    entries.emplace_back(slot, files[k]);
  }
  return entries;
}

void SELoadAll(SoundDevice& dev, std::vector<SESOUND>& table, const std::vector<std::string>& files, int volume) {
  if (!dev.ready()) return;
  for (const auto& [slot, file] : DatabaseSoundEntries(table, files)) SELoad(dev, table[slot], file, 1, volume);
}

void SERelease(SoundDevice& dev, SESOUND& sound) {
  if (dev.mixer)
    for (int v : sound.lpBuffers) dev.mixer->Stop(v);
  sound.lpBuffers.clear();
  sound.volume.clear();
  sound.nVoices = 0;
  sound.nNext = 0;
  // The samples stay until the record goes: a voice still sounding keeps reading them.
}

// Takes the voices in turn: with three voices, plays use 0, 1, 2, then 0 again, and the fourth
// restarts voice 0 even if it is still sounding.
void SEPlay(SoundDevice& dev, SESOUND& sound, int playFlags) {
  if (!dev.ready() || sound.empty()) return;
  if (sound.nNext < 0 || sound.nNext >= static_cast<int>(sound.lpBuffers.size())) sound.nNext = 0;
  dev.mixer->Play(sound.lpBuffers[static_cast<size_t>(sound.nNext)], sound.samples.get(), (playFlags & 1) != 0);
  if (++sound.nNext >= sound.nVoices) sound.nNext = 0;
}

// Without a device or with an unknown voice nothing is stored, and the result is the clamped
// argument, even for a relative change.
int SESetVolume(SoundDevice& dev, SESOUND& sound, int voice, int volume, bool relative) {
  if (!dev.ready() || voice < 0 || voice >= static_cast<int>(sound.volume.size())) return std::clamp(volume, -10000, 0);
  int& current = sound.volume[static_cast<size_t>(voice)];
  // Added in 64 bits so that an extreme step cannot overflow before the clamp. From −500, a
  // relative −300 gives −800 and a relative +900 gives 0.
  const long long v = relative ? static_cast<long long>(current) + volume : volume;
  current = static_cast<int>(std::clamp<long long>(v, -10000, 0));
  dev.mixer->SetVolume(sound.lpBuffers[static_cast<size_t>(voice)], current);
  return current;
}

// Direction bits 1 and 2 form the horizontal pair, 4 and 8 the vertical one. With which 1,
// direction 4 stays silent; with which 3, either pair plays the sound, once even when both are
// held.
void SEPlayOnDir(SoundDevice& dev, std::vector<SESOUND>& table, int directionBits, int which, int number) {
  const bool horizontal = (which & 1) && (directionBits & 3);
  const bool vertical = (which & 2) && (directionBits & 12);
  if (!horizontal && !vertical) return;
  if (table.empty()) return;
  SEPlay(dev, At(table, number), 0);
}

}  // namespace zentrel
