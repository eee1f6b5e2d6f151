/*
 * Turns the text of System.ini into a cSystemIni and keeps the small user records in the record
 * stream's format. Settings start from the defaults in the system data's key table; the parser
 * then overwrites them key by key and leaves absent keys alone, so the defaults must be filled
 * before the file is read. Afterwards the replay keys are carried into the system data and the
 * player's options, the latter once those options have been loaded. The records list their stored
 * members per format version and share one pair of load and save helpers.
 */
#include "data/settings.h"

#include <algorithm>
#include <climits>

#include "data/sysdata.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/log.h"

namespace zentrel {


namespace {

// IntSetting holds a null at this position, so a loop over the key table must handle it separately
// before dereferencing.
constexpr int kFreeStageKey = 8;
constexpr int kMaxLines = 10000;

// The int settings by key-table position (FreeStage, position 8, is a text).
int* IntSetting(cSystemIni& ini, int position) {
  // The order must match the key table's positions, because names and defaults are looked up there
  // and only the index links them to a member.
  int* fields[cSystemData::kIniKeys] = {&ini.m_nDirect3D,     &ini.m_nWindowMode,     &ini.m_nBpp,
                                        &ini.m_nVSync,        &ini.m_nD3D_FontCache,  &ini.m_nDD_FontCache,
                                        &ini.m_nDD_VideoStretch, &ini.m_nShowFps,     nullptr,
                                        &ini.m_nEnglish,      &ini.m_nMidi_DirectMusic};
  return fields[position];
}

// atoi without its undefined overflow: leading blanks, a sign, digits; clamped to int.
int ToInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Capping at 2147483648 after each digit keeps the next multiplication by ten within long
    // long, however many digits follow. The extra one above INT_MAX lets "-2147483648" come out
    // exactly, while the unsigned text is clamped to 2147483647 below.
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Stores one parsed pair; names match exactly, including case, and an unknown key changes nothing.
// A key that occurs twice in the file normally ends with its later value.
void StoreKey(cSystemIni& ini, const cSystemData& sys, const std::string& key, const std::string& value) {
  // The smaller of the two sizes guards both sides: a short table is not read past its end, and a
  // long one cannot index beyond the member array.
  const size_t keys = std::min<size_t>(sys.m_lstIniKey.size(), cSystemData::kIniKeys);
  for (size_t i = 0; i < keys; ++i) {
    if (sys.m_lstIniKey[i].m_szName != key) continue;
    if (static_cast<int>(i) == kFreeStageKey) {
      // A text outside 2 to 259 bytes is ignored, so the earlier value or default stays.
      if (value.size() >= 2 && value.size() <= 259) ini.m_szFreeStage = value;
    } else {
      *IntSetting(ini, static_cast<int>(i)) = ToInt(value);
    }
  }
  // The limit and its replacement differ only for message progress: 21 is kept, but 22 or more
  // becomes 20. For the two keys limited to 2, a 5 becomes 2.
  struct Replay {
    const char* name;
    int* present;
    int* value;
    int limit;     // values above it become `over`
    int over;
  } replay[] = {
      {"Replay_On", &ini.m_bReplay_On, &ini.m_nReplay_On, INT_MAX, INT_MAX},
      {"Replay_AutomaticSave", &ini.m_bReplay_AutomaticSave, &ini.m_nReplay_AutomaticSave, 2, 2},
      {"Replay_PlaybackOrder", &ini.m_bReplay_PlaybackOrder, &ini.m_nReplay_PlaybackOrder, 2, 2},
      {"Replay_AutomaticMessageProgress", &ini.m_bReplay_AutomaticMessageProgress,
       &ini.m_nReplay_AutomaticMessageProgress, 21, 20},
  };
  if (key == "ScaleMode") ini.m_nScaleMode = ToInt(value);
  if (key == "SoundFont") ini.m_szSoundFont = value;
  for (const Replay& r : replay) {
    if (key != r.name) continue;
    const int v = ToInt(value);
    // A negative number makes the key count as absent, even if an earlier line had set it; the old
    // number stays but is ignored while the flag is 0.
    if (v < 0) {
      *r.present = 0;
    } else {
      *r.present = 1;
      *r.value = v > r.limit ? r.over : v;
    }
  }
}

}  // namespace

// Members whose position lies beyond a short key table keep what they held.
void FillSystemIniDefaults(cSystemIni& ini, const cSystemData& sys) {
  const size_t keys = std::min<size_t>(sys.m_lstIniKey.size(), cSystemData::kIniKeys);
  for (size_t i = 0; i < keys; ++i) {
    const std::string& def = sys.m_lstIniKey[i].m_szDefault;
    if (static_cast<int>(i) == kFreeStageKey)
      ini.m_szFreeStage = def;
    else
      *IntSetting(ini, static_cast<int>(i)) = ToInt(def);
  }
  ini.m_bReplay_On = ini.m_bReplay_AutomaticSave = ini.m_bReplay_PlaybackOrder = 0;
  ini.m_bReplay_AutomaticMessageProgress = 0;
  ini.m_nReplay_On = ini.m_nReplay_AutomaticSave = ini.m_nReplay_PlaybackOrder = 0;
  ini.m_nReplay_AutomaticMessageProgress = 0;
  ini.m_nScaleMode = 0;
  ini.m_szSoundFont.clear();
}

// Pairs are stored as they are parsed, so on failure ini may already hold the keys read before the
// end of the file.
bool ReadSystemIni(const std::string& path, cSystemIni& ini, const cSystemData& sys, std::string* why) {
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, bytes)) {
    if (why) *why = path + ": cannot be opened";
    return false;
  }
  const size_t size = bytes.size();
  size_t pos = 0;
  for (int line = 0; line < kMaxLines; ++line) {
    // The key: up to "=" or the end of the line; blanks and carriage returns are skipped.
    std::string key;
    bool hasValue = false;
    for (;;) {
      // A last "Exit" line without its line feed still ends the file.
      if (pos >= size) {
        if (key == "Exit") return true;
        if (why) *why = path + ": the line \"Exit\" that ends the settings is missing";
        return false;
      }
      const char c = static_cast<char>(bytes[pos++]);
      if (c == '\0') return true;
      if (c == '=') {
        hasValue = true;
        break;
      }
      if (c == '\n') break;
      // Blanks are dropped inside the key as well, so "Window Mode = 1" is stored under
      // "WindowMode".
      if (c == ' ' || c == '\t' || c == '\r') continue;
      key += c;
    }
    // Only a bare "Exit" ends the settings; "Exit=1" is passed on as an ordinary key. Empty lines
    // and comment text without "=" end up here and are skipped.
    if (!hasValue) {
      if (key == "Exit") return true;
      continue;
    }
    // The value: blanks after "=" are skipped; it ends at a blank, "/", a line feed or NUL
    // (consumed); what follows on the line is read as the next key, so "/" starts a comment.
    while (pos < size && (bytes[pos] == ' ' || bytes[pos] == '\t')) ++pos;
    std::string value;
    while (pos < size) {
      const char c = static_cast<char>(bytes[pos++]);
      if (c == ' ' || c == '\t' || c == '/' || c == '\n' || c == '\0') break;
      if (c == '\r') continue;
      value += c;
    }
    // An empty value is stored too: a numeric key followed directly by a line feed becomes 0. With
    // "ShowFps=1 /x", the value is "1" and "/x" is then read as a key without a value.
    StoreKey(ini, sys, key, value);
  }
  return true;
}


void ApplyReplayOnKey(const cSystemIni& ini, cSystemData& sys) {
  if (!ini.m_bReplay_On) return;
  sys.SetEntry(11, ini.m_nReplay_On);
  sys.SetEntry(12, ini.m_nReplay_On);
  // The size check leaves a title menu of fewer than five items untouched.
  if (sys.m_lstTitleMenu.size() > 4) sys.m_lstTitleMenu[4].m_bShown = ini.m_nReplay_On != 0 ? 1 : 0;
  if (ini.m_nReplay_On != 0) sys.SetEntry(14, 0);
}

// The base call must come first: it clears the registration lists shared by the records of a
// thread, which would otherwise still hold another record's members.
void cBootData::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nDrawMode, "drawMode");
  AddField(m_bDontShow, "doNotShowAgain");
}

void cWindowData::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nLeft, "left");
  AddField(m_nTop, "top");
  AddField(m_nWidth, "width");
  AddField(m_nHeight, "height");
  AddField(m_bMaximized, "maximized");
}

// The order and the version conditions define the file layout: version 931 has four numbers, 932
// six, 934 seven and 952 eight. padRescan comes first although it is the newest, so a further
// member needs its own version condition and a fixed place.
void cOptionData::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  if (v >= 952) AddField(m_bPadRescan, "padRescan");
  AddField(m_nColor, "color");
  AddField(m_bMusic, "music");
  AddField(m_nSoundVolume, "soundVolume");
  AddField(m_nRankingMode, "rankingMode");
  if (v >= 932) AddField(m_nReplayAutoSave, "replayAutoSave");
  if (v >= 932) AddField(m_nReplayPlaybackOrder, "replayPlaybackOrder");
  if (v >= 934) AddField(m_nReplayMessageProgress, "replayMessageProgress");
  AddText(m_szRankingName, "rankingName");
}

void ApplyReplayOptionKeys(const cSystemIni& ini, cOptionData& option) {
  if (ini.m_bReplay_AutomaticSave) option.m_nReplayAutoSave = ini.m_nReplay_AutomaticSave;
  if (ini.m_bReplay_PlaybackOrder) option.m_nReplayPlaybackOrder = ini.m_nReplay_PlaybackOrder;
  if (ini.m_bReplay_AutomaticMessageProgress) option.m_nReplayMessageProgress = ini.m_nReplay_AutomaticMessageProgress;
  // The clamps run whether or not a key was present, so they also correct numbers that came from
  // the options file.
  option.m_nReplayAutoSave = std::clamp(option.m_nReplayAutoSave, 0, 2);
  option.m_nReplayPlaybackOrder = std::clamp(option.m_nReplayPlaybackOrder, 0, 2);
  option.m_nReplayMessageProgress = std::clamp(option.m_nReplayMessageProgress, 0, 21);
}

namespace {
template <class T>
bool LoadSmallRecord(const std::string& path, T& record) {
  // Loading into a temporary keeps a half-read record from reaching the caller; the assignment
  // happens only after a complete load.
  T loaded;
  if (!loaded.LoadFromFile(path)) return false;
  record = loaded;
  return true;
}

// Writes a small record file; a failure goes to the report log (nothing is written, and
// nothing reported, once a fatal error has closed the game).
bool SaveSmallRecord(const std::string& path, cRecord& record) {
  if (record.SaveToFile(path)) return true;
  if (!g_bFatalError) ReportSaveFailure(path);
  return false;
}
}  // namespace

void cFreeData::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nRow, "row");
  AddText(m_szName, "name");
}

bool LoadFreeData(const std::string& path, cFreeData& free) { return LoadSmallRecord(path, free); }
bool SaveFreeData(const std::string& path, cFreeData& free) { return SaveSmallRecord(path, free); }
bool LoadBootData(const std::string& path, cBootData& boot) { return LoadSmallRecord(path, boot); }
bool LoadWindowData(const std::string& path, cWindowData& window) { return LoadSmallRecord(path, window); }
bool LoadOptionData(const std::string& path, cOptionData& option) { return LoadSmallRecord(path, option); }
bool SaveBootData(const std::string& path, cBootData& boot) { return SaveSmallRecord(path, boot); }
bool SaveWindowData(const std::string& path, cWindowData& window) { return SaveSmallRecord(path, window); }
bool SaveOptionData(const std::string& path, cOptionData& option) { return SaveSmallRecord(path, option); }

}  // namespace zentrel
