// The file kinds zentrel4-tool inspect knows.
#include <algorithm>

#include "data/database.h"
#include "data/settings.h"
#include "data/sysdata.h"
#include "play/ranking.h"
#include "play/replay.h"
#include "json_view.h"
#include "json_view_stage.h"
#include "json_view_worldmap.h"

namespace zentrel::tool {

namespace {

// For files that hold a single record of type T. When Load fails, nothing is described and the
// error stays in the reader for the caller. Each instantiation has the signature of
// InspectKind::inspect, so the table can hold it directly.
template <class T>
void InspectRecord(RecordReader& in, RecordVisitor& out) {
  auto record = std::make_unique<T>();
  if (!record->Load(in)) return;
  DescribeRoot(*record, out);
}

// For files that hold one list. The same RecordList call is used in both directions: through the
// reader it fills the list, through the visitor it describes it. The check between them keeps a
// partly read list out of the output.
template <class T>
void InspectList(RecordReader& in, RecordVisitor& out) {
  std::vector<T> list;
  RecordTail read(in);
  read.RecordList("entries", list);
  if (in.Failed()) return;
  RecordTail describe(out);
  describe.RecordList("entries", list);
}

// A replay file: the stage it embeds, the replay record, the play state at the attempt's
// start (format 173 and later) and the checkpoints' frames and hashes when present.
void InspectReplay(RecordReader& in, RecordVisitor& out) {
  // The parts follow one another in the file and each Load continues where the last one stopped,
  // so this order must match the file's.
  cStage stage;
  if (!stage.Load(in)) return;
  cReplay replay;
  if (!replay.Load(in)) return;
  cPlayState state;
  // Older files have no play state, so it must not be read from them; the output then shows it as
  // null.
  const bool hasState = in.Version() >= kReplayPlayStateVersion;
  if (hasState && !state.Load(in)) return;
  // Describing starts only after all parts are loaded, so no early return can leave an opened
  // record without its EndRecord.
  out.BeginRecord("record");
  out.BeginRecord("stage");
  stage.Describe(out);
  out.EndRecord();
  out.BeginRecord("replay");
  replay.Describe(out);
  out.EndRecord();
  if (hasState) {
    out.BeginRecord("playState");
    state.Describe(out);
    out.EndRecord();
  } else {
    out.Absent("playState");
  }
  out.EndRecord();
}

// Searches the whole name because more text follows the underscore: "run.rpl4_1" matches.
bool IsReplayFileName(const std::string& lowerName) { return lowerName.find(".rpl4_") != std::string::npos; }
bool IsRankingFileName(const std::string& lowerName) {
  // The size test comes first so that size() - 4 cannot wrap around. It also asks for a character
  // before the extension: "a.rkg" matches, ".rkg" does not.
  return lowerName.size() > 4 && lowerName.compare(lowerName.size() - 4, 4, ".rkg") == 0;
}

// The lambda captures nothing, so it converts to the plain function pointer in InspectKind. The
// literal must be in lower case, since the name it is compared with has been lowered.
#define ZT_NAME_IS(lit) [](const std::string& n) { return n == lit; }

}  // namespace

// Built on the first call and kept until the program ends, so the entry pointers handed out by the
// two Find functions stay valid. Entry names must be in lower case and unique: the search by name
// lowers its argument and stops at the first match.
const std::vector<InspectKind>& InspectKinds() {
  static const std::vector<InspectKind> kinds = {
      {"system", "system data (data\\System.dat)", ZT_NAME_IS("system.dat"), InspectRecord<cSystemData>},
      {"animeset", "animation set database", ZT_NAME_IS("animeset.dat"), InspectList<cDbAnimeSet>},
      {"anime", "animation database", ZT_NAME_IS("anime.dat"), InspectList<cDbAnime>},
      {"charabmp", "character bitmap database", ZT_NAME_IS("bmp_charaexc.dat"), InspectList<cDbCharaBmp>},
      {"swordtype", "sword type database", ZT_NAME_IS("swordtype.dat"), InspectList<cDbSwordType>},
      {"effect", "effect database", ZT_NAME_IS("effect.dat"), InspectList<cDbEffect>},
      {"charaeffect", "character effect database", ZT_NAME_IS("charaeffect.dat"), InspectList<cDbCharaEffect>},
      {"screffect", "screen effect database", ZT_NAME_IS("screffect.dat"), InspectList<cDbScrEffect>},
      {"picture", "picture database", ZT_NAME_IS("picture.dat"), InspectList<cDbPicture>},
      {"sound", "sound effect database", ZT_NAME_IS("sound.dat"), InspectList<cDbSound>},
      {"bgm", "background music database", ZT_NAME_IS("bgm.dat"), InspectList<cDbBgm>},
      {"boot", "start dialog choice (user_data\\Boot.dat)", ZT_NAME_IS("boot.dat"), InspectRecord<cBootData>},
      {"window", "window placement (user_data\\Window.dat)", ZT_NAME_IS("window.dat"), InspectRecord<cWindowData>},
      {"replaylist", "replay list memory (user_data\\Replay.dat)", ZT_NAME_IS("replay.dat"), InspectRecord<cReplayListData>},
      {"option", "the player's options (user_data\\Option.dat)", ZT_NAME_IS("option.dat"), InspectRecord<cOptionData>},
      {"stage", "stage file (data\\stg4\\*.stg4_*)", IsStageFileName, InspectStage},
      {"commonpalette", "common palette (data\\CommonPalette.cplt4)", IsCommonPaletteFileName, InspectCommonPalette},
      {"worldmap", "world map (data\\WorldMap.dat)", IsWorldMapFileName, InspectWorldMap},
      {"free", "free-play list memory (user_data\\Free.dat)", ZT_NAME_IS("free.dat"), InspectRecord<cFreeData>},
      {"ranking", "ranking (user_data\\*\\*.rkg)", IsRankingFileName, InspectRecord<cRanking>},
      {"replay", "replay file (user_data\\rpl4\\*.rpl4_*)", IsReplayFileName, InspectReplay},
  };
  return kinds;
}

}  // namespace zentrel::tool
