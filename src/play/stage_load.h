// Getting a stage into play: the newest version of a stage file, one read of the file
// (end marker, body, version fix-ups, geometry), the hero check and the commands' database
// references. The result is the stage or the reason it cannot be played; the messages are
// for the caller to show.
//
//   cStage stage;
//   StageForPlay r = LoadStageForPlay(path, false, project.m_CommonDefs, project.m_Database, stage);
//   if (!r.ok()) ShowStageLoadFailure(r);   // the scene layer shows the box
#pragma once

#include <string>

namespace zentrel {

class cStage;
class cCommonPalette;
struct cDatabase;

struct StageForPlay {
  enum class Status {
    Ok,
    NoVersion,   // resolving found no "name.stg4_NNN" (nothing is shown)
    Unreadable,  // missing or cannot be read
    TooNew,      // written by a newer program
    Damaged,     // wrong or missing end marker, malformed body, impossible map size
    NoHero,      // the stage has no hero
  };
  Status status = Status::Ok;
  std::string path;    // the stage file played (project path form, "\" separators allowed)
  std::string detail;  // the reason, for the report log (UTF-8)

  bool ok() const { return status == Status::Ok; }
  // The program's message for the failure (UTF-8; empty when nothing is shown).
  std::string Message() const;
  // A damaged stage and a stage without a hero close the program after their message.
  bool Fatal() const { return status == Status::Damaged || status == Status::NoHero; }
};

// Loads the stage file at path (with resolve: path names a stage without its version and
// the newest "name.stg4_NNN" is taken in place of its extension). On success stage holds
// it, normalised against the common palette and with the commands that name database
// entries the project does not have corrected; on failure stage is unchanged.
StageForPlay LoadStageForPlay(std::string path, bool resolve, const cCommonPalette& common, const cDatabase& db,
                              cStage& stage);

}  // namespace zentrel
