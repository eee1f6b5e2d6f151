// The demo project's databases (animations, sword type, effects, pictures, sounds, tunes)
// and the entry numbers its stages refer to.
#pragma once

#include "data/database.h"

namespace zentrel::demo {

// BGM database numbers of the demo's tunes.
enum DemoBgm : int { kBgmStage = 1, kBgmTitle = 2, kBgmMap = 3, kBgmClouds = 4, kBgmBoss = 5 };
// Sound database numbers (demo/sound.h).
enum DemoSoundNumber : int { kSndJump = 1, kSndCoin = 2, kSndPowerUp = 5, kSndSword = 7, kSndWarp = 8, kSndGong = 9 };
// The hero's sword type.
inline constexpr int kSwordBlade = 1;
// Entries of the effect databases.
inline constexpr int kEffectSmoke = 2;
inline constexpr int kCharaEffectBlink = 1, kCharaEffectBurst = 2, kCharaEffectWobble = 3;
inline constexpr int kScreenShake = 1;
inline constexpr int kShotSound = 3;      // the sound database's "shot"
inline constexpr int kTitlePicture = 1;  // the picture database's "title"

// Every database of the demo.
cDatabase DemoDatabases();

}  // namespace zentrel::demo
