// Fuzz target: the ranking loader. A ranking that loads has at least five categories of
// exactly twenty entries; places stay in 0-19 (or -1) and an insertion keeps twenty.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/record.h"
#include "play/ranking.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrel;
  auto in = OpenBytesForRead(std::vector<uint8_t>(data, data + size), "fuzz");
  if (!in) return 0;
  cRanking ranking;
  if (!ranking.Load(*in)) return 0;
  if (ranking.m_lstCategory.size() < static_cast<size_t>(cRanking::kCategories)) std::abort();
  for (int c = 0; c < cRanking::kCategories; ++c) {
    if (ranking.m_lstCategory[static_cast<size_t>(c)].m_lstEntry.size() != 20u) std::abort();
    for (int32_t value : {INT32_MIN, -1, 0, 1, 12345, INT32_MAX}) {
      const int place = RankingPlace(ranking, c, value);
      if (place < -1 || place > 19) std::abort();
    }
    RankingInsert(ranking, c, "abc", 7);
    if (ranking.m_lstCategory[static_cast<size_t>(c)].m_lstEntry.size() != 20u) std::abort();
  }
  return 0;
}
