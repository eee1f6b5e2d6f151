// The standard MIDI file reader: formats 0 and 1, every track merged into one list of
// events in time order (on equal times the earlier track first), with each event's time in
// ticks and in seconds (tempo changes anywhere in any track apply from their tick on).
//
// Running status is honoured after channel messages (a meta or system-exclusive event in
// between keeps it); system-exclusive data is skipped; chunks other than "MTrk" between
// tracks are skipped. Every length is checked against the bytes that remain: a damaged or
// truncated file is refused, never read past its end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zentrel {

struct MidiEvent {
  uint32_t tick = 0;     // absolute, from the start of the song
  double seconds = 0;    // the same time in seconds
  uint16_t track = 0;    // the track it came from
  uint8_t status = 0;    // 0x80-0xEF channel message; 0xF0 / 0xF7 system exclusive; 0xFF meta
  uint8_t data1 = 0;     // channel message data bytes; meta: the meta type
  uint8_t data2 = 0;
  uint32_t tempo = 0;    // a tempo meta event's microseconds per quarter note
};

struct MidiSong {
  int format = 0;
  int trackCount = 0;
  int division = 96;            // the header's division word as stored
  std::vector<MidiEvent> events;  // merged; ends with one end-of-track event at endTick
  uint32_t endTick = 0;         // the latest end of all tracks
  double endSeconds = 0;
};

// Why a file was refused; each has its report-log message (MidiErrorMessage).
enum class MidiError { None, Open, NotSmf4, NotSmf6, Format2, FormatOther, Damaged };

bool ParseMidi(std::span<const uint8_t> bytes, MidiSong& song, MidiError& err, std::string& detail);
// The report-log line for a refused file (name in UTF-8).
std::string MidiErrorMessage(MidiError err, const std::string& name, const std::string& detail);

// Reads a file (project path form); a refused file writes its one report-log line.
bool LoadMidiFile(const std::string& path, MidiSong& song);

}  // namespace zentrel
