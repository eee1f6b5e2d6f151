// The stage play scene (scene type 6): loads and starts a stage, then runs its states:
//   0 fade-in, 1 start banner, 2 play, 3 pause menu, 4 result, 5 continue menu,
//   6 game over, 7 fade-out.
// It keeps the game in progress (the scene manager's play state) up to date: the stage
// score, lives taken at a miss, the totals and extra lives of a clear, the next stage the
// stage-clear command named.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "play/draw_stage.h"
#include "play/replay.h"
#include "play/stage_load.h"
#include "play/stage_play.h"
#include "scenes/scene.h"
#include "stage/stage.h"

namespace zentrel {

struct GameFonts;

struct StagePlayConfig {
  // The stage to load when the scene starts (project path form, CP932, "\" allowed).
  std::string stagePath;
  // The project's fonts: the status bar and the direct-play line (null: no text drawn).
  GameFonts* fonts = nullptr;
  // Where each attempt's random seed comes from (empty: 0).
  std::function<uint32_t()> seedSource;
  // A replay file to play back instead of a stage (native or project path; empty: none).
  std::string replayPath;
  // The run ends when the replay's input is exhausted (headless runs); otherwise the
  // replay starts again.
  bool replayEndsRun = false;
  // Record every attempt whatever the replay switch says (the command line's --record).
  bool recordAlways = false;
};

// Shows the program's message for a stage that cannot be played (and writes its reason to
// the report log); a damaged stage or one without a hero then closes the program.
void ShowStageLoadFailure(const StageForPlay& result);

class cStagePlayScene final : public cScene {
 public:
  enum State : int {
    kFadeIn = 0, kBanner = 1, kPlay = 2, kPause = 3, kResult = 4, kContinue = 5, kGameOver = 6, kFadeOut = 7
  };
  static constexpr int kBannerFrames = 80;
  static constexpr int kDeathFrames = 60;  // frames shown after a miss before the retry
  static constexpr int kStageMusicCommand = 6;  // the music command (and slot) of stages
  static constexpr int kSoundMiss = 8;          // system sounds: a miss, a stage clear
  static constexpr int kSoundClear = 14;
  static constexpr int kSoundExtraLife = 15;
  static constexpr int kExtraLifeWaitFrames = 30;  // the game stands while an extra life shows

  cStagePlayScene(cSceneManager& manager, StagePlayConfig config);
  ~cStagePlayScene() override;

  void Init() override;
  void FadeIn() override;
  void FadeOut() override;

  // Draws the stage into the back buffer (play frame: the animations advance once;
  // stopped: drawn by a wait that stops the game).
  void DrawStageFrame(bool playFrame, bool stopped = false);
  // A wait that stops the game: its own frames (input, the stopped stage, present) until
  // the decide key or its time ends it, or the window closes. The input record is as it
  // was afterwards, so key histories do not advance while the game stands.
  void RunModalWait(const ModalWaitRequest& wait);
  // The window is closing while a wait ran: the play only asks for the close again.
  bool closing() const { return m_bClosing; }
  // The game state as JSON, written to a native path.
  bool WriteDump(const std::string& nativePath) const;

  cStagePlay& Play() { return m_Play; }
  const cStagePlay& Play() const { return m_Play; }
  int bannerCounter() const { return m_nBanner; }
  int attempts() const { return m_nAttempts; }
  // Writes the current attempt's replay to the automatic name when the auto-save option
  // asks for it: 1 written, 0 not (called when an attempt ends).
  int AutoSaveReplay();

  // Set when a menu closed with the decide key: the key does not act in the first play frame.
  int m_bSkipInput = 0;

  // The ranking of this play: the place reached in each category (-1 none), the values
  // entered, whether a place was reached and whether the play was registered.
  const std::array<int, 5>& rankingSlots() const { return m_RankSlots; }
  bool rankingRegistered() const { return m_bRegistered; }
  // Registers the play into the ranking (the name from the name entry or the options), saves
  // it and shows it; only with rankings on, a place reached and not registered yet.
  void RankingRegister();
  // The ranking of the page shown over the standing stage, until the decide key.
  void RunRankingView();

 protected:
  bool IsMenuScene() const override { return false; }

 private:
  void BannerState();
  void PlayState();
  void PauseState();
  void ResultState();
  void ContinueState();
  void GameOverState();
  // First entry of a stage (not a restart): totals of a new chain, the retry copy.
  void ResetAttempt();
  bool IsStoryMode() const;
  // False when no life is left; otherwise takes one (never in direct play or when unlimited).
  bool LivesCheck();
  // The end of the death animation: game over, continue menu or restart.
  void AfterDeath();
  // Totals, extra lives and the next stage of a clear; then the result.
  void StageClear();
  // The next scene after the result, by game mode.
  void LeaveResult();
  std::string NextStagePath() const;
  // Loads the next stage into the pristine copy; false when there is none or it fails.
  bool LoadNextStage();
  // The pause menu's items shown for this play kind (0-6).
  std::vector<int> PauseItems() const;
  // A menu box of system texts firstText + item, the cursor on m_nMenuCursor.
  void DrawMenu(const std::vector<int>& items, int firstText);
  // System sound n through the attempt's sound sink.
  void SystemSound(int n);
  // Reads the stage file into the pristine copy; false after the failure was shown.
  bool LoadStage(const std::string& path);
  // Rebuilds the attempt from the pristine copy (every start and restart).
  void InitialiseStage();
  void Restart();
  void BeginFadeOut(SceneType nextType);
  // Replays: the replay file named by the configuration (false after its failure was
  // shown); the attempt's start (snapshot and rotation, or the playback's restart); the
  // frame's input words from the replay or into the recording (false: the replay ended);
  // the state-hash checkpoint after a play frame.
  bool LoadReplayFile();
  void StartAttemptReplay();
  bool ReplayInput(cPad& pad);
  void ReplayCheckpointAfterFrame();
  bool RecordingOn() const;
  // F1 (this attempt) / F2 (the attempt before): asks whether to save it and writes it;
  // nothing recorded buzzes. True when the frame is skipped.
  bool CheckSaveKeys();
  // Writes a recorded attempt under its automatic name (false: it could not be written;
  // the program then closes).
  bool SaveAttempt(RecordedAttempt& attempt, const std::string& chosenPath = std::string());
  // The automatic name of a recorded attempt's replay (project path).
  std::string ReplayPathFor(const RecordedAttempt& attempt) const;
  // The replay's input is exhausted (or its play ended): the next replay, or the run ends.
  void ReplayEnded();
  // Moves playback to another replay of the replay list (explicitStep: the pause menu's
  // step, +1 next, -1 previous; otherwise the playback order's) and loads it for the
  // restart. False after a fatal error (no replay of the list is left, or it cannot be read).
  bool NextReplay(bool explicitStep, int step);
  // The frames a wait for the key stands in playback before it advances by itself (-1: it
  // waits for the key).
  int MessageProgressFrames() const;
  void DrawBanner(int sx, int sy, int w, int h, int dx, int dy);
  // The play kind whose ranking and switches this play uses (direct play counts as free play).
  int RankingKind() const;
  // The places this play reached (after a clear that ends its chain).
  void EnterRankingPlaces();
  // The stage names a next stage that exists.
  bool HasNextStageFile() const;

  StagePlayConfig m_Config;
  std::string m_szStagePath;  // the stage file being played (project path form)
  cStage m_Pristine;          // the stage as loaded: every attempt starts from a copy of it
  cStagePlay m_Play;
  StageGraphics m_Gfx;
  bool m_bStageLoaded = false;
  int m_nBanner = 0;
  int m_nDeathFrames = -1;  // frames since the miss (-1: no miss)
  int m_nAttempts = 0;
  int m_nMenuCursor = 0;  // pause menu item, continue menu item
  bool m_bClosing = false;  // a wait ended because the window is closing
  std::array<int, 5> m_RankSlots{-1, -1, -1, -1, -1};
  std::array<int, 5> m_RankScores{};
  bool m_bPlaceReached = false;
  bool m_bRegistered = false;
  bool m_bF3Held = true;  // F3 registers on a new press only
};

}  // namespace zentrel
