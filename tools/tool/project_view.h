// zentrel4-tool inspect --project DIR: what start-up loads from a project folder, after
// its fix-ups, as JSON.
#pragma once

#include <string>

namespace zentrel::tool {

// Loads the project in DIR the way start-up does (without creating or changing anything
// in it) and prints the report. 0 when everything start-up needs loaded, 1 otherwise
// (the report is printed either way), 2 for a folder that is not there.
int RunInspectProject(const std::string& dir);

}  // namespace zentrel::tool
