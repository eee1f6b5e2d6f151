#include "scenes/stage_play_scene.h"

#include "input/pad.h"
#include "platform/cp932.h"
#include "platform/dialog.h"
#include "platform/fatal.h"
#include "platform/log.h"
#include "play/project_data.h"
#include "play/state_dump.h"
#include "render/dd.h"
#include "render/surface_load.h"
#include "scenes/scene_manager.h"
#include "script/conditions.h"

namespace zentrel {

cStagePlayScene::cStagePlayScene(cSceneManager& manager, StagePlayConfig config)
    : cScene(manager, SceneType::StagePlay), m_Config(std::move(config)) {
  m_handlers = {static_cast<Handler>(&cStagePlayScene::FadeIn),
                static_cast<Handler>(&cStagePlayScene::BannerState),
                static_cast<Handler>(&cStagePlayScene::PlayState),
                static_cast<Handler>(&cStagePlayScene::PauseState),
                static_cast<Handler>(&cStagePlayScene::ResultState),
                static_cast<Handler>(&cStagePlayScene::ContinueState),
                static_cast<Handler>(&cStagePlayScene::GameOverState),
                static_cast<Handler>(&cStagePlayScene::FadeOut)};
}

cStagePlayScene::~cStagePlayScene() {
  m_Gfx.Release();
  for (int i : kStageSurfaces) DDReleaseSurface(&g_SurfaceTable[i]);
}

void ShowStageLoadFailure(const StageForPlay& result) {
  if (!result.detail.empty()) ReportReason(result.detail);
  const std::string message = result.Message();
  if (!message.empty()) ShowErrorBox(message);
  if (result.Fatal()) FatalClose();
}

// --- start ---------------------------------------------------------------------------------------

bool cStagePlayScene::LoadStage(const std::string& path) {
  const ProjectData& project = m_manager.project();
  const StageForPlay r = LoadStageForPlay(path, false, project.m_CommonDefs, project.m_Database, m_Pristine);
  if (!r.ok()) {
    ShowStageLoadFailure(r);
    return false;
  }
  m_szStagePath = r.path;
  return true;
}

void cStagePlayScene::Init() {
  if (!m_bStageLoaded) {
    if (!LoadStage(m_Config.stagePath)) {
      FatalClose();
      return;
    }
  }
  m_bStageLoaded = true;
  const cDatabase& db = m_manager.project().m_Database;
  if (m_manager.previousType != SceneType::StagePlay) {
    // A fresh start: the stage's surfaces and its own pictures.
    if (!DDLoadSurfaceTable(g_SurfaceTable, kStageSurfaces, 64)) {
      FatalClose();
      return;
    }
    m_Gfx.Load(m_Pristine, db, g_SurfaceTable);
    if (m_manager.directPlay) m_nStageNumber = 1;
  } else {
    DDLoadSurfaceTable(g_SurfaceTable, kStageRestartSurfaces, 8);
    m_Gfx.Load(m_Pristine, db, g_SurfaceTable);  // the stage may have changed
  }
  InitialiseStage();
  m_fade.Reset();
}

void cStagePlayScene::InitialiseStage() {
  const ProjectData& project = m_manager.project();
  m_Play.SetSeedSource(m_Config.seedSource);
  m_Play.SetCommonVariables(&m_manager.commonVariables);
  m_Play.SetTestPlay(m_manager.fromEditor);
  m_Play.SetCommonPalette(&project.m_CommonDefs);
  m_Play.SetStageNumber(m_nStageNumber);
  m_Play.SetStoryMode(!m_manager.directPlay &&
                      (m_manager.gameMode == GameMode::NewGame || m_manager.gameMode == GameMode::Continue));
  // Sounds and music that flows, items, blocks and hits ask for go to the program's sound.
  m_Play.SetCommandSoundSink([this](int slot) { m_manager.PlaySound(slot); });
  m_Play.SetMusicRequestSink([this](int bgm, bool loop) { m_manager.MusicCommand(kStageMusicCommand, bgm, loop); });
  m_Play.Start(m_Pristine, project.m_SystemData, project.m_Database);
  // Every attempt starts with empty key histories.
  ClearKeyHistories(m_manager.Pad(0));
  m_Gfx.ResetLayers(m_Play.Stage());
  m_manager.frameRate = m_Play.m_nFrameRate;
  m_nDeathFrames = -1;
  m_nBanner = 0;
  ++m_nAttempts;
}

void cStagePlayScene::Restart() {
  InitialiseStage();
  SetState(kBanner);
}

// --- drawing ---------------------------------------------------------------------------------------

void cStagePlayScene::DrawStageFrame(bool playFrame) {
  DrawOptions o;
  o.playFrame = playFrame;
  o.advance = playFrame;
  o.font = m_Config.font;
  if (m_manager.directPlay) {
    const int n = m_manager.fromEditor ? 29 : 30;
    const cSystemData& sys = m_manager.project().m_SystemData;
    if (static_cast<size_t>(n) < sys.m_lstText.size()) o.bottomText = Cp932ToUtf8(sys.m_lstText[static_cast<size_t>(n)]);
  }
  DrawStage(m_Play, m_Gfx, &g_BackBuffer, o);
}

void cStagePlayScene::DrawBanner(int sx, int sy, int w, int h, int dx, int dy) {
  DDBlt(&g_BackBuffer, dx, dy, w, h, &g_SurfaceTable[SURF_SYSTEM], sx, sy, 1);
}

bool cStagePlayScene::WriteDump(const std::string& nativePath) const {
  DumpHeader h;
  h.programFrames = m_manager.frameCounter();
  h.sceneState = m_nState;
  h.attempt = m_nAttempts;
  h.stagePath = Cp932ToUtf8(m_szStagePath);
  return WriteStateDump(m_Play, h, nativePath);
}

// --- states ------------------------------------------------------------------------------------------

void cStagePlayScene::FadeIn() {
  DrawStageFrame(false);
  if (m_fade.StepIn(&g_BackBuffer, m_manager.fadeLength)) SetState(kBanner);
}

void cStagePlayScene::BannerState() {
  DrawStageFrame(false);
  const cStage& s = m_Play.Stage();
  bool shown = false;
  if (!(m_manager.fromEditor && m_manager.directPlay)) {
    if (s.m_bStartBanner) {
      DrawBanner(0, 0, 128, 32, 256, 224);
      // The stage number in 32-dot digits after the banner.
      const std::string digits = std::to_string(m_nStageNumber);
      for (size_t i = 0; i < digits.size(); ++i)
        DrawBanner((digits[i] - '0') * 32, 128, 32, 32, 384 + static_cast<int>(i) * 32, 224);
      shown = true;
    } else if (s.m_bStartBanner2) {
      DrawBanner(160, 0, 80, 32, 280, 224);
      shown = true;
    }
  }
  if (shown && ++m_nBanner < kBannerFrames) return;
  // The stage music (the stage's BGM number; 0 stops the music), looping.
  m_manager.MusicCommand(kStageMusicCommand, m_Play.Stage().m_nBgm, true);
  SetState(kPlay);
}

void cStagePlayScene::PlayState() {
  // The hero's input: a decide key that closed a menu does not act in the first frame.
  cPad& pad = m_manager.Pad(0);
  if (m_bSkipInput) {
    if (pad.m_wButton == 0) m_bSkipInput = 0;
    else pad.m_wButton = 0;
  }
  // Finish the record: its run-length rings and press histories take this frame's input
  // (the key-input conditions of the flows read them).
  PadFinish(pad);
  const FrameResult r = m_Play.PlayFrame(pad);
  if (r == FrameResult::Miss && m_nDeathFrames < 0) {
    m_nDeathFrames = 0;
    m_manager.PlaySound(kSoundMiss);
  }
  DrawStageFrame(true);
  if (r == FrameResult::Clear) {
    m_manager.PlaySound(kSoundClear);
    m_nBanner = m_Play.Stage().m_bClearBanner ? 0 : 200;
    SetState(kResult);
    return;
  }
  // After a miss the stage goes on while the death is shown; then the next attempt (in
  // direct play there is always a life left).
  if (m_nDeathFrames >= 0 && ++m_nDeathFrames >= kDeathFrames) Restart();
}

void cStagePlayScene::PauseState() {
  // The pause menu is not built yet: back to play.
  DrawStageFrame(false);
  SetState(kPlay);
}

void cStagePlayScene::ResultState() {
  DrawStageFrame(false);
  if (m_nBanner < 200) m_nBanner = std::min(200, m_nBanner + 4);
  if (m_Play.Stage().m_bClearBanner) DrawBanner(0, 64, 128, 32, 256, 192);
  if (m_nBanner < 200) return;
  // Free play and direct play play the same stage again; the other modes' menus come later.
  BeginFadeOut(m_manager.directPlay || m_manager.gameMode == GameMode::FreePlay ? SceneType::StagePlay
                                                                                 : SceneType::Title);
}

void cStagePlayScene::ContinueState() {
  // The continue menu is not built yet: the stage starts again.
  Restart();
}

void cStagePlayScene::GameOverState() {
  DrawStageFrame(false);
  if (m_Play.Stage().m_bGameOverBanner) DrawBanner(0, 96, 144, 32, 248, 224);
  if (++m_nBanner >= 120) BeginFadeOut(SceneType::Title);
}

void cStagePlayScene::BeginFadeOut(SceneType nextType) {
  m_manager.nextType = nextType;
  m_fade.Reset();
  SetState(kFadeOut);
}

void cStagePlayScene::FadeOut() {
  DrawStageFrame(false);
  if (!m_fade.StepOut(&g_BackBuffer, m_manager.fadeLength)) return;
  DDFillSurface(&g_BackBuffer, 16);
  if ((m_manager.directPlay || m_manager.gameMode == GameMode::FreePlay) && m_manager.nextType == SceneType::StagePlay) {
    if (!LoadStage(m_szStagePath)) {
      FatalClose();
      return;
    }
  }
  m_manager.frameRate = 60;
  m_manager.previousType = SceneType::StagePlay;
  m_manager.currentType = m_manager.nextType;
  m_nState = -1;
}

}  // namespace zentrel
