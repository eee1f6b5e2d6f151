/*
 * Describes a loaded world map, then adds a "model" that compares the number of stored cells with
 * the number its size and row shift address.
 */
#include "json_view_worldmap.h"

#include <cstdint>

#include "data/world_map.h"
#include "json_view.h"

namespace zentrel::tool {

bool IsWorldMapFileName(const std::string& lowerName) { return lowerName == "worldmap.dat"; }

void InspectWorldMap(RecordReader& in, RecordVisitor& out) {
  cWorldMap map;
  if (!map.Load(in)) return;
  DescribeRoot(map, out);

  // The last cell the map addresses is (width - 1, height - 1); a shift outside 0..32
  // addresses nothing.
  const bool sized = map.m_nWidth > 0 && map.m_nHeight > 0 && map.m_nRowShift >= 0 && map.m_nRowShift <= 32;
  // Rows start 1 << m_nRowShift cells apart: width 20, height 15 and shift 5 need 20 + (14 << 5) =
  // 468 cells. The height is widened before the shift, as the product can exceed 32 bits.
  const long long needed =
      sized ? map.m_nWidth + (static_cast<long long>(map.m_nHeight - 1) << map.m_nRowShift) : 0;
  out.BeginRecord("model");
  out.Int("chipTypes", static_cast<int32_t>(map.m_lstChip.size()));
  out.Int("cellsStored", static_cast<int32_t>(map.m_lstCell.size()));
  // Capped because Int takes 32 bits; the comparison below uses the full number.
  out.Int("cellsNeeded", static_cast<int32_t>(needed > INT32_MAX ? INT32_MAX : needed));
  out.Int("cellsValid", sized && static_cast<long long>(map.m_lstCell.size()) >= needed ? 1 : 0);
  out.Int("points", static_cast<int32_t>(map.m_lstPoint.size()));
  out.EndRecord();
}

}  // namespace zentrel::tool
