// The sound-effect and music commands: what they ask of the attempt's sound and music sinks.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "command_fixture.h"
#include "script/sound_commands.h"

namespace zentrel {
namespace {

TEST(SoundEffectCommand, RequestsTheDatabaseSoundUnlessOffScreenWhenAsked) {
  struct Case {
    const char* name;
    int sound;
    int onScreenOnly, onScreen;
    std::vector<int> slots;
  } cases[] = {
      {"sound 3", 3, 0, 0, {19}},
      {"no sound", 0, 0, 1, {}},
      {"on screen only, on screen", 5, 1, 1, {21}},
      {"on screen only, off screen", 5, 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRig r;
    std::vector<int> slots;
    r.env.commandSound = [&](int slot) { slots.push_back(slot); };
    r.Start();
    cCmd cmd = Cmd(35, {c.sound});
    cmd.m_nSound = 7;  // the command's own sound is not the one played
    cmd.m_bSoundOnScreen = static_cast<int8_t>(c.onScreenOnly);
    cCmdState st = r.State(r.Hero(), cmd);
    r.Hero().m_bOnScreen = c.onScreen;
    r.Exec(r.Hero(), st);
    EXPECT_EQ(slots, c.slots);
  }
}

TEST(MusicCommand, RequestsTheBgmWithItsLoopFlagAndZeroStops) {
  CommandRig r;
  std::vector<std::pair<int, bool>> requests;
  r.env.musicRequest = [&](int bgm, bool loop) { requests.emplace_back(bgm, loop); };
  r.Start();
  for (auto [bgm, loop] : {std::pair{2, 1}, std::pair{4, 0}, std::pair{0, 1}}) {
    cCmd cmd = Cmd(36, {bgm, loop});
    cCmdState st = r.State(r.Hero(), cmd);
    r.Exec(r.Hero(), st);
  }
  EXPECT_EQ(requests, (std::vector<std::pair<int, bool>>{{2, true}, {4, false}, {0, true}}));
  // Without sinks the commands do nothing, harmlessly.
  CommandRig quiet;
  quiet.Start();
  cCmd cmd = Cmd(36, {2, 1});
  cCmdState st = quiet.State(quiet.Hero(), cmd);
  quiet.Exec(quiet.Hero(), st);
}

}  // namespace
}  // namespace zentrel
