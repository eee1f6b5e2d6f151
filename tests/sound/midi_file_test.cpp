// The MIDI file reader on small crafted files: event times in ticks and seconds after the
// merge, running status, tempo changes, skipped system-exclusive data, and the refusals
// with their report-log messages.
#include <gtest/gtest.h>

#include "sound/midi_file.h"
#include "sound_fixture.h"

namespace zentrel {
namespace {

using namespace soundtest;

// What a test expects of one event of the merged list.
struct Ev {
  uint32_t tick;
  double seconds;
  uint8_t status, data1;
};

struct MidiCase {
  const char* name;
  std::vector<uint8_t> file;
  std::vector<Ev> events;  // the merged list, end-of-track included
};

void ExpectEvents(const MidiSong& song, const std::vector<Ev>& want) {
  ASSERT_EQ(song.events.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "event " << i);
    EXPECT_EQ(song.events[i].tick, want[i].tick);
    EXPECT_NEAR(song.events[i].seconds, want[i].seconds, 1e-9);
    EXPECT_EQ(song.events[i].status, want[i].status);
    EXPECT_EQ(song.events[i].data1, want[i].data1);
  }
}

TEST(MidiFile, EventTimesInTicksAndSeconds) {
  const std::vector<MidiCase> cases = {
      // Division 96: a quarter note (96 ticks) is 0.5 s at the default tempo. Note-on, then
      // two more by running status, then a note-off; the end of the track at 384.
      {"running status",
       Smf(0, 96, {Track({0x00, 0x90, 60, 100, 0x60, 62, 100, 0x60, 64, 0, 0x00, 0x80, 60, 0, 0x60, 0xFF, 0x2F, 0x00})}),
       {{0, 0.0, 0x90, 60}, {96, 0.5, 0x90, 62}, {192, 1.0, 0x90, 64}, {192, 1.0, 0x80, 60}, {288, 1.5, 0xFF, 0x2F}}},
      // A tempo change to 250000 µs at tick 96: the ticks after it count half as long; a
      // marker (meta 6) with a delta of 96 between two notes shifts nothing.
      {"tempo change mid-track",
       Smf(0, 96, {Track({0x00, 0x90, 60, 100, 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90, 0x00, 0x90, 62, 100, 0x60,
                          0xFF, 0x06, 0x01, 'A', 0x60, 0x90, 64, 100, 0x00, 0xFF, 0x2F, 0x00})}),
       {{0, 0.0, 0x90, 60},
        {96, 0.5, 0xFF, 0x51},
        {96, 0.5, 0x90, 62},
        {192, 0.75, 0xFF, 0x06},
        {288, 1.0, 0x90, 64},
        {288, 1.0, 0xFF, 0x2F}}},
      // Format 1, three tracks: merged by time, the lower track first on equal times; the
      // song ends at the latest end of all tracks; tempo in track 0 applies to them all.
      {"format 1 with three tracks",
       Smf(1, 480,
           {Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x83, 0x60, 0xFF, 0x2F, 0x00}),
            Track({0x00, 0xC0, 5, 0x83, 0x60, 0x90, 60, 90, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}),
            Track({0x83, 0x60, 0x91, 67, 80, 0x87, 0x40, 0x81, 67, 0, 0x00, 0xFF, 0x2F, 0x00})}),
       {{0, 0.0, 0xFF, 0x51},
        {0, 0.0, 0xC0, 5},
        {480, 0.5, 0x90, 60},
        {480, 0.5, 0x91, 67},
        {960, 1.0, 0x80, 60},
        {1440, 1.5, 0x81, 67},
        {1440, 1.5, 0xFF, 0x2F}}},
      // System exclusive (F0 and F7 forms) is kept as an event without its data and the
      // running status of the channel message before it survives it.
      {"system exclusive skipped",
       Smf(0, 96, {Track({0x00, 0x90, 60, 100, 0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00, 0xF7, 0x01, 0xF7,
                          0x60, 62, 100, 0x00, 0xFF, 0x2F, 0x00})}),
       {{0, 0.0, 0x90, 60}, {0, 0.0, 0xF0, 0}, {0, 0.0, 0xF7, 0}, {96, 0.5, 0x90, 62}, {96, 0.5, 0xFF, 0x2F}}},
  };
  for (const MidiCase& c : cases) {
    SCOPED_TRACE(c.name);
    MidiSong song;
    MidiError err;
    std::string detail;
    ASSERT_TRUE(ParseMidi(c.file, song, err, detail)) << detail;
    ExpectEvents(song, c.events);
    EXPECT_EQ(song.endTick, c.events.back().tick);
    EXPECT_NEAR(song.endSeconds, c.events.back().seconds, 1e-9);
  }
}

TEST(MidiFile, UnknownChunksAreSkippedAndAMissingEndOfTrackEndsWithItsChunk) {
  std::vector<uint8_t> f = Smf(1, 96, {});
  f[11] = 2;  // two tracks
  std::vector<uint8_t> junk;
  PutId(junk, "XYZW");
  PutBe32(junk, 3);
  junk.insert(junk.end(), {1, 2, 3});
  const auto t1 = Track({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0});  // no end-of-track event
  const auto t2 = Track({0x30, 0x90, 62, 100, 0x00, 0xFF, 0x2F, 0x00});
  f.insert(f.end(), t1.begin(), t1.end());
  f.insert(f.end(), junk.begin(), junk.end());
  f.insert(f.end(), t2.begin(), t2.end());
  MidiSong song;
  MidiError err;
  std::string detail;
  ASSERT_TRUE(ParseMidi(f, song, err, detail)) << detail;
  ExpectEvents(song, {{0, 0.0, 0x90, 60}, {48, 0.25, 0x90, 62}, {96, 0.5, 0x80, 60}, {96, 0.5, 0xFF, 0x2F}});
}

TEST(MidiFile, RefusedFilesWriteOneReportLine) {
  struct Bad {
    const char* name;
    std::vector<uint8_t> file;
    MidiError error;
    const char* line;
  };
  const auto eot = Track({0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> noMtrk = Smf(0, 96, {eot});
  std::memcpy(&noMtrk[14], "MTrx", 4);
  std::vector<uint8_t> truncated = Smf(0, 96, {Track({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00})});
  truncated.resize(truncated.size() - 6);
  const std::vector<Bad> bad = {
      {"not MThd", {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'}, MidiError::NotSmf4,
       "Midi bgm/x.mid Init 標準MIDIでない(4)"},
      {"header length 8", Smf(0, 96, {eot}, 8), MidiError::NotSmf6, "Midi bgm/x.mid Init 標準MIDIでない(6)"},
      {"format 2", Smf(2, 96, {eot}), MidiError::Format2, "Midi bgm/x.mid Init 対応フォーマットが2でない"},
      {"format 3", Smf(3, 96, {eot}), MidiError::FormatOther, "Midi bgm/x.mid Init 対応フォーマットが0または1でない"},
      {"no MTrk", noMtrk, MidiError::NotSmf4, "Midi bgm/x.mid Init 標準MIDIでない(4)"},
      {"truncated", truncated, MidiError::Damaged, "Midi bgm/x.mid Init damaged file: track 1: "},
      {"division 0", Smf(0, 0, {eot}), MidiError::Damaged, "Midi bgm/x.mid Init damaged file: the time division is 0"},
      {"data without status", Smf(0, 96, {Track({0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00})}), MidiError::Damaged,
       "Midi bgm/x.mid Init damaged file: track 1: data bytes without a status"},
      {"missing track", [&] {
         auto f = Smf(1, 96, {eot});
         f[11] = 3;
         return f;
       }(),
       MidiError::Damaged, "Midi bgm/x.mid Init damaged file: track 2 of 3 is missing"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    SoundFolder folder;
    WriteBytes((folder.path() / "bgm" / "x.mid").string(), b.file);
    MidiSong song;
    MidiError err;
    std::string detail;
    EXPECT_FALSE(ParseMidi(b.file, song, err, detail));
    EXPECT_EQ(err, b.error);
    EXPECT_FALSE(LoadMidiFile("bgm/x.mid", song));
    const auto lines = folder.ReportLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(b.line, 0), 0u) << lines[0];
  }
}

TEST(MidiFile, AMissingFileIsReportedAsNotOpened) {
  SoundFolder folder;
  MidiSong song;
  EXPECT_FALSE(LoadMidiFile("bgm\\none.mid", song));
  const auto lines = folder.ReportLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Midi bgm\\none.mid Create ファイルが開けません");
}

}  // namespace
}  // namespace zentrel
