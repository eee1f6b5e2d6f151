// The demo project's media: every picture, sound and tune of the demo, written by code.
//
// What each sheet holds is listed in demo/sheets.h, the sounds in demo/sound.h and the
// tunes in demo/midi.h. Paths below are project paths ("\" separators) as the project's
// records name them; on disk the folders are created in the case written here.
#pragma once

#include <string>
#include <vector>

namespace zentrel::demo {

// The demo game's name as its title picture shows it.
inline constexpr const char* kDemoGameTitle = "Sky Hopper";

// Music files: the stage tune, the calm title tune, the world map's march and the second
// stage's tune. Title and WorldMap are the names of their music slots' own files.
inline constexpr const char* kDemoStageTune = "bgm\\Stage.mid";
inline constexpr const char* kDemoTitleTune = "bgm\\Title.mid";
inline constexpr const char* kDemoMapTune = "bgm\\WorldMap.mid";
inline constexpr const char* kDemoCloudTune = "bgm\\Clouds.mid";
// The castle's boss fight (through the BGM database) and the tunes of the other music
// slots, named as the slots' own files.
inline constexpr const char* kDemoBossTune = "bgm\\Boss.mid";
inline constexpr const char* kDemoChallengeTune = "bgm\\Challenge.mid";
inline constexpr const char* kDemoFreeTune = "bgm\\Free.mid";
inline constexpr const char* kDemoReplayTune = "bgm\\Replay.mid";
inline constexpr const char* kDemoOptionTune = "bgm\\Option.mid";

// The sword's pictures: the blade as the hero swings it facing left, and facing right
// (sword-type database entries name these files).
inline constexpr const char* kDemoSwordLeft = "bmp\\sword\\BladeL.bmp";
inline constexpr const char* kDemoSwordRight = "bmp\\sword\\BladeR.bmp";

// Background layer pictures (stage background layers name these files).
inline constexpr const char* kDemoSkyLayer = "bmp\\back\\Sky.bmp";
inline constexpr const char* kDemoHillsLayer = "bmp\\back\\Hills.bmp";
inline constexpr const char* kDemoCastleLayer = "bmp\\back\\Castle.bmp";

// Effect pictures (effect database entries name these files).
inline constexpr const char* kDemoSparkleEffect = "bmp\\effect\\Sparkle.bmp";
inline constexpr const char* kDemoSmokeEffect = "bmp\\effect\\Smoke.bmp";

// Every file WriteDemoAssets writes, as project paths, in writing order.
std::vector<std::string> DemoAssetPaths();

// Writes every picture, sound and tune of the demo under projectDir (a native path; the
// folders bmp/, bmp/back/, bmp/effect/, bmp/sword/, wave/ and bgm/ are created). Existing files are replaced.
// False with a message in error when a file cannot be written.
bool WriteDemoAssets(const std::string& projectDir, std::string& error);

}  // namespace zentrel::demo
