// What flows, conditions and commands read besides the characters: the common and stage
// variables, the one random generator, and the running attempt's environment (behaviour
// switches, the player's input record of the frame, system statuses, where command sounds
// go).
//
// One ScriptEnv belongs to one stage attempt (cStagePlay owns it); InstallScriptHooks
// hands it to the attempt's object world, and the script code reaches it through the
// character it works on:
//   ScriptEnv& env = EnvOf(c);
//   int r = env.random.Next(1, 6);
// The common variables outlive attempts: the program owns them and the attempt refers to
// them (an attempt without program-wide variables uses its own).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "objects/chara.h"
#include "objects/world.h"
#include "script/overlays.h"

namespace zentrel {

class cSystemData;
class cPad;
class cCommonPalette;
class cStage;
class cBlockMap;
class cItemDef;
struct cFlowState;
struct cCmdState;
struct cDatabase;
struct StageEffects;

constexpr int kCommonVarCount = 1001;  // indices 0-1000
constexpr int kStageVarCount = 1000;

// A fresh set of common variables (all 0).
inline std::vector<int32_t> MakeCommonVariables() { return std::vector<int32_t>(kCommonVarCount, 0); }

// The C library's generator: state = state × 214013 + 2531011, value = bits 16-30.
class RandomGenerator {
 public:
  void Seed(uint32_t seed) { state_ = seed; }
  uint32_t State() const { return state_; }
  // A value in [min(a, b), max(a, b)].
  int Next(int a, int b);

 private:
  uint32_t state_ = 1;
};

// System statuses (subject "system").
enum : int { kSysTime = 0, kSysScrollX = 1, kSysScrollY = 2, kSysScore = 3, kSysLives = 4 };

// The flow state and command state being stepped, the object whose flows run.
struct ScriptCurrent {
  cChara* pObject = nullptr;
  cFlowState* pFlow = nullptr;
  cCmdState* pCmd = nullptr;
};

// Where command sounds go: a request for sound slot `slot` (the database's sound n is slot
// n + 16, the program's fixed sounds coming first). Empty: requests are dropped silently.
using CommandSoundSink = std::function<void(int slot)>;
// Where the music command's requests go: BGM database number (0 stops the music) and the
// loop flag. Empty: dropped silently.
using MusicRequestSink = std::function<void(int bgm, bool loop)>;

// What the stage-clear command leaves for the stage-end processing: the next stage, the
// hero's start there, the world-map position and the flags of the clear. A new attempt
// starts with the next stage at number 0 and no path.
struct StageClearRequest {
  int nextStage = 0;         // number of the next stage; 0 after the world is cleared
  std::string nextPath;      // a stage file given by path (without its extension, ending "."); "" none
  bool startSet = false;     // the hero starts the next stage at (startX, startY) in blocks
  int startX = 0, startY = 0;
  int startDir = 0;          // 0 left, 1 right
  bool mapPosSet = false;    // story modes: the world-map position after the clear
  int mapX = 0, mapY = 0;
  bool saveAfterClear = false;
  bool replayCleared = false;  // the clear marks the replay as a cleared play
};

// Takes item `index` of the common (palette 0) or stage (palette 1) item palette as if the
// hero had touched it, without creating it: 0, 1 (the stage was cleared) or 2 (the hero
// died). Empty: nothing is taken.
using PaletteItemTaker = std::function<int(cChara& hero, int palette, int index)>;

struct ScriptEnv {
  const cSystemData* pSys = nullptr;  // behaviour switches; null: every switch off
  const cPad* pPad = nullptr;         // the player's input record of this frame; null: no input
  const cDatabase* pDb = nullptr;     // animations and animation sets; null: none
  int nReplayVersion = 0;             // file version of a replay being played back, 0: none
  bool bTestPlay = false;             // started by the editor's test play: test-play flows stay
  // Reads system status 0-4 into value (lives: the stored count, 999999 = unlimited);
  // false when it cannot be read. Empty: every system status reads 0.
  std::function<bool(int status, int32_t& value)> systemStatus;
  // Stores system status 0-4 (the caller has clamped the value to its range; lives are
  // not changed while unlimited). Empty: nothing is stored.
  std::function<void(int status, int32_t value)> setSystemStatus;
  CommandSoundSink commandSound;
  MusicRequestSink musicRequest;
  PaletteItemTaker takePaletteItem;
  int nStageNumber = 1;     // the running stage's number (the stage-clear command's "next")
  bool bStoryMode = false;  // story modes: the clear may set the map position and the save
  int nWorldMapW = 0, nWorldMapH = 0;  // the world map's size in cells (the clear's position stays inside)
  StageClearRequest clear;  // set by the stage-clear command, read at the stage's end

  // What the summon commands create from and put into: the palettes (null: empty lists),
  // the running block map, and the attempt's items and character lifetimes. Empty hooks:
  // nothing is summoned or limited.
  const cCommonPalette* pCommon = nullptr;
  cStage* pStage = nullptr;  // the attempt's running copy (auto-scroll settings, palettes, background layers)
  cBlockMap* pMap = nullptr;
  // Adds an item of `def` with its box's top-left at (x, y) and a lifetime in steps
  // (INT_MAX: unlimited).
  std::function<void(const cItemDef& def, double x, double y, int lifetime)> addItem;
  // Gives a character a lifetime in steps.
  std::function<void(cChara& c, int lifetime)> setLifetime;
  // Message windows, pictures and the screen tint of the attempt (emptied at its start).
  ScreenOverlays overlays;
  // Stops the game until the wait ends: runs the frames of the wait (drawing the stopped
  // stage) and returns when it is over. Empty: commands that stop the game do not wait.
  std::function<void(const ModalWaitRequest& wait)> modalWait;
  // Loads picture database entry n for showing; false when it cannot be loaded (the
  // program is closing then). Empty: every picture counts as loaded.
  std::function<bool(int picture)> preparePicture;
  bool bClosing = false;  // the window is closing: the overlay commands do nothing
  // The attempt's effect records and screen effect (null: effects are not shown).
  StageEffects* pEffects = nullptr;
  // Cells toggled by the current action of a mode-2 block summon (grid indices).
  std::vector<int> vToggledCells;

  // The program's common variables (kCommonVarCount of them); null: ownCommonVar.
  std::vector<int32_t>* pCommonVar = nullptr;
  std::vector<int32_t> ownCommonVar = MakeCommonVariables();
  std::vector<int32_t> vStageVar = std::vector<int32_t>(kStageVarCount, 0);
  RandomGenerator random;
  ScriptCurrent current;

  std::vector<int32_t>& CommonVar() { return pCommonVar ? *pCommonVar : ownCommonVar; }
  const std::vector<int32_t>& CommonVar() const { return pCommonVar ? *pCommonVar : ownCommonVar; }
  void ResetStageVariables() { vStageVar.assign(kStageVarCount, 0); }
  // Behaviour switch entry n of the system data is on.
  bool Switch(int entry) const;
};

// Ends the program with a message: script code ran in a world without an environment (a
// wiring mistake, never something a stage can cause).
[[noreturn]] void NoScriptEnv();

// The environment of the attempt a character plays in (the one InstallScriptHooks gave its
// world). Script code runs only in worlds that have one.
inline ScriptEnv& EnvOf(const cChara& c) {
  ScriptEnv* env = c.World().m_pScript;
  if (env == nullptr) [[unlikely]]
    NoScriptEnv();
  return *env;
}

}  // namespace zentrel
