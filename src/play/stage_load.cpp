/*
 * Resolves, reads and checks a stage file, and hands the stage over only when every check has
 * passed. LoadStageForPlay returns at the first failure with a status and a log detail, and
 * Message turns that status into text for the player. Paths are handled in CP932 and converted to
 * UTF-8 only for output.
 */
#include "play/stage_load.h"

#include "data/database.h"
#include "data/record.h"
#include "platform/cp932.h"
#include "platform/dev_log.h"
#include "platform/files.h"
#include "platform/log.h"
#include "script/commands.h"
#include "stage/stage.h"

namespace zentrel {

std::string StageForPlay::Message() const {
  switch (status) {
    case Status::Ok:
    case Status::NoVersion: return {};
    case Status::Unreadable: return Format(kStageReadFailedMessage, Cp932ToUtf8(path).c_str());
    case Status::TooNew: return LoadFailureMessage(path, true);
    case Status::Damaged: return Format(kStageDamagedMessage, Cp932ToUtf8(path).c_str());
    case Status::NoHero: return kStageNoHeroMessage;
  }
  return {};
}

StageForPlay LoadStageForPlay(std::string path, bool resolve, const cCommonPalette& common, const cDatabase& db,
                              cStage& stage) {
  StageForPlay r;
  if (resolve) {
    std::string latest;
    if (!FindLatestVersion(latest, path, "stg4")) {
      r.status = StageForPlay::Status::NoVersion;
      r.path = path;
      r.detail = Cp932ToUtf8(path) + ": no version of this stage";
      return r;
    }
    ZLOG(Stage, Debug, "stage %s: newest version %s", Cp932ToUtf8(path).c_str(), Cp932ToUtf8(latest).c_str());
    path = latest;
  }
  // If the conversion fails, the path stays as it was given.
  std::string relative = path;
  if (ToRelativePath(relative, false)) path = relative;
  ZLOG(Stage, Info, "loading stage %s", Cp932ToUtf8(path).c_str());
  r.path = path;

  // Loading goes into a local object so that a failure leaves the caller's stage untouched.
  cStage loaded;
  std::string error;
  switch (LoadStageFile(loaded, path, common, db.m_lstBgm.size(), &error)) {
    case StageLoad::Ok: break;
    case StageLoad::Unreadable: r.status = StageForPlay::Status::Unreadable; break;
    case StageLoad::TooNew: r.status = StageForPlay::Status::TooNew; break;
    case StageLoad::Damaged: r.status = StageForPlay::Status::Damaged; break;
  }
  if (!r.ok()) {
    r.detail = Cp932ToUtf8(error);
    return r;
  }
  // A negative index means no hero was found.
  if (loaded.FindHero() < 0) {
    r.status = StageForPlay::Status::NoHero;
    r.detail = Cp932ToUtf8(path) + ": no hero is placed";
    return r;
  }
  // Commands that name database entries the project does not have are corrected once here.
  CheckStageCommandReferences(loaded, db);
  // Moved last, after the command references are corrected, so the caller never receives an
  // uncorrected stage.
  stage = std::move(loaded);
  return r;
}

}  // namespace zentrel
