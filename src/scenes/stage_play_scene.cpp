#include "scenes/stage_play_scene.h"

#include <algorithm>

#include "data/sysdata.h"
#include "input/input.h"
#include "input/pad.h"
#include "input/virtual_keys.h"
#include "data/settings.h"
#include "platform/cp932.h"
#include "platform/dev_log.h"
#include "platform/dialog.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/log.h"
#include "play/project_data.h"
#include "play/ranking.h"
#include "play/state_dump.h"
#include "render/dd.h"
#include "render/font.h"
#include "render/surface_load.h"
#include "scenes/name_entry.h"
#include "scenes/ranking_draw.h"
#include "scenes/scene_manager.h"
#include "script/commands.h"
#include "script/conditions.h"
#include "script/message_commands.h"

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
    const bool loaded = m_Config.replayPath.empty() ? LoadStage(m_Config.stagePath) : LoadReplayFile();
    if (!loaded) {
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
    // The ranking's place mark comes from the menu picture (optional).
    if (m_manager.rankingOn) {
      static const int kRankingPicture[1] = {SURF_MENU_SYSTEM};
      DDLoadSurfaceTable(g_SurfaceTable, kRankingPicture, 1);
    }
    ResetAttempt();
  } else {
    DDLoadSurfaceTable(g_SurfaceTable, kStageRestartSurfaces, 8);
    m_Gfx.Load(m_Pristine, db, g_SurfaceTable);  // the stage may have changed
  }
  InitialiseStage();
  m_fade.Reset();
}

void cStagePlayScene::ResetAttempt() {
  cPlayState& ps = m_manager.playState;
  // The totals of a stage chain start again; a story game keeps them across its stages.
  if (!IsStoryMode()) {
    ps.m_nTotalScore = ps.m_nTimeTotal = ps.m_nPlayTimeTotal = ps.m_nHpTotal = ps.m_nSpTotal = 0;
  }
  ps.m_nStageScore = 0;
  // A stage played directly has no lives to lose.
  if (m_manager.directPlay) {
    ps.m_nStageNumber = 1;
    ps.m_nLives = ps.m_nStartLives = cPlayState::kUnlimitedLives;
  }
  if (ps.m_nStageNumber < 1) ps.m_nStageNumber = 1;
  // The ranking this play may enter.
  if (m_manager.rankingOn) RankingLoad(m_manager.ranking, RankingKind(), ps);
  // The copy a retry starts from.
  m_manager.retryState = ps;
}

int cStagePlayScene::RankingKind() const {
  return m_manager.directPlay ? static_cast<int>(PlayKind::Direct) : static_cast<int>(m_manager.playKind);
}

bool cStagePlayScene::IsStoryMode() const {
  return !m_manager.directPlay && (m_manager.gameMode == GameMode::NewGame || m_manager.gameMode == GameMode::Continue);
}

void cStagePlayScene::InitialiseStage() {
  const ProjectData& project = m_manager.project();
  cPlayState& ps = m_manager.playState;
  m_Play.SetSeedSource(m_Config.seedSource);
  StartAttemptReplay();
  m_Play.SetCommonVariables(&m_manager.commonVariables);
  m_Play.SetPlayState(&m_manager.playState);
  m_Play.SetTestPlay(m_manager.fromEditor);
  m_Play.SetCommonPalette(&project.m_CommonDefs);
  m_Play.SetStageNumber(ps.m_nStageNumber);
  m_Play.SetStoryMode(IsStoryMode(), project.m_WorldMap.m_nWidth, project.m_WorldMap.m_nHeight);
  // Sounds and music that flows, items, blocks and hits ask for go to the program's sound.
  m_Play.SetCommandSoundSink([this](int slot) { m_manager.PlaySound(slot); });
  m_Play.SetMusicRequestSink([this](int bgm, bool loop) { m_manager.MusicCommand(kStageMusicCommand, bgm, loop); });
  // Commands that stop the game run their frames here; the picture command's pictures load
  // once per scene.
  m_Play.SetModalWait([this](const ModalWaitRequest& wait) { RunModalWait(wait); });
  m_Play.SetPicturePreparer([this](int number) {
    std::string file;
    if (m_Gfx.overlays.pictures.Prepare(m_manager.project().m_Database, number, file)) return true;
    TracePrintf("%s 読み込み失敗！", file.c_str());
    ErrorBoxf("%s 読み込み失敗！", Cp932ToUtf8(file).c_str());
    PostClose();
    return false;
  });
  m_Play.Start(m_Pristine, project.m_SystemData, project.m_Database);
  ps.m_nStageScore = 0;
  // The attempt's starting point (replays embed it).
  m_manager.attemptState = ps;
  if (m_manager.replay.recording) {
    m_manager.replay.current.replay.m_nSeed = static_cast<int32_t>(m_Play.seed());
    m_manager.replay.current.start = ps;
  }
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

void cStagePlayScene::SystemSound(int n) { m_manager.PlaySound(n); }

bool cStagePlayScene::LivesCheck() {
  cPlayState& ps = m_manager.playState;
  if (m_manager.directPlay || ps.m_nLives == cPlayState::kUnlimitedLives) return true;
  if (ps.m_nLives <= 0) return false;
  --ps.m_nLives;
  return true;
}

// --- drawing ---------------------------------------------------------------------------------------

void cStagePlayScene::DrawStageFrame(bool playFrame, bool stopped) {
  DrawOptions o;
  o.playFrame = playFrame;
  o.advance = playFrame;
  o.stopped = stopped;
  const cSystemData& sys = m_manager.project().m_SystemData;
  if (m_Config.fonts) {
    o.messageFont = &m_Config.fonts->font[1];
    o.statusArt.font = &m_Config.fonts->font[0];
    o.statusArt.smallFont = &m_Config.fonts->text;
  }
  o.statusItems = &sys.m_lstStatusItem;
  o.statusArt.statusPicture = &g_SurfaceTable[SURF_STATUS];
  o.statusArt.systemPicture = &g_SurfaceTable[SURF_SYSTEM];
  // The game's total score (the earlier stages) and lives.
  o.totalScore = m_manager.playState.m_nTotalScore;
  o.lives = m_manager.playState.m_nLives;
  if (m_manager.directPlay) {
    const int n = m_manager.fromEditor ? 29 : 30;
    if (static_cast<size_t>(n) < sys.m_lstText.size()) o.bottomText = sys.m_lstText[static_cast<size_t>(n)];
  }
  DrawStage(m_Play, m_Gfx, &g_BackBuffer, o);
}

void cStagePlayScene::RunModalWait(const ModalWaitRequest& wait) {
  if (m_bClosing) return;
  cPad& pad = m_manager.Pad(0);
  const cPad saved = pad;
  // A key held as the wait begins does not end it: only a new press counts.
  uint16_t held = pad.m_wButton;
  int delay = wait.initialDelay, count = wait.frames;
  bool over = false;
  // One frame of the wait with this frame's words in the record: true when it ends.
  auto waitFrame = [&]() {
    // The wait's input is part of the replay too.
    if (!ReplayInput(pad)) return true;
    const uint16_t pressed = static_cast<uint16_t>(pad.m_wButton & ~held);
    held = pad.m_wButton;
    if (delay > 0) {
      --delay;
    } else if (wait.waitKey) {
      if (pressed & 1) {
        m_bSkipInput = 1;  // the decide key does not act in the next play frame
        SystemSound(wait.kind == 1 ? 12 : 1);
        return true;
      }
    } else if (--count < 0) {
      return true;
    }
    return false;
  };
  // In playback a wait for the key advances by itself after the automatic message progress
  // time, or when the player presses the decide key: the rest of the recorded wait then runs
  // at once, unseen, so that the play goes on exactly as it was recorded.
  const bool playback = m_manager.replay.playback && wait.waitKey;
  const int progressFrames = playback ? MessageProgressFrames() : -1;
  uint16_t liveHeld = 0xFFFF;  // a key held as the wait begins does not count
  int waited = 0;
  while (!over) {
    const bool go = m_manager.ModalFrame([&] {
      const uint16_t live = pad.m_wButton;  // the devices' buttons (the replay's replace them)
      const bool livePress = ((live & ~liveHeld) & 1) != 0;
      liveHeld = live;
      over = waitFrame();
      if (!over && playback && (livePress || (progressFrames >= 0 && ++waited > progressFrames))) {
        while (!over) {
          DrawStageFrame(false, true);
          over = waitFrame();
        }
      }
      DrawStageFrame(false, true);
    });
    if (!go) {
      m_bClosing = true;
      m_Play.Env().bClosing = true;
      break;
    }
  }
  // The record's input as it was (the device it reads stays as the polls left it).
  pad.m_wDir = saved.m_wDir;
  pad.m_wButton = saved.m_wButton;
  pad.m_wPrev = saved.m_wPrev;
  pad.m_aRing = saved.m_aRing;
  pad.m_anRingPos = saved.m_anRingPos;
  pad.m_aDirHistory = saved.m_aDirHistory;
  pad.m_aButtonHistory = saved.m_aButtonHistory;
  pad.m_nDirNum = saved.m_nDirNum;
  pad.m_nRepeatLR = saved.m_nRepeatLR;
  pad.m_nRepeatUD = saved.m_nRepeatUD;
  pad.m_bButtonHeld = saved.m_bButtonHeld;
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
  h.playState = &m_manager.playState;
  h.scene = m_manager.DescribeScene();
  const ReplaySession& rs = m_manager.replay;
  if (rs.playback || rs.recording) {
    DumpReplay& r = h.replay;
    r.present = true;
    r.recording = rs.recording;
    r.playback = rs.playback;
    r.frames = rs.playback ? rs.cursor.frames : rs.current.replay.Frames();
    r.checkpoints = static_cast<int>(rs.playback ? rs.file.checkpoints.size() : rs.current.checkpoints.size());
    r.checkpointsMatched = rs.checkpointsMatched;
    r.mismatchFrame = rs.mismatchFrame;
    r.comparable = !rs.playback || rs.file.hashLayout == kReplayHashLayout;
    r.ended = rs.ended;
    r.listIndex = rs.playback ? rs.listIndex : -1;
    r.name = rs.playback ? Cp932ToUtf8(rs.name.empty() ? StripFolder(rs.path) : rs.name) : std::string();
    r.listSize = rs.playback ? static_cast<int>(rs.list.size()) : 0;
    r.replaysPlayed = rs.playback ? rs.replaysPlayed : 0;
  }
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
      const std::string digits = std::to_string(m_manager.playState.m_nStageNumber);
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
  // The window closed while a wait ran: the play only asks for the close again.
  if (m_bClosing) {
    PostClose();
    return;
  }
  const cSystemData& sys = m_manager.project().m_SystemData;
  // Space pauses (in playback, or when the game allows it); not while the death is shown.
  if (m_nDeathFrames < 0 && KeyHeld(kVkSpace) &&
      (m_manager.gameMode == GameMode::Replay || sys.Entry(kSysPauseAllowed) != 0)) {
    SystemSound(4);
    m_nMenuCursor = 1;  // "back to play" first
    DrawStageFrame(false);
    SetState(kPause);
    return;
  }
  // The replay save keys; a frame that asked skips its play.
  if (CheckSaveKeys()) {
    DrawStageFrame(false);
    return;
  }
  // The hero's input: a decide key that closed a menu does not act in the first frame.
  cPad& pad = m_manager.Pad(0);
  if (m_bSkipInput) {
    if (pad.m_wButton == 0) m_bSkipInput = 0;
    else pad.m_wButton = 0;
  }
  // Finish the record: its run-length rings and press histories take this frame's input
  // (the key-input conditions of the flows read them).
  // In playback the replay's words replace the devices'; while recording they are kept.
  if (!ReplayInput(pad)) {
    ReplayEnded();
    return;
  }
  PadFinish(pad);
  const FrameResult r = m_Play.PlayFrame(pad);
  ReplayCheckpointAfterFrame();
  // A run that plays one replay ends with its last frame.
  if (m_manager.replay.playback && m_Config.replayEndsRun && m_manager.replay.cursor.Exhausted(m_manager.replay.file.replay)) {
    m_manager.replay.ended = true;
    PostClose();
  }
  m_manager.playState.m_nStageScore = static_cast<int32_t>(m_Play.World().m_nStageScore);
  if (r == FrameResult::Miss && m_nDeathFrames < 0) {
    m_nDeathFrames = 0;
    SystemSound(kSoundMiss);
  }
  DrawStageFrame(true);
  if (r == FrameResult::Clear) {
    StageClear();
    return;
  }
  // After a miss the stage goes on while the death is shown; then a life is taken, or the
  // game is over.
  if (m_nDeathFrames >= 0 && ++m_nDeathFrames >= kDeathFrames) AfterDeath();
}

void cStagePlayScene::AfterDeath() {
  cPlayState& ps = m_manager.playState;
  // A death in playback goes on with the next replay.
  if (m_manager.replay.playback) {
    ReplayEnded();
    return;
  }
  AutoSaveReplay();
  if (!LivesCheck()) {
    m_nBanner = 0;
    SetState(kGameOver);
    return;
  }
  ++ps.m_nMisses;
  if (IsStoryMode() && m_manager.project().m_SystemData.Entry(kSysContinueMenu) != 0) {
    m_nMenuCursor = 0;
    SetState(kContinue);
    return;
  }
  Restart();
}

void cStagePlayScene::StageClear() {
  const cSystemData& sys = m_manager.project().m_SystemData;
  cPlayState& ps = m_manager.playState;
  SystemSound(kSoundClear);
  if (m_manager.replay.recording) m_manager.replay.current.replay.m_bClear = 1;
  // The totals of the game.
  const long long before = ps.m_nTotalScore;
  const long long total = std::clamp<long long>(before + m_Play.World().m_nStageScore, 0, 999999);
  ps.m_nTotalScore = static_cast<int32_t>(total);
  if (m_Play.m_Counters.timeLimitOn) ps.m_nTimeTotal += m_Play.m_Counters.timeLeft;
  ps.m_nPlayTimeTotal += m_Play.m_Counters.playTime;
  if (const cHero* h = m_Play.Hero()) {
    ps.m_nHpTotal += h->m_nHp;
    ps.m_nSpTotal += h->m_nSp;
  }
  // An extra life for every multiple of the score step the total passed (at most 99).
  const int step = sys.Entry(kSysExtraLifeStep);
  if (step > 0 && ps.m_nLives != cPlayState::kUnlimitedLives && !m_manager.directPlay) {
    for (long long n = before / step + 1; n * step <= total && ps.m_nLives < 99; ++n) {
      ++ps.m_nLives;
      // Each extra life is shown: its sound, then the game stands for a moment (not while
      // the window is closing).
      if (m_bClosing) continue;
      SystemSound(kSoundExtraLife);
      ModalWaitRequest w;
      w.frames = kExtraLifeWaitFrames;
      zentrel::RunModalWait(m_Play.Env(), w);
    }
  }
  // What the stage-clear command asked for, for the stage-end processing.
  const StageClearRequest& clear = m_Play.Env().clear;
  ps.m_nNextStage = clear.nextStage;
  ps.m_szNextStagePath = clear.nextPath;
  ps.m_bNextStartSet = clear.startSet ? 1 : 0;
  ps.m_nNextStartX = clear.startX;
  ps.m_nNextStartY = clear.startY;
  ps.m_nNextStartDir = clear.startDir;
  ps.m_bReplayCleared = clear.replayCleared ? 1 : 0;
  EnterRankingPlaces();
  m_nBanner = m_Play.Stage().m_bClearBanner ? 0 : 200;
  AutoSaveReplay();
  m_bF3Held = true;
  SetState(kResult);
}

// The stage file the stage-clear command named: by path (its newest version), or by
// number in the current stage's chain ("name-N.stg4"). Empty: none.
std::string cStagePlayScene::NextStagePath() const {
  const cPlayState& ps = m_manager.playState;
  if (!ps.m_szNextStagePath.empty()) return ps.m_szNextStagePath + "stg4";
  if (ps.m_nNextStage <= 0) return {};
  const size_t slash = m_szStagePath.find_last_of("\\/");
  const size_t dash = m_szStagePath.rfind('-');
  if (dash == std::string::npos || (slash != std::string::npos && dash < slash)) return {};
  return m_szStagePath.substr(0, dash) + "-" + std::to_string(ps.m_nNextStage) + ".stg4";
}

bool cStagePlayScene::HasNextStageFile() const {
  const std::string path = NextStagePath();
  std::string found;
  return !path.empty() && FindLatestVersion(found, path, "stg4");
}

void cStagePlayScene::EnterRankingPlaces() {
  m_RankSlots.fill(-1);
  m_bPlaceReached = m_bRegistered = false;
  if (!m_manager.directPlay && !(m_manager.rankingOn && !HasNextStageFile())) return;
  const cPlayState& ps = m_manager.playState;
  m_RankScores = {ps.m_nTotalScore, ps.m_nTimeTotal, ps.m_nPlayTimeTotal, ps.m_nHpTotal, ps.m_nSpTotal};
  if (m_manager.fromEditor) return;
  const cSystemData& sys = m_manager.project().m_SystemData;
  const cStage& stage = m_Play.Stage();
  for (int i = 0; i < cRanking::kCategories; ++i) {
    const bool stageOn = static_cast<size_t>(i) < stage.m_vRanking.size() && stage.m_vRanking[static_cast<size_t>(i)] != 0;
    if (!stageOn || !RankingCategorySwitch(sys, RankingKind(), i)) continue;
    m_RankSlots[static_cast<size_t>(i)] = RankingPlace(m_manager.ranking, i, m_RankScores[static_cast<size_t>(i)]);
    if (m_RankSlots[static_cast<size_t>(i)] != -1) m_bPlaceReached = true;
  }
}

void cStagePlayScene::RankingRegister() {
  if (!m_manager.rankingOn || !m_bPlaceReached || m_bRegistered) return;
  const ProjectData& project = m_manager.project();
  const int mode = project.m_Option.m_nRankingMode;
  std::string name;
  if (mode == 1 || mode == 3) {
    name = project.m_Option.m_szRankingName;
  } else {
    name = m_manager.lastRankingName;
    // A cancelled entry registers nothing: the play can still be registered afterwards.
    if (!RunNameEntry(m_manager, name)) {
      m_bSkipInput = 1;  // keys typed into the box do not act on the result
      return;
    }
    m_manager.lastRankingName = name;
  }
  SystemSound(16);
  for (int i = 0; i < cRanking::kCategories; ++i)
    if (m_RankSlots[static_cast<size_t>(i)] != -1)
      RankingInsert(m_manager.ranking, i, name, m_RankScores[static_cast<size_t>(i)]);
  RankingSave(m_manager.ranking, RankingKind(), m_manager.playState);
  m_bRegistered = true;
  RunRankingView();
}

void cStagePlayScene::RunRankingView() {
  if (m_bClosing) return;
  const ProjectData& project = m_manager.project();
  const cSystemData& sys = project.m_SystemData;
  const int kind = RankingKind();
  int32_t& page = m_manager.playState.m_nRankingPage;
  RankingNextPage(sys, kind, page, 0);
  cPad& pad = m_manager.Pad(0);
  const cPad saved = pad;
  const RankingArt art{m_Config.fonts ? &m_Config.fonts->font[1] : nullptr, &sys, kind,
                       project.m_SystemIni.m_nEnglish != 0};
  bool over = false;
  while (!over) {
    const bool go = m_manager.ModalFrame([&] {
      PadMenuFilter(pad, 0);
      if (pad.m_wButton & 1) {
        over = true;
        SystemSound(1);
      } else if ((pad.m_wButton & 8) && RankingPages(sys, kind) > 1) {
        SystemSound(6);
        RankingNextPage(sys, kind, page, 1);
      }
      DrawStageFrame(false, true);
      const int highlight = page >= 0 && page < 5 ? m_RankSlots[static_cast<size_t>(page)] : -1;
      RankingDraw(&g_BackBuffer, art, m_manager.ranking, 184, 64, page, highlight);
    });
    if (!go) {
      m_bClosing = true;
      m_Play.Env().bClosing = true;
      break;
    }
  }
  pad = saved;
  m_bSkipInput = 1;
}

bool cStagePlayScene::LoadNextStage() {
  const std::string path = NextStagePath();
  if (path.empty()) return false;
  const ProjectData& project = m_manager.project();
  cStage next;
  const StageForPlay r = LoadStageForPlay(path, true, project.m_CommonDefs, project.m_Database, next);
  if (!r.ok()) {
    if (!r.detail.empty()) ReportReason(r.detail);
    return false;
  }
  m_Pristine = std::move(next);
  m_szStagePath = r.path;
  m_manager.playState.m_nStageNumber = std::max(1, m_manager.playState.m_nNextStage);
  return true;
}

void cStagePlayScene::PauseState() {
  const cSystemData& sys = m_manager.project().m_SystemData;
  if (sys.Entry(kSysPauseHidesStage) != 0) DDFillSurface(&g_BackBuffer, 16);
  else DrawStageFrame(false);
  const std::vector<int> items = PauseItems();
  cPad& pad = m_manager.Pad(0);
  PadMenuFilter(pad, 3);
  auto at = std::find(items.begin(), items.end(), m_nMenuCursor);
  size_t row = at == items.end() ? 0 : static_cast<size_t>(at - items.begin());
  if (pad.m_wDir & kDirUp) row = (row + items.size() - 1) % items.size();
  if (pad.m_wDir & kDirDown) row = (row + 1) % items.size();
  m_nMenuCursor = items[row];
  DrawMenu(items, 19);
  if (pad.m_wButton & 2) {  // cancel: back to play
    SystemSound(2);
    m_bSkipInput = 1;
    SetState(kPlay);
    return;
  }
  if (!(pad.m_wButton & 1)) return;
  SystemSound(1);
  m_bSkipInput = 1;
  cPlayState& ps = m_manager.playState;
  // Leaving the attempt (the title, a retry, the map) ends its recording.
  if (m_nMenuCursor == 0 || m_nMenuCursor == 2 || m_nMenuCursor == 3) AutoSaveReplay();
  switch (m_nMenuCursor) {
    case 0:  // the title; direct play closes the program
      if (m_manager.directPlay) {
        PostClose();
        SetState(kPlay);
      } else {
        BeginFadeOut(SceneType::Title);
      }
      break;
    case 1: SetState(kPlay); break;
    case 2:  // retry: from the state the stage started with
      ps = m_manager.retryState;
      ++ps.m_nRetries;
      m_manager.retryState.m_nRetries = ps.m_nRetries;
      Restart();
      break;
    case 3:  // back to the world map
      ++ps.m_nAttempts;
      ps.m_bBackToMap = 1;
      BeginFadeOut(SceneType::WorldMap);
      break;
    case 4:  // playback: the next replay of the list, the previous one
    case 5:
      if (NextReplay(true, m_nMenuCursor == 4 ? 1 : -1)) Restart();
      break;
    case 6: BeginFadeOut(SceneType::ReplayList); break;  // playback: the replay list
    default: SetState(kPlay); break;
  }
}

std::vector<int> cStagePlayScene::PauseItems() const {
  const cSystemData& sys = m_manager.project().m_SystemData;
  const cPlayState& ps = m_manager.playState;
  std::vector<int> items;
  for (int i = 0; i < 7; ++i) {
    bool shown = true;
    switch (m_manager.directPlay ? PlayKind::Direct : m_manager.playKind) {
      case PlayKind::Story:
        if (i == 2) shown = sys.Entry(kSysStoryRetry) != 0 && ps.StageCleared(ps.m_nStageIndex);
        if (i == 3) shown = sys.Entry(kSysStoryToMap) != 0 && ps.StageCleared(ps.m_nStageIndex);
        if (i >= 4) shown = false;
        break;
      case PlayKind::Challenge:
        if (i == 2) shown = sys.Entry(kSysChallengeRetry) != 0;
        if (i >= 3) shown = false;
        break;
      case PlayKind::Direct:
        if (i >= 3) shown = false;
        break;
      case PlayKind::Replay:
        // Item 3 never; the next, previous and list items only while a replay plays back.
        if (i == 3 || (i >= 4 && !m_manager.replay.playback)) shown = false;
        break;
    }
    if (shown) items.push_back(i);
  }
  return items;
}

void cStagePlayScene::DrawMenu(const std::vector<int>& items, int firstText) {
  const cSystemData& sys = m_manager.project().m_SystemData;
  Font* font = m_Config.fonts ? &m_Config.fonts->font[1] : nullptr;
  std::vector<std::string> texts;  // CP932, as the system data keeps them
  int widest = 64, lineH = 20;
  for (int i : items) {
    const size_t n = static_cast<size_t>(firstText + i);
    texts.push_back(n < sys.m_lstText.size() ? sys.m_lstText[n] : std::to_string(i));
    if (font) {
      int w = 0, h = 0;
      font->Measure(texts.back(), w, h);
      widest = std::max(widest, w);
      lineH = std::max(lineH, h + 4);
    }
  }
  const int rows = static_cast<int>(items.size());
  const int x = 320 - (widest + 48) / 2, y = 240 - rows * lineH / 2 - 8;
  DDFillRectRGB(&g_BackBuffer, x, y, widest + 48, rows * lineH + 16, 0xC0000020);
  for (int r = 0; r < rows; ++r) {
    const int ty = y + 8 + r * lineH;
    if (items[static_cast<size_t>(r)] == m_nMenuCursor) DDFillRectRGB(&g_BackBuffer, x + 8, ty, widest + 32, lineH - 2, 0xC0304080);
    if (font) font->Print(&g_BackBuffer, x + 24, ty + 2, texts[static_cast<size_t>(r)]);
  }
}

void cStagePlayScene::ResultState() {
  DrawStageFrame(false);
  if (m_nBanner < 200) m_nBanner = std::min(200, m_nBanner + 4);
  if (m_Play.Stage().m_bClearBanner) DrawBanner(0, 64, 128, 32, 256, 192);
  if (m_nBanner < 200) return;
  const ProjectData& project = m_manager.project();
  const int mode = project.m_Option.m_nRankingMode;
  if (m_manager.rankingOn) {
    Font* font = m_Config.fonts ? &m_Config.fonts->font[1] : nullptr;
    if (m_Play.Stage().m_nS32 == 0) {
      const RankingArt art{font, &project.m_SystemData, RankingKind(), project.m_SystemIni.m_nEnglish != 0};
      RankingResultBox(&g_BackBuffer, art, m_Play.Stage(), m_manager.directPlay, 336, 224, m_RankSlots, m_RankScores);
    }
    // The manual modes: F3 registers (a new press; the hint shows until the play is registered).
    if ((mode == 0 || mode == 1) && m_bPlaceReached && !m_bRegistered) {
      const std::string& hint = SystemTextOrEmpty(project.m_SystemData, 31);
      if (font && font->ok() && !hint.empty()) font->Print(&g_BackBuffer, 320 - 8 * RankingCharCount(hint), 456, hint);
      const bool f3 = KeyHeld(kVkF3);
      if (f3 && !m_bF3Held) RankingRegister();
      m_bF3Held = f3;
      if (m_bClosing) return;
    }
  }
  // The decide key leaves the result (the automatic modes register first).
  cPad& pad = m_manager.Pad(0);
  PadPressFilter(pad, 1);
  if (m_bSkipInput) {
    if (pad.m_wButton == 0) m_bSkipInput = 0;
    return;
  }
  if (!(pad.m_wButton & 1)) return;
  if ((mode == 2 || mode == 3) && m_bPlaceReached) {
    RankingRegister();
    if (m_bClosing) return;
  }
  SystemSound(1);
  LeaveResult();
}

void cStagePlayScene::LeaveResult() {
  cPlayState& ps = m_manager.playState;
  const cSystemData& sys = m_manager.project().m_SystemData;
  if (m_manager.directPlay) {
    BeginFadeOut(SceneType::StagePlay);  // the same stage again
    return;
  }
  switch (m_manager.gameMode) {
    case GameMode::FreePlay:
      if (NextStagePath().empty()) BeginFadeOut(SceneType::StagePlay);
      else BeginFadeOut(LoadNextStage() ? SceneType::StagePlay : SceneType::Title);
      return;
    case GameMode::Challenge: {
      if (LoadNextStage()) {
        BeginFadeOut(SceneType::StagePlay);
        return;
      }
      const size_t entry = static_cast<size_t>(std::max(0, ps.m_nStageIndex - 1));
      ps.Normalize(sys, m_manager.project().m_WorldMap);
      if (entry < ps.m_lstChallenge.size()) {
        cChallengeRecord& rec = ps.m_lstChallenge[entry];
        rec.m_bCleared = 1;
        if (ps.m_nTotalScore > rec.m_nBest) {
          ps.m_nChallengeTotal += ps.m_nTotalScore - rec.m_nBest;
          rec.m_nBest = ps.m_nTotalScore;
        }
        ps.m_nOpenedChallenges = std::min(std::max(ps.m_nOpenedChallenges, static_cast<int32_t>(entry) + 2),
                                          static_cast<int32_t>(ps.m_lstChallenge.size()));
      }
      SaveChallenge(ps, m_manager.LocalTime(), sys, m_manager.project().m_WorldMap);
      BeginFadeOut(SceneType::Challenge);
      return;
    }
    case GameMode::NewGame:
    case GameMode::Continue: {
      if (LoadNextStage()) {
        BeginFadeOut(SceneType::StagePlay);
        return;
      }
      ps.MarkStageCleared(ps.m_nStageIndex);
      const int mode = sys.Entry(kSysAfterClearMode);
      BeginFadeOut(mode == 2 ? SceneType::Title : SceneType::WorldMap);
      return;
    }
    case GameMode::Replay:  // the next replay by the playback order
      if (m_manager.replay.playback && !NextReplay(false, 0)) return;
      BeginFadeOut(SceneType::StagePlay);
      return;
  }
  BeginFadeOut(SceneType::Challenge);
}

void cStagePlayScene::ContinueState() {
  DrawStageFrame(false);
  cPad& pad = m_manager.Pad(0);
  PadMenuFilter(pad, 3);
  if (pad.m_wDir & (kDirUp | kDirDown)) m_nMenuCursor = 1 - m_nMenuCursor;
  DrawMenu({0, 1}, 26);
  if (!(pad.m_wButton & 1)) return;
  SystemSound(1);
  if (m_nMenuCursor == 0) Restart();
  else BeginFadeOut(SceneType::WorldMap);
}

void cStagePlayScene::GameOverState() {
  DrawStageFrame(false);
  if (m_Play.Stage().m_bGameOverBanner) DrawBanner(0, 96, 144, 32, 248, 224);
  cPad& pad = m_manager.Pad(0);
  PadPressFilter(pad, 1);
  if (!(pad.m_wButton & 1)) return;
  SystemSound(1);
  BeginFadeOut(SceneType::Title);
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
  // Leaving the stage ends a playback (the next stage play records again).
  if (m_manager.nextType != SceneType::StagePlay) m_manager.replay.playback = false;
  m_manager.frameRate = 60;
  m_manager.previousType = SceneType::StagePlay;
  m_manager.currentType = m_manager.nextType;
  m_nState = -1;
}

}  // namespace zentrel
