// Everything the game's project folder gives the running program, loaded once at start-up
// (app/project_load.h) and handed down by const reference: the system data, the databases
// with their frame tables, the System.ini values, the common palette of definitions, the
// world map and the key configuration; and the player's options (user_data\Option.dat). The file names are the constant path table g_Path.
#pragma once

#include "data/database.h"
#include "data/settings.h"
#include "data/sysdata.h"
#include "data/world_map.h"
#include "input/key_config.h"
#include "stage/stage.h"

namespace zentrel {

struct ProjectData {
  cSystemData m_SystemData;
  cDatabase m_Database;
  cSystemIni m_SystemIni;
  cCommonPalette m_CommonDefs;
  cWorldMap m_WorldMap;
  KEYCONFIG m_KeyConfig;
  cOptionData m_Option;
};

}  // namespace zentrel
