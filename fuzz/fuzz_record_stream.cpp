// Fuzz target: the record-stream reader over every record class of the project and user
// data (system data, databases, Boot.dat, Window.dat, Option.dat, the world map, the play
// state of the save slots).
// The first input byte chooses the class, the rest is a whole file (version header
// included). A file that loads must save, and its saved form must load and save to the
// same bytes again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/database.h"
#include "data/record.h"
#include "data/settings.h"
#include "data/sysdata.h"
#include "data/world_map.h"
#include "play/play_state.h"

namespace {

using namespace zentrel;
using Bytes = std::vector<uint8_t>;

template <class T>
bool LoadRoot(const Bytes& file, T& r) {
  auto in = OpenBytesForRead(file, "fuzz");
  return in && r.Load(*in);
}

template <class T>
Bytes SaveRoot(T& r) {
  RecordWriter out;
  out.WriteInt(kFormatVersion);
  r.Save(out);
  return out.Bytes();
}

template <class T>
void CheckRoot(const Bytes& file) {
  T first;
  if (!LoadRoot(file, first)) return;
  const Bytes saved = SaveRoot(first);
  T second;
  if (!LoadRoot(saved, second)) std::abort();
  if (SaveRoot(second) != saved) std::abort();
}

template <class T>
bool LoadList(const Bytes& file, std::vector<T>& list) {
  auto in = OpenBytesForRead(file, "fuzz");
  if (!in) return false;
  RecordTail io(*in);
  io.RecordList("entries", list);
  return !in->Failed();
}

template <class T>
Bytes SaveList(std::vector<T>& list) {
  RecordWriter out;
  out.WriteInt(kFormatVersion);
  RecordTail io(out);
  io.RecordList("entries", list);
  return out.Bytes();
}

template <class T>
void CheckList(const Bytes& file) {
  std::vector<T> first;
  if (!LoadList(file, first)) return;
  const Bytes saved = SaveList(first);
  std::vector<T> second;
  if (!LoadList(saved, second)) std::abort();
  if (SaveList(second) != saved) std::abort();
}

// A save slot as the game reads it: loaded, then kept within the project's map and rules.
void CheckPlayState(const Bytes& file) {
  CheckRoot<cPlayState>(file);
  cPlayState state;
  if (!LoadRoot(file, state)) return;
  static const cSystemData sys;
  static const cWorldMap map;
  state.Normalize(sys, map);
  state.ApplyLivesRule(sys, 0);
  (void)SaveRoot(state);
}

using Check = void (*)(const Bytes&);
const Check kChecks[] = {
    CheckRoot<cSystemData>,     CheckList<cDbAnimeSet>,  CheckList<cDbAnime>,   CheckList<cDbCharaBmp>,
    CheckList<cDbSwordType>,    CheckList<cDbEffect>,    CheckList<cDbCharaEffect>, CheckList<cDbScrEffect>,
    CheckList<cDbPicture>,      CheckList<cDbSound>,     CheckList<cDbBgm>,     CheckRoot<cBootData>,
    CheckRoot<cWindowData>,     CheckRoot<cOptionData>,  CheckRoot<cWorldMap>,  CheckPlayState,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const Check check = kChecks[data[0] % (sizeof kChecks / sizeof kChecks[0])];
  check(Bytes(data + 1, data + size));
  return 0;
}
