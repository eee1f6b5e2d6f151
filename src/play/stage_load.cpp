#include "play/stage_load.h"

#include "data/database.h"
#include "platform/cp932.h"
#include "platform/dev_log.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/log.h"
#include "script/commands.h"
#include "stage/stage.h"

namespace zentrel {

std::string g_szStagePath;
cStage g_PlayStage;

bool LoadStageForPlay(std::string path, bool resolve) {
  if (resolve) {
    std::string latest;
    if (!FindLatestVersion(latest, path, "stg4")) return false;
    ZLOG(Stage, Debug, "stage %s: newest version %s", Cp932ToUtf8(path).c_str(), Cp932ToUtf8(latest).c_str());
    path = latest;
  }
  g_szStagePath = path;
  std::string relative = path;
  if (ToRelativePath(relative, false)) path = relative;
  ZLOG(Stage, Info, "loading stage %s", Cp932ToUtf8(path).c_str());
  if (!CheckStageEnd(path)) return false;
  if (!LoadStage(path)) return false;
  if (!RequireHero()) return false;
  // Commands that name database entries the project does not have are corrected once here.
  CheckStageCommandReferences(g_Stage, g_Database);
  g_PlayStage = g_Stage;
  return true;
}

}  // namespace zentrel
