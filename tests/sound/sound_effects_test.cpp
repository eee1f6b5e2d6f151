// The sound table and the mixer: voices share one copy of a sound, plays go round robin,
// volumes clamp and follow the option table, the mix is sample-exact, music stops within
// one buffer, and without a device everything succeeds silently.
#include <gtest/gtest.h>

#include "sound/mixer.h"
#include "sound/sound_effects.h"
#include "sound/sound_system.h"
#include "sound_fixture.h"

namespace zentrel {
namespace {

using namespace soundtest;

// A 48 kHz mono sound of `frames` samples of value v (no rate conversion on load).
void WriteFlat(const std::filesystem::path& p, int frames, int v) {
  WavParts s;
  s.rate = 48000;
  for (int i = 0; i < frames; ++i) Put16(s.data, static_cast<uint16_t>(static_cast<int16_t>(v)));
  WriteBytes(p.string(), WavBytes(s));
}

std::vector<float> RenderFrames(Mixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  m.Render(out.data(), frames);
  return out;
}

TEST(SoundEffects, VoicesShareOneCopyAndPlayRoundRobin) {
  SoundFolder folder;
  WriteFlat(folder.path() / "wave" / "a.wav", 1000, 16384);
  SoundDevice dev;
  ASSERT_TRUE(DS_Init(dev, AudioOpener{}, 22050, 8, 1));
  SESOUND s;
  ASSERT_TRUE(SELoad(dev, s, "wave\\a.wav", 3, 0));
  EXPECT_EQ(s.nVoices, 3);
  EXPECT_EQ(s.lpBuffers.size(), 3u);
  EXPECT_EQ(s.samples.use_count(), 1);  // one copy, whatever the voice count
  // Four quick plays: voices 0, 1, 2, then voice 0 again from its start.
  std::vector<int> used;
  for (int i = 0; i < 4; ++i) {
    used.push_back(s.nNext);
    SEPlay(dev, s, 0);
    RenderFrames(*dev.mixer, 100);
  }
  EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(dev.mixer->PlayingVoices(), 3);
  // Voice 0 restarted 100 frames ago: voices 1 and 2 end first, voice 0 plays 100 more.
  RenderFrames(*dev.mixer, 800);
  EXPECT_EQ(dev.mixer->PlayingVoices(), 1);
  const auto tail = RenderFrames(*dev.mixer, 200);
  EXPECT_FLOAT_EQ(tail[0], 0.5f);
  EXPECT_FLOAT_EQ(tail[2 * 99 + 1], 0.5f);
  EXPECT_FLOAT_EQ(tail[2 * 100], 0.0f);
  std::vector<SESOUND> table{s};
  DSEnd(dev, table);
}

TEST(SoundEffects, TheMixIsSampleExactAndMonoPlaysOnBothSides) {
  SoundFolder folder;
  WriteFlat(folder.path() / "wave" / "a.wav", 10, 8192);   // 0.25
  WriteFlat(folder.path() / "wave" / "b.wav", 4, -4096);   // −0.125
  SoundDevice dev;
  ASSERT_TRUE(DS_Init(dev, AudioOpener{}, 22050, 8, 1));
  std::vector<SESOUND> table(2);
  ASSERT_TRUE(SELoad(dev, table[0], "wave\\a.wav", 1, 0));
  ASSERT_TRUE(SELoad(dev, table[1], "wave\\b.wav", 1, 0));
  RenderFrames(*dev.mixer, 7);  // nothing plays: silence
  SEPlay(dev, table[0], 0);
  SEPlay(dev, table[1], 0);
  const auto out = RenderFrames(*dev.mixer, 12);
  for (int i = 0; i < 12; ++i) {
    const float want = (i < 10 ? 0.25f : 0.0f) + (i < 4 ? -0.125f : 0.0f);
    EXPECT_FLOAT_EQ(out[static_cast<size_t>(i) * 2], want) << i;
    EXPECT_FLOAT_EQ(out[static_cast<size_t>(i) * 2 + 1], want) << i;
  }
  DSEnd(dev, table);
  EXPECT_TRUE(table[0].empty());
}

TEST(SoundEffects, VolumesClampAndFollowTheOptionTable) {
  SoundFolder folder;
  WriteFlat(folder.path() / "wave" / "a.wav", 100, 16384);
  SoundDevice dev;
  ASSERT_TRUE(DS_Init(dev, AudioOpener{}, 22050, 8, 1));
  SESOUND s;
  ASSERT_TRUE(SELoad(dev, s, "wave\\a.wav", 1, 0));
  EXPECT_EQ(SESetVolume(dev, s, 0, -6000, true), -6000);
  EXPECT_EQ(SESetVolume(dev, s, 0, -6000, true), -10000);  // stops at silence
  EXPECT_EQ(SESetVolume(dev, s, 0, 25000, true), 0);       // and at full
  EXPECT_EQ(SESetVolume(dev, s, 0, -602, false), -602);
  SEPlay(dev, s, 0);
  EXPECT_NEAR(RenderFrames(*dev.mixer, 1)[0], 0.5 * 0.5, 1e-3);  // −6.02 dB halves

  const int table[11] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};
  for (int o = 0; o <= 10; ++o) EXPECT_EQ(SoundOptionVolume(o), table[o]);
  EXPECT_EQ(SoundOptionVolume(-3), -10000);
  EXPECT_EQ(SoundOptionVolume(99), 0);

  // Option 0 loads every sound silent; option 10 keeps full volume.
  std::vector<SESOUND> sounds(kFixedSoundCount + 1);
  SELoadAll(dev, sounds, {"", "wave\\a.wav"}, SoundOptionVolume(0));
  ASSERT_FALSE(sounds[kFixedSoundCount].empty());
  EXPECT_EQ(sounds[kFixedSoundCount].volume[0], -10000);
  SEPlay(dev, sounds[kFixedSoundCount], 0);
  RenderFrames(*dev.mixer, 200);  // the earlier play ends
  SEPlay(dev, sounds[kFixedSoundCount], 0);
  EXPECT_EQ(RenderFrames(*dev.mixer, 1)[0], 0.0f);
  DSEnd(dev, sounds);
}

TEST(SoundEffects, ABadFileIsSilentWithOneReportLineAndTheOthersLoad) {
  SoundFolder folder;
  WriteFlat(folder.path() / "wave" / "good.wav", 10, 1000);
  WavParts truncated;
  truncated.data = Pcm16({1, 2, 3});
  truncated.dataSizeDelta = 500;
  WriteBytes((folder.path() / "wave" / "cut.wav").string(), WavBytes(truncated));
  SoundDevice dev;
  ASSERT_TRUE(DS_Init(dev, AudioOpener{}, 22050, 8, 1));
  std::vector<SESOUND> table(kFixedSoundCount + 3);
  SELoadAll(dev, table, {"", "wave\\cut.wav", "wave\\missing.wav", "wave\\good.wav"}, 0);
  EXPECT_TRUE(table[kFixedSoundCount].empty());
  EXPECT_TRUE(table[kFixedSoundCount + 1].empty());
  EXPECT_FALSE(table[kFixedSoundCount + 2].empty());
  SEPlay(dev, table[kFixedSoundCount], 0);  // an empty record plays nothing, harmlessly
  EXPECT_EQ(folder.ReportLines(), (std::vector<std::string>{"wave\\cut.wav の読み込みに失敗しました！",
                                                             "wave\\missing.wav の読み込みに失敗しました！"}));
  DSEnd(dev, table);
}

TEST(SoundEffects, WithoutADeviceEverythingSucceedsSilently) {
  SoundFolder folder;
  SoundDevice dev;
  const AudioOpener none = [](int, int, AudioCallback, std::string& error) -> std::unique_ptr<AudioOutput> {
    error = "no device here";
    return nullptr;
  };
  EXPECT_FALSE(DS_Init(dev, none, 22050, 8, 1));
  SESOUND s;
  EXPECT_TRUE(SELoad(dev, s, "wave\\nothing.wav", 1, 0));
  SEPlay(dev, s, 0);
  std::vector<SESOUND> table(3);
  SEPlayOnDir(dev, table, 1, 1, 0);
  EXPECT_TRUE(folder.ReportLines().empty());
}

TEST(SoundEffects, PlayOnDirFollowsTheDirectionBits) {
  SoundFolder folder;
  WriteFlat(folder.path() / "wave" / "a.wav", 10, 1000);
  SoundDevice dev;
  ASSERT_TRUE(DS_Init(dev, AudioOpener{}, 22050, 8, 1));
  std::vector<SESOUND> table(1);
  ASSERT_TRUE(SELoad(dev, table[0], "wave\\a.wav", 1, 0));
  struct Case {
    int dir, which;
    bool plays;
  };
  for (const Case c : {Case{1, 1, true}, Case{2, 1, true}, Case{4, 1, false}, Case{8, 2, true}, Case{1, 2, false},
                       Case{0, 3, false}, Case{4, 3, true}}) {
    SEPlayOnDir(dev, table, c.dir, c.which, 0);
    EXPECT_EQ(RenderFrames(*dev.mixer, 1)[0] != 0.0f, c.plays) << c.dir << " " << c.which;
    RenderFrames(*dev.mixer, 20);  // it ends
  }
  DSEnd(dev, table);
}

TEST(Mixer, AFlushSilencesTheMusicWithinOneBuffer) {
  Mixer m(4, 8192);
  std::vector<float> music(4000 * 2, 0.5f);
  ASSERT_EQ(m.music().Write(music.data(), 4000), 4000u);
  m.SetMusicGain(1.0f);
  EXPECT_NEAR(RenderFrames(m, 1024)[2000], 0.5f, 1e-6);
  m.FlushMusic();
  // Music queued after the flush plays; of everything queued before it only a short
  // fade-out is heard (no click), the rest is gone.
  std::vector<float> next(100 * 2, -0.25f);
  m.music().Write(next.data(), 100);
  const auto out = RenderFrames(m, 1024);
  const size_t fade = Mixer::kFadeFrames;
  EXPECT_NEAR(out[0], 0.5f * (fade - 1) / fade, 1e-6);
  for (size_t i = 1; i < fade; ++i) ASSERT_LT(out[i * 2], out[i * 2 - 2]) << "fading at " << i;
  EXPECT_EQ(out[(fade - 1) * 2], 0.0f);
  EXPECT_FLOAT_EQ(out[fade * 2], -0.25f);
  EXPECT_FLOAT_EQ(out[(fade + 99) * 2 + 1], -0.25f);
  for (size_t i = (fade + 100) * 2; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
  // With nothing queued at the flush (a headless run renders what it produced), the new
  // music starts at once.
  m.FlushMusic();
  m.music().Write(next.data(), 10);
  EXPECT_FLOAT_EQ(RenderFrames(m, 16)[0], -0.25f);
}

TEST(Mixer, ResamplingKeepsPitchAndLength) {
  // A 1 kHz sine at 22050 Hz becomes 48000 Hz with the same frequency and duration.
  std::vector<float> in(22050);
  for (size_t i = 0; i < in.size(); ++i) in[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 1000.0 * i / 22050.0));
  std::vector<float> out;
  ASSERT_TRUE(ToMixFormat(in, 1, 22050, out));
  const size_t frames = out.size() / 2;
  EXPECT_NEAR(static_cast<double>(frames), 48000.0, 50.0);
  int crossings = 0;
  for (size_t i = 1000; i < 47000; ++i) crossings += (out[i * 2 - 2] < 0) != (out[i * 2] < 0);
  EXPECT_NEAR(crossings, 2 * 1000 * 46000 / 48000, 4);
  // Smooth (filtered) output: no step larger than the sine's own slope allows.
  double maxStep = 0;
  for (size_t i = 1000; i < 47000; ++i) maxStep = std::max(maxStep, std::abs(double(out[i * 2]) - out[i * 2 - 2]));
  EXPECT_LT(maxStep, 0.5 * 2 * M_PI * 1000 / 48000 * 1.05);
}

}  // namespace
}  // namespace zentrel

namespace zentrel {
namespace {

// The options screen's volume: every loaded sound takes the new level at once, and the mix
// follows (level 0 is silent, 10 full); the music switch ends and restarts the player.
TEST(SoundSystemOptions, EffectVolumeChangesEverySoundAtOnce) {
  using namespace soundtest;
  SoundFolder folder;
  WriteFlat(folder.path() / "wave" / "Cursor.wav", 4000, 16384);
  WriteFlat(folder.path() / "wave" / "a.wav", 4000, 16384);
  SoundCatalog catalog;
  catalog.soundFiles = {"", "wave\\a.wav"};
  SoundSystem sound(catalog);
  SoundSetup setup;
  setup.effectVolume = 7;
  setup.audioDump = (folder.path() / "out.wav").string();
  std::string error;
  ASSERT_TRUE(sound.Init(setup, error)) << error;
  ASSERT_FALSE(sound.table()[0].empty());
  ASSERT_FALSE(sound.table()[17].empty());
  EXPECT_EQ(sound.table()[17].volume[0], SoundOptionVolume(7));
  sound.SetEffectVolume(2);
  EXPECT_EQ(sound.table()[0].volume[0], SoundOptionVolume(2));
  EXPECT_EQ(sound.table()[17].volume[0], SoundOptionVolume(2));
  sound.SetEffectVolume(0);
  sound.PlaySlot(17);
  EXPECT_EQ(RenderFrames(*sound.device().mixer, 1)[0], 0.0f);
  sound.SetEffectVolume(10);
  EXPECT_NEAR(RenderFrames(*sound.device().mixer, 1)[0], 0.5, 1e-3);
  // Music: off ends the player, on starts it again.
  EXPECT_TRUE(sound.musicRunning());
  sound.SetMusicOn(false);
  EXPECT_FALSE(sound.musicRunning());
  sound.SetMusicOn(true);
  EXPECT_TRUE(sound.musicRunning());
  EXPECT_TRUE(sound.Close(error)) << error;
}

}  // namespace
}  // namespace zentrel

namespace zentrel {
namespace {

// Start-up leaves reading and converting the sounds to worker threads: what is asked before
// the first frame ends waits and runs then, in its order, on the loaded table, and the
// report log reads as if every file had loaded in Init (fixed sounds, then the database's).
TEST(SoundSystemLoading, RequestsWaitForTheLoadAndTheReportKeepsTableOrder) {
  using namespace soundtest;
  SoundFolder folder;
  WriteFlat(folder.path() / "wave" / "Cursor.wav", 4000, 16384);
  WriteBytes((folder.path() / "wave" / "Decide.wav").string(), {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', ' ',
                                                                  'f', 'i', 'l', 'e', ' ', 'a', 't', ' ', 'a', 'l', 'l'});
  WriteFlat(folder.path() / "wave" / "a.wav", 4000, 16384);
  SoundCatalog catalog;
  catalog.soundFiles = {"", "wave\\missing.wav", "wave\\a.wav"};
  SoundSystem sound(catalog);
  SoundSetup setup;
  setup.effectVolume = 10;
  setup.audioDump = (folder.path() / "out.wav").string();
  std::string error;
  ASSERT_TRUE(sound.Init(setup, error)) << error;
  ASSERT_TRUE(sound.loading());
  sound.PlaySlot(0);
  sound.PlaySlot(18);
  sound.SetEffectVolume(2);
  sound.SetEffectVolume(0);
  EXPECT_TRUE(sound.loading());  // nothing has run yet: the table is still being loaded
  sound.EndFrame(60);
  EXPECT_FALSE(sound.loading());
  SoundDevice& device = sound.device();
  EXPECT_EQ(device.mixer->PlayingVoices(), 2);
  EXPECT_EQ(sound.table()[0].volume[0], SoundOptionVolume(0));  // the last volume asked for
  EXPECT_EQ(sound.table()[18].volume[0], SoundOptionVolume(0));
  EXPECT_EQ(RenderFrames(*device.mixer, 1)[0], 0.0f);
  EXPECT_TRUE(sound.table()[1].empty());
  EXPECT_TRUE(sound.table()[17].empty());

  const std::vector<std::string> lines = folder.ReportLines();
  auto find = [&](const char* name) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(name) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  const int decide = find("Decide.wav"), missing = find("missing.wav");
  ASSERT_GE(decide, 0);
  ASSERT_GE(missing, 0);
  EXPECT_LT(decide, missing);
  EXPECT_TRUE(sound.Close(error)) << error;
}

}  // namespace
}  // namespace zentrel
