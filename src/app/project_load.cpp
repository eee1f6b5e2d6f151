#include "app/project_load.h"

#include "data/paths.h"
#include "data/record.h"
#include "platform/cp932.h"
#include "platform/dialog.h"
#include "platform/log.h"
#include "script/commands.h"

namespace zentrel {

bool LoadProjectDatabases(ProjectData& project) {
  std::string failed;
  LoadStatus status;
  if (!LoadDatabases(project.m_Database, g_Path.m_szDatabase, &failed, &status)) {
    ReportWrite(status.error);
    ShowErrorBox(LoadFailureMessage(failed, status.TooNew()));
    ReportErrorPrintf("%s", kDatabaseFailedMessage);
    return false;
  }
  BuildDatabaseTables(project.m_Database);
  return true;
}

bool LoadProjectSystemData(ProjectData& project) {
  LoadStatus status;
  if (LoadSystemData(project.m_SystemData, g_Path.m_szSystem, &status)) return true;
  ReportWrite(status.error);
  ShowErrorBox(LoadFailureMessage(g_Path.m_szSystem, status.TooNew()));
  return false;
}

bool ReadProjectSystemIni(ProjectData& project) {
  cSystemIni& ini = project.m_SystemIni;
  FillSystemIniDefaults(ini, project.m_SystemData);
  bool ok = ReadSystemIni("System.ini", ini, project.m_SystemData);
  if (!ok) {
    ShowErrorBox(kSystemIniFailedMessage);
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
  if (!status.error.empty()) ReportWrite(status.error);
  ShowErrorBox(Format(kWorldMapLoadFailedMessage, Cp932ToUtf8(g_Path.m_szWorldMap).c_str()));
  return false;
}

bool LoadProjectCommonPalette(ProjectData& project) {
  std::string error;
  if (!LoadCommonPalette(project.m_CommonDefs, g_Path.m_szCommonPalette, &error)) {
    ReportWrite(Cp932ToUtf8(error));
    ShowErrorBox(Format(kPaletteLoadFailedMessage, Cp932ToUtf8(g_Path.m_szCommonPalette).c_str()));
    return false;
  }
  CheckPaletteCommandReferences(project.m_CommonDefs, project.m_Database);
  return true;
}

}  // namespace zentrel
