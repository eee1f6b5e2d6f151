/*
 * Turns the bytes of a MIDI file into one time-ordered event list. LoadMidiFile reads the file and
 * hands it to ParseMidi, which checks the header, walks the chunks and lets ReadTrack append each
 * track's events to a shared list. Ticks become seconds only after all tracks are read and sorted,
 * since a tempo change in one track affects the others. A failure ends the parse with an error
 * code and, for damage, a detail text, from which MidiErrorMessage makes the log line.
 */
#include "sound/midi_file.h"

#include <algorithm>
#include <cstring>

#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/log.h"

namespace zentrel {
namespace {

// The high byte comes first in the file; building the value from bytes works for any machine byte
// order and any alignment of p.
uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Reads bytes of one track, never past its end.
class Reader {
 public:
  // Needs pos <= end <= b.size(): Skip subtracts pos_ from end_ unsigned, and Byte checks against
  // end_ alone.
  Reader(std::span<const uint8_t> b, size_t pos, size_t end) : b_(b), pos_(pos), end_(end) {}
  bool AtEnd() const { return pos_ >= end_; }
  bool Byte(uint8_t& v) {
    if (pos_ >= end_) return false;
    v = b_[pos_++];
    return true;
  }
  bool Peek(uint8_t& v) const {
    if (pos_ >= end_) return false;
    v = b_[pos_];
    return true;
  }
  // A variable-length quantity of at most 4 bytes.
  bool VarLen(uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t c;
      if (!Byte(c)) return false;
      // Seven bits per byte, the high group first: 0x81 0x48 gives 1 * 128 + 72 = 200. Four bytes
      // reach at most 0x0FFFFFFF, so v cannot overflow.
      v = (v << 7) | (c & 0x7Fu);
      if ((c & 0x80u) == 0) return true;
    }
    return false;
  }
  // Skips n bytes; `at` gets where they start.
  bool Skip(uint32_t n, const uint8_t*& at) {
    // Compared with what remains instead of adding n to pos_, so a huge length cannot wrap round.
    if (n > end_ - pos_) return false;
    at = b_.data() + pos_;
    pos_ += n;
    return true;
  }

 private:
  std::span<const uint8_t> b_;
  size_t pos_, end_;
};

// Reads one track's events (until its end-of-track event or the end of its chunk).
bool ReadTrack(Reader& r, uint16_t track, std::vector<MidiEvent>& out, uint32_t& endTick, std::string& detail) {
  // 64 bits, so that a sum past 2^32 is caught below instead of wrapping to an early time.
  uint64_t tick = 0;
  uint8_t running = 0;  // the last channel status
  while (!r.AtEnd()) {
    uint32_t delta;
    if (!r.VarLen(delta)) {
      detail = "a delta time runs past the track";
      return false;
    }
    tick += delta;
    if (tick > 0xFFFFFFFFu) {
      detail = "the track is longer than 2^32 ticks";
      return false;
    }
    uint8_t status;
    if (!r.Peek(status)) {
      detail = "an event is cut off";
      return false;
    }
    if (status & 0x80u) {
      r.Byte(status);
    } else if (running != 0) {
      // The peeked byte stays unread as the first data byte. After 90 3C 40, the bytes 00 3C 00
      // are a delta of 0 and another 0x90 message with data 3C 00.
      status = running;
    } else {
      detail = "data bytes without a status";
      return false;
    }
    MidiEvent e;
    e.tick = static_cast<uint32_t>(tick);
    e.track = track;
    e.status = status;
    if (status < 0xF0) {
      running = status;
      // 0xC0 to 0xDF carry one data byte; reading a second would eat the next delta time.
      const bool one = (status & 0xE0u) == 0xC0u;  // program change, channel pressure
      uint8_t d1 = 0, d2 = 0;
      if (!r.Byte(d1) || (!one && !r.Byte(d2))) {
        detail = "a channel message is cut off";
        return false;
      }
      e.data1 = d1 & 0x7Fu;
      e.data2 = d2 & 0x7Fu;
      out.push_back(e);
    } else if (status == 0xF0 || status == 0xF7) {
      uint32_t len;
      const uint8_t* at;
      if (!r.VarLen(len) || !r.Skip(len, at)) {
        detail = "a system-exclusive message runs past the track";
        return false;
      }
      out.push_back(e);
    } else if (status == 0xFF) {
      uint8_t type;
      uint32_t len;
      const uint8_t* at;
      if (!r.Byte(type) || !r.VarLen(len) || !r.Skip(len, at)) {
        detail = "a meta event runs past the track";
        return false;
      }
      e.data1 = type;
      if (type == 0x2F) {  // end of track
        // Not added to the list: ParseMidi appends a single end event for the whole song.
        endTick = std::max(endTick, e.tick);
        return true;
      }
      if (type == 0x51) {
        if (len < 3) {
          detail = "a tempo event is shorter than 3 bytes";
          return false;
        }
        // High byte first: 07 A1 20 is 500000 microseconds per quarter note.
        e.tempo = (static_cast<uint32_t>(at[0]) << 16) | (static_cast<uint32_t>(at[1]) << 8) | at[2];
      }
      out.push_back(e);
    } else {
      detail = "a system status byte that files do not hold";
      return false;
    }
  }
  // A track without its end-of-track event ends with its chunk.
  endTick = std::max(endTick, static_cast<uint32_t>(tick));
  return true;
}

}  // namespace

bool ParseMidi(std::span<const uint8_t> b, MidiSong& song, MidiError& err, std::string& detail) {
  song = MidiSong{};
  err = MidiError::None;
  detail.clear();
  // 14 bytes of header chunk plus the 4 of the first track's tag, so the fixed offsets below are
  // all in range.
  if (b.size() < 18 || std::memcmp(b.data(), "MThd", 4) != 0) {
    err = MidiError::NotSmf4;
    return false;
  }
  if (Be32(&b[4]) != 6) {
    err = MidiError::NotSmf6;
    return false;
  }
  const int format = Be16(&b[8]);
  if (format == 2) {
    err = MidiError::Format2;
    return false;
  }
  if (format > 2) {
    err = MidiError::FormatOther;
    return false;
  }
  if (std::memcmp(&b[14], "MTrk", 4) != 0) {
    err = MidiError::NotSmf4;
    return false;
  }
  song.format = format;
  song.trackCount = Be16(&b[10]);
  song.division = Be16(&b[12]);
  // Seconds per tick: ticks per quarter note, or SMPTE frames × ticks per frame.
  double smpteTick = 0;
  if (song.division & 0x8000) {
    // The high byte is the negated frame rate: 0xE728 means 25 frames of 0x28 = 40 ticks, so a
    // tick lasts 0.001 seconds.
    const int fps = -static_cast<int8_t>(song.division >> 8);
    const int perFrame = song.division & 0xFF;
    if (fps <= 0 || perFrame == 0) {
      err = MidiError::Damaged;
      detail = "the time division is 0";
      return false;
    }
    smpteTick = 1.0 / ((fps == 29 ? 29.97 : fps) * perFrame);
  } else if (song.division == 0) {
    err = MidiError::Damaged;
    detail = "the time division is 0";
    return false;
  }

  std::vector<MidiEvent> all;
  size_t pos = 14;
  for (int t = 0; t < song.trackCount; ++t) {
    // The next "MTrk" chunk; other chunks are skipped by their length.
    for (;;) {
      if (pos + 8 > b.size()) {
        err = MidiError::Damaged;
        detail = Format("track %d of %d is missing", t + 1, song.trackCount);
        return false;
      }
      if (std::memcmp(&b[pos], "MTrk", 4) == 0) break;
      // Summed in 64 bits so it cannot wrap. A length past the file puts pos at its end, where the
      // next turn reports the track as missing.
      const uint64_t next = static_cast<uint64_t>(pos) + 8 + Be32(&b[pos + 4]);
      pos = static_cast<size_t>(std::min<uint64_t>(next, b.size()));
    }
    const uint64_t chunkEnd = static_cast<uint64_t>(pos) + 8 + Be32(&b[pos + 4]);
    const size_t end = static_cast<size_t>(std::min<uint64_t>(chunkEnd, b.size()));
    Reader r(b, pos + 8, end);
    if (!ReadTrack(r, static_cast<uint16_t>(t), all, song.endTick, detail)) {
      err = MidiError::Damaged;
      detail = Format("track %d: %s", t + 1, detail.c_str());
      return false;
    }
    // Goes on at the chunk's end, even when the end-of-track event came earlier.
    pos = end;
  }

  // Merge: by time, the earlier track first (the tracks were read in order).
  std::stable_sort(all.begin(), all.end(), [](const MidiEvent& a, const MidiEvent& c) { return a.tick < c.tick; });
  // Added after the sort: no event has a later tick, so the order holds, and the list is never
  // empty when all.back() is read.
  MidiEvent eot;
  eot.tick = song.endTick;
  eot.status = 0xFF;
  eot.data1 = 0x2F;
  eot.track = static_cast<uint16_t>(song.trackCount > 0 ? song.trackCount - 1 : 0);
  all.push_back(eot);

  // Seconds from the tempo map (500000 µs per quarter note until the first tempo event).
  double seconds = 0;
  uint32_t lastTick = 0;
  double perTick = smpteTick > 0 ? smpteTick : 0.5 / song.division;
  for (MidiEvent& e : all) {
    // An event's time uses the tempo in force before it. With a division of 480, the first 960
    // ticks take 1 second; after a tempo event of 250000 there, the next 480 take 0.25.
    seconds += (e.tick - lastTick) * perTick;
    lastTick = e.tick;
    e.seconds = seconds;
    // SMPTE ticks have a fixed length, so tempo events do not change them; a tempo of 0 is
    // ignored, as it would stop the clock.
    if (e.status == 0xFF && e.data1 == 0x51 && smpteTick == 0 && e.tempo > 0) perTick = e.tempo / 1e6 / song.division;
  }
  song.endSeconds = all.back().seconds;
  song.events = std::move(all);
  return true;
}

std::string MidiErrorMessage(MidiError err, const std::string& name, const std::string& detail) {
  switch (err) {
    case MidiError::None: return {};
    case MidiError::Open: return Format("Midi %s Create ファイルが開けません", name.c_str());
    case MidiError::NotSmf4: return Format("Midi %s Init 標準MIDIでない(4)", name.c_str());
    case MidiError::NotSmf6: return Format("Midi %s Init 標準MIDIでない(6)", name.c_str());
    case MidiError::Format2: return Format("Midi %s Init 対応フォーマットが2でない", name.c_str());
    case MidiError::FormatOther: return Format("Midi %s Init 対応フォーマットが0または1でない", name.c_str());
    case MidiError::Damaged: return Format("Midi %s Init damaged file: %s", name.c_str(), detail.c_str());
  }
  return {};
}

bool LoadMidiFile(const std::string& path, MidiSong& song) {
  std::vector<unsigned char> bytes;
  // Stands when the file cannot be read, since ParseMidi is then not reached.
  MidiError err = MidiError::Open;
  std::string detail;
  if (ReadWholeFile(path, bytes) && ParseMidi(std::span<const uint8_t>(bytes.data(), bytes.size()), song, err, detail))
    return true;
  ReportWrite(MidiErrorMessage(err, Cp932ToUtf8(path), detail));
  return false;
}

}  // namespace zentrel
