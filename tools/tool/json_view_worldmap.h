// zentrel4-tool inspect: the world map ("WorldMap.dat").
#pragma once

#include <string>

#include "data/record.h"

namespace zentrel::tool {

bool IsWorldMapFileName(const std::string& lowerName);
// "record": the map as loaded (version fix-ups applied: chip types, points with their
// variants, the second point list); "model": whether the cell list covers every cell the
// map's size and row shift address.
void InspectWorldMap(RecordReader& in, RecordVisitor& out);

}  // namespace zentrel::tool
