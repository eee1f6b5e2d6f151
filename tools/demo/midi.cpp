/*
 * Builds Standard MIDI files in memory as byte vectors and composes the demo's tunes with them.
 * The event methods store ready-made MIDI bytes under an absolute tick, in whatever order they are
 * called; Encode later sorts them and turns the ticks into the deltas the format wants. The tune
 * functions fill one track per instrument, writing melodies as text through Line and accompaniment
 * from small chord and root tables in loops. Each tune then hands its tracks, the tempo track
 * first, to EncodeMidiFile with one shared end tick, so that all parts loop together.
 */
#include "demo/midi.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace zentrel::demo {
namespace {

// Writes a MIDI variable-length number: seven bits per byte, highest group first, with the top bit
// set on every byte but the last. The groups are collected lowest first and then written
// backwards. 480 splits into 0x60 and 3, so the output is 0x83 0x60; zero still gives one byte.
// Four bytes hold 28 bits, the format's limit, and higher bits are dropped.
void PutVarLen(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t bytes[4];
  int n = 0;
  bytes[n++] = static_cast<uint8_t>(v & 0x7F);
  while ((v >>= 7) != 0 && n < 4) bytes[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
  while (n > 0) out.push_back(bytes[--n]);
}

// Chunk lengths in a MIDI file are big-endian. The counter is signed so that the loop can end
// below zero.
void Put32BE(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// MIDI data bytes must keep the top bit clear, because a byte from 0x80 up is read as a status
// byte. Out-of-range values stick to the nearest end: 300 becomes 127.
uint8_t Clamp7(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 127)); }
// The channel goes into the low four bits of a status byte. It counts from 0, so 9 is the channel
// General MIDI calls 10, the drums.
uint8_t Channel(int c) { return static_cast<uint8_t>(std::clamp(c, 0, 15)); }

}  // namespace

// The number of events so far serves as the sequence number, which lets Encode keep call order
// among events that otherwise compare equal.
void MidiTrack::Push(uint32_t tick, int order, std::vector<uint8_t> bytes) {
  events_.push_back({tick, order, static_cast<uint32_t>(events_.size()), std::move(bytes)});
}

// The length field counts bytes, not characters, and is itself a variable-length number.
void MidiTrack::Name(uint32_t tick, std::string_view text) {
  std::vector<uint8_t> b = {0xFF, 0x03};
  PutVarLen(b, static_cast<uint32_t>(text.size()));
  b.insert(b.end(), text.begin(), text.end());
  Push(tick, 1, std::move(b));
}

// MIDI stores the tempo as microseconds per quarter note in three bytes, so a higher bpm gives a
// smaller number: 150 bpm is 400000, written 06 1A 80. The bpm must be above zero, and below about
// 3.6 the result no longer fits 24 bits.
void MidiTrack::Tempo(uint32_t tick, double bpm) {
  const uint32_t us = static_cast<uint32_t>(std::lround(60000000.0 / bpm));
  Push(tick, 1, {0xFF, 0x51, 0x03, static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)});
}

// The denominator is given as a power of two, so 4 and 2 mean 4/4. The last two bytes are 24 MIDI
// clocks per metronome click and eight 32nd notes per quarter.
void MidiTrack::TimeSignature(uint32_t tick, int numerator, int denominatorPower) {
  Push(tick, 1, {0xFF, 0x58, 0x04, Clamp7(numerator), Clamp7(denominatorPower), 24, 8});
}

// A program change has a single data byte. Programs count from 0, one less than in the printed
// General MIDI lists.
void MidiTrack::Program(uint32_t tick, int channel, int program) {
  Push(tick, 1, {static_cast<uint8_t>(0xC0 | Channel(channel)), Clamp7(program)});
}

void MidiTrack::Control(uint32_t tick, int channel, int controller, int value) {
  Push(tick, 1, {static_cast<uint8_t>(0xB0 | Channel(channel)), Clamp7(controller), Clamp7(value)});
}

// Adds both the note-on and its note-off. Velocity is kept at 1 or more because a note-on with
// velocity 0 counts as a note-off. The off event gets order 0, so a pitch repeated without a gap
// is released before it is struck again. For the same reason the length must be above 0: with 0
// the off would sort ahead of its own on and the note would hang.
void MidiTrack::Note(uint32_t tick, int channel, int note, int velocity, uint32_t length) {
  Push(tick, 1, {static_cast<uint8_t>(0x90 | Channel(channel)), Clamp7(note), static_cast<uint8_t>(std::clamp(velocity, 1, 127))});
  Push(tick + length, 0, {static_cast<uint8_t>(0x80 | Channel(channel)), Clamp7(note), 64});
}

// Sorts pointers rather than the events, which leaves the track unchanged and avoids copying the
// byte vectors. The body is built before the header because the header states its size.
std::vector<uint8_t> MidiTrack::Encode(uint32_t endTick) const {
  std::vector<const Event*> sorted;
  for (const Event& e : events_) sorted.push_back(&e);
  // std::sort does not keep the order of equal elements, so the sequence number decides the last
  // ties. This is what keeps the program and controller events of Instrument ahead of the first
  // notes at tick 0.
  std::sort(sorted.begin(), sorted.end(), [](const Event* a, const Event* b) {
    if (a->tick != b->tick) return a->tick < b->tick;
    if (a->order != b->order) return a->order < b->order;
    return a->sequence < b->sequence;
  });
  std::vector<uint8_t> body;
  uint32_t now = 0;
  for (const Event* e : sorted) {
    // Each event stores its distance from the one before it, the first its distance from tick 0.
    // The sort guarantees that the unsigned difference cannot wrap.
    PutVarLen(body, e->tick - now);
    now = e->tick;
    body.insert(body.end(), e->bytes.begin(), e->bytes.end());
  }
  // If the last event lies past endTick, the maximum makes this distance 0; a plain subtraction
  // would wrap to a huge delay. Such a track then ends later than the others.
  PutVarLen(body, std::max(endTick, now) - now);
  body.insert(body.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> out = {'M', 'T', 'r', 'k'};
  // The length covers the body only, not the eight bytes of chunk name and length.
  Put32BE(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Joins the header chunk and the encoded tracks in the given order. The division must stay
// positive and below 0x8000, since a set top bit would switch the header to time-code units; 480
// is written 01 E0.
std::vector<uint8_t> EncodeMidiFile(int division, const std::vector<MidiTrack>& tracks, uint32_t endTick) {
  // The fixed part of the header: its length of 6 in four bytes, then format 1 in two. The track
  // count and division that follow complete those six bytes.
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  out.push_back(static_cast<uint8_t>(tracks.size() >> 8));
  out.push_back(static_cast<uint8_t>(tracks.size()));
  out.push_back(static_cast<uint8_t>(division >> 8));
  out.push_back(static_cast<uint8_t>(division));
  for (const MidiTrack& t : tracks) {
    const std::vector<uint8_t> chunk = t.Encode(endTick);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

namespace {

constexpr int kDivision = 480;        // ticks per quarter note
// 240 ticks, the unit in which Line counts its lengths.
constexpr uint32_t kEighth = kDivision / 2;
// 1920 ticks, four quarters, which matches the 4/4 that Conductor writes.
constexpr uint32_t kBar = kDivision * 4;

// Note name with octave ("C4" = 60, "Bb5", "F#3") to a MIDI note number; −1 for a rest "R".
int NoteNumber(std::string_view name) {
  if (name.empty() || name[0] == 'R') return -1;
  // Semitones above C. A and B stand at 9 and 11 because an octave number changes at C, not at A.
  // The letter must be a capital from A to G, as it indexes the table unchecked.
  static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int n = kSteps[name[0] - 'A'];
  size_t i = 1;
  if (i < name.size() && name[i] == '#') ++n, ++i;
  if (i < name.size() && name[i] == 'b') --n, ++i;
  // A single digit, so octaves 0 to 9; a name without one is not caught here.
  const int octave = name[i] - '0';
  // Octave −1 starts at note 0, hence the added 1. Bb1 gives 12 * 2 + 10 = 34, and F#3 gives 12 *
  // 4 + 6 = 54.
  return 12 * (octave + 1) + n;
}

// Plays a line written as "NAME:EIGHTHS" tokens ("E5:2 R:1 G5:1") from tick start;
// legato is the sounding part of each note in percent. Returns the tick after the line.
uint32_t Line(MidiTrack& t, int channel, uint32_t start, std::string_view text, int velocity, int legato = 90) {
  std::istringstream in{std::string(text)};
  std::string token;
  uint32_t tick = start;
  while (in >> token) {
    const size_t colon = token.find(':');
    const int note = NoteNumber(std::string_view(token).substr(0, colon));
    // The colon and a number are required, for rests too: without them std::stoi gets text that
    // does not start with digits and throws.
    const uint32_t length = static_cast<uint32_t>(std::stoi(token.substr(colon + 1))) * kEighth;
    // Only the sounding part is shortened; the tick still moves on by the full length, so legato
    // never shifts the rhythm. An eighth at 85 percent sounds for 204 of its 240 ticks. A rest
    // adds no event and just moves the tick.
    if (note >= 0) t.Note(tick, channel, note, velocity, length * static_cast<uint32_t>(legato) / 100);
    tick += length;
  }
  return tick;
}

// A chord as note names separated by spaces.
void Chord(MidiTrack& t, int channel, uint32_t tick, std::string_view notes, int velocity, uint32_t length) {
  // The notes share one start and one length. A rest has no place here: its −1 would be clamped to
  // note 0 and played.
  std::istringstream in{std::string(notes)};
  std::string n;
  while (in >> n) t.Note(tick, channel, NoteNumber(n), velocity, length);
}

// Holds no notes, only the events that apply to the whole song. It must be the first track in the
// list, where readers of a format-1 file look for the tempo.
MidiTrack Conductor(std::string_view name, double bpm) {
  MidiTrack t;
  t.Name(0, name);
  t.TimeSignature(0, 4, 2);
  t.Tempo(0, bpm);
  return t;
}

// Sets up a channel at tick 0. Notes have to be added afterwards, because at the same tick Encode
// keeps call order and a first note added earlier would start with the old sound.
MidiTrack Instrument(std::string_view name, int channel, int program, int volume, int pan) {
  MidiTrack t;
  t.Name(0, name);
  // On channel 9 the note number picks the drum, so no program is sent and the argument is
  // ignored.
  if (channel != 9) t.Program(0, channel, program);
  // Controller 7 is the channel volume and 10 the pan, where 64 is the centre and lower values lie
  // to the left.
  t.Control(0, channel, 7, volume);
  t.Control(0, channel, 10, pan);
  t.Control(0, channel, 91, 40);  // a little reverb
  return t;
}

}  // namespace

// Eight bars are 15360 ticks, 12.8 seconds at this tempo. Each instrument has its own channel, as
// programs, volume and pan apply to a whole channel.
std::vector<uint8_t> DemoStageTune() {
  // Eight bars in C major at 150 beats per minute: | C | Am | F | G | C | Am | F G | C |
  constexpr uint32_t kEnd = 8 * kBar;
  MidiTrack conductor = Conductor("Stage", 150);

  MidiTrack lead = Instrument("Lead", 0, 80, 92, 64);  // square lead
  // The lengths in each row add up to 8 eighths, one bar, and must keep doing so or the melody
  // drifts against the other tracks. The last two notes lead back into the opening when the tune
  // loops.
  Line(lead, 0, 0,
       "E5:1 G5:1 C6:2 B5:1 G5:1 E5:2 "
       "A5:2 G5:1 E5:1 C5:2 E5:2 "
       "F5:1 A5:1 C6:2 A5:1 F5:1 A5:2 "
       "G5:3 F5:1 E5:1 D5:1 B4:2 "
       "E5:1 G5:1 C6:2 D6:1 C6:1 G5:2 "
       "A5:1 C6:1 E6:2 D6:1 C6:1 A5:2 "
       "F5:1 A5:1 C6:1 A5:1 B5:1 D6:1 G5:2 "
       "C6:4 R:2 G5:1 B5:1",
       96, 85);

  MidiTrack keys = Instrument("Keys", 1, 4, 80, 44);  // electric piano
  // Two chords per bar, one for each half; only the seventh bar uses this to change from F to G.
  // The inversions keep the hand between A3 and G4, so the voices move by small steps.
  const char* chords[8][2] = {{"C4 E4 G4", "C4 E4 G4"}, {"A3 C4 E4", "A3 C4 E4"}, {"A3 C4 F4", "A3 C4 F4"},
                              {"B3 D4 G4", "B3 D4 G4"}, {"C4 E4 G4", "C4 E4 G4"}, {"A3 C4 E4", "A3 C4 E4"},
                              {"A3 C4 F4", "B3 D4 G4"}, {"C4 E4 G4", "C4 E4 G4"}};
  // A stab falls an eighth after each beat. Bar 1, beat 2 gives 1920 + 960 + 240 = 3120 and takes
  // chords[1][1]; it sounds for 192 ticks.
  for (uint32_t bar = 0; bar < 8; ++bar)
    for (uint32_t beat = 0; beat < 4; ++beat)  // off-beat stabs
      Chord(keys, 1, bar * kBar + beat * kDivision + kEighth, chords[bar][beat / 2], 70, kEighth * 8 / 10);

  MidiTrack bass = Instrument("Bass", 2, 33, 100, 64);  // finger bass
  const char* roots[8][2] = {{"C3", "G2"}, {"A2", "E3"}, {"F2", "C3"}, {"G2", "D3"},
                             {"C3", "G2"}, {"A2", "E3"}, {"F2", "G2"}, {"C3", "G2"}};
  for (uint32_t bar = 0; bar < 8; ++bar)
    for (uint32_t e = 0; e < 8; ++e) {
      // The first four eighths use the bar's first root, the other four its second.
      const int root = NoteNumber(roots[bar][e / 4]);
      // Eighths 2 and 6 are raised: in the first bar eighth 2 goes from C3 (48) to C4 (60).
      const int note = (e % 4 == 2) ? root + 12 : root;  // a jump to the octave in each half bar
      bass.Note(bar * kBar + e * kEighth, 2, note, e % 2 == 0 ? 100 : 80, kEighth * 8 / 10);
    }

  MidiTrack drums = Instrument("Drums", 9, 0, 90, 64);
  for (uint32_t bar = 0; bar < 8; ++bar) {
    const uint32_t b = bar * kBar;
    for (uint32_t e = 0; e < 8; ++e) drums.Note(b + e * kEighth, 9, 42, e % 2 == 0 ? 70 : 50, kEighth / 2);  // hi-hat
    drums.Note(b, 9, 36, 110, kEighth);                   // kick on 1 and 3
    drums.Note(b + 2 * kDivision, 9, 36, 100, kEighth);
    drums.Note(b + kDivision, 9, 38, 95, kEighth);        // snare on 2 and 4
    drums.Note(b + 3 * kDivision, 9, 38, 95, kEighth);
    // The velocity climbs through 95, 100 and 105 towards the loop point.
    if (bar == 7)  // a short fill back to the top
      for (uint32_t e = 5; e < 8; ++e) drums.Note(b + e * kEighth, 9, 38, 70 + static_cast<int>(e) * 5, kEighth / 2);
  }
  // Added last although it sounds first; Encode sorts by tick, so the order of calls need not
  // follow time.
  drums.Note(0, 9, 49, 90, kDivision);  // crash on the first beat

  return EncodeMidiFile(kDivision, {conductor, lead, keys, bass, drums}, kEnd);
}

std::vector<uint8_t> DemoTitleTune() {
  // Eight calm bars in F major at 92 beats per minute: | F | Dm | Bb | C | F | Dm | Gm C | F |
  constexpr uint32_t kEnd = 8 * kBar;
  MidiTrack conductor = Conductor("Title", 92);

  MidiTrack flute = Instrument("Flute", 0, 73, 96, 70);
  Line(flute, 0, 0,
       "C6:4 A5:2 F5:2 "
       "D6:4 C6:2 A5:2 "
       "Bb5:3 A5:1 G5:2 F5:2 "
       "G5:6 R:2 "
       "C6:4 A5:2 C6:2 "
       "F6:4 E6:2 D6:2 "
       "D6:2 Bb5:2 C6:2 G5:2 "
       "F5:6 R:2",
       88, 95);

  MidiTrack harp = Instrument("Harp", 1, 46, 84, 40);
  // Four notes per half bar, one on each eighth. A longer list would run into the next half.
  const char* arps[8][2] = {{"F3 C4 F4 A4", "F3 C4 F4 A4"}, {"D3 A3 D4 F4", "D3 A3 D4 F4"},
                            {"Bb2 F3 Bb3 D4", "Bb2 F3 Bb3 D4"}, {"C3 G3 C4 E4", "C3 G3 C4 E4"},
                            {"F3 C4 F4 A4", "F3 C4 F4 A4"}, {"D3 A3 D4 F4", "D3 A3 D4 F4"},
                            {"G2 D3 G3 Bb3", "C3 G3 C4 E4"}, {"F3 C4 F4 A4", "F3 C4 F4 A4"}};
  for (uint32_t bar = 0; bar < 8; ++bar)
    for (uint32_t half = 0; half < 2; ++half) {
      std::istringstream in{std::string(arps[bar][half])};
      std::string n;
      uint32_t e = 0;
      while (in >> n) {
        // Each note rings for a quarter, cut at the loop point so the song ends on the bar line.
        const uint32_t at = bar * kBar + half * 2 * kDivision + e * kEighth;
        // The last harp note starts at 13440 + 960 + 720 = 15120, so it gets 240 ticks instead of
        // 480. Uncut, its note-off would land past kEnd and Encode would make this track longer
        // than the rest. The first note of each group is accented, 72 against 60.
        harp.Note(at, 1, NoteNumber(n), 60 + (e == 0 ? 12 : 0), std::min<uint32_t>(kDivision, kEnd - at));
        ++e;
      }
    }

  MidiTrack strings = Instrument("Strings", 2, 48, 70, 88);
  const char* pads[8] = {"A3 C4 F4", "A3 D4 F4", "Bb3 D4 F4", "G3 C4 E4", "A3 C4 F4", "A3 D4 F4", "Bb3 D4 G4", "A3 C4 F4"};
  // The chord stops 60 ticks before the bar line, so notes shared with the next chord are released
  // and struck afresh.
  for (uint32_t bar = 0; bar < 8; ++bar) Chord(strings, 2, bar * kBar, pads[bar], 58, kBar - kEighth / 4);

  MidiTrack bass = Instrument("Bass", 3, 32, 90, 64);  // acoustic bass
  Line(bass, 3, 0, "F2:8 D2:8 Bb1:8 C2:8 F2:8 D2:8 G1:4 C2:4 F2:8", 84, 95);

  return EncodeMidiFile(kDivision, {conductor, flute, harp, strings, bass}, kEnd);
}

std::vector<uint8_t> DemoMapTune() {
  // Eight bars of a march in C major at 112 beats per minute: | C | G | Am | F | C | F | G | C |
  constexpr uint32_t kEnd = 8 * kBar;
  MidiTrack conductor = Conductor("World Map", 112);
  MidiTrack horn = Instrument("Trumpet", 0, 56, 92, 64);
  Line(horn, 0, 0,
       "G5:2 G5:1 A5:1 G5:2 E5:2 "
       "D5:2 D5:1 E5:1 D5:2 B4:2 "
       "C5:2 E5:2 A5:2 G5:2 "
       "F5:4 A5:2 F5:2 "
       "E5:2 G5:1 G5:1 C6:2 G5:2 "
       "A5:2 F5:2 C6:2 A5:2 "
       "G5:2 B5:2 D6:2 B5:2 "
       "C6:6 R:2",
       90, 80);
  MidiTrack snare = Instrument("Drums", 9, 0, 80, 64);
  // Thirty-two beats are the eight bars. Kick and snare alternate, with the first beat of each bar
  // louder, and a hi-hat fills every off-beat.
  for (uint32_t beat = 0; beat < 32; ++beat) {
    snare.Note(beat * kDivision, 9, beat % 2 == 0 ? 36 : 38, beat % 4 == 0 ? 100 : 80, kEighth);
    snare.Note(beat * kDivision + kEighth, 9, 42, 60, kEighth);
  }
  MidiTrack tuba = Instrument("Tuba", 2, 58, 90, 64);
  // Two half notes per bar, the root and then its fifth, until the last bar holds a single C.
  Line(tuba, 2, 0, "C3:4 G2:4 G2:4 D3:4 A2:4 E2:4 F2:4 C3:4 C3:4 G2:4 F2:4 C3:4 G2:4 D3:4 C3:8", 86, 85);
  return EncodeMidiFile(kDivision, {conductor, horn, snare, tuba}, kEnd);
}

std::vector<uint8_t> DemoCloudTune() {
  // Eight airy bars in A minor at 120 beats per minute: | Am | F | C | G | Am | F | E | Am |
  constexpr uint32_t kEnd = 8 * kBar;
  MidiTrack conductor = Conductor("Cloud Climb", 120);
  MidiTrack bells = Instrument("Vibraphone", 0, 11, 90, 50);
  Line(bells, 0, 0,
       "E5:1 A5:1 C6:1 A5:1 E5:2 A5:2 "
       "F5:1 A5:1 C6:1 A5:1 F5:4 "
       "G5:1 C6:1 E6:1 C6:1 G5:2 E5:2 "
       "D5:2 G5:2 B5:4 "
       "E5:1 A5:1 C6:1 A5:1 E6:2 C6:2 "
       "F5:1 A5:1 C6:1 F6:1 E6:4 "
       "E5:2 G#5:2 B5:2 D6:2 "
       "A5:6 R:2",
       84, 90);
  MidiTrack pad = Instrument("Pad", 1, 89, 70, 80);
  // The seventh chord has G#3, the raised third of E major, which agrees with the G#5 in the
  // melody of that bar.
  const char* pads[8] = {"A3 C4 E4", "A3 C4 F4", "G3 C4 E4", "G3 B3 D4", "A3 C4 E4", "A3 C4 F4", "G#3 B3 E4", "A3 C4 E4"};
  for (uint32_t bar = 0; bar < 8; ++bar) Chord(pad, 1, bar * kBar, pads[bar], 56, kBar - kEighth / 4);
  MidiTrack bass = Instrument("Bass", 2, 38, 88, 64);
  Line(bass, 2, 0, "A2:4 A2:4 F2:4 F2:4 C3:4 C3:4 G2:4 G2:4 A2:4 A2:4 F2:4 F2:4 E2:4 E2:4 A2:8", 84, 80);
  return EncodeMidiFile(kDivision, {conductor, bells, pad, bass}, kEnd);
}

std::vector<uint8_t> DemoChallengeTune() {
  // Eight driving bars in D minor at 160 beats per minute: | Dm | Bb | C | A | Dm | Bb | Gm A | Dm |
  constexpr uint32_t kEnd = 8 * kBar;
  MidiTrack conductor = Conductor("Challenge", 160);
  MidiTrack lead = Instrument("Lead", 0, 81, 90, 64);  // sawtooth lead
  Line(lead, 0, 0,
       "D5:1 F5:1 A5:1 D6:1 C6:2 A5:2 "
       "Bb5:1 A5:1 G5:1 F5:1 D5:4 "
       "E5:1 G5:1 C6:1 E6:1 D6:2 C6:2 "
       "C#6:2 A5:2 E5:2 C#5:2 "
       "D5:1 F5:1 A5:1 D6:1 F6:2 E6:2 "
       "D6:1 C6:1 Bb5:1 A5:1 F5:4 "
       "G5:2 Bb5:2 A5:2 C#6:2 "
       "D6:6 R:2",
       94, 80);
  MidiTrack bass = Instrument("Bass", 1, 38, 100, 64);  // synth bass, eighths
  const char* roots[8] = {"D2", "Bb1", "C2", "A1", "D2", "Bb1", "G1", "D2"};
  for (uint32_t bar = 0; bar < 8; ++bar)
    for (uint32_t e = 0; e < 8; ++e) {
      int root = NoteNumber(roots[bar]);
      // The table has one root per bar, so the change from G to A halfway through the seventh bar
      // is made here.
      if (bar == 6 && e >= 4) root = NoteNumber("A1");
      // Odd eighths jump up an octave, so the first bar alternates between 38 and 50. Each note
      // sounds for 168 of 240 ticks, which keeps the line detached.
      bass.Note(bar * kBar + e * kEighth, 1, root + (e % 2 == 1 ? 12 : 0), 96, kEighth * 7 / 10);
    }
  MidiTrack drums = Instrument("Drums", 9, 0, 90, 64);
  for (uint32_t beat = 0; beat < 32; ++beat) {
    drums.Note(beat * kDivision, 9, beat % 2 == 0 ? 36 : 38, beat % 2 == 0 ? 110 : 95, kEighth);
    drums.Note(beat * kDivision + kEighth, 9, 42, 64, kEighth / 2);
  }
  return EncodeMidiFile(kDivision, {conductor, lead, bass, drums}, kEnd);
}

std::vector<uint8_t> DemoFreeTune() {
  // Eight easy bars in G major at 108 beats per minute: | G | Em | C | D | G | Em | Am D | G |
  constexpr uint32_t kEnd = 8 * kBar;
  MidiTrack conductor = Conductor("Free Play", 108);
  MidiTrack guitar = Instrument("Guitar", 0, 24, 88, 54);  // nylon guitar, broken chords
  const char* chords[8] = {"G3 B3 D4", "E3 G3 B3", "C3 E3 G3", "D3 F#3 A3", "G3 B3 D4", "E3 G3 B3", "A3 C4 E4", "G3 B3 D4"};
  for (uint32_t bar = 0; bar < 8; ++bar) {
    // The seventh bar gets four notes, the added D4 touching on its second chord, so its pattern
    // repeats exactly every half bar.
    std::istringstream in{std::string(bar == 6 ? "A3 C4 E4 D4" : chords[bar])};
    std::vector<std::string> notes;
    std::string n;
    while (in >> n) notes.push_back(n);
    // The remainder wraps the chord round the eight eighths: three notes run 0 1 2 0 1 2 0 1. Each
    // note lasts right up to the next.
    for (uint32_t e = 0; e < 8; ++e)
      guitar.Note(bar * kBar + e * kEighth, 0, NoteNumber(notes[e % notes.size()]), e == 0 ? 80 : 64, kEighth);
  }
  MidiTrack whistle = Instrument("Whistle", 1, 78, 84, 74);
  Line(whistle, 1, 0,
       "B5:3 A5:1 G5:4 "
       "E5:2 G5:2 B5:4 "
       "C6:3 B5:1 A5:2 G5:2 "
       "F#5:6 R:2 "
       "G5:2 B5:2 D6:4 "
       "E6:2 D6:2 B5:4 "
       "C6:2 A5:2 F#5:2 A5:2 "
       "G5:6 R:2",
       80, 92);
  MidiTrack bass = Instrument("Bass", 2, 32, 86, 64);
  Line(bass, 2, 0, "G2:8 E2:8 C2:8 D2:8 G2:8 E2:8 A2:4 D2:4 G2:8", 82, 90);
  return EncodeMidiFile(kDivision, {conductor, guitar, whistle, bass}, kEnd);
}

std::vector<uint8_t> DemoReplayTune() {
  // Four dreamy bars in E minor at 84 beats per minute, played twice: | Em | C | Am | B |
  constexpr uint32_t kEnd = 8 * kBar;
  MidiTrack conductor = Conductor("Replay", 84);
  MidiTrack music = Instrument("Music Box", 0, 10, 86, 64);
  // Each text fills four bars, 32 eighths, and the second starts at tick 7680. The accompaniment
  // repeats while the melody varies.
  for (uint32_t half = 0; half < 2; ++half)
    Line(music, 0, half * 4 * kBar,
         half == 0 ? "E5:2 G5:2 B5:2 G5:2 E5:2 G5:2 C6:4 A5:2 C6:2 E6:2 C6:2 B5:4 D#5:4"
                   : "G5:2 B5:2 E6:2 B5:2 C6:2 B5:2 G5:4 A5:2 E5:2 C5:2 E5:2 B4:6 R:2",
         76, 95);
  MidiTrack pad = Instrument("Pad", 1, 91, 64, 80);  // choir pad
  const char* pads[4] = {"E3 G3 B3", "C3 E3 G3", "A2 C3 E3", "B2 D#3 F#3"};
  // The remainder plays the four chords twice.
  for (uint32_t bar = 0; bar < 8; ++bar) Chord(pad, 1, bar * kBar, pads[bar % 4], 50, kBar - kEighth / 4);
  return EncodeMidiFile(kDivision, {conductor, music, pad}, kEnd);
}

std::vector<uint8_t> DemoOptionTune() {
  // Eight light bars in Bb major at 100 beats per minute, a little waltz-like piano in 4/4.
  constexpr uint32_t kEnd = 8 * kBar;
  MidiTrack conductor = Conductor("Options", 100);
  MidiTrack piano = Instrument("Piano", 0, 0, 90, 64);
  Line(piano, 0, 0,
       "D5:2 F5:2 Bb5:4 "
       "C6:2 Bb5:2 G5:4 "
       "A5:2 C6:2 F5:4 "
       "Bb5:6 R:2 "
       "D6:2 C6:2 Bb5:2 F5:2 "
       "Eb5:2 G5:2 C6:4 "
       "A5:2 F5:2 C5:2 A5:2 "
       "Bb5:6 R:2",
       78, 90);
  // Both hands share channel 0, where a note-off names only the pitch. The left hand stays at G4
  // or below and the melody at C5 or above, so neither can cut off a note of the other.
  const char* roots[8] = {"Bb2", "Eb2", "F2", "Bb2", "Bb2", "C3", "F2", "Bb2"};
  const char* chords[8] = {"D4 F4", "Eb4 G4", "C4 F4", "D4 F4", "D4 F4", "Eb4 G4", "C4 Eb4", "D4 F4"};
  for (uint32_t bar = 0; bar < 8; ++bar) {
    piano.Note(bar * kBar, 0, NoteNumber(roots[bar]), 70, kDivision);
    Chord(piano, 0, bar * kBar + kDivision, chords[bar], 52, kDivision * 9 / 10);
    Chord(piano, 0, bar * kBar + 2 * kDivision, chords[bar], 48, kDivision * 9 / 10);
    // Seven semitones up is the fifth: Bb2 (46) leads to F3 (53).
    piano.Note(bar * kBar + 3 * kDivision, 0, NoteNumber(roots[bar]) + 7, 58, kDivision * 9 / 10);
  }
  return EncodeMidiFile(kDivision, {conductor, piano}, kEnd);
}

std::vector<uint8_t> DemoBossTune() {
  // Eight tense bars in C minor at 144 beats per minute over a pounding pedal:
  // | Cm | Cm | Ab | G | Cm | Cm | Ab Bb | G |
  constexpr uint32_t kEnd = 8 * kBar;
  MidiTrack conductor = Conductor("Boss", 144);
  MidiTrack brass = Instrument("Brass", 0, 61, 96, 60);
  Line(brass, 0, 0,
       "C5:3 C5:1 Eb5:2 G5:2 "
       "F#5:2 G5:2 Eb5:2 C5:2 "
       "Ab5:3 G5:1 F5:2 Eb5:2 "
       "D5:4 B4:4 "
       "C5:3 C5:1 Eb5:2 G5:2 "
       "C6:2 B5:2 G5:2 Eb5:2 "
       "Ab5:2 F5:2 Bb5:2 D6:2 "
       "B5:4 G5:4",
       100, 85);
  MidiTrack strings = Instrument("Strings", 1, 48, 80, 80);
  const char* pads[8] = {"C4 Eb4 G4", "C4 Eb4 G4", "C4 Eb4 Ab4", "B3 D4 G4", "C4 Eb4 G4", "C4 Eb4 G4", "C4 F4 Ab4", "B3 D4 G4"};
  // The chord is repeated on every eighth and held for only half of it, louder on the beat.
  for (uint32_t bar = 0; bar < 8; ++bar)
    for (uint32_t e = 0; e < 8; ++e) Chord(strings, 1, bar * kBar + e * kEighth, pads[bar], e % 2 == 0 ? 64 : 48, kEighth / 2);
  MidiTrack bass = Instrument("Bass", 2, 34, 100, 64);  // picked bass, eighths on the pedal
  const char* roots[8] = {"C2", "C2", "Ab1", "G1", "C2", "C2", "Ab1", "G1"};
  // The low note is accented on beats 1 and 3, eighths 0 and 4.
  for (uint32_t bar = 0; bar < 8; ++bar)
    for (uint32_t e = 0; e < 8; ++e) bass.Note(bar * kBar + e * kEighth, 2, NoteNumber(roots[bar]), e % 4 == 0 ? 110 : 88, kEighth * 7 / 10);
  MidiTrack drums = Instrument("Drums", 9, 0, 92, 64);
  for (uint32_t beat = 0; beat < 32; ++beat) {
    drums.Note(beat * kDivision, 9, 36, 110, kEighth);
    // The snare joins the kick on beats 2 and 4 instead of replacing it, so the pounding never
    // pauses.
    if (beat % 2 == 1) drums.Note(beat * kDivision, 9, 38, 100, kEighth);
    drums.Note(beat * kDivision + kEighth, 9, 42, 70, kEighth / 2);
  }
  drums.Note(0, 9, 49, 110, kDivision);  // a crash on the first beat
  return EncodeMidiFile(kDivision, {conductor, brass, strings, bass, drums}, kEnd);
}

}  // namespace zentrel::demo
