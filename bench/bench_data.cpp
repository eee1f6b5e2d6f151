// Loading the project files of a large generated project: the ten databases, the system
// data and the frame tables built from them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/database.h"
#include "data/paths.h"
#include "data/sysdata.h"
#include "platform/files.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

// A project folder in /tmp with large databases and system data; removed at exit.
class LargeProject {
 public:
  // The order matters: switch into the new folder, drop the cached paths, create the database
  // folder, and only then save through g_Path, so that the saves run with the new folder current.
  LargeProject() {
    std::string templ = (fs::temp_directory_path() / "zentrel-bench-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so templ must be a writable buffer and holds the
    // real folder name afterwards.
    if (!::mkdtemp(templ.data())) std::abort();
    dir_ = templ;
    old_ = fs::current_path();
    fs::current_path(dir_);
    InvalidatePathCache();
    fs::create_directories(dir_ / "data" / "database");

    cDatabase db;
    auto frames = [](auto& list, int n) {
      list.resize(static_cast<size_t>(n));
      // Durations cycle through 1 to 5 and are never zero: 8 frames get 1, 2, 3, 4, 5, 1, 2, 3, a
      // total of 21.
      for (int i = 0; i < n; ++i) list[static_cast<size_t>(i)].m_nDuration = 1 + i % 5;
    };
    db.m_lstAnimeSet.resize(500);
    for (auto& s : db.m_lstAnimeSet) {
      s.m_szName = "anime set";
      for (auto& a : s.m_lstAnime) frames(a.m_lstFrame, 8);
    }
    db.m_lstAnime.resize(2000);
    for (auto& a : db.m_lstAnime) {
      a.m_szName = "animation entry";
      frames(a.m_lstFrame, 16);
    }
    db.m_lstCharaBmp.resize(500);
    for (auto& b : db.m_lstCharaBmp) b.m_szFile = "bmp\\chara_sp\\character.bmp";
    db.m_lstSwordType.resize(128);
    for (auto& s : db.m_lstSwordType) frames(s.m_lstFrame, 20);
    db.m_lstEffect.resize(1000);
    for (auto& e : db.m_lstEffect) {
      e.m_szFile = "bmp\\effect\\effect.bmp";
      frames(e.m_lstFrame, 20);
    }
    db.m_lstCharaEffect.resize(300);
    db.m_lstScrEffect.resize(300);
    db.m_lstPicture.resize(1000);
    db.m_lstSound.resize(1000);
    db.m_lstBgm.resize(200);
    for (auto& p : db.m_lstPicture) p.m_szFile = "bmp\\picture\\picture.bmp";
    for (auto& s : db.m_lstSound) s.m_szFile = "wave\\sound.wav";
    for (auto& b : db.m_lstBgm) b.m_szFile = "bgm\\music.mid";
    if (!SaveDatabases(db, g_Path.m_szDatabase)) std::abort();

    cSystemData sys;
    sys.m_lstStatusItem.resize(200);
    sys.m_lstStageGroup.resize(500);
    for (auto& g : sys.m_lstStageGroup) g.m_lstBytes.assign(100, 1);
    sys.m_lstText.assign(500, "system text");
    if (!sys.SaveToFile(g_Path.m_szSystem)) std::abort();

    // Sums the regular files after both saves are done and skips directories; the total is the
    // byte count of one iteration.
    for (auto& e : fs::recursive_directory_iterator(dir_ / "data"))
      if (e.is_regular_file()) bytes_ += static_cast<int64_t>(e.file_size());
  }
  // Leaves the folder before deleting it. The error_code overload makes remove_all report a failed
  // deletion through ec instead of throwing out of a destructor.
  ~LargeProject() {
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    InvalidatePathCache();
  }
  int64_t Bytes() const { return bytes_; }

 private:
  fs::path dir_, old_;
  int64_t bytes_ = 0;
};

void BM_LoadProjectData(benchmark::State& state) {
  LargeProject project;
  for (auto _ : state) {
    // Both objects are new in each iteration, so no load finds data from the previous one; their
    // destruction falls inside the timed loop too.
    cDatabase db;
    if (!LoadDatabases(db, g_Path.m_szDatabase)) state.SkipWithError("databases failed to load");
    // Has to follow the load, because the tables are built from the frame lists in db.
    BuildDatabaseTables(db);
    cSystemData sys;
    if (!LoadSystemData(sys, g_Path.m_szSystem)) state.SkipWithError("system data failed to load");
    benchmark::DoNotOptimize(db.m_lstAnimeTable.data());
  }
  state.SetBytesProcessed(state.iterations() * project.Bytes());
  state.counters["project_bytes"] = static_cast<double>(project.Bytes());
}
BENCHMARK(BM_LoadProjectData)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentrel
