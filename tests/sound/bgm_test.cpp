// The music manager: slots by extension, MIDI through the synthesiser and Ogg Vorbis
// streamed, looping, stopping within one buffer, volumes, and bad files.
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cstdlib>
#include <ctime>

#include "sound/bgm.h"
#include "sound/mixer.h"
#include "sound_fixture.h"

namespace zentrel {
namespace {

using namespace soundtest;

// An Ogg Vorbis file of a sine (rate, seconds, amplitude), with optional comments.
std::vector<uint8_t> OggTone(int rate, double seconds, float amplitude, std::vector<std::string> comments = {}) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Two channels in variable-bitrate mode, where 0.4 is a quality setting rather than a bitrate.
  // The codec is lossy, so the tests compare levels with a tolerance.
  EXPECT_EQ(vorbis_encode_init_vbr(&vi, 2, rate, 0.4f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const std::string& c : comments) vorbis_comment_add(&vc, c.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The serial number ties pages to one logical stream. The file holds a single stream, so any
  // fixed value works.
  ogg_stream_init(&os, 12345);
  std::vector<uint8_t> out;
  ogg_page og;
  ogg_packet op, oc, ocode;
  // Pageout hands over a page once enough data has gathered, while flush forces out whatever is
  // left. Both return 0 when there is no page to give, which ends the loop.
  auto flush = [&](bool all) {
    while (all ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
      out.insert(out.end(), og.header, og.header + og.header_len);
      out.insert(out.end(), og.body, og.body + og.body_len);
    }
  };
  vorbis_analysis_headerout(&vd, &vc, &op, &oc, &ocode);
  ogg_stream_packetin(&os, &op);
  ogg_stream_packetin(&os, &oc);
  ogg_stream_packetin(&os, &ocode);
  // The three header packets must be forced out here, because Vorbis requires audio data to begin
  // on a fresh page.
  flush(true);
  const long total = static_cast<long>(rate * seconds);
  // The test is <= so that one extra pass runs with n == 0. For 22050 frames: 21 blocks of 1024
  // reach 21504, one of 546 reaches 22050, then the empty pass marks the end and moves done to
  // 22051.
  for (long done = 0; done <= total;) {
    const long n = std::min<long>(1024, total - done);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long i = 0; i < n; ++i)
        buf[0][i] = buf[1][i] = amplitude * static_cast<float>(std::sin(2 * M_PI * 440.0 * (done + i) / rate));
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
    } else {
      // Writing zero frames tells the encoder that the input is over, so it releases its last
      // blocks and marks the final packet as end of stream.
      vorbis_analysis_wrote(&vd, 0);
    }
    done += n > 0 ? n : 1;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        flush(false);
      }
    }
  }
  flush(true);
  // The block and the DSP state go before the info structure, since the DSP state refers to it
  // until cleared.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// Renders music for `frames` frames the way a headless run does (produce, then mix).
std::vector<float> Play(cBgm& bgm, Mixer& mixer, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  for (int done = 0; done < frames;) {
    const int n = std::min(800, frames - done);
    // Produce must come before Render in each step, as the mixer can play only music that is
    // already queued. Steps of at most 800 frames are a sixtieth of a second at 48 kHz.
    bgm.Produce(static_cast<size_t>(n));
    mixer.Render(out.data() + static_cast<size_t>(done) * 2, n);
    done += n;
  }
  return out;
}

// A format-0 song of one note of `beats` quarter notes (division 96, 120 bpm).
std::vector<uint8_t> OneNote(int beats) {
  // The length is written as a single delta-time byte, which carries 7 bits. One beat gives 96 and
  // fits; two would give 192, whose high bit announces a further byte.
  const uint8_t len = static_cast<uint8_t>(96 * beats);
  return Smf(0, 96, {Track({0x00, 0xC0, 0x00, 0x00, 0x90, 69, 110, len, 0x80, 69, 0, 0x00, 0xFF, 0x2F, 0x00})});
}

class BgmTest : public testing::Test {
 protected:
  void SetUp() override { soundfont_ = FindSoundFont(""); }
  void Init(cBgm& bgm, bool withSynth = true) {
    // A failed ASSERT returns from this helper alone, so the calling test carries on after it.
    ASSERT_TRUE(bgm.BgmInit(1, DefaultOggTable(), DefaultMidiTable(), kBgmSlotCount, false, withSynth ? soundfont_ : ""));
  }
  SoundFolder folder_;
  // Each test's cBgm keeps a pointer to this mixer. The fixture outlives the locals of the test
  // body, so the pointer stays valid through their destruction.
  Mixer mixer_{8, 16384};
  std::string soundfont_;
};

TEST_F(BgmTest, SlotsAreChosenByTheirExtension) {
  cBgm bgm(&mixer_);
  Init(bgm, false);
  struct Case {
    const char* path;
    bool ok;
    BgmSlotType type;
    const char* ogg;
    const char* midi;
    int oggVolume, midiVolume;
  };
  // A slot holds an Ogg and a MIDI entry side by side. A recognised extension replaces its own
  // entry and leaves the other at its default, while an unknown one fails yet writes path and
  // volume to both. All-lower and all-upper case match but "Mid" does not, and a dot in the folder
  // name is no extension.
  const Case cases[] = {
      {"bgm\\a.mid", true, BgmSlotType::Midi, "bgm\\Stage.ogg", "bgm\\a.mid", 0, 70},
      {"bgm\\a.MID", true, BgmSlotType::Midi, "bgm\\Stage.ogg", "bgm\\a.mid", 0, 70},
      {"bgm\\a.ogg", true, BgmSlotType::Ogg, "bgm\\a.ogg", "bgm\\Stage.mid", 70, 100},
      {"bgm\\a.OGG", true, BgmSlotType::Ogg, "bgm\\a.OGG", "bgm\\Stage.mid", 70, 100},
      {"bgm\\a.Mid", false, BgmSlotType::Undecided, "bgm\\a.Mid", "bgm\\a.Mid", 70, 70},
      {"bgm\\a.wav", false, BgmSlotType::Undecided, "bgm\\a.wav", "bgm\\a.wav", 70, 70},
      {"bgm.d\\a", false, BgmSlotType::Undecided, "", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new manager per case, so that entries written by an earlier row cannot pass for defaults.
    cBgm fresh(&mixer_);
    Init(fresh, false);
    EXPECT_EQ(fresh.BgmSetSlot(kBgmStage, c.path, 70), c.ok);
    EXPECT_EQ(fresh.slotType(kBgmStage), c.type);
    EXPECT_EQ(fresh.oggEntry(kBgmStage).path, c.ogg);
    EXPECT_EQ(fresh.midiEntry(kBgmStage).path, c.midi);
    EXPECT_EQ(fresh.oggEntry(kBgmStage).volume, c.oggVolume);
    EXPECT_EQ(fresh.midiEntry(kBgmStage).volume, c.midiVolume);
  }
}

TEST_F(BgmTest, MidiPlaysLoopsAndStopsWithinOneBuffer) {
  if (soundfont_.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  WriteBytes((folder_.path() / "bgm" / "tune.mid").string(), OneNote(1));  // half a second
  cBgm bgm(&mixer_);
  Init(bgm);
  ASSERT_TRUE(bgm.BgmSetSlot(kBgmStage, "bgm\\tune.mid", 100));
  ASSERT_TRUE(bgm.BgmPlay(0, kBgmStage, true, 0, true));
  EXPECT_EQ(bgm.channelState(), 2);
  EXPECT_EQ(bgm.currentSlot(), kBgmStage);
  // The note sounds in the first half second and again after the loop.
  const auto first = Play(bgm, mixer_, 24000);
  EXPECT_GT(Rms(first), 0.01);
  const auto second = Play(bgm, mixer_, 24000);
  // Offsets count floats, two per frame: this window covers 0.05 to 0.15 s after the loop point,
  // where the repeated note must be sounding.
  EXPECT_GT(Rms(second.data() + 4800, 9600), 0.01);
  // A stop: the next buffer is silent from its first sample on.
  bgm.BgmStop();
  const auto after = Play(bgm, mixer_, 1024);
  // Exactly zero, so even a faint release tail of the note would fail.
  EXPECT_EQ(Rms(after), 0.0);
  EXPECT_EQ(bgm.currentSlot(), -1);
}

TEST_F(BgmTest, AMidiSongThatDoesNotLoopEndsAndAnEmptyOneNeverHangs) {
  if (soundfont_.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  WriteBytes((folder_.path() / "bgm" / "tune.mid").string(), OneNote(1));
  WriteBytes((folder_.path() / "bgm" / "empty.mid").string(), Smf(0, 96, {Track({0x00, 0xFF, 0x2F, 0x00})}));
  cBgm bgm(&mixer_);
  Init(bgm);
  bgm.BgmSetSlot(kBgmTitle, "bgm\\tune.mid", 100);
  ASSERT_TRUE(bgm.BgmPlay(0, kBgmTitle, false, 0, true));
  // 30000 frames are 0.625 s, enough to pass the song's end at 0.5 s.
  Play(bgm, mixer_, 30000);
  EXPECT_EQ(bgm.channelState(), 0);  // ended
  EXPECT_EQ(Rms(Play(bgm, mixer_, 4800)), 0.0);
  // A song of length 0 set to loop plays silence instead of looping on the spot.
  bgm.BgmSetSlot(kBgmTitle, "bgm\\empty.mid", 100);
  ASSERT_TRUE(bgm.BgmPlay(0, kBgmTitle, true, 0, true));
  // Returning from Play is part of the check, since a loop that never advances time would hang
  // inside Produce.
  EXPECT_EQ(Rms(Play(bgm, mixer_, 4800)), 0.0);
}

TEST_F(BgmTest, OggStreamsLoopsAndFollowsItsVolume) {
  WriteBytes((folder_.path() / "bgm" / "tone.ogg").string(), OggTone(44100, 0.5, 0.5f));
  cBgm bgm(&mixer_);
  Init(bgm, false);
  ASSERT_TRUE(bgm.BgmSetSlot(kBgmWorldMap, "bgm\\tone.ogg", 100));
  ASSERT_TRUE(bgm.BgmPlay(0, kBgmWorldMap, true, 0, true));
  EXPECT_EQ(bgm.channelState(), 1);
  const auto full = Play(bgm, mixer_, 48000);  // a second: the half-second file looped once
  // Measures 0.1 to 0.4 s, away from the file's edges. The later window, 0.6 to 0.9 s, covers the
  // same stretch of the second pass.
  const double rmsFull = Rms(full.data() + 2 * 4800, 2 * 14400);
  // A sine's RMS is its amplitude over the square root of 2, here about 0.354.
  EXPECT_NEAR(rmsFull, 0.5 / std::sqrt(2.0), 0.03);
  EXPECT_NEAR(Rms(full.data() + 2 * 28800, 2 * 14400), rmsFull, 0.03);  // after the loop
  // Volume 50 plays at half the level; the same slot again restarts only when forced.
  bgm.BgmSetSlot(kBgmWorldMap, "bgm\\tone.ogg", 50);
  ASSERT_TRUE(bgm.BgmPlay(0, kBgmWorldMap, true, 0, true));
  const auto half = Play(bgm, mixer_, 24000);
  EXPECT_NEAR(Rms(half.data() + 2 * 4800, 2 * 14400) / rmsFull, 0.5, 0.03);
}

TEST_F(BgmTest, BadFilesLeaveSilenceWithOneReportLine) {
  // Both files start with the right signature but break off inside their headers, so they get past
  // a check of the first four bytes.
  WriteBytes((folder_.path() / "bgm" / "bad.ogg").string(), {'O', 'g', 'g', 'S', 0, 2, 1, 2, 3});
  WriteBytes((folder_.path() / "bgm" / "bad.mid").string(), {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0});
  cBgm bgm(&mixer_);
  Init(bgm, false);
  bgm.BgmSetSlot(kBgmStage, "bgm\\bad.ogg", 100);
  EXPECT_FALSE(bgm.BgmPlay(0, kBgmStage, true, 0, true));
  EXPECT_EQ(bgm.currentSlot(), -1);
  bgm.BgmSetSlot(kBgmStage, "bgm\\bad.mid", 100);
  EXPECT_FALSE(bgm.BgmPlay(0, kBgmStage, true, 0, true));
  EXPECT_EQ(bgm.channelState(), 0);
  EXPECT_EQ(Rms(Play(bgm, mixer_, 2400)), 0.0);
  // The first line says that MIDI has no soundfont here; then one line per bad file.
  const auto lines = folder_.ReportLines();
  ASSERT_EQ(lines.size(), 3u);
  // rfind with position 0 matches at the start only, making this a prefix test.
  EXPECT_EQ(lines[0].rfind("Midi: no General MIDI soundfont found", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("bgm\\bad.ogg の読み込みに失敗しました！", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "Midi bgm\\bad.mid Init 標準MIDIでない(4)");
}

TEST_F(BgmTest, WithoutInitEveryCallDoesNothing) {
  cBgm bgm(&mixer_);
  // Play reports success even without Init, so the return value alone does not show that music is
  // playing; the slot of -1 does.
  EXPECT_TRUE(bgm.BgmPlay(0, kBgmStage, true, 0, true));
  EXPECT_EQ(bgm.currentSlot(), -1);
  bgm.BgmStop();
  EXPECT_EQ(Rms(Play(bgm, mixer_, 800)), 0.0);
}

}  // namespace
}  // namespace zentrel
