// The scene manager: owns one object per scene type (only the current one exists between
// frames), runs one frame of the current scene per call and does the per-frame work all
// scenes share: input polling, frame-rate measurement and display, pacing and presenting.
// It is the one home of the presenting loop: the display, the clock and the one pacer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/settings.h"
#include "input/pad.h"
#include "platform/frame_timing.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "play/replay.h"
#include "play/state_dump.h"
#include "scenes/menu_cursor.h"
#include "scenes/scene.h"

namespace zentrel {

class Clock;
class Display;
class Font;
struct GameFonts;
class cOptionData;
struct KEYCONFIG;
struct ProjectData;

// Creates the scene object of a type (its constructor only sets up fields).
using SceneFactory = std::function<std::unique_ptr<cScene>(cSceneManager&, SceneType type)>;

struct FrameServices {
  Clock* clock = nullptr;
  Display* display = nullptr;  // null: pictures are made but not shown (headless, tests)
  // The input records the input layer fills every frame (player 1 first); empty: none.
  std::span<cPad> pads;
  // Polls the input devices; refreshDevices asks for the device list to be scanned again.
  std::function<void(bool refreshDevices)> pollInput;
  // Prepares the menu input of the first device with a scene's key mask.
  std::function<void(int keyMask)> prepareMenuInput;
  // Refresh the device list every frame (the option for hot-plugging pads; the option
  // record's pad re-scan decides when one is given).
  bool rescanDevicesEveryFrame = false;
  int showFps = 0;  // the ShowFps setting
  Font* fpsFont = nullptr;  // the frame-rate text (null: not drawn)
  // Sound and music requests (empty: silent). Sound slot n (0-16 the program's fixed
  // sounds, 16 + s database sound s); music command 0-6 with a BGM number (0 stops) and
  // loop flag; a scene's own slot music (command 0-5) when its BGM number is not known.
  std::function<void(int slot)> playSound;
  std::function<void(int command, int bgm, bool loop)> musicCommand;
  std::function<void(int command)> slotMusic;
  // The frames of a modal loop (a wait that stops the game): before each one the window's
  // events are served (false: the window is closing, the loop ends first); after each one
  // the program does what follows every frame (false: the run stops, the loop ends).
  // Empty: every frame runs.
  std::function<bool()> modalEvents;
  std::function<bool()> modalFrameDone;
  // The local time, for the save time of a save slot (empty: a zero time).
  std::function<SaveTime()> localTime;
  // Text input for the name entry: on while it is open (empty: none); the project's fonts.
  std::function<void(bool on)> textInput;
  GameFonts* fonts = nullptr;
  // The options screen: the sound-effect volume level 0-10 applied at once, the music
  // option applied when the screen is left.
  std::function<void(int level)> setEffectVolume;
  std::function<void(bool on)> setMusicOn;
  // The player's own records the options screens change (the app's copies, which the
  // rest of the program reads; null: the screens work on copies of the project's).
  cOptionData* option = nullptr;
  KEYCONFIG* keyConfig = nullptr;
  // True while the fast-forward key is held: frames run without pacing (never recorded).
  std::function<bool()> fastForward;
};

// What was typed on the keyboard this frame, for the text fields of dialogs drawn in the
// game window (the app fills it before each frame; cleared after it). Never game input.
struct TypedText {
  std::string text;    // UTF-8 characters typed
  int backspaces = 0;  // Backspace presses
  bool enter = false;  // Return
  bool escape = false; // Escape while a dialog is open (it cancels the dialog, not the game)
};

class cSceneManager {
 public:
  // The project data is kept by reference: it must outlive the manager.
  cSceneManager(const ProjectData& project, SceneFactory factory, FrameServices services);
  ~cSceneManager();

  // One frame. 0 = restoring the display failed (the caller closes the window).
  int Frame();
  void DestroyAll();

  // Writing the current type requests a switch at the start of the next frame.
  SceneType currentType = SceneType::Title;
  SceneType nextType = SceneType::Title;
  SceneType previousType = SceneType::Title;
  GameMode gameMode = GameMode::NewGame;
  PlayKind playKind = PlayKind::Story;
  int rankingOn = 0;
  int challengeSelection[2] = {0, 0};
  int frameRate = 60;
  int fadeLength = 10;
  // How the program was started: a stage played directly (command line or FreeStage), by
  // the editor for a test play.
  bool directPlay = false;
  bool fromEditor = false;
  // The common variables: program-wide, kept across stages and attempts.
  std::vector<int32_t> commonVariables;
  // The game in progress (lives, stage chain, totals …), the copy taken when an attempt
  // starts and the copy a retry starts from.
  cPlayState playState;
  cPlayState attemptState;
  cPlayState retryState;
  // Replays: the attempts recorded, the replay played back.
  ReplaySession replay;
  // The shared menu cursor stack (reset by every menu fade-out).
  cMenuCursor menuCursor;
  // This frame's mouse click on the picture (the app fills it before the frame; cleared after it).
  MenuClick click;
  // The stage the next stage play scene loads when a menu scene chose it (project path).
  std::string stagePath;
  // The ranking of the stage or challenge entry at hand (replaced by every RankingLoad) and
  // the name last typed into the name entry (CP932).
  cRanking ranking;
  std::string lastRankingName;
  // The free-play list's memory (user_data\Free.dat): the row and file name played last.
  cFreeData freePlay;
  // The replay the next stage play scene plays back when a menu chose it (project path).
  std::string replayPath;
  // This frame's typed text (from the keyboard while text input is on, or the input script),
  // and whether a dialog drawn in the window takes the keyboard (Escape then cancels the
  // dialog instead of closing the game).
  TypedText typed;
  bool dialogOpen = false;

  const ProjectData& project() const { return m_project; }
  // Player n's input record of this frame (a record with no input when there is none).
  cPad& Pad(int n);

  cScene* scene(SceneType type) const {
    const int i = Index(type);
    return i >= 0 && i < kSceneTypeCount ? m_scenes[i].get() : nullptr;
  }
  cScene* stagePlayScene() const { return scene(SceneType::StagePlay); }
  long long frameCounter() const { return m_frameCounter; }
  int measuredFps() const { return m_fps.rate(); }
  uint32_t lastWorkTime() const { return m_workTimer.last(); }
  int frameTimeAverage() const { return m_timeAverage; }
  FrameServices& services() { return m_services; }
  void PlaySound(int slot) {
    if (m_services.playSound) m_services.playSound(slot);
  }
  void SlotMusic(int command) {
    if (m_services.slotMusic) m_services.slotMusic(command);
  }
  SaveTime LocalTime() const { return m_services.localTime ? m_services.localTime() : SaveTime{}; }
  void MusicCommand(int command, int bgm, bool loop) {
    if (m_services.musicCommand) m_services.musicCommand(command, bgm, loop);
  }
  // The running scene for the state dump: type, state, the menu cursor stack and what the
  // scene adds (DescribeForDump).
  DumpScene DescribeScene() const;
  // The frame-rate text as drawn ("FPS%2d(%2d)").
  std::string FpsText() const;

  // The present step: finishes the back buffer, waits for the frame's time (unless the
  // display's vsync paces at the frame rate) and shows it. Also called by the modal loops
  // that run their own frames.
  void Present();
  // One frame of a modal loop: the window's events, input, `draw` (the loop's own work
  // and picture), the frame-rate text and the present step. False when the loop has to
  // end: the window is closing or the run stops.
  bool ModalFrame(const std::function<void()>& draw);

 private:
  void Switch(SceneType type);
  void DrawFps();

  const ProjectData& m_project;
  cPad m_noInput;
  SceneFactory m_factory;
  FrameServices m_services;
  std::unique_ptr<cScene> m_scenes[kSceneTypeCount];
  long long m_frameCounter = 0;
  FramePacer m_pacer;
  bool m_displayPaced = false;  // the last frame was paced by the display's vsync
  FpsCounter m_fps;
  FrameWorkTimer m_workTimer;
  int m_ring[16] = {};
  int m_ringIndex = 0;
  int m_timeAverage = 0;
};

}  // namespace zentrel
