// The play state: the record of one game in progress (lives, the stage chain, totals, the
// ranking names of the play, the stages cleared and their results, the challenge records,
// characters carried to the next stage, and when it was saved), and its save files:
// "user_data\story\StoryNN.dat" (slots 0-9 as 01-10) and "user_data\challenge\Challenge.dat".
//
// It lives in play/ because it embeds character definitions (stage/). Three instances
// exist while playing: the current one, the copy taken when an attempt starts (replays
// embed it) and the copy a retry starts from; they are plain values of this class.
//
// File layout: version header, then the registered body (ints of the members in their
// order, then the texts), then the tail: the save time (16 bytes: year, month, day of week,
// day, hour, minute, second, millisecond, 16 bits each), the per-stage table (from 501),
// the carried characters, the stage results, the challenge records, two int lists and a
// third int list (from 915).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/record.h"
#include "stage/definitions.h"

namespace zentrel {

class cSystemData;
class cWorldMap;

// The local time a play state was saved (the layout of the Windows SYSTEMTIME record).
struct SaveTime {
  uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  bool operator==(const SaveTime&) const = default;
};

// A character whose state is carried to the next stage: five values and its definition.
class cSavedChara : public cRecord {
 public:
  int32_t m_nValue[5] = {};
  cCharaDef m_Def;

  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
};

// The result recorded for a cleared stage.
class cStageResult : public cRecord {
 public:
  std::string m_szText1, m_szText2;
  int32_t m_nValue[4] = {};

  void RegisterFields(int version) override;
};

// One challenge entry's record.
class cChallengeRecord : public cRecord {
 public:
  int32_t m_bCleared = 0;
  int32_t m_nBest = 0;

  void RegisterFields(int version) override;
};

class cPlayState : public cRecord {
 public:
  static constexpr int32_t kUnlimitedLives = 999999;
  static constexpr int kSlotCount = 10;
  static constexpr size_t kMinStageTable = 25;

  int32_t m_nMisses = 0;          // 1: misses counted in this game
  int32_t m_nMapX = 0, m_nMapY = 0;  // 2-3: world-map cursor
  int32_t m_nAfterClear = 0;      // 4 (916): the map point's after-clear mode
  int32_t m_nRetries = 0;         // 5: retries from the pause menu
  int32_t m_nAttempts = 0;        // 6 (915): stages left for the world map through the pause menu
  std::string m_szRankingBase;    // 7: the stage path cut for the ranking file name
  std::string m_szStoryRanking;   // 8 (724): the ranking base with the story suffix
  int32_t m_bVariation = 0;       // 9 (758)
  int32_t m_nVariationVar = 0, m_nVariationValue = 0;  // 10-11 (758)
  int32_t m_nStageIndex = 0;      // 12: map variant's stage number or challenge entry (1-based)
  int32_t m_nStageNumber = 0;     // 13: stage number in the chain, 1 first
  int32_t m_nLives = 0;           // 14 (999999 unlimited)
  int32_t m_nStartLives = 0;      // 15: lives at the start of the stage
  int32_t m_nStageScore = 0;      // 16
  int32_t m_nTotalScore = 0;      // 17: 0-999999
  int32_t m_nChallengeTotal = 0;  // 18
  int32_t m_nTimeTotal = 0;       // 19
  int32_t m_nPlayTimeTotal = 0;   // 20
  int32_t m_nHpTotal = 0, m_nSpTotal = 0;  // 21-22 (182)
  int32_t m_bChain = 0;           // 23: the stage belongs to a chain of stages
  int32_t m_nNextStage = 0;       // 24 (915): set by the stage-clear command, 0 none
  std::string m_szNextStagePath;  // 25 (915)
  int32_t m_nBgm = 0;             // 26: music last requested by a command
  int32_t m_bBgmLoop = 0;         // 27 (166)
  int32_t m_nMapDir = 0;          // 28 (194)
  int32_t m_bBackToMap = 0;       // 29 (190)
  int32_t m_nPrevMapX = 0, m_nPrevMapY = 0;  // 30-31 (191)
  int32_t m_nOpenedChallenges = 0;  // 32
  int32_t m_nValue33 = 0, m_nValue34 = 0;  // 33-34 (915): kept as stored
  int32_t m_nLastSlot = -1;       // 35: -1 none
  int32_t m_bAutoSave = 0;        // 36 (169)
  std::string m_szText37;         // 37: kept as stored
  int32_t m_bRankingShown = 0;    // 38
  int32_t m_nRankingPage = 0;     // 39
  int32_t m_bNextStartSet = 0;    // 40 (678)
  int32_t m_nNextStartX = 0, m_nNextStartY = 0;  // 41-42 (678)
  int32_t m_nNextStartDir = 0;    // 43 (679)
  int32_t m_bReplayCleared = 0;   // 44 (944)

  // Tail.
  SaveTime m_SaveTime;
  std::vector<int32_t> m_lstStage = std::vector<int32_t>(kMinStageTable, 0);  // per-stage table: cleared marks
  std::vector<cSavedChara> m_lstSavedChara;
  std::vector<cStageResult> m_lstResult;
  std::vector<cChallengeRecord> m_lstChallenge;
  std::vector<int32_t> m_lstInt6, m_lstInt7, m_lstInt8;

  void RegisterFields(int version) override;

  // A new game: every member and list back to its reset value.
  void Clear();
  // Sets the stage path: the ranking base and the chain flag ("...\c03-1.stg4_960" gives
  // "...\c03." in a chain; "foo.stg4_960" gives "foo.").
  void SetStagePath(const std::string& path);
  // The lives rule after loading, for play kind 0 (story) or 1 (challenge).
  void ApplyLivesRule(const cSystemData& sys, int playKind);
  // Keeps the map cursor on the map and the challenge records at the project's count.
  void Normalize(const cSystemData& sys, const cWorldMap& map);
  // The per-stage table's mark of stage n (entries grow as needed; negative: none).
  bool StageCleared(int n) const;
  void MarkStageCleared(int n);

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

// File of story save slot n (0-9): "user_data\story\Story01.dat" for slot 0.
std::string StorySlotPath(int slot);
inline const char* kChallengeSavePath = "user_data\\challenge\\Challenge.dat";

// Outcome of reading a save file.
enum class SaveRead { Ok, Missing, Damaged, TooNew };

// Saves the play state into story slot n with the save time `now`: normalised, written
// atomically (the old file stays whole when the write fails). False when it failed.
bool SaveSlot(cPlayState& state, int slot, const SaveTime& now, const cSystemData& sys, const cWorldMap& map);
// Reads story slot n; on success the state is replaced, normalised and the lives rule
// applied for the story; on failure it is left as it was.
SaveRead LoadSlot(cPlayState& state, int slot, const cSystemData& sys, const cWorldMap& map);
// The challenge save, the same way (lives rule for the challenge).
SaveRead LoadChallenge(cPlayState& state, const cSystemData& sys, const cWorldMap& map);
bool SaveChallenge(cPlayState& state, const SaveTime& now, const cSystemData& sys, const cWorldMap& map);

// The save-slot list the menus show: per slot its state and save time.
struct SaveSlotInfo {
  SaveRead state = SaveRead::Missing;
  SaveTime time;
};
std::array<SaveSlotInfo, cPlayState::kSlotCount> ReadSaveSlots(const cSystemData& sys, const cWorldMap& map);
// "%04d/%02d/%02d %02d:%02d\n" of a used slot.
std::string SlotLabel(const SaveTime& t);

}  // namespace zentrel
