// Rankings: the best plays of a stage (or of a chain of stages), 20 named entries in each of
// five categories: total score, time left, play time (lower is better), HP and SP left.
//
// File layout (one record-stream file per ranking): version header; cRanking has no fields
// of its own, its tail is a counted record list of categories; a category stores int
// higherIsBetter and, in its tail, a counted record list of exactly 20 entries; an entry
// stores int valid, int value and the text name.
//
// File names: "user_data\story\", "user_data\challenge\" or "user_data\free\" by play kind,
// then the file name of the play state's ranking base (the stage path cut after its chain
// part: "data\stg4\c03-1.stg4_960" gives "c03.") and "rkg": user_data\challenge\c03.rkg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/record.h"

namespace zentrel {

class cSystemData;
class cPlayState;

class cRankingEntry : public cRecord {
 public:
  int32_t m_bValid = 0;
  int32_t m_nValue = 0;
  std::string m_szName;  // CP932

  void RegisterFields(int version) override;
};

class cRankingCategory : public cRecord {
 public:
  static constexpr int kEntries = 20;
  int32_t m_bHigherIsBetter = 1;
  std::vector<cRankingEntry> m_lstEntry = std::vector<cRankingEntry>(kEntries);

  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

class cRanking : public cRecord {
 public:
  static constexpr int kCategories = 5;
  enum Category : int { kScore = 0, kTimeLeft = 1, kPlayTime = 2, kHp = 3, kSp = 4 };

  // Five categories, the play time ranked lower first, every entry empty.
  cRanking();
  std::vector<cRankingCategory> m_lstCategory;

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

// The ranking file of a play kind (0 story, 1 challenge, 2 free play; others have none:
// "") for a ranking base; a story ranking with its flag set gets "_cNNN_M" before the dot.
std::string RankingFileName(int playKind, const std::string& rankingBase, bool storyFlag, int storyNumber,
                            int secondNumber);
// The same from the play state's ranking base and variation values.
std::string RankingFileName(int playKind, const cPlayState& ps);

// Loads the ranking file; false and a new ranking when there is no file name or no file. A
// file that exists but cannot be read is set aside (renamed to "NAME.damaged", numbered
// when that exists too) with one report-log line, so that the next save starts a fresh
// one without destroying it.
bool RankingLoad(cRanking& ranking, int playKind, const cPlayState& ps);
// Writes it (atomically); false when the play kind has no ranking file or it failed.
bool RankingSave(cRanking& ranking, int playKind, const cPlayState& ps);

// The place (0-19) a value earns in a category, -1 none: the first empty entry or the first
// one the value beats (an equal value stays behind the entries already there).
int RankingPlace(const cRanking& ranking, int category, int32_t value);
// Inserts {name, value} at its place (or last) and drops the last entry.
void RankingInsert(cRanking& ranking, int category, const std::string& name, int32_t value);

// Pages of a play kind's ranking: 0 without its ranking switch, else the categories on.
int RankingPages(const cSystemData& sys, int playKind);
// Moves page to the next enabled category (steps > 0, that many times), the previous one
// (steps < 0) or, with 0, to the first enabled one from page on; nothing when none is on.
void RankingNextPage(const cSystemData& sys, int playKind, int32_t& page, int steps);

// The time text of hundredths of a second: "mm:ss.hh" (each part at least two digits).
std::string RankingTimeText(int32_t hundredths);

}  // namespace zentrel
