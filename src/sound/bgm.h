// The music manager: seven music slots, each an Ogg Vorbis or a standard MIDI file, one
// playing at a time on channel 0.
//
//   cBgm bgm(&mixer);
//   bgm.BgmInit(1, DefaultOggTable(), DefaultMidiTable(), kBgmSlotCount, false, soundfont);
//   bgm.BgmSetSlot(6, "bgm\\Stage.mid", 100);
//   bgm.BgmPlay(0, 6, true, 0, true);
//   bgm.Produce(800);   // every frame: the next frames of music into the mixer
//
// Music renders on the frame thread into the mixer's music ring (Produce for an exact
// amount, Pump to keep the ring filled ahead of a sound device).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "sound/music_source.h"

namespace zentrel {

class Mixer;

inline constexpr int kBgmSlotCount = 7;
// The slots: 0 title, 1 world map, 2 challenge, 3 free play, 4 replay, 5 option, 6 stage.
enum BgmSlot : int { kBgmTitle = 0, kBgmWorldMap, kBgmChallenge, kBgmFree, kBgmReplay, kBgmOption, kBgmStage };

struct BgmOggEntry {
  std::string path;  // project path form
  int volume = 0;    // 0-100
};
struct BgmMidiEntry {
  std::string path;
  int unused = 0;
  int volume = 100;  // 0-100
};
using BgmOggTable = std::array<BgmOggEntry, kBgmSlotCount>;
using BgmMidiTable = std::array<BgmMidiEntry, kBgmSlotCount>;
// The tables the slots start with ("bgm\Title.ogg" … "bgm\Stage.mid").
BgmOggTable DefaultOggTable();
BgmMidiTable DefaultMidiTable();

// The slot's kind: 0 undecided (Ogg first, then MIDI), 1 Ogg, 2 MIDI.
enum class BgmSlotType : int { Undecided = 0, Ogg = 1, Midi = 2 };

// The synthesiser started with a soundfont, the slow part of starting the music (loading
// the soundfont), kept apart so that start-up can run it on a worker thread: it touches
// nothing the frame thread uses. `report` is the report-log line of a failure ("" none).
struct MidiStart {
  std::unique_ptr<MidiSynth> synth;
  std::string soundfont;
  std::string report;
};
MidiStart StartMidiSynth(const std::string& soundfont);

class cBgm {
 public:
  explicit cBgm(Mixer* mixer) : mixer_(mixer) {}
  ~cBgm();
  cBgm(const cBgm&) = delete;
  cBgm& operator=(const cBgm&) = delete;

  // Starts the synthesiser with the soundfont (a native path; empty: none, MIDI stays silent
  // and one report-log line says so). False when there is no mixer to play into.
  bool BgmInit(int nChannels, const BgmOggTable& ogg, const BgmMidiTable& midi, int nSlots, bool useDirectMusic,
               const std::string& soundfont);
  // The same with the synthesiser already started (its report line is written here).
  bool BgmInit(int nChannels, const BgmOggTable& ogg, const BgmMidiTable& midi, int nSlots, bool useDirectMusic,
               MidiStart started);
  // Registers a file for a slot by its extension ("mid"/"MID" MIDI, "ogg"/"OGG" Ogg); any
  // other extension, or none, goes to both entries and returns false.
  bool BgmSetSlot(int slot, const std::string& path, int volume);
  // Plays a slot; false when nothing could be played (silence, no current slot).
  bool BgmPlay(int channel, int slot, bool loop, int midiStopMode, bool force);
  void BgmStop();
  void BgmEnd();

  // Renders exactly `frames` more frames of music into the mixer's ring (headless runs:
  // one frame's share). Nothing when no music plays.
  void Produce(size_t frames);
  // Keeps at least `queued` frames waiting in the ring (a running sound device).
  void Pump(size_t queued);

  bool initialised() const { return m_bInit; }
  int currentSlot() const { return m_nCurrentSlot; }
  BgmSlotType slotType(int slot) const;
  const BgmOggEntry& oggEntry(int slot) const { return m_lpOggTable.at(static_cast<size_t>(slot)); }
  const BgmMidiEntry& midiEntry(int slot) const { return m_lpMidiTable.at(static_cast<size_t>(slot)); }
  int channelState() const { return m_anChannelState.empty() ? 0 : m_anChannelState[0]; }
  bool hasSynth() const { return synth_ != nullptr; }

 private:
  bool PlayOgg(int slot, bool loop);
  bool PlayMidi(int slot, bool loop);
  void StopMusic();

  Mixer* mixer_;
  bool m_bInit = false;
  int m_nOggCurrent = -1;
  int m_nCurrentSlot = -1;
  BgmOggTable m_lpOggTable;
  BgmMidiTable m_lpMidiTable;
  std::vector<int> m_anSlotType;      // BgmSlotType per slot
  std::vector<int> m_anChannelState;  // 0 silent, 1 Ogg, 2 MIDI
  std::unique_ptr<MidiSynth> synth_;
  std::unique_ptr<MusicSource> source_;  // what channel 0 plays
  std::vector<float> scratch_;
};

}  // namespace zentrel
