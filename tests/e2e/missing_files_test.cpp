// Every file of a project, missing and unreadable: one row per file, taken from the demo
// project's folders and the program's own tables (the fixed pictures, the databases' sound
// and music entries), each run headless to where the file is needed. A run must never
// crash or hang, must name the file in its message (standard error or the report log) and
// must end with the exit code of its kind: 1 when start-up or the stage cannot go on, 0
// when the program goes on without the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/database.h"
#include "data/paths.h"
#include "platform/cp932.h"
#include "render/surface_load.h"
#include "run_util.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

// What a run without the file shows.
enum class Need {
  StartUp,   // start-up stops with a box naming the file: exit code 1
  Stage,     // the stage played directly does not start: a box naming the file, exit code 1
  Menus,     // the title menu does not open: a box naming the file, exit code 1
  Defaults,  // a message naming the file, then the built-in defaults: exit code 0
  Optional,  // a picture the game is drawn without: exit code 0, a report-log line when damaged
  Sound,     // a report-log line naming the file, the game plays on silently: exit code 0
};

enum class Damage { Missing, Folder, Truncated };
const char* DamageName(Damage d) {
  switch (d) {
    case Damage::Missing: return "missing";
    case Damage::Folder: return "a folder in its place";
    case Damage::Truncated: return "cut to half";
  }
  return "?";
}

// One run per damage: the files of a row are damaged together (a row of several files holds
// files that never stop the program, so that one run shows them all).
struct FileRow {
  std::vector<std::string> files;  // project paths with "\" (as the messages name them)
  Need need;
  bool everyOneNamed = true;       // false: the run names at least one (the tune that plays)
};

std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string Backslashed(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

class MissingFiles : public DemoSuite {
 protected:
  // The first stage file of data/stg4/ (by name): the stage the stage rows play.
  static std::string FirstStage() {
    std::vector<std::string> stages;
    for (const auto& e : fs::directory_iterator(Demo() / "data" / "stg4"))
      if (e.is_regular_file() && e.path().extension().string().rfind(".stg4_", 0) == 0)
        stages.push_back("data/stg4/" + e.path().filename().string());
    std::sort(stages.begin(), stages.end());
    return stages.empty() ? std::string() : stages.front();
  }

  // The rows: System.dat, the databases, the world map and the common palette from the path
  // table; every fixed picture; the stage; the sound effects and the tunes the databases
  // name; System.ini.
  static std::vector<FileRow> Rows() {
    std::vector<FileRow> rows;
    const cPathTable& paths = g_Path;
    rows.push_back({{paths.m_szSystem}, Need::StartUp});
    for (const std::string& db : paths.m_szDatabase) rows.push_back({{db}, Need::StartUp});
    rows.push_back({{paths.m_szWorldMap}, Need::StartUp});
    rows.push_back({{paths.m_szCommonPalette}, Need::StartUp});
    FileRow optional{{}, Need::Optional};
    for (const FixedPicture& p : FixedPictures()) {
      switch (p.need) {
        case PictureNeed::StartUp: rows.push_back({{p.fileName}, Need::StartUp}); break;
        case PictureNeed::StageStart: rows.push_back({{p.fileName}, Need::Stage}); break;
        case PictureNeed::Menus: rows.push_back({{p.fileName}, Need::Menus}); break;
        case PictureNeed::Optional: optional.files.push_back(p.fileName); break;
      }
    }
    rows.push_back(optional);
    rows.push_back({{Backslashed(FirstStage())}, Need::Stage});
    // The databases say which sound effects and tunes the game plays.
    cDatabase db;
    {
      ScopedCwd cwd(Demo());
      EXPECT_TRUE(LoadDatabases(db, paths.m_szDatabase));
    }
    FileRow sounds{{}, Need::Sound}, tunes{{}, Need::Sound, false};
    for (const cDbSound& s : db.m_lstSound)
      if (!s.m_szFile.empty()) sounds.files.push_back(s.m_szFile);
    for (const cDbBgm& b : db.m_lstBgm)
      if (!b.m_szFile.empty() && std::find(tunes.files.begin(), tunes.files.end(), b.m_szFile) == tunes.files.end())
        tunes.files.push_back(b.m_szFile);
    rows.push_back(sounds);
    rows.push_back(tunes);
    rows.push_back({{"System.ini"}, Need::Defaults});
    return rows;
  }

  // Damages the file of the demo (keeping the original aside) and puts it back afterwards.
  class Damaged {
   public:
    Damaged(const fs::path& file, Damage how) : file_(file), kept_(file.string() + ".kept") {
      fs::rename(file_, kept_);
      switch (how) {
        case Damage::Missing: break;
        case Damage::Folder: fs::create_directory(file_); break;
        case Damage::Truncated: {
          std::ifstream in(kept_, std::ios::binary);
          std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
          std::ofstream(file_, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
          break;
        }
      }
    }
    ~Damaged() {
      fs::remove_all(file_);
      fs::rename(kept_, file_);
    }

   private:
    fs::path file_, kept_;
  };

  // Runs the project headless for `frames` frames; the output is standard output and error
  // followed by the report log.
  static RunResult Run(const fs::path& project, const std::string& args, int frames) {
    fs::remove(project / "Report_Game.txt");
    fs::remove_all(project / "user_data");
    RunResult r = RunCommand("cd " + Quote(project.string()) + " && timeout -k 5 60 " + ProgramPath("zentrel4") +
                             " --headless --frames " + std::to_string(frames) + " " + args);
    r.output += "\n--- report log ---\n" + ReadText(project / "Report_Game.txt");
    return r;
  }
};

bool NamesOnAFailureLine(const std::string& output, const std::string& file) {
  size_t at = 0;
  while ((at = output.find(file, at)) != std::string::npos) {
    const size_t begin = output.rfind('\n', at) == std::string::npos ? 0 : output.rfind('\n', at) + 1;
    const size_t end = std::min(output.find('\n', at), output.size());
    const std::string line = output.substr(begin, end - begin);
    for (const char* failed : {"失敗", "破損", "開けません", "Err", "damaged", "cannot"})
      if (line.find(failed) != std::string::npos) return true;
    at = end;
  }
  return false;
}

// The output names the file (with "\" or "/") on a line that says that it failed.
bool NamesTheFailure(const std::string& output, const std::string& file) {
  return NamesOnAFailureLine(output, Backslashed(file)) || NamesOnAFailureLine(output, Slashed(file));
}

bool IsRecordFile(const std::string& file) {
  return file.find(".dat") != std::string::npos || file.find(".cplt4") != std::string::npos ||
         file.find(".stg4_") != std::string::npos;
}

TEST_F(MissingFiles, EveryProjectFileMissingOrUnreadableIsNamedAndNeverCrashes) {
  const std::string stage = Quote(FirstStage());
  ASSERT_NE(stage, "''");
  const std::vector<FileRow> rows = Rows();
  for (const FileRow& row : rows) {
    ASSERT_FALSE(row.files.empty());
    for (const std::string& f : row.files) ASSERT_TRUE(fs::exists(Demo() / Slashed(f))) << f << " is not in the demo";
  }
  // New game in the first slot: the title, then the world map.
  const fs::path toMap = Scratch() / "to_map.txt";
  std::ofstream(toMap) << "20 b1\n30 b1\n";

  struct Case {
    const FileRow* row;
    Damage how;
    std::vector<RunResult> runs;
  };
  std::vector<Case> cases;
  for (const FileRow& row : rows)
    for (Damage how : {Damage::Missing, Damage::Folder, Damage::Truncated})
      // Cut in half: the record files, whose loaders must find their end too early.
      if (how != Damage::Truncated || IsRecordFile(row.files.front())) cases.push_back({&row, how, {}});

  // Two copies of the demo, each damaged and run by a worker of its own.
  auto work = [&](const fs::path& project, size_t first) {
    const std::string audio = "--audio-dump " + Quote((project.parent_path() / (project.filename().string() + ".wav")).string()) + " ";
    for (size_t i = first; i < cases.size(); i += 2) {
      Case& c = cases[i];
      std::vector<std::unique_ptr<Damaged>> damaged;
      for (const std::string& f : c.row->files) damaged.push_back(std::make_unique<Damaged>(project / Slashed(f), c.how));
      switch (c.row->need) {
        case Need::StartUp:
        case Need::Defaults: c.runs.push_back(Run(project, "", 20)); break;
        case Need::Menus: c.runs.push_back(Run(project, "--input " + Quote(toMap.string()), 60)); break;
        case Need::Stage: c.runs.push_back(Run(project, stage, 20)); break;
        // The title's pictures, then the stage's.
        case Need::Optional: c.runs = {Run(project, "", 20), Run(project, stage, 20)}; break;
        // Sounds load at start-up; the title plays its tune, the stage its own after its banner.
        case Need::Sound: c.runs = {Run(project, audio, 60), Run(project, audio + stage, 300)}; break;
      }
    }
  };
  const fs::path second = Scratch() / "demo2";
  fs::remove_all(second);
  fs::copy(Demo(), second, fs::copy_options::recursive);
  std::thread other(work, second, 1);
  work(Demo(), 0);
  other.join();

  for (const Case& c : cases) {
    const FileRow& row = *c.row;
    SCOPED_TRACE(row.files.front() + (row.files.size() > 1 ? " and the others of its row" : "") + ": " +
                 DamageName(c.how));
    std::string output;
    for (const RunResult& r : c.runs) {
      EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
      EXPECT_EQ(r.output.find("runtime error:"), std::string::npos) << r.output;
      const bool stops = row.need == Need::StartUp || row.need == Need::Stage || row.need == Need::Menus;
      EXPECT_EQ(r.exitCode, stops ? 1 : 0) << r.output;
      output += r.output;
    }
    // A missing optional picture is left out without a word; a damaged one is named.
    if (row.need == Need::Optional && c.how == Damage::Missing) continue;
    int named = 0;
    for (const std::string& f : row.files) {
      const bool found = NamesTheFailure(output, f);
      named += found ? 1 : 0;
      if (row.everyOneNamed) {
        EXPECT_TRUE(found) << f << " is not named:\n" << output;
      }
    }
    EXPECT_GT(named, 0) << output;
  }
}

}  // namespace
}  // namespace zentrel
