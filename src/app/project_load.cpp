/*
 * Loads the parts of ProjectData from the project's files and turns a loader's failure into a box
 * for the player. The steps build on one another: the System.ini step uses the system data, and
 * the palette step checks against the databases, so those two must be loaded first. The key
 * configuration is the exception: it falls back to the default keys without a box.
 */
#include "app/project_load.h"

#include "data/paths.h"
#include "data/record.h"
#include "platform/cp932.h"
#include "platform/dialog.h"
#include "platform/log.h"
#include "script/commands.h"

namespace zentrel {

namespace {
// The box of a part that cannot be read: the program's message, then the reason in English
// on a line of its own (a box shown before the window exists may not show Japanese).
void FailureBox(const std::string& message, const std::string& reason) {
  ShowErrorBox(reason.empty() ? message : message + "\n(" + reason + ")");
}
}  // namespace

bool LoadProjectDatabases(ProjectData& project) {
  std::string failed;
  LoadStatus status;
  if (!LoadDatabases(project.m_Database, g_Path.m_szDatabase, &failed, &status)) {
    FailureBox(LoadFailureMessage(failed, status.TooNew()), status.error);
    ReportErrorPrintf("%s", kDatabaseFailedMessage);
    return false;
  }
  // Needs the lists loaded, since the tables are built from them entry by entry.
  BuildDatabaseTables(project.m_Database);
  return true;
}

bool LoadProjectSystemData(ProjectData& project) {
  LoadStatus status;
  if (LoadSystemData(project.m_SystemData, g_Path.m_szSystem, &status)) return true;
  FailureBox(LoadFailureMessage(g_Path.m_szSystem, status.TooNew()), status.error);
  return false;
}

bool ReadProjectSystemIni(ProjectData& project) {
  cSystemIni& ini = project.m_SystemIni;
  FillSystemIniDefaults(ini, project.m_SystemData);
  std::string why;
  bool ok = ReadSystemIni("System.ini", ini, project.m_SystemData, &why);
  if (!ok) {
    FailureBox(kSystemIniFailedMessage, why);
    // Filled again because the failed read was given ini to write into and may have changed part
    // of it.
    FillSystemIniDefaults(ini, project.m_SystemData);
  }
  ApplyReplayOnKey(ini, project.m_SystemData);
  return ok;
}

void LoadProjectKeyConfig(ProjectData& project) {
  if (!KeyConfigLoad(g_Path.m_szKeyConfig, project.m_KeyConfig)) KeyConfigDefault(project.m_KeyConfig);
}

bool LoadProjectWorldMap(ProjectData& project) {
  LoadStatus status;
  if (LoadWorldMap(project.m_WorldMap, g_Path.m_szWorldMap, &status)) return true;
  FailureBox(Format(kWorldMapLoadFailedMessage, Cp932ToUtf8(g_Path.m_szWorldMap).c_str()), status.error);
  return false;
}

bool LoadProjectCommonPalette(ProjectData& project) {
  std::string error;
  if (!LoadCommonPalette(project.m_CommonDefs, g_Path.m_szCommonPalette, &error)) {
    // This loader's reason is converted from CP932, unlike status.error in the other steps,
    // because the box takes UTF-8.
    FailureBox(Format(kPaletteLoadFailedMessage, Cp932ToUtf8(g_Path.m_szCommonPalette).c_str()), Cp932ToUtf8(error));
    return false;
  }
  CheckPaletteCommandReferences(project.m_CommonDefs, project.m_Database);
  return true;
}

}  // namespace zentrel
