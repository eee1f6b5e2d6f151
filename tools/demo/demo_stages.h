// The demo project's stages: the seven story stages of the two map areas and the three
// challenge sprints, as the editor would author them (palettes, flows, maps).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "demo/stage_builder.h"

namespace zentrel::demo {

// Every stage of the demo with its project path: the story stages in the order the story
// plays them, then the challenge stages.
std::vector<std::pair<std::string, StageBuilder>> DemoStages();

}  // namespace zentrel::demo
