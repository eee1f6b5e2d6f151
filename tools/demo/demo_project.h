// The demo project as a whole: `zentrel4-tool make-demo DIR` writes it, the README's first
// command plays it and the whole-program tests use it as their fixture.
//
// It holds every file start-up needs: System.ini (window mode, ending with "Exit"; the game
// opens at its title), data\System.dat, the ten
// databases, data\WorldMap.dat, data\CommonPalette.cplt4, the stages in data\stg4\, a "default\" twin of
// data\ (so the folder-copy path can be seen), and the media of demo_assets.h.
#pragma once

#include <string>

namespace zentrel::demo {

// The stages, as project paths.
inline constexpr const char* kDemoStage1 = "data\\stg4\\Stage1.stg4_960";
inline constexpr const char* kDemoStage2 = "data\\stg4\\Stage2.stg4_960";
// 1-3: a meadow with a signpost whose message stops the game, a picture, a tint.
inline constexpr const char* kDemoStage3 = "data\\stg4\\Stage3.stg4_960";
// The second area, past the gate: 2-1 the sword road (the sword, a sound and a music
// command), 2-2 the warp garden (a warp, a character summon; its goal clears straight into
// 2-3), 2-3 the cloud bridge, 2-4 the castle keep (the boss).
inline constexpr const char* kDemoStage4 = "data\\stg4\\Stage4.stg4_960";
inline constexpr const char* kDemoStage5 = "data\\stg4\\Stage5.stg4_960";
inline constexpr const char* kDemoStage6 = "data\\stg4\\Stage6.stg4_960";
inline constexpr const char* kDemoStage7 = "data\\stg4\\Stage7.stg4_960";
// Every story stage file in the order the story plays them.
inline constexpr const char* const kDemoStoryStages[] = {kDemoStage1, kDemoStage2, kDemoStage3, kDemoStage4,
                                                         kDemoStage5, kDemoStage6, kDemoStage7};
// The challenge entries: data\stg4\c01-1.stg4_960 … c03-1.
inline constexpr int kDemoChallengeEntries = 3;
inline std::string DemoChallengeStage(int n) {
  return "data\\stg4\\c0" + std::to_string(n) + "-1.stg4_960";
}

// Animation sets of the demo's characters (entries of AnimeSet.dat).
enum DemoAnimeSet : int { kSetNone = 0, kSetHero = 1, kSetSlime = 2, kSetBat = 3, kSetMushroom = 4, kSetCount = 5 };

// Writes the whole demo project into dir (a native path; created when missing). Existing
// files are replaced. False with a message in error when a file cannot be written.
bool WriteDemoProject(const std::string& dir, std::string& error);

}  // namespace zentrel::demo
