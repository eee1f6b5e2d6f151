// Fuzz target: the standard MIDI file reader on arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "sound/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zentrel::MidiSong song;
  zentrel::MidiError err;
  std::string detail;
  if (!zentrel::ParseMidi(std::span<const uint8_t>(data, size), song, err, detail)) {
    if (err == zentrel::MidiError::None) std::abort();
    if (err == zentrel::MidiError::Damaged && detail.empty()) std::abort();  // damage is explained
    return 0;
  }
  // The merged song: in time order, seconds never going back, one end at the latest tick.
  if (song.events.empty()) std::abort();
  const zentrel::MidiEvent& end = song.events.back();
  if (end.status != 0xFF || end.data1 != 0x2F || end.tick != song.endTick) std::abort();
  for (size_t i = 1; i < song.events.size(); ++i) {
    const zentrel::MidiEvent& a = song.events[i - 1];
    const zentrel::MidiEvent& b = song.events[i];
    if (b.tick < a.tick || !(b.seconds >= a.seconds) || !std::isfinite(b.seconds)) std::abort();
    if (b.status < 0x80) std::abort();
  }
  return 0;
}
