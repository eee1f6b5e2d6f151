// The demo project's sound effects: small synthesised sounds written as PCM WAV files
// (16-bit mono, 22050 samples per second, a 16-byte "fmt " chunk).
//
// Fixed sounds (table entries 0–16, played by the program itself):
//   0 wave\Cursor.wav       cursor moved in a menu
//   1 wave\Decide.wav       decide
//   2 wave\Cancel.wav       cancel
//   3 wave\Buzzer.wav       not possible
//   4 wave\Pause.wav        pause menu or story menu opens
//   5 wave\Save.wav         game saved
//   6 wave\Page.wav         page switch
//   7 wave\Damage.wav       a character is hurt
//   8 wave\Miss.wav         the hero is lost
//   9 wave\Defeat.wav       a computer character is defeated
//   10 wave\Spring.wav      a spring block throws a character up
//   11 wave\MessageOpen.wav a message window opens
//   12 wave\MessageNext.wav a message window is closed by the decide key
//   13 wave\TimeWarning.wav once per second while little time is left
//   14 wave\Clear.wav       stage clear fanfare
//   15 wave\ExtraLife.wav   extra life
//   16 wave\Ranking.wav     entered into the ranking
// Database sounds (numbers of the sound database, table entry 16 + n):
//   1 wave\Jump.wav   2 wave\Coin.wav   3 wave\Shot.wav   4 wave\Stomp.wav
//   5 wave\PowerUp.wav   6 wave\Key.wav   7 wave\Swish.wav (sword)   8 wave\Warp.wav
//   9 wave\Gong.wav (the castle's bell)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentrel::demo {

inline constexpr int kSoundRate = 22050;

struct DemoSound {
  int fixedSlot;     // 0–16 for the program's fixed sounds, −1 for database sounds
  int databaseNumber;  // 1… for database sounds, 0 for fixed sounds
  const char* path;  // project path of the WAV file
  const char* name;  // short name (for the sound database)
};

// Every demo sound: the 17 fixed sounds in slot order, then the database sounds in number order.
const std::vector<DemoSound>& DemoSounds();

// The samples (−1…1) of the demo sound with the given path; empty for an unknown path.
std::vector<float> SynthesizeDemoSound(const std::string& path);

// A mono 16-bit PCM WAV file of the samples (clipped to −1…1).
std::vector<uint8_t> EncodeWav16(const std::vector<float>& samples, int rate);

}  // namespace zentrel::demo
