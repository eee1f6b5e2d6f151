// The WAV reader: which files are refused (and with which report-log message), and the
// sample formats that play, decoded to the exact values.
#include <gtest/gtest.h>

#include "sound/wave.h"
#include "sound_fixture.h"

namespace zentrel {
namespace {

using namespace soundtest;

// One row of the load table: `parts` is turned into a file, and the result, the error code and the
// report log are each compared with what the row expects.
struct WaveCase {
  const char* name;
  WavParts parts;
  bool loads;
  WaveError error;
  const char* reportStart;  // the start of the one report-log line; null: no line
};

// Starts from mono 16-bit PCM at 22050 with two samples (4 data bytes). `edit` runs last, so it
// can clear or override the samples too; changing `bits` or `tag` does not re-encode them.
WavParts With(std::function<void(WavParts&)> edit) {
  WavParts s;
  s.data = Pcm16({1000, -1000});
  edit(s);
  return s;
}

TEST(WaveLoad, AcceptsAndRefusesAsTheRulesSay) {
  // `WavBytes` cuts or zero-pads the fmt body to `fmtSize`: 14 drops the bit depth and still
  // loads, while 12 also loses the block align and is refused. "truncated" claims 1004 data bytes
  // but holds 4. Among these refusals only the BadFormat rows expect a log line.
  const std::vector<WaveCase> cases = {
      {"fmt16", With([](WavParts&) {}), true, WaveError::None, nullptr},
      {"fmt18_cb0", With([](WavParts& s) { s.fmtSize = 18; }), true, WaveError::None, nullptr},
      {"fmt14", With([](WavParts& s) { s.fmtSize = 14; }), true, WaveError::None, nullptr},
      {"extensible", With([](WavParts& s) { s.fmtSize = 40, s.cbSize = 22; }), false, WaveError::BadFormat,
       "wave/x.wav の読み込みに失敗しました…。対応していない形式か"},
      {"fmt12", With([](WavParts& s) { s.fmtSize = 12; }), false, WaveError::BadFormat, "wave/x.wav の読み込みに失敗しました…。"},
      {"no_fmt", With([](WavParts& s) { s.withFmt = false; }), false, WaveError::NoFormat, nullptr},
      {"empty_data", With([](WavParts& s) { s.data.clear(); }), false, WaveError::NoData, nullptr},
      {"no_data", With([](WavParts& s) { s.withData = false; }), false, WaveError::NoData, nullptr},
      {"truncated", With([](WavParts& s) { s.dataSizeDelta = 1000; }), false, WaveError::Truncated, nullptr},
  };
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case gives it an empty report log, and makes the relative path below
    // resolve inside that folder.
    SoundFolder folder;
    WriteBytes((folder.path() / "wave" / "x.wav").string(), WavBytes(c.parts));
    WAVEDATA w;
    WaveError err = WaveError::None;
    EXPECT_EQ(WaveLoad("wave/x.wav", w, &err), c.loads);
    EXPECT_EQ(err, c.error);
    const auto lines = folder.ReportLines();
    if (c.reportStart) {
      // Must stop the test here, because `lines[0]` is read next.
      ASSERT_FALSE(lines.empty());
      // `rfind` with position 0 can only match at the very start, so this is a prefix test.
      EXPECT_EQ(lines[0].rfind(c.reportStart, 0), 0u) << lines[0];
    } else {
      EXPECT_TRUE(lines.empty());
    }
    if (c.loads) {
      // Two samples of 2 bytes each.
      EXPECT_EQ(w.size, 4u);
    }
  }
}

TEST(WaveLoad, NotRiffIsRefusedWithItsMessage) {
  SoundFolder folder;
  // A complete 12-byte header whose only fault is the first id, RIFX in place of RIFF.
  WriteBytes((folder.path() / "wave" / "t.wav").string(), {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  WAVEDATA w;
  EXPECT_FALSE(WaveLoad("wave\\t.wav", w));
  const auto lines = folder.ReportLines();
  ASSERT_EQ(lines.size(), 2u);  // the message has a line break of its own
  EXPECT_EQ(lines[0], "wave\\t.wav の読み込みに失敗しました…");
  EXPECT_EQ(lines[1], "不正なファイルです。");
}

TEST(WaveDecode, EverySampleFormatGivesTheSameValues) {
  struct Format {
    uint16_t tag, bits;
    std::vector<uint8_t> bytes;  // the values −0.5 and 0.25
  };
  // Integer samples are scaled by half their range. 8-bit is unsigned around 128: (64 - 128) / 128
  // = -0.5 and (160 - 128) / 128 = 0.25. The wider ones are signed little-endian: 0xC00000 in 24
  // bits is -4194304 / 8388608 = -0.5.
  std::vector<Format> formats = {
      {1, 8, {64, 160}},
      {1, 16, Pcm16({-16384, 8192})},
      {1, 24, {0x00, 0x00, 0xC0, 0x00, 0x00, 0x20}},
      {1, 32, {0, 0, 0, 0xC0, 0, 0, 0, 0x20}},
  };
  std::vector<uint8_t> f32(8), f64(16);
  const float fv[2] = {-0.5f, 0.25f};
  const double dv[2] = {-0.5, 0.25};
  // Copies the host's own float layout, which matches the file only on a little-endian machine.
  std::memcpy(f32.data(), fv, 8);
  std::memcpy(f64.data(), dv, 16);
  formats.push_back({3, 32, f32});
  formats.push_back({3, 64, f64});
  for (const Format& f : formats) {
    SCOPED_TRACE(testing::Message() << "tag " << f.tag << " bits " << f.bits);
    WavParts s;
    s.tag = f.tag;
    s.bits = f.bits;
    s.data = f.bytes;
    WAVEDATA w;
    WaveError err;
    ASSERT_TRUE(ParseWave(WavBytes(s), w, err));
    std::vector<float> out;
    int channels = 0, rate = 0;
    ASSERT_TRUE(DecodeWaveSamples(w, out, channels, rate));
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 22050);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[0], -0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.25f);
  }
}

TEST(WaveDecode, RefusesFormatsThatDoNotPlay) {
  struct Bad {
    const char* name;
    WavParts parts;
  };
  // Each row changes one field of the playable default. "float 16" sets only the tag, keeping the
  // default 16 bits.
  const std::vector<Bad> bad = {
      {"adpcm", With([](WavParts& s) { s.tag = 2; })},
      {"12 bits", With([](WavParts& s) { s.bits = 12; })},
      {"6 channels", With([](WavParts& s) { s.channels = 6; })},
      {"rate 0", With([](WavParts& s) { s.rate = 0; })},
      {"float 16", With([](WavParts& s) { s.tag = 3; })},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    WAVEDATA w;
    WaveError err;
    ASSERT_TRUE(ParseWave(WavBytes(b.parts), w, err));  // the reader takes it; it does not play
    std::vector<float> out;
    int channels = 0, rate = 0;
    EXPECT_FALSE(DecodeWaveSamples(w, out, channels, rate));
  }
}

TEST(WaveDecode, DamagedFloatsNeverReachTheMix) {
  WavParts s;
  s.tag = 3;
  s.bits = 32;
  // NaN becomes silence, while infinity and -1e30 are clamped to the nearest end of -1 to 1.
  const float v[3] = {NAN, INFINITY, -1e30f};
  s.data.resize(12);
  std::memcpy(s.data.data(), v, 12);
  WAVEDATA w;
  WaveError err;
  ASSERT_TRUE(ParseWave(WavBytes(s), w, err));
  std::vector<float> out;
  int channels, rate;
  ASSERT_TRUE(DecodeWaveSamples(w, out, channels, rate));
  EXPECT_EQ(out, (std::vector<float>{0.0f, 1.0f, -1.0f}));
}

TEST(FloatWavWriter, WritesAFileTheReaderReadsBackExactly) {
  TempDir dir;
  const std::string path = (dir.path() / "out.wav").string();
  FloatWavWriter w;
  ASSERT_TRUE(w.Open(path, 48000, 2));
  const float a[4] = {0.5f, -0.5f, 0.125f, -1.0f};
  // The count is in stereo frames, not floats: 2 frames take all four values, and the next call
  // adds the first pair again, giving six samples.
  ASSERT_TRUE(w.Append(a, 2));
  ASSERT_TRUE(w.Append(a, 1));
  EXPECT_FALSE(std::filesystem::exists(path));  // only a complete file gets the name
  ASSERT_TRUE(w.Close());
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WAVEDATA wave;
  WaveError err;
  ASSERT_TRUE(ParseWave(bytes, wave, err));
  std::vector<float> out;
  int channels, rate;
  ASSERT_TRUE(DecodeWaveSamples(wave, out, channels, rate));
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(rate, 48000);
  // Exact comparison works because these values have exact float representations.
  EXPECT_EQ(out, (std::vector<float>{0.5f, -0.5f, 0.125f, -1.0f, 0.5f, -0.5f}));
}

}  // namespace
}  // namespace zentrel
