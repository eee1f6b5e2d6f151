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
// A meadow off the map's path: a signpost whose message stops the game, a picture, a tint.
inline constexpr const char* kDemoStage3 = "data\\stg4\\Stage3.stg4_960";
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
