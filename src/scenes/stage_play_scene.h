// The stage play scene (scene type 6): loads and starts a stage, then runs its states:
//   0 fade-in, 1 start banner, 2 play, 3 pause menu, 4 result, 5 continue menu,
//   6 game over, 7 fade-out.
// States 3-6 are minimal for now: the pause menu returns to play at once, the result shows
// the clear banner and plays the stage again, the continue menu restarts, game over shows
// its banner and returns to the title.
#pragma once

#include <functional>
#include <string>

#include "play/draw_stage.h"
#include "play/stage_load.h"
#include "play/stage_play.h"
#include "scenes/scene.h"
#include "stage/stage.h"

namespace zentrel {

class SimpleFont;

struct StagePlayConfig {
  // The stage to load when the scene starts (project path form, CP932, "\" allowed).
  std::string stagePath;
  SimpleFont* font = nullptr;  // the direct-play line (null: not drawn)
  // Where each attempt's random seed comes from (empty: 0).
  std::function<uint32_t()> seedSource;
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

  cStagePlayScene(cSceneManager& manager, StagePlayConfig config);
  ~cStagePlayScene() override;

  void Init() override;
  void FadeIn() override;
  void FadeOut() override;

  // Draws the stage into the back buffer (play frame: the animations advance once).
  void DrawStageFrame(bool playFrame);
  // The game state as JSON, written to a native path.
  bool WriteDump(const std::string& nativePath) const;

  cStagePlay& Play() { return m_Play; }
  const cStagePlay& Play() const { return m_Play; }
  int bannerCounter() const { return m_nBanner; }
  int attempts() const { return m_nAttempts; }

  // Set when a menu closed with the decide key: the key does not act in the first play frame.
  int m_bSkipInput = 0;

 protected:
  bool IsMenuScene() const override { return false; }

 private:
  void BannerState();
  void PlayState();
  void PauseState();
  void ResultState();
  void ContinueState();
  void GameOverState();
  // Reads the stage file into the pristine copy; false after the failure was shown.
  bool LoadStage(const std::string& path);
  // Rebuilds the attempt from the pristine copy (every start and restart).
  void InitialiseStage();
  void Restart();
  void BeginFadeOut(SceneType nextType);
  void DrawBanner(int sx, int sy, int w, int h, int dx, int dy);

  StagePlayConfig m_Config;
  std::string m_szStagePath;  // the stage file being played (project path form)
  cStage m_Pristine;          // the stage as loaded: every attempt starts from a copy of it
  cStagePlay m_Play;
  StageGraphics m_Gfx;
  bool m_bStageLoaded = false;
  int m_nBanner = 0;
  int m_nDeathFrames = -1;  // frames since the miss (-1: no miss)
  int m_nAttempts = 0;
  int m_nStageNumber = 1;
};

}  // namespace zentrel
