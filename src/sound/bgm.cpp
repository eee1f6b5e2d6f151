/*
 * Keeps the table of music slots and turns a play request into samples in the mixer's ring.
 * BgmInit must come first: it takes over the synthesiser and the tables and sizes the buffers, and
 * until then BgmPlay starts nothing. BgmPlay picks Ogg or MIDI by the slot's kind and leaves the
 * player in source_. Produce and Pump then pull samples from source_ until the song ends or
 * StopMusic drops it. Gain changes and flushes reach the mixer as queued requests, so they take
 * effect in the order of the calls.
 */
#include "sound/bgm.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/dev_log.h"
#include "platform/log.h"
#include "sound/mixer.h"

namespace zentrel {
namespace {

// In BgmSlot order, because the default tables index it by slot number: slot 6 gives
// "bgm\Stage.ogg" and "bgm\Stage.mid".
const char* const kSlotNames[kBgmSlotCount] = {"Title", "WorldMap", "Challenge", "Free", "Replay", "Option", "Stage"};

// The extension after the last "." of the last path component ("" when there is none).
std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: "bgm.old\Title" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

std::string WithExtension(const std::string& path, const char* ext) {
  const size_t dot = path.rfind('.');
  return path.substr(0, dot) + "." + ext;
}

}  // namespace

BgmOggTable DefaultOggTable() {
  BgmOggTable t;
  for (int i = 0; i < kBgmSlotCount; ++i) t[static_cast<size_t>(i)] = {std::string("bgm\\") + kSlotNames[i] + ".ogg", 0};
  return t;
}

BgmMidiTable DefaultMidiTable() {
  BgmMidiTable t;
  for (int i = 0; i < kBgmSlotCount; ++i) t[static_cast<size_t>(i)] = {std::string("bgm\\") + kSlotNames[i] + ".mid", 0, 100};
  return t;
}

// BgmEnd flushes through the mixer, so the mixer has to outlive an initialised cBgm.
cBgm::~cBgm() { BgmEnd(); }

MidiStart StartMidiSynth(const std::string& soundfont) {
  MidiStart started;
  started.soundfont = soundfont;
  if (soundfont.empty()) {
    started.report =
        "Midi: no General MIDI soundfont found (bgm/*.sf2, the SoundFont setting or the system's); MIDI music is silent";
    return started;
  }
  auto synth = std::make_unique<MidiSynth>();
  std::string error;
  if (synth->Open(soundfont, error)) started.synth = std::move(synth);
  else started.report = "Midi: " + error + "; MIDI music is silent";
  return started;
}

bool cBgm::BgmInit(int nChannels, const BgmOggTable& ogg, const BgmMidiTable& midi, int nSlots, bool useDirectMusic,
                   const std::string& soundfont) {
  // Checked before the synthesiser starts, so that a missing mixer does not cost the loading of a
  // soundfont.
  if (!mixer_) return false;
  return BgmInit(nChannels, ogg, midi, nSlots, useDirectMusic, StartMidiSynth(soundfont));
}

bool cBgm::BgmInit(int nChannels, const BgmOggTable& ogg, const BgmMidiTable& midi, int nSlots, bool /*useDirectMusic*/,
                   MidiStart started) {
  if (!mixer_) return false;
  // One synthesiser for every song: loading a soundfont takes long, songs switch often.
  if (!started.report.empty()) ReportWrite(started.report);
  synth_ = std::move(started.synth);
  if (synth_) ZLOG(Sound, Info, "MIDI through FluidSynth with %s", started.soundfont.c_str());
  m_lpOggTable = ogg;
  m_lpMidiTable = midi;
  m_anSlotType.assign(static_cast<size_t>(std::clamp(nSlots, 0, kBgmSlotCount)), 0);
  m_anChannelState.assign(static_cast<size_t>(std::max(nChannels, 1)), 0);
  m_nCurrentSlot = -1;
  m_nOggCurrent = -1;
  // Room for 2048 stereo frames. Produce takes its step from this size and would never finish with
  // an empty buffer, so it is set before anything can play.
  scratch_.resize(2048 * 2);
  m_bInit = true;
  return true;
}

BgmSlotType cBgm::slotType(int slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= m_anSlotType.size()) return BgmSlotType::Undecided;
  return static_cast<BgmSlotType>(m_anSlotType[static_cast<size_t>(slot)]);
}

bool cBgm::BgmSetSlot(int slot, const std::string& path, int volume) {
  if (slot < 0 || slot >= kBgmSlotCount) return false;
  const size_t s = static_cast<size_t>(slot);
  // BgmInit may have been given fewer slots; the list grows, as BgmPlay refuses a slot beyond its
  // end.
  if (m_anSlotType.size() <= s) m_anSlotType.resize(s + 1, 0);
  std::string p = path;
  const std::string ext = Extension(p);
  if (ext.empty()) {
    p.clear();
    volume = 0;
  } else if (ext == "mid" || ext == "MID") {
    // PlayMidi accepts only a lower-case "mid", so "Stage.MID" is stored as "Stage.mid".
    m_lpMidiTable[s].path = WithExtension(p, "mid");
    m_lpMidiTable[s].volume = volume;
    m_anSlotType[s] = static_cast<int>(BgmSlotType::Midi);
    return true;
  } else if (ext == "ogg" || ext == "OGG") {
    m_lpOggTable[s].path = p;
    m_lpOggTable[s].volume = volume;
    m_anSlotType[s] = static_cast<int>(BgmSlotType::Ogg);
    return true;
  }
  // Without an extension the path is empty by now, which clears the slot: PlayOgg and PlayMidi
  // both refuse it.
  m_lpOggTable[s] = {p, volume};
  m_lpMidiTable[s].path = p;
  m_lpMidiTable[s].volume = volume;
  m_anSlotType[s] = static_cast<int>(BgmSlotType::Undecided);
  return false;
}

void cBgm::StopMusic() {
  source_.reset();
  m_nOggCurrent = -1;
  // Marks the ring's present end as the end of the old song. This has to come before new music is
  // written, or the flush would take the start of the next song too.
  if (mixer_) mixer_->FlushMusic();
}

bool cBgm::PlayOgg(int slot, bool loop) {
  const BgmOggEntry& e = m_lpOggTable[static_cast<size_t>(slot)];
  if (e.path.empty()) return false;
  StopMusic();
  std::string why;
  auto player = OpenOggPlayer(e.path, loop, why);
  if (!player) {
    ReportPrintf("%s の読み込みに失敗しました！ (Ogg Vorbis: %s)", Cp932ToUtf8(e.path).c_str(), why.c_str());
    return false;
  }
  source_ = std::move(player);
  // Below 100 the volume is a factor; at 100 the player's own level stays.
  mixer_->SetMusicGain(e.volume < 100 ? std::max(0, e.volume) * 0.01f : 1.0f);
  m_nOggCurrent = 0;
  return true;
}

bool cBgm::PlayMidi(int slot, bool loop) {
  const BgmMidiEntry& e = m_lpMidiTable[static_cast<size_t>(slot)];
  StopMusic();
  if (Extension(e.path) != "mid") return false;
  MidiSong song;
  if (!LoadMidiFile(e.path, song)) return false;
  if (!synth_) return true;  // no soundfont: the slot plays, silently (reported once at start)
  source_ = std::make_unique<MidiPlayer>(*synth_, std::move(song), loop);
  // A volume of 70 becomes a gain of 0.7, a negative one 0.
  mixer_->SetMusicGain(e.volume < 100 ? std::max(0, e.volume) * 0.01f : 1.0f);
  return true;
}

bool cBgm::BgmPlay(int channel, int slot, bool loop, int /*midiStopMode*/, bool force) {
  if (!m_bInit) return true;
  if (slot == m_nCurrentSlot && !force) return true;
  if (slot < 0 || static_cast<size_t>(slot) >= m_anSlotType.size() || channel < 0 ||
      static_cast<size_t>(channel) >= m_anChannelState.size())
    return false;
  m_nCurrentSlot = slot;
  int& state = m_anChannelState[static_cast<size_t>(channel)];
  const BgmSlotType type = slotType(slot);
  bool played = false;
  // An Undecided slot passes both type tests, so MIDI is tried only after Ogg has failed; a slot
  // of known kind gets one try.
  if (type != BgmSlotType::Midi && PlayOgg(slot, loop)) {
    state = 1;
    played = true;
  } else if (type != BgmSlotType::Ogg && PlayMidi(slot, loop)) {
    state = 2;
    played = true;
  }
  if (played) {
    ZLOG(Sound, Debug, "music slot %d plays (%s)", slot, state == 1 ? "Ogg" : "MIDI");
    return true;
  }
  state = 0;
  // Forgetting the slot lets a later call try it again even without force.
  m_nCurrentSlot = -1;
  StopMusic();
  return false;
}

void cBgm::BgmStop() {
  if (!m_bInit) return;
  StopMusic();
  for (int& s : m_anChannelState) s = 0;
  m_nCurrentSlot = -1;
}

void cBgm::BgmEnd() {
  if (!m_bInit) return;
  // Stopping first drops the player built on *synth_ before the synthesiser itself goes.
  BgmStop();
  synth_.reset();
  m_bInit = false;
}

void cBgm::Produce(size_t frames) {
  if (!source_ || !mixer_) return;
  while (frames > 0) {
    // 5000 frames, for example, go in steps of 2048, 2048 and 904.
    const size_t want = std::min(frames, scratch_.size() / 2);
    const size_t got = source_->Render(scratch_.data(), want);
    // Write stores no more than the ring has free and its count is not looked at here, so the
    // caller has to leave room.
    mixer_->music().Write(scratch_.data(), got);
    frames -= want;
    if (got < want) {  // the song ended
      source_.reset();
      for (int& s : m_anChannelState) s = 0;
      break;
    }
  }
}

void cBgm::Pump(size_t queued) {
  if (!source_ || !mixer_) return;
  MusicRing& ring = mixer_->music();
  // With 1000 frames waiting and 4000 wanted, 3000 are rendered, or fewer if the ring has less
  // room.
  const size_t have = ring.capacity() - ring.Free();
  if (have >= queued) return;
  Produce(std::min(queued - have, ring.Free()));
}

}  // namespace zentrel
