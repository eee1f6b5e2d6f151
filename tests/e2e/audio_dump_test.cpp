// Hearing the game: --audio-dump of scripted demo runs. The jump sound starts within one
// frame of the jump, music sounds while a stage plays, nothing sounds before anything
// plays, and the same run gives the same samples.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "data/paths.h"
#include "data/settings.h"
#include "demo/demo_project.h"
#include "run_util.h"
#include "sound/mixer.h"
#include "sound/resample.h"
#include "sound/sound_effects.h"
#include "sound/wave.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

constexpr size_t kFrameSamples = 800;  // 48000 / 60
constexpr int kJumpFrame = 130;        // input frame of the jump press (0-based; play starts at 90)

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A WAV file as interleaved stereo at the mixer's rate.
std::vector<float> ReadMix(const fs::path& p) {
  WAVEDATA w;
  WaveError err;
  std::vector<float> samples, stereo;
  int channels = 0, rate = 0;
  EXPECT_TRUE(ParseWave(ReadBytes(p), w, err)) << p;
  EXPECT_TRUE(DecodeWaveSamples(w, samples, channels, rate));
  EXPECT_TRUE(ToMixFormat(samples, channels, rate, stereo));
  return stereo;
}

double Rms(const std::vector<float>& s, size_t fromFrame, size_t toFrame) {
  double sum = 0;
  for (size_t i = fromFrame * 2; i < toFrame * 2 && i < s.size(); ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double((toFrame - fromFrame) * 2));
}

class AudioDumpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    RunResult r = RunCommand(ProgramPath("zentrel4-tool") + " make-demo " + Quote(Demo().string()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ofstream(Input()) << kJumpFrame << "-" << kJumpFrame + 1 << " b1\n";
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path Demo() { return dir_->path() / "demo"; }
  static fs::path Input() { return dir_->path() / "jump.input"; }

  // Plays the first stage for `frames` frames with the jump input; the dump's samples.
  static std::vector<float> Run(const std::string& name, int frames) {
    const fs::path wav = dir_->path() / (name + ".wav");
    RunResult r = RunCommand(ProgramPath("zentrel4") + " --headless --frames " + std::to_string(frames) +
                             " --input " + Quote(Input().string()) + " --audio-dump " + Quote(wav.string()) +
                             " --project " + Quote(Demo().string()) + " " + Quote(NativePathOf(demo::kDemoStage1)));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    auto s = ReadMix(wav);
    EXPECT_EQ(s.size(), static_cast<size_t>(frames) * kFrameSamples * 2) << "one frame's share of samples per frame";
    return s;
  }
  // The player's options file with music on or off.
  static void SetMusic(bool on) {
    ScopedCwd cwd(Demo());
    cOptionData o;
    o.m_bMusic = on ? 1 : 0;
    fs::create_directories(Demo() / "user_data");
    ASSERT_TRUE(o.SaveToFile(g_Path.m_szOption));
  }
  static TempDir* dir_;
};
TempDir* AudioDumpTest::dir_ = nullptr;

TEST_F(AudioDumpTest, TheJumpSoundStartsWithinOneFrameOfTheJump) {
  SetMusic(false);
  const auto mix = Run("jump", 200);
  // The jump's samples as the mixer plays them (the default effect volume, option 7).
  auto jump = ReadMix(Demo() / "wave" / "Jump.wav");
  const float gain = GainOfMillibels(SoundOptionVolume(7));
  for (float& v : jump) v *= gain;
  ASSERT_GT(jump.size(), 2000u);

  // Nothing sounds before the jump: the fade-in, the banner and the first play frames.
  // Input frame F is the program's frame F + 1, whose samples start at F × 800.
  const size_t jumpStart = kJumpFrame * kFrameSamples;
  EXPECT_EQ(Rms(mix, 0, jumpStart - kFrameSamples), 0.0);

  // The lag with the best match of the jump's samples, searched five frames either side.
  const size_t n = jump.size() / 2;
  size_t best = 0;
  double bestScore = -1;
  double energy = 0;
  for (size_t i = 0; i < n * 2; ++i) energy += double(jump[i]) * jump[i];
  for (size_t lag = jumpStart - 5 * kFrameSamples; lag <= jumpStart + 5 * kFrameSamples; ++lag) {
    double dot = 0, e = 0;
    for (size_t i = 0; i < n * 2 && lag * 2 + i < mix.size(); ++i) {
      dot += double(mix[lag * 2 + i]) * jump[i];
      e += double(mix[lag * 2 + i]) * mix[lag * 2 + i];
    }
    const double score = e > 0 ? dot / std::sqrt(e * energy) : 0;
    if (score > bestScore) bestScore = score, best = lag;
  }
  EXPECT_GT(bestScore, 0.99) << "the jump sound is heard unchanged";
  EXPECT_GE(best + kFrameSamples, jumpStart) << "lag " << best;
  EXPECT_LE(best, jumpStart + kFrameSamples) << "lag " << best;
}

TEST_F(AudioDumpTest, MusicPlaysWhileTheStagePlaysAndTheRunRepeats) {
  SetMusic(true);
  const auto mix = Run("music1", 400);
  // The fade-in and the banner (program frames 1-90): silence; the music starts with play.
  EXPECT_EQ(Rms(mix, 0, 89 * kFrameSamples), 0.0);
  for (size_t f = 100; f + 50 <= 400; f += 50)
    EXPECT_GT(Rms(mix, f * kFrameSamples, (f + 50) * kFrameSamples), 0.01) << "frames " << f << "-" << f + 50;
  // The same input gives the same samples.
  const auto again = Run("music2", 400);
  EXPECT_TRUE(mix == again);
}

}  // namespace
}  // namespace zentrel
