// The running stage: one attempt. It owns everything the attempt changes: the stage's play
// copy, the object world built from it, the items, the counters, and the script
// environment (stage variables, the random generator, the object being run, the frame's
// input). The play frame is a function of the attempt's state and the frame's input
// record, which is the only way input enters the simulation. The stage play scene owns
// one and draws it; tests and benchmarks drive it directly.
//
//   cStagePlay play;
//   play.SetSeedSource(...);                      // optional: where attempt seeds come from
//   play.Start(stage, sysdata, database);         // block map, hero, cameras, characters,
//                                                 // items, frame rate, time limit
//   FrameResult r = play.PlayFrame(pad);          // one frame of play (L steps)
//   play.AdvanceFrameTimers();                    // the draw step's timers, once per frame
#pragma once

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "objects/chara_anim.h"
#include "objects/effect_records.h"
#include "objects/world.h"
#include "play/play_counters.h"
#include "script/script_env.h"
#include "stage/block_map.h"
#include "stage/stage.h"

namespace zentrel {

class cSystemData;
struct cDatabase;
class cItemDef;
class cCommonPalette;
class cPad;
class cPlayState;

// An item on the stage.
struct PlayItem {
  const cItemDef* def = nullptr;  // in the stage's play copy
  int placed = -1;                // index into the stage's placed items
  int identity = 0;
  double x = 0, y = 0;            // top-left of its 32 × 32 box in map dots
  int lifetime = INT_MAX;         // steps left; INT_MAX: unlimited
  int active = 0, drawn = 0, appeared = 0;
  int taken = 0;                  // times the hero took it
  bool removed = false;           // taken (pick-up kind 0) or gone: leaves at the step's end
};

// What the play state keeps per character besides the object itself.
struct PlayCharaState {
  int lifetime = INT_MAX;  // steps left; INT_MAX: unlimited
  // Screen-edge contacts of this step.
  int edgeLeft = 0, edgeRight = 0, edgeTop = 0, edgeBottom = 0;
};

// Why a frame ended the play.
enum class FrameResult { Continue, Miss, Clear };
enum class MissCause { None, TimeUp, Died, Block, Fell, Crushed, ScreenBottom };

class cStagePlay {
 public:
  // The system sound of the time warning (requested through the command-sound sink).
  static constexpr int kTimeWarningSound = 13;

  // Fills the hooks of a new world (effects, items …) after the script layer's hooks and
  // before its characters are created; run by every Start. Empty: nothing more is filled.
  using WorldSetup = std::function<void(cStagePlay& play, cObjectWorld& world)>;
  void SetWorldSetup(WorldSetup setup) { m_WorldSetup = std::move(setup); }
  // Where each attempt's random seed comes from (the program's millisecond clock; a
  // headless run's virtual clock makes it repeatable). Without one the seed is 0.
  void SetSeedSource(std::function<uint32_t()> source) { m_SeedSource = std::move(source); }
  // The program's common variables, which outlive attempts (null: the attempt keeps its
  // own, all 0); the editor's test play (test-play flows stay); where command sounds go.
  void SetCommonVariables(std::vector<int32_t>* common) { m_Env.pCommonVar = common; }
  void SetTestPlay(bool on) { m_Env.bTestPlay = on; }
  void SetCommandSoundSink(CommandSoundSink sink) { m_Env.commandSound = std::move(sink); }
  // The game in progress whose lives the status commands read and change (null: unlimited).
  void SetPlayState(cPlayState* state) { m_pPlayState = state; }
  // Where the music command's requests go (BGM number, loop flag).
  void SetMusicRequestSink(MusicRequestSink sink) { m_Env.musicRequest = std::move(sink); }
  // The wait that stops the game (a message waiting for the decide key, a game wait …):
  // the scene runs its frames and returns when it is over. Empty: no wait.
  void SetModalWait(std::function<void(const ModalWaitRequest&)> wait) { m_Env.modalWait = std::move(wait); }
  // Loads a picture of the picture database for the picture command (false: it cannot).
  void SetPicturePreparer(std::function<bool(int)> prepare) { m_Env.preparePicture = std::move(prepare); }
  const ScreenOverlays& Overlays() const { return m_Env.overlays; }
  ScreenOverlays& Overlays() { return m_Env.overlays; }
  uint32_t seed() const { return m_nSeed; }

  cStagePlay();
  ~cStagePlay();
  cStagePlay(const cStagePlay&) = delete;
  cStagePlay& operator=(const cStagePlay&) = delete;

  // Builds the attempt from a copy of a stage. The databases give the animation sets (kept
  // by reference, like sysdata, whose behaviour switches the objects read).
  void Start(const cStage& stage, const cSystemData& sysdata, const cDatabase& db);
  bool started() const { return m_pWorld != nullptr; }

  // One play frame with the player's finished input record of this frame (its run-length
  // rings and press histories already hold this frame): frame count, play time, time
  // limit, then the processing steps.
  FrameResult PlayFrame(const cPad& input);
  // The timers of the drawing step, once per play frame, whether or not a picture is made:
  // before the frame is drawn, the animations and the effect records' cells
  // (AdvanceFrameTimers); after it, the character effects of the characters drawn and the
  // screen effect (StepEffectTimers, not while the game is stopped). While the game is
  // stopped (`stopped`) only the records that stop it themselves advance.
  void AdvanceFrameTimers(bool stopped = false);
  void StepEffectTimers();

  // --- parts of the frame (also used by tests) -------------------------------------------
  void RunStep();  // one processing step; sets m_Result when the play ends
  // The hero's pick-up of the items it touches: 0, 1 (the stage was cleared) or 2 (the hero
  // died). Items taken once are marked removed; the step's end takes them away.
  int PickUpItems(cChara& hero);
  // The one way an item is taken: its pick-up sound, then its command list on the hero.
  // Nothing happens (0) when the definition's pick-up kind is 2 or `active` is false.
  int TakeItem(const cItemDef& def, bool active, cChara& hero);
  // Block standing effects of the cell a character stands on (Algorithm of each step, before
  // its move): 0, 1 (the stage was cleared by a block's item) or 2 (the hero died).
  int BlockEffect(cChara& c);
  // Presses a character whose block effect ended back onto the ground.
  void EndBlockEffect(cChara& c);
  // The item of the block a character stands on, at most once per 60 frames of standing.
  int BlockItem(cChara& c);
  // An item definition of the common (source 1) or stage (source 2) palette; null for any
  // other source or an index outside the palette.
  const cItemDef* PaletteItem(int source, int index) const;
  // A rider moves with the character it stands on (before its own move).
  void CarryRider(cChara& rider);
  // Contacts with block characters after a character's move: pushed out of them, standing
  // and riding on them, triggers 7, 8, 18 and 19; 2 when a flying character that dies by
  // blocks touched one, 3 when it was pressed between block characters from the left and
  // the right or from above and below (crushed).
  int BlockCharaContact(cChara& c);
  // The items of pick-up kind 1 the hero touches at present (identities, in touch order).
  const std::vector<int>& TouchedItems() const { return m_vTouched; }
  // Where the stage-clear command and the palettes' items come from: the program's common
  // palette (null: none) and the running stage's number.
  void SetCommonPalette(const cCommonPalette* common) {
    m_pCommon = common;
    m_Env.pCommon = common;
  }
  void SetStageNumber(int number) { m_Env.nStageNumber = number; }
  // Story modes: the world map's size keeps the clear's map position on the map.
  void SetStoryMode(bool on, int mapWidth = 0, int mapHeight = 0) {
    m_Env.bStoryMode = on;
    m_Env.nWorldMapW = mapWidth;
    m_Env.nWorldMapH = mapHeight;
  }
  // Screen edges of an auto-scrolling axis: 0, or 2 when the bottom edge pushed the
  // object up (a miss for the hero).
  int ScreenEdgesX(cChara& c);
  int ScreenEdgesY(cChara& c);

  // --- state --------------------------------------------------------------------------------
  cObjectWorld& World() { return *m_pWorld; }
  const cObjectWorld& World() const { return *m_pWorld; }
  cHero* Hero() const { return m_pWorld ? m_pWorld->Hero() : nullptr; }
  const cStage& Stage() const { return m_Stage; }
  const cBlockMap& Map() const { return m_Map; }
  const cDatabase& Database() const { return *m_pDb; }
  ScriptEnv& Env() { return m_Env; }
  const ScriptEnv& Env() const { return m_Env; }
  // The effect records and the screen effect of this attempt.
  StageEffects& Effects() { return m_Effects; }
  const StageEffects& Effects() const { return m_Effects; }
  std::vector<PlayItem>& Items() { return m_vItem; }
  const std::vector<PlayItem>& Items() const { return m_vItem; }
  // The play state of a character (made on first use).
  PlayCharaState& StateOf(const cChara& c);
  const PlayCharaState* FindState(const cChara& c) const;
  // The cell shown for a character.
  int CellOf(const cChara& c) const;
  bool HeroDying() const;

  PlayCounters m_Counters;
  int m_nFrameCount = 0;  // play frames since the stage started
  int m_nStepIndex = 0;   // 1-based step within the frame
  int m_nStepCount = 0;   // steps since the stage started
  int m_nFrameRate = 60;  // the stage's frame rate
  FrameResult m_Result = FrameResult::Continue;
  MissCause m_Miss = MissCause::None;
  uint32_t m_nSeed = 0;

 private:
  // The sequence of a computer character in one step; false when its death ended the play.
  void StepCharacter(cChara& c);
  void StepHero(cHero& h);
  // The shots' step: movement, gravity and moves, removal in solid blocks and (on the
  // frame's first step) outside their area.
  void StepShots();
  void Miss(MissCause cause);
  // Remembers the cell a character stands on after its vertical collision.
  void RecordUnderCell(cChara& c);
  void UpdateItemActivity();
  void CountLifetimes();
  void RemoveOutOfArea();
  // Removes a character from the stage (not the hero).
  void Remove(cChara& c);
  // Forgets the play state of characters that left the stage.
  void PruneStates();
  // The attempt's services to the script layer: system statuses, palettes, the block
  // map, summoned items and lifetimes.
  void InstallAttemptServices();

  cStage m_Stage;  // the play copy: the attempt may change it
  ScriptEnv m_Env;
  std::function<uint32_t()> m_SeedSource;
  WorldSetup m_WorldSetup;
  const cSystemData* m_pSys = nullptr;
  const cDatabase* m_pDb = nullptr;
  cBlockMap m_Map;
  std::unique_ptr<cObjectWorld> m_pWorld;
  std::vector<PlayItem> m_vItem;
  StageEffects m_Effects;
  std::vector<std::unique_ptr<cItemDef>> m_vSummonedItemDef;  // definitions of summoned items
  int m_nNextItemIdentity = 1;
  std::vector<int> m_vTouched;       // the hero's touched items of pick-up kind 1
  const cCommonPalette* m_pCommon = nullptr;
  cPlayState* m_pPlayState = nullptr;
  int m_nTakeDepth = 0;              // item lists that take items, nested
  std::map<int, PlayCharaState> m_mapState;  // by identity
};

}  // namespace zentrel
