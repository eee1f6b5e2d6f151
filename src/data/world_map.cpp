/*
 * Describes the world map's nested records to the record layer, adapts data from older files and
 * finds the chip type of a cell. A map holds chips, cells and two point lists in its tail, and
 * each point holds its variants in its own. LoadWorldMap fills a separate map and copies it out
 * only when loading succeeds, after which CellChip can be asked.
 */
#include "data/world_map.h"

#include <algorithm>
#include <memory>

#include "platform/cp932.h"
#include "platform/fatal.h"
#include "platform/log.h"

namespace zentrel {


void cMapChip::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nValue1, "field1");
  AddField(m_bImpassable, "impassable");
  AddField(m_nPicture, "picture");
  AddText(m_szName, "name");
  AddText(m_szText2, "text2");
}

void cMapVariant::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nKind, "kind");
  AddField(m_nIcon, "icon");
  AddField(m_nStage, "stage");
  AddField(m_bPassable, "passable");
  AddField(m_bReplay, "replay");
  AddField(m_nAfterClear, "afterClear");
  AddField(m_nRequiredStage, "requiredStage");
  AddField(m_nVariable, "variable");
  AddField(m_nValue, "value");
  AddField(m_nCompare, "compare");
  AddField(m_nMinTotal, "minTotal");
  // Variants older than 209 skip both ranking fields, and those older than 758 the second number;
  // in a fresh record they stay 0.
  if (v >= 209) {
    AddField(m_bRanking, "ranking");
    AddField(m_nRanking, "rankingNumber");
  }
  if (v >= 758) AddField(m_nRanking2, "rankingNumber2");
  AddText(m_szName, "name");
  AddText(m_szStagePath, "stagePath");
}

void cMapVariant::FixUp(int fileVersion) {
  // Early files stored something else in the minimum total; it must not hide the point.
  if (fileVersion <= 208) m_nMinTotal = 0;
}

void cMapPoint::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nX, "x");
  AddField(m_nY, "y");
  AddText(m_szText1, "text1");
}

void cMapPoint::Tail(RecordTail& io) { io.RecordList("variants", m_lstVariant); }

void cWorldMap::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nWidth, "width");
  AddField(m_nHeight, "height");
  AddField(m_nValue3, "field3");
  AddField(m_nRowShift, "rowShift");
  AddField(m_nStartX, "startX");
  AddField(m_nStartY, "startY");
  AddField(m_nBackColor, "backColor");
  AddField(m_bBackPicture, "backPicture");
  AddText(m_szText1, "text1");
  AddText(m_szName, "name");
}

// The chip list is passed through at every version, even where FixUp then replaces it, because the
// lists after it depend on their place in the sequence.
void cWorldMap::Tail(RecordTail& io) {
  io.RecordList("chips", m_lstChip);
  io.IntList("cells", m_lstCell);
  io.RecordList("points", m_lstPoint);
  io.RecordList("points2", m_lstPoint2);
}

std::vector<cMapChip> cWorldMap::OldChipTypes() {
  const std::string blocked = Utf8ToCp932("移動不可");
  const std::string open = Utf8ToCp932("移動可");
  std::vector<cMapChip> chips(kOldChipCount);
  for (int i = 0; i < kOldChipCount; ++i) {
    cMapChip& c = chips[static_cast<size_t>(i)];
    c.m_nPicture = i;
    c.m_bImpassable = i < 5 ? 1 : 0;
    c.m_szName = i < 5 ? blocked : open;
    c.m_szText2.clear();
  }
  return chips;
}

// The whole list is replaced, including any chips already loaded: version 811 gets the fixed ten,
// 812 keeps its own.
void cWorldMap::FixUp(int fileVersion) {
  // Before chip types could be edited every map had the same ten.
  if (fileVersion < kChipListFrom) m_lstChip = OldChipTypes();
}

// With a row shift of 5, cell (3, 2) is element 3 + (2 << 5) = 67. The sum is made in 64 bits, so
// even a shift of 32 cannot overflow.
int32_t cWorldMap::CellChip(int x, int y) const {
  // The upper limit is applied first, so a width of 0 gives -1 and then 0 rather than a negative
  // column.
  x = std::max(0, std::min(x, m_nWidth - 1));
  y = std::max(0, std::min(y, m_nHeight - 1));
  // A shift outside 0..32 cannot address any cell (and shifting by it would be undefined).
  const long long index =
      (m_nRowShift >= 0 && m_nRowShift <= 32) ? x + (static_cast<long long>(y) << m_nRowShift) : -1;
  const size_t size = m_lstCell.size();
  if (index >= 0 && static_cast<unsigned long long>(index) < size) return m_lstCell[static_cast<size_t>(index)];
  // A shift outside the usable range arrives here too, as index -1.
  ReportBadIndex('V', index, size, sizeof(int32_t));
  return size ? m_lstCell[0] : -1;
}

bool LoadWorldMap(cWorldMap& out, const std::string& path, LoadStatus* status) {
  // Load into a fresh record so that a failed load leaves nothing half-read behind.
  auto map = std::make_unique<cWorldMap>();
  if (!map->LoadFromFile(path, status)) return false;
  out = *map;
  return true;
}

}  // namespace zentrel
