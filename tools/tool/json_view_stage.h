// zentrel4-tool inspect: stage files ("*.stg4_*") and the common palette ("*.cplt4").
#pragma once

#include <string>

#include "data/record.h"

namespace zentrel::tool {

bool IsStageFileName(const std::string& lowerName);
bool IsCommonPaletteFileName(const std::string& lowerName);
// "record": the stage as loaded (version fix-ups applied, settings by S-number, the
// palettes and placed objects with their conditions, flows and commands); "model": the
// map and grid sizes and the hero's index after the stage's normalisation against the
// project's common palette (data/CommonPalette.cplt4 next to data/stg4/, when present).
void InspectStage(RecordReader& in, RecordVisitor& out);
// "record": the three lists of the common palette as the runtime holds them.
void InspectCommonPalette(RecordReader& in, RecordVisitor& out);

}  // namespace zentrel::tool
