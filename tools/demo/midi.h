// Standard MIDI file writer and the demo project's tunes.
//
// Files are format 1: track 0 holds the tempo, time signature and name; every other track
// one instrument on its own channel. Every track ends with the end-of-track event at the
// same tick, the end of the last bar, so a looping player returns to the first beat.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zentrel::demo {

class MidiTrack {
 public:
  void Name(uint32_t tick, std::string_view text);
  void Tempo(uint32_t tick, double bpm);
  void TimeSignature(uint32_t tick, int numerator, int denominatorPower);
  void Program(uint32_t tick, int channel, int program);
  void Control(uint32_t tick, int channel, int controller, int value);
  void Note(uint32_t tick, int channel, int note, int velocity, uint32_t length);

  // The MTrk chunk: events in time order (at equal ticks, note-offs before the other
  // events), then the end-of-track event at endTick (or at the last event when later).
  std::vector<uint8_t> Encode(uint32_t endTick) const;

 private:
  struct Event {
    uint32_t tick;
    int order;  // 0 note-off, 1 others; sorts the events of one tick
    uint32_t sequence;
    std::vector<uint8_t> bytes;  // status and data
  };
  void Push(uint32_t tick, int order, std::vector<uint8_t> bytes);
  std::vector<Event> events_;
};

// A format-1 file with the given ticks per quarter note.
std::vector<uint8_t> EncodeMidiFile(int division, const std::vector<MidiTrack>& tracks, uint32_t endTick);

// The demo's tunes: a cheerful stage tune, a calm title tune, a march for the world map
// and an airy tune for the cloud stage.
std::vector<uint8_t> DemoStageTune();
std::vector<uint8_t> DemoTitleTune();
std::vector<uint8_t> DemoMapTune();
std::vector<uint8_t> DemoCloudTune();
// The music slots' own tunes (a lively challenge, a relaxed free play, a soft replay and a
// gentle options tune) and the castle's boss fight.
std::vector<uint8_t> DemoChallengeTune();
std::vector<uint8_t> DemoFreeTune();
std::vector<uint8_t> DemoReplayTune();
std::vector<uint8_t> DemoOptionTune();
std::vector<uint8_t> DemoBossTune();

}  // namespace zentrel::demo
