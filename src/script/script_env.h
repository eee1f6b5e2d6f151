// What flows, conditions and commands read besides the characters: the common and stage
// variables, the one random generator of the game thread, and the running stage's
// environment (behaviour switches, the player's input record, system statuses).
//
// The stage play sets g_ScriptEnv when an attempt starts (SeedRandom with the attempt's
// seed, ResetStageVariables) and clears it when the stage ends; start-up resets the common
// variables (ResetCommonVariables).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zentrel {

class cSystemData;
class cPad;
struct cDatabase;

constexpr int kCommonVarCount = 1001;  // indices 0-1000
constexpr int kStageVarCount = 1000;

// Program-wide common variables and the running stage's variables (signed 32-bit each).
extern std::vector<int32_t> g_vCommonVar;
extern std::vector<int32_t> g_vStageVar;
void ResetCommonVariables();
void ResetStageVariables();

// The C library's generator: state = state × 214013 + 2531011, value = bits 16-30.
void SeedRandom(uint32_t seed);
uint32_t RandomState();
// A value in [min(a, b), max(a, b)].
int Random(int a, int b);

// System statuses (subject "system").
enum : int { kSysTime = 0, kSysScrollX = 1, kSysScrollY = 2, kSysScore = 3, kSysLives = 4 };

struct ScriptEnv {
  const cSystemData* pSys = nullptr;  // behaviour switches; null: every switch off
  const cPad* pPad = nullptr;         // the player's input record (player 1); null: no input
  const cDatabase* pDb = nullptr;     // animation lengths of command animations; null: none
  int nReplayVersion = 0;             // file version of a replay being played back, 0: none
  bool bTestPlay = false;             // started by the editor's test play: test-play flows stay
  // Reads system status 0-4 into value (lives: the stored count, 999999 = unlimited);
  // false when it cannot be read. Empty: every system status reads 0.
  std::function<bool(int status, int32_t& value)> systemStatus;
};
extern ScriptEnv g_ScriptEnv;

// Behaviour switch entry n of the system data is on.
bool ScriptSwitch(int entry);

}  // namespace zentrel
