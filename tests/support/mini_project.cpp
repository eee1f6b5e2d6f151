/*
 * Fills a folder with default-constructed data objects saved through their own writers, then the
 * demo media and the ini file, stopping at the first failure and leaving earlier files in place.
 */
#include "support/mini_project.h"

#include <fstream>

#include "data/database.h"
#include "data/paths.h"
#include "data/record.h"
#include "data/sysdata.h"
#include "data/world_map.h"
#include "demo/demo_assets.h"
#include "platform/cp932.h"
#include "stage/stage.h"
#include "support/temp_dir.h"

namespace zentrel {

bool WriteMiniProject(const std::filesystem::path& dir, const std::string& title) {
  std::filesystem::create_directories(dir / "data" / "database");
  // Makes the g_Path names resolve inside dir. The folder must exist by now, since changing into a
  // missing one throws.
  ScopedCwd cwd(dir);
  cDatabase db;
  if (!SaveDatabases(db, g_Path.m_szDatabase)) return false;
  cSystemData sys;
  sys.m_szTitle = Utf8ToCp932(title);
  if (!sys.SaveToFile(g_Path.m_szSystem)) return false;
  cWorldMap map;
  if (!map.SaveToFile(g_Path.m_szWorldMap)) return false;
  cCommonPalette palette;
  if (!palette.SaveToFile(g_Path.m_szCommonPalette)) return false;
  std::string error;
  if (!demo::WriteDemoAssets(dir.string(), error)) return false;
  std::ofstream ini(dir / "System.ini", std::ios::binary);
  ini << "Direct3D=1\nWindowMode=1\nBpp=0\nVSync=0\nShowFps=0\nExit\n";
  return static_cast<bool>(ini);
}

}  // namespace zentrel
