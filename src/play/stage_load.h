// Getting a stage into play: the newest version of a stage file, the end-marker check,
// loading into the program's stage, the hero check and the play copy every restart starts
// from.
#pragma once

#include <string>

namespace zentrel {

class cStage;

// The stage file being played (project path form, "\" separators allowed); kept for
// restarts and the title of direct play.
extern std::string g_szStagePath;
// The copy of the loaded stage that every start and restart of the attempt is built from.
extern cStage g_PlayStage;

// Loads a stage for play. With resolve, path names a stage without its version and the
// newest "name.stg4_NNN" is taken in place of its extension (none: false, without a message). Failures show the
// program's messages (unreadable, damaged, no hero) and the last two close the program.
bool LoadStageForPlay(std::string path, bool resolve);

}  // namespace zentrel
