/*
 * Moves a game in progress to and from its save files and keeps a loaded state usable. The
 * RegisterFields methods and the tails define the file layout by version, and FixUp fills in what
 * an older file lacks. Both load functions go through ReadState, which reads into a temporary,
 * normalises it, applies the lives rule and only then replaces the caller's state. Both save
 * functions go through WriteState, which normalises first and stamps the time on a copy.
 */
#include "play/play_state.h"

#include <algorithm>
#include <cstdio>

#include "data/sysdata.h"
#include "data/world_map.h"
#include "platform/files.h"
#include "platform/log.h"

namespace zentrel {

// --- the records ---------------------------------------------------------------------------------

void cSavedChara::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nValue, "values");
}

// The definition is a whole nested record, so it goes into the tail, after the five registered
// values.
void cSavedChara::Tail(RecordTail& io) { io.Record("chara", m_Def); }

void cStageResult::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nValue, "values");
  AddText(m_szText1, "text1");
  AddText(m_szText2, "text2");
}

void cChallengeRecord::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_bCleared, "cleared");
  AddField(m_nBest, "best");
}

// The order of these calls is the order in the file. A member added by a later version keeps its
// place in the middle, as afterClear (916) does before retries, so a moved call or a wrong version
// number would shift the values read after it.
void cPlayState::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nMisses, "misses");
  AddField(m_nMapX, "mapX");
  AddField(m_nMapY, "mapY");
  if (v >= 916) AddField(m_nAfterClear, "afterClear");
  AddField(m_nRetries, "retries");
  if (v >= 915) AddField(m_nAttempts, "attempts");
  AddText(m_szRankingBase, "rankingBase");
  if (v >= 724) AddText(m_szStoryRanking, "storyRanking");
  if (v >= 758) {
    AddField(m_bVariation, "variation");
    AddField(m_nVariationVar, "variationVariable");
    AddField(m_nVariationValue, "variationValue");
  }
  AddField(m_nStageIndex, "stageIndex");
  AddField(m_nStageNumber, "stageNumber");
  AddField(m_nLives, "lives");
  AddField(m_nStartLives, "startLives");
  AddField(m_nStageScore, "stageScore");
  AddField(m_nTotalScore, "totalScore");
  AddField(m_nChallengeTotal, "challengeTotal");
  AddField(m_nTimeTotal, "timeTotal");
  AddField(m_nPlayTimeTotal, "playTimeTotal");
  if (v >= 182) {
    AddField(m_nHpTotal, "hpTotal");
    AddField(m_nSpTotal, "spTotal");
  }
  AddField(m_bChain, "chain");
  if (v >= 915) {
    AddField(m_nNextStage, "nextStage");
    AddText(m_szNextStagePath, "nextStagePath");
  }
  AddField(m_nBgm, "bgm");
  if (v >= 166) AddField(m_bBgmLoop, "bgmLoop");
  if (v >= 194) AddField(m_nMapDir, "mapDirection");
  if (v >= 190) AddField(m_bBackToMap, "backToMap");
  if (v >= 191) {
    AddField(m_nPrevMapX, "previousMapX");
    AddField(m_nPrevMapY, "previousMapY");
  }
  AddField(m_nOpenedChallenges, "openedChallenges");
  if (v >= 915) {
    AddField(m_nValue33, "value33");
    AddField(m_nValue34, "value34");
  }
  AddField(m_nLastSlot, "lastSlot");
  if (v >= 169) AddField(m_bAutoSave, "autoSave");
  AddText(m_szText37, "text37");
  AddField(m_bRankingShown, "rankingShown");
  AddField(m_nRankingPage, "rankingPage");
  if (v >= 678) {
    AddField(m_bNextStartSet, "nextStartSet");
    AddField(m_nNextStartX, "nextStartX");
    AddField(m_nNextStartY, "nextStartY");
  }
  if (v >= 679) AddField(m_nNextStartDir, "nextStartDirection");
  if (v >= 944) AddField(m_bReplayCleared, "replayCleared");
}

void cPlayState::Tail(RecordTail& io) {
  // The order is the file's, so dayOfWeek has to stay ahead of day; swapped, the file would still
  // load, with the two values exchanged.
  for (auto [name, value] : {std::pair{"year", &m_SaveTime.year}, {"month", &m_SaveTime.month},
                             {"dayOfWeek", &m_SaveTime.dayOfWeek}, {"day", &m_SaveTime.day},
                             {"hour", &m_SaveTime.hour}, {"minute", &m_SaveTime.minute},
                             {"second", &m_SaveTime.second}, {"millisecond", &m_SaveTime.millisecond}})
    io.Short(name, *value);
  // A file older than 501 has no stage table at this point; FixUp brings the table to its minimum
  // size.
  if (io.Version() >= 501) io.IntList("stages", m_lstStage);
  io.RecordList("savedCharas", m_lstSavedChara);
  io.RecordList("results", m_lstResult);
  io.RecordList("challenges", m_lstChallenge);
  io.IntList("list6", m_lstInt6);
  io.IntList("list7", m_lstInt7);
  if (io.Version() >= 915) io.IntList("list8", m_lstInt8);
}

void cPlayState::FixUp(int fileVersion) {
  // RegisterFields leaves the loop flag out for these files, so without this line it would stay 0.
  if (fileVersion < 166) m_bBgmLoop = 1;
  // Members 36, 21-22, 29, 30-31 and 28 of older files keep their reset value 0.
  if (m_lstStage.size() < kMinStageTable) m_lstStage.resize(kMinStageTable, 0);
}

void cPlayState::Clear() {
  Reset();
  // Set after Reset() so that it has the last word: 0 is a real slot, so "none" has to be -1.
  m_nLastSlot = -1;
  m_SaveTime = SaveTime{};
  m_lstStage.assign(kMinStageTable, 0);
  m_lstSavedChara.clear();
  m_lstResult.clear();
  m_lstChallenge.clear();
  m_lstInt6.clear();
  m_lstInt7.clear();
  m_lstInt8.clear();
}

// The variation members must be set before this call, since they decide whether the story name is
// built. With the variation off, m_szStoryRanking keeps what it held.
void cPlayState::SetStagePath(const std::string& path) {
  m_bChain = 0;
  std::string base;
  const size_t chain = path.rfind("-1");
  if (chain != std::string::npos) {
    m_bChain = 1;
    base = path.substr(0, chain) + ".";
  } else {
    // The last dot stays in the base and a path without one gets a dot, so the base ends in a dot
    // on each branch; RankingFileName appends the bare extension to it.
    const size_t dot = path.rfind('.');
    base = dot == std::string::npos ? path + "." : path.substr(0, dot + 1);
  }
  m_szRankingBase = base;
  // A story point with its own ranking: the base with the point's numbers.
  if (m_bVariation != 0) {
    // The suffix goes in before the closing dot: "foo." with variable 3 and value 2 gives
    // "foo_c003_2.".
    if (!base.empty() && base.back() == '.') base.pop_back();
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "_c%03d_%d.", m_nVariationVar, m_nVariationValue);
    m_szStoryRanking = base + suffix;
  }
}

void cPlayState::ApplyLivesRule(const cSystemData& sys, int playKind) {
  if (UnlimitedLives(sys, playKind)) {
    m_nLives = m_nStartLives = kUnlimitedLives;
  } else if (m_nStartLives == kUnlimitedLives) {
    // The state was saved with unlimited lives but the rule no longer grants them, so the start
    // count comes from the system data. The current count follows only if it is the unlimited mark
    // too; a finite count stays.
    m_nStartLives = StartingLives(sys, playKind);
    if (m_nLives == kUnlimitedLives) m_nLives = m_nStartLives;
  }
}

void cPlayState::Normalize(const cSystemData& sys, const cWorldMap& map) {
  // Each axis is checked alone, and a bad one goes to the map's start, not to the nearest edge:
  // with width 20, x = 20 becomes m_nStartX while a valid y is kept.
  if (m_nMapX >= map.m_nWidth || m_nMapX < 0) m_nMapX = map.m_nStartX;
  if (m_nMapY >= map.m_nHeight || m_nMapY < 0) m_nMapY = map.m_nStartY;
  const int entries = ChallengeEntries(sys);
  // Records beyond the project's count are dropped and missing ones are added with default values;
  // the opened count is then held within the same number.
  m_lstChallenge.resize(static_cast<size_t>(entries));
  m_nOpenedChallenges = std::clamp(m_nOpenedChallenges, 0, entries);
}

bool cPlayState::StageCleared(int n) const {
  return n >= 0 && static_cast<size_t>(n) < m_lstStage.size() && m_lstStage[static_cast<size_t>(n)] != 0;
}

void cPlayState::MarkStageCleared(int n) {
  // The upper bound keeps a stray stage number from growing the table, and with it the save file,
  // to a huge size; such a number is ignored.
  if (n < 0 || n > 100000) return;
  // Stage 30 on a table of 25 makes it 31 entries long, the new ones 0 until marked.
  if (static_cast<size_t>(n) >= m_lstStage.size()) m_lstStage.resize(static_cast<size_t>(n) + 1, 0);
  m_lstStage[static_cast<size_t>(n)] = 1;
}

// --- files ---------------------------------------------------------------------------------------

std::string StorySlotPath(int slot) {
  char name[64];
  // The clamp holds the file number to two digits, 01 to 99. It is wider than the real slot range,
  // which SaveSlot and LoadSlot check themselves.
  std::snprintf(name, sizeof name, "user_data\\story\\Story%02d.dat", std::clamp(slot, 0, 98) + 1);
  return name;
}

namespace {

SaveRead ReadState(cPlayState& state, const std::string& path, const cSystemData& sys, const cWorldMap& map,
                   int playKind) {
  if (!FileExists(path)) return SaveRead::Missing;
  // All work is done on this temporary, so a refused file leaves the caller's state untouched.
  cPlayState read;
  LoadStatus st;
  if (!read.LoadFromFile(path, &st)) {
    ReportReason("save file " + path + " is refused: " + (st.error.empty() ? "it cannot be read" : st.error));
    return st.TooNew() ? SaveRead::TooNew : SaveRead::Damaged;
  }
  read.Normalize(sys, map);
  read.ApplyLivesRule(sys, playKind);
  state = read;
  return SaveRead::Ok;
}

bool WriteState(cPlayState& state, const std::string& path, const SaveTime& now, const cSystemData& sys,
                const cWorldMap& map) {
  // This changes the caller's state even if the write then fails; the save time, set on the copy,
  // reaches the caller only after a successful write.
  state.Normalize(sys, map);
  cPlayState copy = state;
  copy.m_SaveTime = now;
  if (!copy.SaveToFile(path)) {
    ReportReason("save file " + path + " could not be written; the previous one is kept");
    return false;
  }
  state.m_SaveTime = now;
  return true;
}

}  // namespace

bool SaveSlot(cPlayState& state, int slot, const SaveTime& now, const cSystemData& sys, const cWorldMap& map) {
  // The test has to come before StorySlotPath, which clamps: slot -1 would otherwise be written
  // over the file of slot 0.
  if (slot < 0 || slot >= cPlayState::kSlotCount) return false;
  return WriteState(state, StorySlotPath(slot), now, sys, map);
}

SaveRead LoadSlot(cPlayState& state, int slot, const cSystemData& sys, const cWorldMap& map) {
  if (slot < 0 || slot >= cPlayState::kSlotCount) return SaveRead::Missing;
  return ReadState(state, StorySlotPath(slot), sys, map, 0);
}

SaveRead LoadChallenge(cPlayState& state, const cSystemData& sys, const cWorldMap& map) {
  return ReadState(state, kChallengeSavePath, sys, map, 1);
}

bool SaveChallenge(cPlayState& state, const SaveTime& now, const cSystemData& sys, const cWorldMap& map) {
  return WriteState(state, kChallengeSavePath, now, sys, map);
}

std::array<SaveSlotInfo, cPlayState::kSlotCount> ReadSaveSlots(const cSystemData& sys, const cWorldMap& map) {
  std::array<SaveSlotInfo, cPlayState::kSlotCount> out{};
  for (int i = 0; i < cPlayState::kSlotCount; ++i) {
    // Each slot is loaded in full into a fresh state just for its outcome and time, so a damaged
    // file is reported here as well. The time stays all zero unless the slot reads Ok.
    cPlayState s;
    out[static_cast<size_t>(i)].state = LoadSlot(s, i, sys, map);
    if (out[static_cast<size_t>(i)].state == SaveRead::Ok) out[static_cast<size_t>(i)].time = s.m_SaveTime;
  }
  return out;
}

std::string SlotLabel(const SaveTime& t) {
  char text[64];
  // Even with five digits in each of the five values the text is 30 characters including the
  // newline, so the buffer cannot cut it short.
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d\n", t.year, t.month, t.day, t.hour, t.minute);
  return text;
}

}  // namespace zentrel
