/*
 * Keeps the ranking tables of a stage: finds their file, loads and saves them, places new values
 * and steps through the pages. A ranking is a list of categories, each holding its entries best
 * first with a flag for which direction is better. The path comes from the play state's ranking
 * base, so RankingLoad and RankingSave meet the same file only with the same play kind and stage
 * path. RankingInsert takes its position from RankingPlace, and switches in the system data decide
 * which categories are pages.
 */
#include "play/ranking.h"

#include <algorithm>
#include <cstdio>

#include "data/sysdata.h"
#include "platform/files.h"
#include "platform/log.h"
#include "play/play_state.h"

namespace zentrel {

// --- the records ---------------------------------------------------------------------------------

void cRankingEntry::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_bValid, "valid");
  AddField(m_nValue, "value");
  AddText(m_szName, "name");
}

void cRankingCategory::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_bHigherIsBetter, "higherIsBetter");
}

void cRankingCategory::Tail(RecordTail& io) { io.RecordList("entries", m_lstEntry); }

void cRankingCategory::FixUp(int) {
  // A category always has exactly 20 entries.
  m_lstEntry.resize(kEntries);
}

cRanking::cRanking() {
  m_lstCategory.resize(kCategories);
  m_lstCategory[kPlayTime].m_bHigherIsBetter = 0;
}

void cRanking::Tail(RecordTail& io) { io.RecordList("categories", m_lstCategory); }

void cRanking::FixUp(int fileVersion) {
  // Older files have fewer categories: the missing ones are new ones (all higher is better
  // except the play time).
  while (m_lstCategory.size() < static_cast<size_t>(kCategories)) {
    cRankingCategory c;
    // The current size is the index of the category about to be added, so this test catches the
    // play time's turn.
    if (m_lstCategory.size() == static_cast<size_t>(kPlayTime)) c.m_bHigherIsBetter = 0;
    m_lstCategory.push_back(std::move(c));
  }
  // Files up to 180 have whatever flags they stored for these two overwritten. It runs after the
  // loop, which makes sure both categories exist.
  if (fileVersion <= 180) m_lstCategory[kHp].m_bHigherIsBetter = m_lstCategory[kSp].m_bHigherIsBetter = 1;
}

// --- file names ------------------------------------------------------------------------------------

std::string RankingFileName(int playKind, const std::string& rankingBase, bool storyFlag, int storyNumber,
                            int secondNumber) {
  static const char* const kFolders[3] = {"user_data\\story\\", "user_data\\challenge\\", "user_data\\free\\"};
  // An empty name is the answer for an unknown play kind or a missing base; the callers take it as
  // "no ranking file".
  if (playKind < 0 || playKind > 2 || rankingBase.empty()) return {};
  std::string base = rankingBase;
  if (playKind == 0 && storyFlag) {
    // The same suffix as in SetStagePath, so the two formats have to stay alike: "c03." with 3 and
    // 2 becomes "c03_c003_2.", and the story file is "user_data\story\c03_c003_2.rkg".
    if (!base.empty() && base.back() == '.') base.pop_back();
    base += Format("_c%03d_%d.", storyNumber, secondNumber);
  }
  return Format("%s%s%s", kFolders[playKind], StripFolder(base).c_str(), "rkg");
}

std::string RankingFileName(int playKind, const cPlayState& ps) {
  // Starts from the plain base, not from m_szStoryRanking, because the suffix is added by the
  // called function; passing the story name would add it twice.
  return RankingFileName(playKind, ps.m_szRankingBase, ps.m_bVariation != 0, ps.m_nVariationVar, ps.m_nVariationValue);
}

// --- loading and saving ----------------------------------------------------------------------------

namespace {

// Moves a ranking file that cannot be read out of the way: NAME.damaged, or NAME.damaged2 …
void SetAside(const std::string& path, const std::string& why) {
  std::string target = path + ".damaged";
  // Looks for a free name so that earlier set-aside files are kept; the search ends at
  // ".damaged999" at the latest.
  for (int n = 2; FileExists(target) && n < 1000; ++n) target = path + ".damaged" + std::to_string(n);
  if (RenameFile(path, target)) {
    ReportReason("ranking " + path + " cannot be read (" + why + "); it was kept as " + target +
                 " and a new ranking starts");
  } else {
    ReportReason("ranking " + path + " cannot be read (" + why + ") nor set aside; a new ranking starts");
  }
}

}  // namespace

bool RankingLoad(cRanking& ranking, int playKind, const cPlayState& ps) {
  // Reset before anything can fail, so a false result still leaves the caller with a new, usable
  // ranking.
  ranking = cRanking{};
  const std::string path = RankingFileName(playKind, ps);
  if (path.empty() || !FileExists(path)) return false;
  cRanking read;
  LoadStatus st;
  if (!read.LoadFromFile(path, &st)) {
    // Moving the file away matters because the next RankingSave writes to this same path and would
    // replace it.
    SetAside(path, st.error.empty() ? "it cannot be opened" : st.error);
    return false;
  }
  ranking = std::move(read);
  return true;
}

bool RankingSave(cRanking& ranking, int playKind, const cPlayState& ps) {
  const std::string path = RankingFileName(playKind, ps);
  if (path.empty()) return false;
  const std::string folder = StripFileName(path);
  if (!IsFolder(folder)) CreateFolder(folder);
  if (!ranking.SaveToFile(path)) {
    ReportReason("ranking " + path + " could not be written; the previous one is kept");
    return false;
  }
  return true;
}

// --- places ----------------------------------------------------------------------------------------

int RankingPlace(const cRanking& ranking, int category, int32_t value) {
  if (category < 0 || static_cast<size_t>(category) >= ranking.m_lstCategory.size()) return -1;
  const cRankingCategory& c = ranking.m_lstCategory[static_cast<size_t>(category)];
  // The list may be shorter than 20 entries, so the smaller number bounds the walk.
  const int n = std::min<int>(cRankingCategory::kEntries, static_cast<int>(c.m_lstEntry.size()));
  for (int i = 0; i < n; ++i) {
    const cRankingEntry& e = c.m_lstEntry[static_cast<size_t>(i)];
    if (e.m_bValid == 0) return i;
    // The comparison is strict, so a tie ranks below the entries already there: with 500, 300, 300
    // and higher being better, a new 300 passes both and takes index 3 if that entry is unused.
    if (c.m_bHigherIsBetter != 0 ? value > e.m_nValue : value < e.m_nValue) return i;
  }
  return -1;
}

void RankingInsert(cRanking& ranking, int category, const std::string& name, int32_t value) {
  if (category < 0 || static_cast<size_t>(category) >= ranking.m_lstCategory.size()) return;
  cRankingCategory& c = ranking.m_lstCategory[static_cast<size_t>(category)];
  const int place = RankingPlace(ranking, category, value);
  cRankingEntry e;
  e.m_bValid = 1;
  e.m_nValue = value;
  e.m_szName = name;
  // A value without a place is appended and then cut off by the resize when the list already holds
  // 20; in a shorter list it stays. An insertion pushes the later entries down and the resize
  // drops the last one.
  if (place < 0) c.m_lstEntry.push_back(std::move(e));
  else c.m_lstEntry.insert(c.m_lstEntry.begin() + place, std::move(e));
  c.m_lstEntry.resize(cRankingCategory::kEntries);
}

// --- pages -----------------------------------------------------------------------------------------

int RankingPages(const cSystemData& sys, int playKind) {
  if (!RankingSwitch(sys, playKind)) return 0;
  int n = 0;
  for (int c = 0; c < cRanking::kCategories; ++c) n += RankingCategorySwitch(sys, playKind, c) ? 1 : 0;
  return n;
}

void RankingNextPage(const cSystemData& sys, int playKind, int32_t& page, int steps) {
  bool any = false;
  for (int c = 0; c < cRanking::kCategories; ++c) any = any || RankingCategorySwitch(sys, playKind, c);
  // With every category switched off, the search in step would never end, so this return has to
  // come first; page is left as it was.
  if (!any) return;
  int p = std::clamp<int>(page, 0, cRanking::kCategories - 1);
  auto on = [&](int c) { return RankingCategorySwitch(sys, playKind, c); };
  auto step = [&](int dir) {
    // Adding kCategories before the remainder keeps the index from going negative: a step of -1
    // from 0 lands on the last category. With a single category on, the walk comes round to the
    // same one.
    do p = (p + dir + cRanking::kCategories) % cRanking::kCategories;
    while (!on(p));
  };
  if (steps == 0) {
    // Zero steps only repairs the page: it stays if its category is on, else it moves forward to
    // the next one that is.
    if (!on(p)) step(1);
  } else {
    for (int i = 0; i < std::abs(steps); ++i) step(steps > 0 ? 1 : -1);
  }
  page = p;
}

std::string RankingTimeText(int32_t t) {
  auto part = [](long long v) {
    char text[32];
    if (v < 0) std::snprintf(text, sizeof text, "-%02lld", -v);
    else std::snprintf(text, sizeof text, "%02lld", v);
    return std::string(text);
  };
  const long long v = t;
  // The value is in hundredths of a second: 12345 gives 2 minutes, 123 % 60 = 3 seconds and 45
  // hundredths, "02:03.45". Minutes are not wrapped into hours, so 600000 reads "100:00.00".
  return part(v / 6000) + ":" + part(v / 100 % 60) + "." + part(v % 100);
}

}  // namespace zentrel
