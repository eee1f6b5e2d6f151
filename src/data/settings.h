// Settings files: "System.ini" (hand-edited, read only) and the two small user records
// "user_data\Boot.dat" (start dialog's choice) and "user_data\Window.dat" (window place).
//
// The System.ini key names and defaults come from the system data's key table; the
// meaning of each key is fixed by its position there (0 Direct3D ... 10 Midi_DirectMusic).
// Four replay keys and ScaleMode are fixed by name.
#pragma once

#include <cstdint>
#include <string>

#include "data/record.h"

namespace zentrel {

class cSystemData;

struct cSystemIni {
  int m_nDirect3D = 2;          // 0 DirectDraw, 1 Direct3D, 2 ask with the start dialog
  int m_nWindowMode = 0;        // 0 full screen, 1 window, 2 resizable window
  int m_nBpp = 0;               // colour depth, 0 automatic
  int m_nVSync = 2;             // 0 off, 1 on, 2 automatic
  int m_nD3D_FontCache = 0;
  int m_nDD_FontCache = 1;
  int m_nDD_VideoStretch = 0;
  int m_nShowFps = 1;           // 0 off, 2 plain text, other boxed text
  int m_nEnglish = 0;           // 1: the runtime's own dialogs in English
  int m_nMidi_DirectMusic = 1;
  std::string m_szFreeStage;    // a stage to play directly (Shift-JIS path)
  int m_nScaleMode = 0;         // ScaleMode (by name): 0 fill the window, 1 whole factors only
  std::string m_szSoundFont;    // SoundFont (by name): the General MIDI soundfont to use ("" none)
  // Replay keys: m_b...: present in the file; m_n...: the value.
  int m_bReplay_On = 0, m_nReplay_On = 0;
  int m_bReplay_AutomaticSave = 0, m_nReplay_AutomaticSave = 0;                      // 0-2
  int m_bReplay_PlaybackOrder = 0, m_nReplay_PlaybackOrder = 0;                      // 0-2
  int m_bReplay_AutomaticMessageProgress = 0, m_nReplay_AutomaticMessageProgress = 0;  // 0-21
};

// Keys 0-7, 9 and 10 take the key table's default values, FreeStage its default text; the
// replay keys become absent, ScaleMode 0.
void FillSystemIniDefaults(cSystemIni& ini, const cSystemData& sys);
// Reads System.ini into ini (on top of what it holds). False when the file cannot be
// opened or is not ended by an "Exit" line or a NUL, with the reason in *why (if given);
// the caller then shows kSystemIniFailedMessage and fills the defaults again.
bool ReadSystemIni(const std::string& path, cSystemIni& ini, const cSystemData& sys, std::string* why = nullptr);
inline constexpr const char* kSystemIniFailedMessage = "System.ini の読み込みに失敗しました！";

// Replay_On, when present: both replay-recording switches (entries 11, 12) take its value;
// when it is not 0 the title menu's replay item (4) is shown and the file-dialog mode
// (entry 14) is switched off; when it is 0 the replay item is hidden.
void ApplyReplayOnKey(const cSystemIni& ini, cSystemData& sys);

class cBootData : public cRecord {
 public:
  int32_t m_nDrawMode = 0;    // 1 Direct3D, 0 DirectDraw
  int32_t m_bDontShow = 0;    // 1: skip the start dialog
  void RegisterFields(int version) override;
};

class cWindowData : public cRecord {
 public:
  int32_t m_nLeft = 0, m_nTop = 0, m_nWidth = 0, m_nHeight = 0;  // the client area
  int32_t m_bMaximized = 0;
  void RegisterFields(int version) override;
};

// The player's options ("user_data\Option.dat"): read at start-up, written by the options
// screen.
class cOptionData : public cRecord {
 public:
  int32_t m_bPadRescan = 1;      // from 952: look for new game pads every frame
  int32_t m_nColor = 0;          // 0-23
  int32_t m_bMusic = 1;          // the music player runs
  int32_t m_nSoundVolume = 7;    // sound-effect volume 0-10
  int32_t m_nRankingMode = 0;    // 0-3
  int32_t m_nReplayAutoSave = 0;         // from 932, 0-2
  int32_t m_nReplayPlaybackOrder = 0;    // from 932, 0-2
  int32_t m_nReplayMessageProgress = 21;  // from 934, 0-21
  std::string m_szRankingName = "aaa";
  void RegisterFields(int version) override;
};

// After Option.dat is loaded: the replay keys of System.ini that are present overwrite the
// options of the same meaning (auto-save, playback order, message auto-progress); values
// a file holds out of range are brought back into range.
void ApplyReplayOptionKeys(const cSystemIni& ini, cOptionData& option);

// The free-play list's memory ("user_data\Free.dat"): the row and the stage file name of the
// entry played last, so that the list opens on it again. Read at start-up, written when a
// stage is chosen and when the program ends.
class cFreeData : public cRecord {
 public:
  int32_t m_nRow = 0;
  std::string m_szName;  // CP932, the file name without its folder
  void RegisterFields(int version) override;
};

// Loads a record file; a missing or unreadable file leaves the record as it was (false).
bool LoadFreeData(const std::string& path, cFreeData& free);
bool SaveFreeData(const std::string& path, cFreeData& free);
bool LoadBootData(const std::string& path, cBootData& boot);
bool LoadWindowData(const std::string& path, cWindowData& window);
bool LoadOptionData(const std::string& path, cOptionData& option);
bool SaveBootData(const std::string& path, cBootData& boot);
bool SaveWindowData(const std::string& path, cWindowData& window);
// Writes the options (format 960, atomically); refused while the fatal-error flag is set.
bool SaveOptionData(const std::string& path, cOptionData& option);

}  // namespace zentrel
