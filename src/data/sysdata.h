// The project's system data ("data\System.dat"): game title, menus, status items, font
// settings, stage lists and the behaviour switches. Loaded once at start-up into
// the program's project data and never written by the runtime.
//
// The 95 entries are numbered as the rest of the program refers to them ("entry 22"):
// entries 1 (game title) and 18 (help text) are texts, 36-38 bytes, the others ints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/record.h"

namespace zentrel {

class cStatusItem : public cRecord {
 public:
  int32_t m_bShown = 0, m_bIconShown = 0, m_bNumberShown = 0;
  int32_t m_nDigits = 0;             // from 204
  int32_t m_nValue6 = 0, m_nValue7 = 0;  // from 587
  std::string m_szLabel;
  void RegisterFields(int version) override;
};

class cStageGroup : public cRecord {
 public:
  int32_t m_nValue = 0;
  std::vector<uint8_t> m_lstBytes;
  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
};

class cMenuItem : public cRecord {
 public:
  int32_t m_bShown = 0;
  int32_t m_nValue = 0;
  std::string m_szLabel, m_szText;
  void RegisterFields(int version) override;
};

// One key of System.ini: its name and its default value as text.
class cIniKey : public cRecord {
 public:
  std::string m_szName, m_szDefault;
  void RegisterFields(int version) override;
};

class cSystemData : public cRecord {
 public:
  static constexpr int kEntries = 95;
  static constexpr int kIniKeys = 11;

  // Int entries by entry number (texts and bytes have their own members; index 0 unused).
  int32_t m_nEntry[kEntries + 1] = {};
  uint8_t m_byFont[3] = {};  // entries 36-38
  std::string m_szTitle;     // entry 1
  std::string m_szHelp;      // entry 18

  // Tail lists 1-15.
  std::vector<uint8_t> m_lstBytes1, m_lstBytes2;
  std::vector<cStatusItem> m_lstStatusItem;
  std::vector<int32_t> m_lstInts4, m_lstInts5;
  std::vector<cStageGroup> m_lstStageGroup;
  std::vector<std::string> m_lstText;         // list 7: the system texts
  std::vector<std::string> m_lstStartupText;  // list 8
  std::vector<int32_t> m_lstInts9;
  std::vector<uint8_t> m_lstBytes10;
  std::vector<cMenuItem> m_lstTitleMenu, m_lstSecondMenu, m_lstOptionItem;  // lists 11-13
  std::vector<std::string> m_lstOptionText;   // list 14
  std::vector<cIniKey> m_lstIniKey;           // list 15: the System.ini key table

  // A new system data: zero entries plus the default menus, texts and System.ini keys.
  cSystemData();
  void RegisterFields(int version) override;

  // Value of an int or byte entry (1-95; the two text entries read 0; others report and use 0).
  int32_t Entry(int n) const;
  void SetEntry(int n, int32_t value);
  // System text n (bounds-checked).
  const std::string& SystemText(int n);

  // The version at which each entry was first stored (0: always).
  static int EntryFrom(int n);

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

// Loads path into out (replaced only on success); a failure says why in *status.
bool LoadSystemData(cSystemData& out, const std::string& path, LoadStatus* status = nullptr);

// Entries of the play's rules that the mode scenes, the stage play and the save data read.
// Lives and the score step per play kind (0 story, 1 challenge, 2 free play):
enum SysEntry : int {
  kSysPauseAllowed = 4,       // pausing allowed in live play
  kSysPauseHidesStage = 5,    // the stage is hidden while the pause menu is open
  kSysReplayRecording = 11,   // attempts are recorded as replays
  kSysReplayNaming = 13,      // replays are named after the stage file (not the stage's name)
  kSysFileDialogMode = 14,    // stages and replays are chosen and saved through file dialogs
  kSysLivesCarryOver = 19,    // a story stage starts with the lives left + 1
  kSysContinueMenu = 20,      // story: a miss with lives left offers the continue menu
  kSysStoryRetry = 21,        // story: the pause menu offers a retry on a cleared stage
  kSysSaveAfterClear = 22,    // story: save after every clear
  kSysChallengeEntries = 23,  // number of challenge entries (default 40)
  kSysStoryToMap = 24,        // story: the pause menu offers the world map on a cleared stage
  kSysChallengeRetry = 25,    // challenge: the pause menu offers a retry
  kSysStoryTotal = 26,        // the story menu shows the challenge total
  kSysStartLives = 27,        // 27-29: starting lives of play kinds 0-2
  kSysUnlimitedLives = 30,    // 30-32: unlimited lives for play kinds 0-2
  kSysExtraLifeStep = 33,     // an extra life each time the total score passes a multiple
  kSysAfterClearMode = 34,    // story, a stage without a next one: 1 after-clear step and map, 2 title
};
bool UnlimitedLives(const cSystemData& sys, int playKind);
int StartingLives(const cSystemData& sys, int playKind);
// System text n, or an empty text when the list has no such entry.
const std::string& SystemTextOrEmpty(const cSystemData& sys, int n);
// Entry 23, 40 when unset; at most 999.
int ChallengeEntries(const cSystemData& sys);

// The ranking switches of play kind k (0 story, 1 challenge, 2 free play) are stage group k
// of the system data (tail list 6): its int is the ranking switch, its bytes 0-4 the switches
// of the five ranking categories. A group or byte the file does not have is off.
bool RankingSwitch(const cSystemData& sys, int playKind);
bool RankingCategorySwitch(const cSystemData& sys, int playKind, int category);
// The challenge list's switches, ints 0-2 of the system data's tail list 4: every entry
// listed (1 when the list does not have it), best scores shown, the total shown (0 then).
bool ChallengeAllOpen(const cSystemData& sys);
bool ChallengeShowsBest(const cSystemData& sys);
bool ChallengeShowsTotal(const cSystemData& sys);
// Entry 6: the letter sheet is switched off while ranking names are drawn.
inline constexpr int kSysRankingPlainNames = 6;

}  // namespace zentrel
