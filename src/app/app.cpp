#include "app/app.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/installed_demo.h"
#include "app/project_load.h"
#include "app/version.h"
#include "app/window_dialogs.h"
#include "data/paths.h"
#include "input/input.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/desktop.h"
#include "platform/dev_log.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/instance_lock.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "platform/system_report.h"
#include "play/project_data.h"
#include "play/stage_play.h"
#include "play/state_dump.h"
#include "render/dd.h"
#include "render/palette.h"
#include "render/png_write.h"
#include "render/font.h"
#include "render/surface_load.h"
#include "scenes/challenge_scene.h"
#include "scenes/free_play_scene.h"
#include "scenes/options_scene.h"
#include "scenes/placeholder_scene.h"
#include "scenes/replay_list_scene.h"
#include "scenes/scene_manager.h"
#include "scenes/stage_play_scene.h"
#include "scenes/story_menu_scene.h"
#include "scenes/title_scene.h"
#include "scenes/world_map_scene.h"
#include "sound/sound_system.h"

namespace zentrel {
namespace {

// Everything the running program owns, torn down in reverse order by AppExit.
struct App {
  const Options& options;
  Platform& platform;
  ProjectData project;                   // loaded once at start-up, read-only afterwards
  std::array<cPad, kPadRecords> pads{};  // the input records, filled every frame
  bool fromEditor = false;               // started by the editor for a test play
  bool directPlay = false;               // a stage is played directly (command line or FreeStage)
  bool sharedProject = false;            // the installed demo: its folder is never changed
  bool ready = false;                    // start-up finished, frames are running
  bool active = true;                    // frames run only while the window is active
  std::string title = "Zentrel4";
  int windowMode = 1;  // 1 window, 0 full screen
  bool english = false;
  int showFps = 0;
  std::string freeStage;  // the stage to play directly (native path)
  GameFonts fonts;        // the project's three fonts and the runtime's own text
  std::unique_ptr<WindowDialogs> windowDialogs;
  std::unique_ptr<SoundSystem> sound;  // sound effects and music (before the scenes: they call it)
  std::unique_ptr<cSceneManager> scenes;
  bool windowCreated = false;
  std::vector<bool> shotTaken;  // per --screenshot
  bool outputFailed = false;     // a screenshot or the dump could not be written
  bool dumpWritten = false;      // the dump and the end-of-run screenshots are written
  bool limitReached = false;     // --frames stopped the run (maybe inside a modal loop)
  bool closeAccepted = false;    // a modal loop accepted the window's close
  bool textInputOn = false;      // a text field (the name entry) is open: typed text goes to it
  int screenshotsWanted = 0;     // F12 presses not served yet: each writes the finished picture
  int screenshotCount = 0;       // the screenshots this run wrote (a part of each name)

  App(const Options& o, Platform& p) : options(o), platform(p) {}
};

// The editor notifications: "tag value" lines to the file or fifo given by --editor-notify
// (created window: 1 1; failed start-up: 0 0; destroyed window: 0 1), always to the report log.
void NotifyEditor(const App& app, int tag, int value) {
  if (!app.fromEditor) return;
  ReportPrintf("editor notification %d %d", tag, value);
  if (app.options.editorNotify.empty()) return;
  if (std::FILE* f = std::fopen(app.options.editorNotify.c_str(), "a")) {
    std::fprintf(f, "%d %d\n", tag, value);
    std::fclose(f);
  }
}

// A file the command line asked for could not be written: the report log, the terminal
// (always), and a non-zero exit code.
void OutputFailed(App& app, const std::string& why) {
  app.outputFailed = true;
  ReportWrite(why);
  std::fprintf(stderr, "zentrel4: %s\n", why.c_str());
}

// The local time of the wall clock, as a save slot keeps it.
SaveTime LocalSaveTime() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  SaveTime s;
  s.year = static_cast<uint16_t>(t.tm_year + 1900);
  s.month = static_cast<uint16_t>(t.tm_mon + 1);
  s.dayOfWeek = static_cast<uint16_t>(t.tm_wday);
  s.day = static_cast<uint16_t>(t.tm_mday);
  s.hour = static_cast<uint16_t>(t.tm_hour);
  s.minute = static_cast<uint16_t>(t.tm_min);
  s.second = static_cast<uint16_t>(t.tm_sec);
  return s;
}

// Writes screenshot i.
void WriteScreenshot(App& app, size_t i) {
  app.shotTaken[i] = true;
  const std::string& file = app.options.screenshots[i].file;
  if (!WriteSurfacePng(g_BackBuffer, file)) OutputFailed(app, "screenshot: cannot write " + file);
}

// F12: the picture as a PNG in user_data/screenshots/ (the folder is made when missing),
// named after the local time and a counter, so that two in one second never meet. Never
// part of the game's input or of a replay.
void WriteUserScreenshot(App& app) {
  --app.screenshotsWanted;
  if (!g_BackBuffer.HasPicture()) return;
  const std::string folder = "user_data\\screenshots\\";
  CreateFolder(folder);
  const SaveTime t = LocalSaveTime();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = Format("%04d%02d%02d_%02d%02d%02d_%03d.png", t.year, t.month, t.day, t.hour, t.minute,
                                    t.second, ++app.screenshotCount % 1000);
    if (FileExists(folder + name)) continue;
    const std::string native = NativePath(folder + name);
    if (WriteSurfacePng(g_BackBuffer, native)) ReportPrintf("Screenshot : %s", native.c_str());
    else ReportPrintf("Screenshot : %s cannot be written", native.c_str());
    return;
  }
}

std::unique_ptr<cScene> CreateScene(App& app, cSceneManager& manager, SceneType type) {
  if (type == SceneType::StagePlay) {
    StagePlayConfig config;
    // Direct play names its stage.
    if (app.directPlay && !app.freeStage.empty()) config.stagePath = Utf8ToCp932(app.freeStage);
    // A menu scene names the stage it chose.
    else config.stagePath = manager.stagePath;
    config.fonts = &app.fonts;
    // Each attempt is seeded from the program's millisecond clock (the virtual clock in
    // headless runs, so a headless run repeats exactly).
    config.seedSource = [&app] { return app.platform.clock().Millis(); };
    // A replay chosen in the replay list; else one named on the command line (a headless
    // run ends with it).
    if (manager.gameMode == GameMode::Replay && manager.replay.listIndex >= 0) {
      config.replayPath = manager.replay.path;
    } else if (!app.options.replayFile.empty()) {
      config.replayPath = Utf8ToCp932(app.options.replayFile);
      config.replayEndsRun = app.platform.headless();
    } else {
      // A replay a menu chose (the title's open dialog) is played once it is taken.
      config.replayPath = manager.replayPath;
      manager.replayPath.clear();
      if (config.replayPath.empty()) manager.replay.playback = false;
    }
    config.recordAlways = !app.options.recordFile.empty();
    return std::make_unique<cStagePlayScene>(manager, std::move(config));
  }
  switch (type) {
    case SceneType::Title: return std::make_unique<cTitleScene>(manager, &app.fonts);
    case SceneType::WorldMap: return std::make_unique<cWorldMapScene>(manager, &app.fonts);
    case SceneType::StoryMenu: return std::make_unique<cStoryMenuScene>(manager, &app.fonts);
    case SceneType::ReplayList: return std::make_unique<cReplayListScene>(manager, &app.fonts, app.windowMode != 0);
    case SceneType::Challenge: return std::make_unique<cChallengeScene>(manager, &app.fonts);
    case SceneType::FreePlay: return std::make_unique<cFreePlayScene>(manager, &app.fonts);
    case SceneType::Options: return std::make_unique<cOptionsScene>(manager, &app.fonts);
    default: break;
  }
  // A scene number that names no screen shows the test picture with its name.
  return std::make_unique<PlaceholderScene>(manager, type, &app.fonts.text);
}

// The descriptions of the project's three fonts: font 0 (status display, counters) and
// font 1 (menus, lists, ranking) on 16-dot cells, font 2 (headings) on 32-dot cells; the
// face names are the system data's start-up texts 0-2 and the colours its entries 36-38
// (palette numbers). Caches follow the renderer's font-cache setting (D3D_FontCache).
// Font 1 takes the letter sheet when the project has one.
std::array<FontDesc, 3> ProjectFontDescs(const cSystemData& sys, const cSystemIni& ini) {
  std::array<FontDesc, 3> d;
  static const char* const kDefaultFace = "ＭＳ ゴシック";
  for (int i = 0; i < 3; ++i) {
    FontDesc& f = d[static_cast<size_t>(i)];
    const size_t n = static_cast<size_t>(i);
    f.faceName = n < sys.m_lstStartupText.size() && !sys.m_lstStartupText[n].empty() ? sys.m_lstStartupText[n]
                                                                                      : Utf8ToCp932(kDefaultFace);
    f.height = i == 2 ? 32 : 16;
    f.charSpaceX = f.charSpaceY = f.height;
    f.colour = sys.Entry(36 + i);
    f.window = &g_SurfaceTable[SURF_WINDOW];
    f.frameThickness = 2;
    f.frameColour = f.colour;
    f.letterSheet = i == 1 ? &g_SurfaceTable[SURF_LETTERS] : nullptr;
    f.useCache = ini.m_nD3D_FontCache != 0 ? 1 : 0;
  }
  return d;
}

bool InitGameFonts(GameFonts& fonts, const cSystemData& sys, const cSystemIni& ini) {
  const std::array<FontDesc, 3> descs = ProjectFontDescs(sys, ini);
  // A font without any face file is left out (its texts are not drawn, the report log says
  // so); only a fatal error of the font code ends start-up.
  for (int done = 0; done < 3;) {
    if (FontInitAll(fonts.font + done, descs.data() + done, 3 - done)) break;
    if (g_bFatalError) return false;
    while (done < 3 && fonts.font[done].ok()) ++done;
    ++done;  // the font without a face stays out
  }
  if (!DigitSheetsInit(fonts.digitSheet, fonts.font, 3)) {
    OutOfMemoryBox();
    return false;
  }
  // The runtime's own text: the frame rate, boxes and test pictures.
  fonts.text.Init(descs[0].faceName, 0, 12, 0, 14, 0, nullptr, 0, 0, nullptr, 0);
  fonts.text.SetColourRGB(0xFFFFFFFFu);
  if (g_bFatalError) return false;
  for (int i = 0; i < 3; ++i)
    ReportPrintf("Font %d : %s -> %s", i, Cp932ToUtf8(fonts.font[i].m_szFaceName).c_str(), fonts.font[i].m_szFile.c_str());
  return true;
}

// Music (when the option is on) and the sound effects: the sound device of the platform,
// or, with --audio-dump, a mix rendered frame by frame into the file. Without a device the
// game runs silent. False only when the audio dump cannot be written.
bool StartSound(App& app) {
  const ProjectData& project = app.project;
  SoundCatalog catalog;
  for (const cDbSound& s : project.m_Database.m_lstSound) catalog.soundFiles.push_back(s.m_szFile);
  for (const cDbBgm& b : project.m_Database.m_lstBgm) catalog.music.push_back({b.m_szFile, b.m_nVolume});
  SoundSetup setup;
  setup.musicOn = project.m_Option.m_bMusic != 0;
  setup.effectVolume = project.m_Option.m_nSoundVolume;
  setup.soundFont = project.m_SystemIni.m_szSoundFont;
  setup.audioDump = app.options.audioDump;
  if (!app.platform.headless()) {
    Platform* platform = &app.platform;
    setup.openDevice = [platform](int rate, int frames, AudioCallback callback, std::string& error) {
      return platform->OpenAudio(rate, frames, std::move(callback), error);
    };
  }
  app.sound = std::make_unique<SoundSystem>(std::move(catalog));
  std::string error;
  if (!app.sound->Init(setup, error)) {
    OutputFailed(app, error);
    return false;
  }
  return true;
}

// Start-up after the window exists. Steps that belong to subsystems still to come are
// marked where they go; each is called here once its subsystem exists.
bool ModalEvents(App& app);
bool AfterFrame(App& app);

bool AppInit(App& app) {
  ProjectData& project = app.project;
  // "data" (copied from "default" after a question), the user and project folders.
  if (!EnsureDataFolder()) {
    ReportErrorPrintf("%s", kDataFolderFailedMessage);
    return false;
  }
  CreateUserFolders(!app.sharedProject);

  // Databases, then the system data, then System.ini over its defaults.
  if (!LoadProjectDatabases(project)) return false;
  if (!LoadProjectSystemData(project)) return false;
  ReadProjectSystemIni(project);
  cSystemIni& ini = project.m_SystemIni;

  // The start dialog chose between two renderers; this runtime has one, so the choice is
  // only read (Boot.dat) and never asked.
  if (ini.m_nDirect3D == 2) {
    cBootData boot;
    LoadBootData(g_Path.m_szBoot, boot);
  }
  ini.m_nDirect3D = 1;

  app.english = ini.m_nEnglish != 0;
  app.showFps = ini.m_nShowFps;
  // A stage named on the command line wins over the FreeStage setting.
  if (app.freeStage.empty() && !ini.m_szFreeStage.empty()) {
    std::string path = ini.m_szFreeStage;
    ToAbsolutePath(path);
    app.freeStage = NativePath(path);
  }

  // Window mode and colour depth: the picture is always drawn in 32 bits; a depth the
  // settings ask for must be one the screen can show.
  app.windowMode = ini.m_nWindowMode != 0 ? 1 : 0;
  if (app.platform.headless()) app.windowMode = 1;
  const DesktopInfo desktop = app.platform.Desktop();
  int bpp = ini.m_nBpp;
  if (bpp == 0) bpp = app.windowMode ? desktop.bpp : 32;
  if ((bpp != 16 && bpp != 32) || (app.windowMode && bpp != desktop.bpp && !app.platform.headless())) {
    ShowErrorBox(app.windowMode && (bpp == 16 || bpp == 32)
                     ? "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！"
                     : "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！");
    return false;
  }
  ini.m_nBpp = bpp;
  app.title = Cp932ToUtf8(project.m_SystemData.m_szTitle);
  if (app.title.empty()) app.title = "Zentrel4";

  // Frame rate and fade length.
  FrameServices services;
  services.clock = &app.platform.clock();
  services.showFps = app.showFps;
  services.rescanDevicesEveryFrame = false;
  services.fpsFont = &app.fonts.text;
  services.display = app.platform.display();
  services.pads = app.pads;
  services.pollInput = [&app](bool refresh) {
    InputUpdate(app.pads, refresh, app.scenes->frameRate, app.project.m_KeyConfig);
    // What the input script types reaches an open text field.
    if (app.textInputOn) app.scenes->typed.text += InputScriptText();
  };
  services.textInput = [&app](bool on) {
    app.textInputOn = on;
    app.platform.SetTextInput(on);
  };
  services.fonts = &app.fonts;
  services.modalEvents = [&app] { return ModalEvents(app); };
  services.modalFrameDone = [&app] { return AfterFrame(app); };
  services.prepareMenuInput = [&app](int keyMask) { PadMenuFilter(app.pads[0], static_cast<uint16_t>(keyMask)); };
  // Sound requests are direct calls into the sound layer (made at start-up, below).
  services.playSound = [&app](int slot) {
    if (app.sound) app.sound->PlaySlot(slot);
  };
  services.musicCommand = [&app](int command, int bgm, bool loop) {
    if (app.sound) app.sound->MusicCommand(command, bgm, loop);
  };
  services.slotMusic = [&app](int command) {
    if (app.sound) app.sound->SlotMusic(command);
  };
  services.localTime = [] { return LocalSaveTime(); };
  services.setEffectVolume = [&app](int level) {
    if (app.sound) app.sound->SetEffectVolume(level);
  };
  services.setMusicOn = [&app](bool on) {
    if (app.sound) app.sound->SetMusicOn(on);
  };
  services.option = &project.m_Option;
  services.keyConfig = &project.m_KeyConfig;
  services.fastForward = [&app] { return app.platform.FastForwardHeld(); };
  app.scenes = std::make_unique<cSceneManager>(
      project, [&app](cSceneManager& m, SceneType type) { return CreateScene(app, m, type); }, services);
  app.scenes->frameRate = 60;
  app.scenes->fadeLength = 10;
  app.scenes->fromEditor = app.fromEditor;
  for (cPad& pad : app.pads) pad = cPad{};

  // Window mode, depth and vsync: the software renderer always draws 32-bit and shows the
  // picture in a window or full screen; vsync paces only where the display shows 60 Hz.
  app.platform.SetTitle(app.title);

  BuildSurfaceDescTable();
  if (!DDInit(1, 640, 480, 32, ini.m_nVSync, app.windowMode, 1, 60, 0, g_SurfaceTable, g_SurfaceDescTable, SURFACE_COUNT)) {
    TraceWrite("DDInit失敗");
    return false;
  }
  // A headless run that takes no screenshot needs no pixels: the screen becomes a null
  // render target (the drawing step's timers, random draws and measuring all still run, so
  // dumps and replays do not change).
  if (app.platform.headless() && app.options.screenshots.empty()) DDDropScreenPixels();
  // In a window: the place the window had when the game was last closed (Window.dat); a
  // resizable window also gets its size back.
  bool maximised = false;
  if (app.windowMode && !app.platform.headless()) {
    cWindowData wd;
    if (LoadWindowData(g_Path.m_szWindow, wd)) {
      // The window is always resizable here (free resizing, the zoom key): its size comes back too.
      app.platform.SetPlacement(WindowPlacement{wd.m_nLeft, wd.m_nTop, wd.m_nWidth, wd.m_nHeight, false, false},
                                wd.m_nWidth >= 160 && wd.m_nHeight >= 120);
      maximised = wd.m_bMaximized != 0;
    }
  }
  if (Display* display = app.platform.display())
    display->SetPresentation(ScaleModeFromSetting(ini.m_nScaleMode), ini.m_nVSync);
  app.platform.ShowWindow(maximised);
  if (app.windowMode == 0 && app.platform.display()) app.platform.display()->ToggleFullscreen();

  ReportWrite(app.windowMode ? "Mode : Window" : "Mode : Fullscreen");
  ReportPrintf("Bpp : %d", ini.m_nBpp);
  TraceWrite("DDInit成功");
  // The common palette, then the transparent colour (each failure has shown its box).
  if (!DDStartupPalette(app.windowMode, false, 0, 0, 0)) return false;

  // The first three fixed surfaces (the window picture and the letter sheet belong to the
  // fonts), then the project's three fonts, their digit sheets and the runtime's own text.
  if (!DDLoadSurfaceTable(g_SurfaceTable, g_SurfaceDescTable, SURFACE_COUNT, kStartupSurfaces, 3)) return false;
  if (!InitGameFonts(app.fonts, project.m_SystemData, ini)) return false;
  if (!app.platform.headless()) {
    app.windowDialogs = std::make_unique<WindowDialogs>(app.platform, app.fonts.text);
    SetDialogBackend(app.windowDialogs.get());
    // Windowed runs may open the desktop's file manager (the replay list's open key).
    SetDesktopLauncher(LaunchDetached);
  }

  // Input devices and the key configuration.
  if (!InputInit(&app.platform.inputDevices())) return false;
  LoadProjectKeyConfig(project);
  if (!app.options.inputFile.empty()) {
    std::string error;
    if (!InputLoadScript(app.options.inputFile, error)) {
      ShowErrorBox("scripted input: " + error);
      return false;
    }
  }
  // The user files: the replay list's memory and the options, which the replay keys of
  // System.ini then override; then music and sound effects.
  LoadReplayListData(g_Path.m_szReplay, app.scenes->replay.memory);
  // The user files (the free-play list's memory and the options so far), then music and
  // sound effects.
  LoadFreeData(g_Path.m_szFree, app.scenes->freePlay);
  LoadOptionData(g_Path.m_szOption, project.m_Option);
  ApplyReplayOptionKeys(ini, project.m_Option);
  if (!StartSound(app)) return false;
  // Then the world map and the common palette.
  if (!LoadProjectWorldMap(project)) return false;
  if (!LoadProjectCommonPalette(project)) return false;

  // A replay given on the command line is played back at once.
  if (!app.options.replayFile.empty()) {
    app.scenes->gameMode = GameMode::Replay;
    app.scenes->playKind = PlayKind::Replay;
    app.scenes->currentType = SceneType::StagePlay;
    return true;
  }
  // A stage given on the command line (or by the FreeStage setting) is played directly.
  if (!app.freeStage.empty()) {
    if (!std::filesystem::exists(app.freeStage)) {
      ReportPrintf("「%s」の読み込みに失敗しました！", app.freeStage.c_str());
      app.freeStage.clear();
    } else {
      app.directPlay = true;
      app.scenes->directPlay = true;
      app.scenes->gameMode = GameMode::FreePlay;
      app.scenes->playKind = PlayKind::Direct;
      app.scenes->currentType = SceneType::StagePlay;
    }
  }
  return true;
}

// What the run leaves when it ends: the state dump and the screenshots taken at the end.
// Written once, when the frame limit is reached (also inside a modal loop, so that they show
// the wait) or when the program ends.
void WriteEndOutputs(App& app) {
  if (app.dumpWritten) return;
  app.dumpWritten = true;
  if (app.scenes && !app.options.dumpFile.empty()) {
    auto* play = dynamic_cast<cStagePlayScene*>(app.scenes->stagePlayScene());
    bool written = false;
    if (play) {
      written = play->WriteDump(app.options.dumpFile);
    } else {
      // No stage is being played: the dump says so ("started": false) and shows the scene.
      DumpHeader h;
      h.programFrames = app.scenes->frameCounter();
      h.playState = &app.scenes->playState;
      h.scene = app.scenes->DescribeScene();
      written = WriteStateDump(cStagePlay{}, h, app.options.dumpFile);
    }
    if (!written) OutputFailed(app, "cannot write the state dump " + app.options.dumpFile);
  }
  if (g_BackBuffer.HasPicture() && !g_bFatalError) {
    for (size_t i = 0; i < app.options.screenshots.size(); ++i)
      if (!app.shotTaken[i] && app.options.screenshots[i].frame < 0) WriteScreenshot(app, i);
  }
}

void AppExit(App& app) {
  if (app.scenes) ReportPrintf("Frames : %lld", app.scenes->frameCounter());
  WriteEndOutputs(app);
  // The attempt recorded for --record: the last one that played a frame (a run may end
  // while the next attempt's start banner shows).
  if (app.scenes && !app.options.recordFile.empty() && !g_bFatalError) {
    ReplaySession& rs = app.scenes->replay;
    RecordedAttempt& a = rs.current.replay.Empty() ? rs.previous : rs.current;
    if (a.replay.Empty()) {
      OutputFailed(app, "--record: no attempt was recorded");
    } else if (!WriteReplay(Utf8ToCp932(app.options.recordFile), a.stage, a.replay, a.start, a.checkpoints)) {
      OutputFailed(app, "--record: cannot write " + app.options.recordFile);
    }
  }
  // The replay list's memory (the free-play record's saving comes here too), when the
  // program ends normally.
  if (app.ready && !g_bFatalError && app.scenes) SaveReplayListData(g_Path.m_szReplay, app.scenes->replay.memory);
  SetDesktopLauncher(nullptr);
  // The free-play list's memory (the replay records join it when they exist).
  if (app.scenes && app.ready && !g_bFatalError) SaveFreeData(g_Path.m_szFree, app.scenes->freePlay);
  if (app.scenes) app.scenes->DestroyAll();
  if (g_BackBuffer.HasPicture() && !g_bFatalError) {
    const long long frames = app.scenes ? app.scenes->frameCounter() : 0;
    for (size_t i = 0; i < app.options.screenshots.size(); ++i) {
      if (app.shotTaken[i]) continue;
      const long long at = app.options.screenshots[i].frame;
      if (at >= 0) {
        OutputFailed(app, Format("screenshot: %s was not taken: the run ended after %lld frames, before frame %lld",
                                 app.options.screenshots[i].file.c_str(), frames, at));
      }
    }
  }
  SetDialogBackend(&app.platform.systemDialogs());
  app.windowDialogs.reset();
  // The sound stops (and the audio dump is finished) before the scenes go.
  if (app.sound) {
    std::string error;
    if (!app.sound->Close(error)) OutputFailed(app, error);
  }
  InputShutdown(app.pads);
  DDEnd();
  app.scenes.reset();
  app.sound.reset();
}

// The close path. ask: the close came from the window or Escape (not from the process
// being asked to end). Returns false when the player answered that the game goes on.
bool AcceptClose(App& app, bool ask) {
  const bool mayAsk = ask && !app.directPlay && !app.fromEditor && app.options.replayFile.empty() &&
                      app.windowMode != 0 && !g_bFatalError &&
                      app.scenes && app.scenes->currentType != SceneType::Title;
  if (mayAsk && !ConfirmQuit(app.english)) return false;
  // The window's place for the next start (not while minimised, not after a fatal error).
  WindowPlacement place;
  if (app.windowMode != 0 && app.ready && !g_bFatalError && app.platform.GetPlacement(place) && !place.minimised) {
    cWindowData wd;
    wd.m_nLeft = place.x;
    wd.m_nTop = place.y;
    wd.m_nWidth = place.width;
    wd.m_nHeight = place.height;
    wd.m_bMaximized = place.maximised ? 1 : 0;
    SaveWindowData(g_Path.m_szWindow, wd);
  }
  TraceWrite("WM_CLOSE 成功！");
  if (app.sound) app.sound->StopMusic();
  return true;
}

// The window's events between frames: activation and the close path. True when the
// program closes (the close was accepted).
bool ServeEvents(App& app) {
  std::vector<PlatformEvent> events;
  app.platform.PumpEvents(events);
  bool close = false, ask = true;
  for (const PlatformEvent& e : events) {
    switch (e.type) {
      case WindowEvent::CloseRequest: close = true; break;
      case WindowEvent::Escape:
        // A dialog drawn in the window (a file chooser, the name entry) takes Escape as its
        // cancel.
        if (app.scenes && (app.scenes->dialogOpen || app.textInputOn)) app.scenes->typed.escape = true;
        else close = true;
        break;
      case WindowEvent::TextInput:
        if (app.textInputOn && app.scenes) app.scenes->typed.text += e.text;
        break;
      case WindowEvent::KeyBackspace:
        if (app.scenes) ++app.scenes->typed.backspaces;
        break;
      case WindowEvent::KeyReturn:
        if (app.scenes) app.scenes->typed.enter = true;
        break;
      case WindowEvent::Screenshot: ++app.screenshotsWanted; break;
      case WindowEvent::Terminate:
        close = true;
        ask = false;
        break;
      case WindowEvent::Click:
      case WindowEvent::RightClick:
        if (app.scenes) {
          app.scenes->click.choose = e.type == WindowEvent::Click;
          app.scenes->click.cancel = e.type == WindowEvent::RightClick;
          app.scenes->click.x = e.x;
          app.scenes->click.y = e.y;
        }
        break;
      case WindowEvent::Activated: app.active = true; break;
      case WindowEvent::Deactivated: app.active = false; break;
      default: break;
    }
  }
  if (app.windowDialogs && app.windowDialogs->terminateRequested()) {
    close = true;
    ask = false;
  }
  if (ClosePosted()) {
    TakeClosePosted();
    close = true;
  }
  return close && AcceptClose(app, ask);
}

// What follows every frame, in the frame loop and in modal loops: the sound's share of the
// frame, the screenshots due, the frame limit. False when the run stops.
bool AfterFrame(App& app) {
  if (app.sound) app.sound->EndFrame(app.scenes->frameRate);
  while (app.screenshotsWanted > 0) WriteUserScreenshot(app);
  // Frames count as they start (a frame that runs a modal loop counts before the loop's
  // frames), so frame N is the frame that read scripted input line N - 1.
  const long long frames = app.scenes->frameCounter();
  // Once a minute of game time: the resident memory, for long runs that watch for growth.
  if (frames % 3600 == 0)
    ZLOG(App, Info, "frame %lld: resident memory %ld KiB", frames, ResidentMemoryKiB());
  for (size_t i = 0; i < app.options.screenshots.size(); ++i)
    if (!app.shotTaken[i] && app.options.screenshots[i].frame == frames) WriteScreenshot(app, i);
  if (app.options.frames >= 0 && frames >= app.options.frames) {
    app.limitReached = true;
    WriteEndOutputs(app);
    return false;
  }
  return true;
}

// Before each frame of a modal loop: the window's events; while the window is inactive the
// loop waits. False when the window is closing (the loop ends first).
bool ModalEvents(App& app) {
  for (;;) {
    if (ServeEvents(app)) {
      app.closeAccepted = true;
      return false;
    }
    if (app.active) return true;
    app.platform.WaitEvents(10);
    if (app.sound) app.sound->KeepPlaying();
  }
}

// The frame loop: window events between frames, one scene-manager frame while active.
void MainLoop(App& app) {
  bool firstFrame = true;
  for (;;) {
    if (ServeEvents(app)) return;
    if (!app.active) {
      app.platform.WaitEvents(10);
      if (app.sound) app.sound->KeepPlaying();
      continue;
    }
    if (!app.scenes->Frame()) PostClose();
    if (firstFrame) {
      // The wall-clock moment the first picture was shown, for measuring start-up
      // (scripts/startup_time.sh).
      firstFrame = false;
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      ZLOG(App, Info, "first frame presented at %lld.%09ld s (wall clock)", static_cast<long long>(now.tv_sec),
           now.tv_nsec);
    }
    // A modal loop inside the frame may have ended the run.
    if (app.closeAccepted || app.limitReached) return;
    if (!AfterFrame(app)) return;
  }
}

// Start-up message for a project folder that cannot be used (no report log exists yet).
void ProjectError(Platform& platform, const std::string& text) {
  EchoToConsole(text);
  platform.systemDialogs().Show(text, "エラー", BoxButtons::Ok);
}

// The command line's paths made absolute against the folder the program was started in.
Options WithAbsolutePaths(const Options& given) {
  Options o = given;
  auto absolute = [](std::string& path) {
    if (!path.empty()) path = std::filesystem::absolute(path).string();
  };
  absolute(o.inputFile);
  absolute(o.dumpFile);
  absolute(o.audioDump);
  absolute(o.replayFile);
  absolute(o.recordFile);
  absolute(o.editorNotify);
  for (Options::Screenshot& s : o.screenshots) absolute(s.file);
  return o;
}

// Where the report log and the player's files go.
struct Storage {
  bool ok = false;
  std::string state;     // the folder of the report log and the instance lock (native)
  std::string userData;  // the folder holding user_data when not the project folder ("" : it is)
};

// $XDG_<name> when it is an absolute path, else ~/<fallback>.
std::filesystem::path XdgFolder(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  if (v && v[0] == '/') return v;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && home[0] == '/' ? home : "/tmp") / fallback;
}

// Opens the report log in the project folder, or, when that folder cannot be written, in
// $XDG_STATE_HOME/zentrel4/<game>/ with the user data in $XDG_DATA_HOME/zentrel4/<game>/.
// A shared project (the installed demo) always takes the user's folders: it may well be
// writable (a run as root), but it belongs to every user of the machine.
Storage ChooseStorage(bool sharedProject, std::string& error) {
  namespace fs = std::filesystem;
  Storage s;
  const fs::path project = fs::current_path();
  if (!sharedProject && ::access(".", W_OK) == 0 && ReportOpen((project / "Report_Game.txt").string())) {
    s.ok = true;
    s.state = project.string();
    return s;
  }
  std::string game = project.filename().string();
  if (game.empty() || game == "." || game == "..") game = "game";
  const fs::path state = XdgFolder("XDG_STATE_HOME", ".local/state") / "zentrel4" / game;
  const fs::path data = XdgFolder("XDG_DATA_HOME", ".local/share") / "zentrel4" / game;
  std::error_code ec;
  fs::create_directories(state, ec);
  if (ec || !ReportOpen((state / "Report_Game.txt").string())) {
    error = "the project folder " + project.string() + " cannot be written, nor can " + state.string() +
            (ec ? " (" + ec.message() + ")" : std::string());
    return s;
  }
  fs::create_directories(data, ec);
  if (ec) {
    error = "the project folder " + project.string() + " cannot be written, nor can " + data.string() + " (" +
            ec.message() + ")";
    return s;
  }
  s.ok = true;
  s.state = state.string();
  s.userData = data.string();
  return s;
}

}  // namespace

int RunGame(const Options& given, Platform& platform) {
  StartDevLog(given.log);  // the developer log: --log, else the ZENTREL_LOG variable
  g_bFatalError = 0;
  SetDialogBackend(&platform.systemDialogs());
  // Until start-up has finished every message also goes to the terminal; headless runs
  // keep it so.
  SetConsoleEcho(true);

  // Paths on the command line are relative to the folder the program was started in.
  const Options options = WithAbsolutePaths(given);
  const std::string stageInStartFolder = options.stage.empty() ? "" : std::filesystem::absolute(options.stage).string();

  std::error_code startEc;
  const std::string startFolder = std::filesystem::current_path(startEc).string();
  // The project folder becomes the working folder; every project path is relative to it.
  if (!options.project.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(options.project, ec)) {
      ProjectError(platform, "プロジェクトフォルダ「" + options.project + "」が見つかりません！\n(project folder not found)");
      return 1;
    }
    if (::chdir(options.project.c_str()) != 0) {
      ProjectError(platform, "プロジェクトフォルダ「" + options.project + "」を開けません！\n(project folder cannot be opened)");
      return 1;
    }
  }
  InvalidatePathCache();
  // Started with no game at all (from a desktop menu, or a shell in any folder): the demo
  // that comes installed with the program.
  std::string installedDemo;
  if (options.demo) {
    installedDemo = InstalledDemoFolder();
    if (installedDemo.empty() || ::chdir(installedDemo.c_str()) != 0) {
      ProjectError(platform, "デモが見つかりません！\n(no installed demo beside this program (" +
                                 std::string(InstalledDemoRelativePath()) +
                                 " from its folder); name a game with --project DIR)");
      return 1;
    }
    InvalidatePathCache();
  } else if (options.project.empty() && options.stage.empty() && !IsFolder("data") && !IsFolder("default")) {
    installedDemo = InstalledDemoFolder();
    if (!installedDemo.empty()) {
      if (::chdir(installedDemo.c_str()) == 0) {
        std::fprintf(stderr, "zentrel4: no game in %s; playing the installed demo %s (give --project DIR to play a game)\n",
                     startFolder.c_str(), installedDemo.c_str());
        InvalidatePathCache();
      } else {
        installedDemo.clear();
      }
    }
  }
  // Nothing is written into a folder that is not a project.
  if (!IsFolder("data") && !IsFolder("default")) {
    ProjectError(platform, "「" + std::filesystem::current_path().string() +
                               "」はプロジェクトフォルダではありません（data も default もありません）！\n"
                               "(not a project folder: it has neither data nor default; start zentrel4 in a "
                               "game's project folder or name it with --project DIR)");
    return 1;
  }
  const bool sharedProject = !installedDemo.empty() || IsInstalledDemo(std::filesystem::current_path().string());

  // The report log and the player's files: in the project folder, or, when it cannot be
  // written (an installed game), in the user's state and data folders.
  TraceSetup(false, "EC_Game.txt");
  std::string error;
  const Storage storage = ChooseStorage(sharedProject, error);
  if (!storage.ok) {
    std::fprintf(stderr, "zentrel4: %s\n", error.c_str());
    return 1;
  }
  ReportPrintf("App : ver %s", kVersionText);
  const DesktopInfo desktop = platform.Desktop();
  ReportSystem(desktop.width, desktop.height);
  if (!storage.userData.empty()) {
    SetUserDataRoot(storage.userData);
    if (sharedProject)
      ReportPrintf("Storage : the installed demo %s is shared and never written; report log in %s, user data in %s",
                   std::filesystem::current_path().string().c_str(), storage.state.c_str(), storage.userData.c_str());
    else
      ReportPrintf("Storage : the project folder cannot be written; report log in %s, user data in %s",
                   storage.state.c_str(), storage.userData.c_str());
  }

  // A stage named on the command line: from the start folder, else from the project folder.
  std::string stage;
  if (!options.stage.empty()) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(stageInStartFolder, ec)) {
      stage = stageInStartFolder;
    } else if (FileExists(Utf8ToCp932(options.stage))) {
      stage = std::filesystem::absolute(NativePath(Utf8ToCp932(options.stage))).string();
    } else {
      ShowErrorBox("「" + options.stage + "」の読み込みに失敗しました！\n(stage file not found: " + options.stage +
                   ", neither in " + std::filesystem::path(stageInStartFolder).parent_path().string() +
                   " nor in the project folder)");
      return 1;
    }
  }

  App app(options, platform);
  app.shotTaken.assign(options.screenshots.size(), false);
  app.fromEditor = options.editor;
  app.sharedProject = sharedProject;
  app.freeStage = stage;

  // One running game per project folder.
  InstanceLock lock;
  if (!platform.headless()) {
    const std::string lockPath = (std::filesystem::path(storage.state) / "zentrel4.lock").string();
    int otherPid = 0;
    if (!lock.TryAcquire(lockPath, otherPid)) {
      BoxAnswer a = MessageBoxOver(
          "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?",
          "二重起動", BoxButtons::YesNo);
      if (a != BoxAnswer::Yes) return 0;
      if (!AskProcessToEnd(otherPid, lockPath, 500)) {
        MessageBoxOver("プログラムの終了に失敗しました。\n(the running game did not end)", "二重起動", BoxButtons::Ok);
        return 0;
      }
      lock.TryAcquire(lockPath, otherPid);  // go on even if the other one still holds it
    }
  }

  if (!platform.CreateGameWindow(640, 480)) {
    ShowErrorBox("ウインドウが生成出来ません！");
    return 1;
  }
  app.windowCreated = true;
  NotifyEditor(app, 1, 1);

  if (!AppInit(app)) {
    AppExit(app);
    NotifyEditor(app, 0, 0);
    return 1;
  }
  app.ready = true;
  if (!platform.headless()) SetConsoleEcho(false);  // the window shows the messages from here on
  MainLoop(app);
  // A headless playback whose play differed from its recording ends with code 3.
  const bool replayDiffered = app.scenes && app.scenes->replay.playback && app.scenes->replay.mismatchFrame >= 0;
  AppExit(app);
  NotifyEditor(app, 0, 1);
  if (g_bFatalError || app.outputFailed) return 1;
  return replayDiffered && platform.headless() ? 3 : 0;
}

}  // namespace zentrel
