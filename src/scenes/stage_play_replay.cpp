// The stage play scene's replay side: loading a replay for playback, recording each attempt,
// the state-hash checkpoints, saving replays automatically and with F1/F2.
#include "scenes/stage_play_scene.h"

#include <string>

#include "input/input.h"
#include "input/pad.h"
#include "input/virtual_keys.h"
#include "data/settings.h"
#include "data/sysdata.h"
#include "platform/cp932.h"
#include "platform/dev_log.h"
#include "platform/dialog.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/log.h"
#include "play/project_data.h"
#include "play/replay.h"
#include "scenes/file_chooser.h"
#include "scenes/scene_manager.h"
#include "render/dd.h"
#include "render/surface_load.h"
#include "script/commands.h"

namespace zentrel {

// The stage played is the copy stored in the replay. Init calls this for the first replay and
// NextReplay for later ones; both close the program on false, and m_Pristine, the paths and the
// playback flag change only once the load has succeeded.
bool cStagePlayScene::LoadReplayFile() {
  const ProjectData& project = m_manager.project();
  ReplaySession& rs = m_manager.replay;
  std::string error;
  const ReplayLoad r =
      LoadReplay(rs.file, m_Config.replayPath, project.m_CommonDefs, project.m_Database.m_lstBgm.size(), &error);
  if (r != ReplayLoad::Ok) {
    if (!error.empty()) ReportReason(Cp932ToUtf8(error));
    ShowErrorBox(ReplayLoadMessage(r, Cp932ToUtf8(m_Config.replayPath)));
    return false;
  }
  CheckStageCommandReferences(rs.file.stage, project.m_Database);
  m_Pristine = rs.file.stage;
  m_szStagePath = m_Config.replayPath;
  rs.playback = true;
  rs.path = m_Config.replayPath;
  ZLOG(Replay, Info, "playing back %s: %lld frames, %zu checkpoints, format %d", rs.path.c_str(),
       rs.file.replay.Frames(), rs.file.checkpoints.size(), rs.file.version);
  // A different layout does not refuse the replay: it still plays, and ReplayCheckpointAfterFrame
  // skips the comparison.
  if (!rs.file.checkpoints.empty() && rs.file.hashLayout != kReplayHashLayout)
    ReportPrintf("Replay : %s was checked over another state layout (%d, this program %d); the play is not compared",
                 Cp932ToUtf8(rs.path).c_str(), rs.file.hashLayout, kReplayHashLayout);
  return true;
}

// Playback is tested first, so even recordAlways does not record a replay again.
bool cStagePlayScene::RecordingOn() const {
  const ReplaySession& rs = m_manager.replay;
  if (rs.playback) return false;
  if (m_Config.recordAlways) return true;
  return m_manager.project().m_SystemData.Entry(kSysReplayRecording) != 0;
}

// InitialiseStage calls this after setting the configured seed source and before m_Play.Start. The
// order lets playback replace the seed and the play state before the stage is set up from them.
void cStagePlayScene::StartAttemptReplay() {
  ReplaySession& rs = m_manager.replay;
  if (rs.playback) {
    // The play state the replay started from (files before it was stored keep the game's).
    if (rs.file.hasPlayState) m_manager.playState = rs.file.playState;
    // The file comes from outside: a stage number live play never has is taken as 1.
    if (m_manager.playState.m_nStageNumber < 1) m_manager.playState.m_nStageNumber = 1;
    // Restarting the same replay must begin at its first input and checkpoint again, so everything
    // an earlier run advanced is reset here.
    rs.cursor = ReplayCursor{};
    rs.nextCheckpoint = 0;
    rs.checkpointsMatched = 0;
    rs.mismatchFrame = -1;
    rs.ended = false;
    ++rs.replaysPlayed;
    const uint32_t seed = static_cast<uint32_t>(rs.file.replay.m_nSeed);
    // The seed is captured by value, so the source does not depend on rs.file, which the next load
    // overwrites.
    m_Play.SetSeedSource([seed] { return seed; });
    return;
  }
  rs.recording = RecordingOn();
  rs.saved = false;
  if (!rs.recording) return;
  // The last attempt moves to previous, where F2 finds it. The moved-from current is then replaced
  // by a new record; InitialiseStage adds its seed and start state after m_Play.Start.
  rs.previous = std::move(rs.current);
  rs.current = RecordedAttempt{};
  rs.current.stage = m_Pristine;
  rs.current.stagePath = m_szStagePath;
}

// Runs once for each play frame and each frame of a modal wait, so both share one input stream and
// must consume it in the same order as when recorded. False means the replay has no input left.
bool cStagePlayScene::ReplayInput(cPad& pad) {
  ReplaySession& rs = m_manager.replay;
  if (rs.playback) {
    uint16_t dir = 0, button = 0;
    if (!rs.cursor.Next(rs.file.replay, dir, button)) {
      rs.ended = true;
      return false;
    }
    pad.m_wDir = dir;
    pad.m_wButton = button;
  } else if (rs.recording) {
    // In a play frame PlayState has already cleared buttons held over from a menu, so the record
    // keeps what the play really receives.
    rs.current.replay.RecordFrame(pad.m_wDir, pad.m_wButton);
  }
  return true;
}

void cStagePlayScene::ReplayCheckpointAfterFrame() {
  ReplaySession& rs = m_manager.replay;
  if (!rs.playback && !rs.recording) return;
  // Frame 0 is left out although it is a multiple of every interval.
  if (m_Play.m_nFrameCount <= 0 || m_Play.m_nFrameCount % kReplayCheckpointFrames != 0) return;
  const uint64_t hash = ReplayStateHash(m_Play, m_manager.playState);
  if (rs.recording) {
    rs.current.checkpoints.push_back({m_Play.m_nFrameCount, hash});
    return;
  }
  // Hashes taken over another state layout (an older or newer program) cannot be compared.
  if (rs.file.hashLayout != kReplayHashLayout) return;
  const std::vector<ReplayCheckpoint>& expected = rs.file.checkpoints;
  // With checkpoints at 100, 200 and 300 and the index at 0, play frame 200 passes over 100,
  // compares 200 and leaves the index on 300. A checkpoint still ahead stays for its own frame.
  while (rs.nextCheckpoint < expected.size() && expected[rs.nextCheckpoint].frame < m_Play.m_nFrameCount)
    ++rs.nextCheckpoint;
  if (rs.nextCheckpoint >= expected.size() || expected[rs.nextCheckpoint].frame != m_Play.m_nFrameCount) return;
  const ReplayCheckpoint& want = expected[rs.nextCheckpoint++];
  if (want.hash == hash) {
    ++rs.checkpointsMatched;
  } else if (rs.mismatchFrame < 0) {
    // Only the first difference is kept and reported; later ones leave mismatchFrame alone, while
    // later matches are still counted.
    rs.mismatchFrame = m_Play.m_nFrameCount;
    ReportPrintf("Replay : the play differs from its recording at play frame %d (%s)", rs.mismatchFrame,
                 Cp932ToUtf8(rs.path).c_str());
  }
}

void cStagePlayScene::ReplayEnded() {
  ReplaySession& rs = m_manager.replay;
  // Running out of input has set this already, but a death in playback arrives here with input
  // possibly left.
  rs.ended = true;
  ZLOG(Replay, Info, "the replay ended after %lld frames; %d checkpoints agreed%s", rs.cursor.frames,
       rs.checkpointsMatched, rs.mismatchFrame >= 0 ? ", one differed" : "");
  if (m_Config.replayEndsRun) {
    PostClose();
    return;
  }
  // False means NextReplay has already asked for the close, so nothing may be restarted.
  if (!NextReplay(false, 0)) return;
  Restart();
}

namespace {
// The system data's file-dialog mode: replays are chosen with a file dialog, not from a list.
constexpr int kFileDialogModeEntry = 14;
}  // namespace

// True tells the caller to start rs.file, which may be the same replay as before; false comes only
// after FatalClose. An explicit step is the pause menu's +1 or -1, otherwise the playback order
// option decides.
bool cStagePlayScene::NextReplay(bool explicitStep, int step) {
  ReplaySession& rs = m_manager.replay;
  const ProjectData& project = m_manager.project();
  if (project.m_SystemData.Entry(kFileDialogModeEntry) != 0) return true;  // the same replay again
  const int s = PlaybackStep(explicitStep, step, project.m_Option.m_nReplayPlaybackOrder);
  if (rs.list.empty() || s == 0 || rs.listIndex < 0) return true;
  const int next = NextReplayIndex(rs.list, rs.listIndex, s, [](const std::string& p) { return FileExists(p); });
  if (next < 0) {
    ReportWrite("Replay : no replay of the list is left");
    FatalClose();
    return false;
  }
  const ReplayListEntry& e = rs.list[static_cast<size_t>(next)];
  rs.listIndex = next;
  rs.name = e.name;
  rs.memory.m_szLastName = e.name;
  m_Config.replayPath = e.path;
  ZLOG(Replay, Info, "next replay: %s (entry %d of %zu)", e.path.c_str(), next, rs.list.size());
  if (!LoadReplayFile()) {
    FatalClose();
    return false;
  }
  // The new replay's stage and its pictures.
  DDLoadSurfaceTable(g_SurfaceTable, kStageRestartSurfaces, 8);
  // Restart does not load pictures, so they must match the new m_Pristine before the caller gets
  // there.
  m_Gfx.Load(m_Pristine, project.m_Database, g_SurfaceTable);
  return true;
}

// A negative result turns automatic progress off: RunModalWait counts its frames only against a
// value of 0 or more.
int cStagePlayScene::MessageProgressFrames() const {
  if (!m_manager.replay.playback) return -1;
  // The qualifier is needed because the member of the same name hides the free function.
  return zentrel::MessageProgressFrames(m_manager.project().m_Option.m_nReplayMessageProgress, m_manager.frameRate);
}

// Reached after a death, a clear and on leaving through the pause menu; rs.saved limits it to one
// try per attempt. Returns 1 only when a file was written.
int cStagePlayScene::AutoSaveReplay() {
  ReplaySession& rs = m_manager.replay;
  if (rs.playback || !rs.recording || m_manager.fromEditor || rs.saved) return 0;
  const ProjectData& project = m_manager.project();
  const cSystemIni& ini = project.m_SystemIni;
  // The ini setting, when switched on, overrides the player's option. 0 saves nothing, 1 only
  // cleared attempts, other values both: with 1, a death leaves m_bClear at 0 and nothing is
  // written. StageClear sets m_bClear before it calls.
  const int option = ini.m_bReplay_AutomaticSave ? ini.m_nReplay_AutomaticSave : project.m_Option.m_nReplayAutoSave;
  if (option == 0 || (option == 1 && rs.current.replay.m_bClear == 0)) return 0;
  // Set before the disk check, so a full disk shows its error box once per attempt. F1 and F2
  // ignore this flag.
  rs.saved = true;
  if (GetDiskFree() < kReplayMinFreeBytes) {
    ReportWrite(kReplayDiskFullMessage);
    ShowErrorBox(kReplayDiskFullMessage);
    return 0;
  }
  if (rs.current.replay.Empty()) return 0;
  return SaveAttempt(rs.current) ? 1 : 0;
}

// Stage and variation come from the attempt, not the running play, so F2 names the previous
// attempt correctly; the time is that of saving.
std::string cStagePlayScene::ReplayPathFor(const RecordedAttempt& attempt) const {
  const ProjectData& project = m_manager.project();
  ReplayNameParts parts;
  parts.stagePath = attempt.stagePath;
  parts.stageName = attempt.stage.m_szName;
  parts.nameAfterFile = project.m_SystemData.Entry(kSysReplayNaming) != 0;
  parts.variation = attempt.start.m_bVariation != 0;
  parts.variationVar = attempt.start.m_nVariationVar;
  parts.variationValue = attempt.start.m_nVariationValue;
  parts.clear = attempt.replay.m_bClear != 0;
  parts.time = m_manager.LocalTime();
  return MakeReplayName(parts, [](const std::string& p) { return FileExists(p); });
}

// An empty chosenPath means a generated name. A failed write also asks for the program to close,
// so callers need no error handling of their own.
bool cStagePlayScene::SaveAttempt(RecordedAttempt& attempt, const std::string& chosenPath) {
  const std::string path = chosenPath.empty() ? ReplayPathFor(attempt) : chosenPath;
  if (!WriteReplay(path, attempt.stage, attempt.replay, attempt.start, attempt.checkpoints)) {
    ReportPrintf("Replay : %s cannot be written", Cp932ToUtf8(path).c_str());
    FatalClose();
    return false;
  }
  ZLOG(Replay, Info, "saved %s", path.c_str());
  return true;
}

// True means a dialog was shown, whatever the answer; PlayState then skips the play frame, and no
// input is recorded for it.
bool cStagePlayScene::CheckSaveKeys() {
  ReplaySession& rs = m_manager.replay;
  if (rs.playback || !rs.recording) return false;
  if (rs.buzzerCooldown > 0) --rs.buzzerCooldown;
  const bool f1 = KeyHeld(kVkF1), f2 = !f1 && KeyHeld(kVkF2);
  // Both keys share one held flag: pressing F2 while F1 is down, then releasing F1, is no new
  // press. Both must be up first.
  const bool pressed = (f1 || f2) && !rs.saveKeyHeld;
  rs.saveKeyHeld = f1 || f2;
  if (!pressed) return false;
  RecordedAttempt& attempt = f1 ? rs.current : rs.previous;
  if (attempt.replay.Empty()) {
    if (rs.buzzerCooldown <= 0) {
      SystemSound(3);
      // The count drops once per call, so further empty presses stay silent for the next 59 calls
      // and can sound again on the 60th.
      rs.buzzerCooldown = 60;
    }
    return false;
  }
  SystemSound(1);
  if (m_manager.project().m_SystemData.Entry(kSysFileDialogMode) != 0) {
    // The save dialog: the proposed name in the replay folder; a file that exists already
    // is never written over (replays are kept read-only).
    std::string path;
    if (RunFileChooser(m_manager, m_Config.fonts, ReplaySaveRequest(Cp932ToUtf8(StripFolder(ReplayPathFor(attempt)))),
                       path)) {
      if (FileExists(path)) SystemSound(3);
      else SaveAttempt(attempt, path);
    }
    return true;
  }
  const bool english = m_manager.project().m_SystemIni.m_nEnglish != 0;
  const std::string question = english ? (f1 ? "Save the current play?" : "Save the previous play?")
                                       : (f1 ? "今回のプレイを保存しますか？" : "1つ前のプレイを保存しますか？");
  const std::string title = english ? (f1 ? "Save the Current Play" : "Save the Previous Play")
                                    : (f1 ? "今回のプレイを保存" : "1つ前のプレイを保存");
  if (MessageBoxOver(question, title, BoxButtons::YesNo) == BoxAnswer::Yes) SaveAttempt(attempt);
  return true;
}

}  // namespace zentrel
