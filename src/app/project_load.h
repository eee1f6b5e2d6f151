// Start-up loading of the project data, with the program's messages: each step loads one
// part of ProjectData through its loader and, when that fails, writes the reason to the
// report log and shows the box the player sees. False: start-up stops (System.ini keeps
// its defaults instead).
#pragma once

#include "play/project_data.h"

namespace zentrel {

// The ten databases in loading order, then their frame tables; on failure the box of the
// file that failed and then "データベースの読み込みに失敗…".
bool LoadProjectDatabases(ProjectData& project);
// data\System.dat.
bool LoadProjectSystemData(ProjectData& project);
// System.ini over the defaults of the system data's key table (a failure shows its box and
// keeps the defaults); then the replay keys are applied to the system data.
bool ReadProjectSystemIni(ProjectData& project);
// user_data\KeyConfig.dat, or the default keys when it cannot be read.
void LoadProjectKeyConfig(ProjectData& project);
// data\WorldMap.dat ("%s のロードに失敗！").
bool LoadProjectWorldMap(ProjectData& project);
// data\CommonPalette.cplt4 ("%s のロードに失敗！"), then the commands of its definitions
// are checked against the databases.
bool LoadProjectCommonPalette(ProjectData& project);

}  // namespace zentrel
