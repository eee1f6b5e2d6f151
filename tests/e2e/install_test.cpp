// Installed like a desktop game: `cmake --install` of this build into a temporary DESTDIR
// gives the programs, the desktop entry, the icons, the manual pages and the demo project;
// the installed zentrel4 started anywhere plays the installed demo without writing into it.
// Also: every option either program accepts is documented in its --help, its manual page
// and the README.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "run_util.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = ZENTREL_SOURCE_DIR;

// Every file below root with its size and modification time: what a run must leave alone.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Snapshot(const fs::path& root) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    files[rel] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
  }
  return files;
}

// The width and height a PNG file's header gives (0, 0 when it is no PNG).
std::pair<int, int> PngSize(const fs::path& p) {
  const std::string b = ReadText(p);
  if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(b[at]) << 24) | (static_cast<unsigned char>(b[at + 1]) << 16) |
           (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
  };
  return {be32(16), be32(20)};
}

bool HaveCommand(const std::string& name) { return RunCommand("command -v " + name + " >/dev/null").exitCode == 0; }

// An install of this build into a temporary DESTDIR. ctest runs every test in a process of
// its own, so the whole install is checked in one test (one install, one demo written).
class Install : public ::testing::Test {
 protected:
  // The install writes install_manifest.txt into the build folder: the build folder is left
  // as it was (the list of a real install made from this build is put back).
  void SetUp() override {
    manifest_ = fs::path(ZENTREL_BINARY_DIR) / "install_manifest.txt";
    if (fs::exists(manifest_)) savedManifest_ = ReadText(manifest_);
  }
  void TearDown() override {
    if (savedManifest_) {
      std::ofstream(manifest_, std::ios::binary) << *savedManifest_;
    } else {
      std::error_code ec;
      fs::remove(manifest_, ec);
    }
  }

  fs::path Root() const { return dir_.path() / "root"; }
  fs::path Usr() const { return Root() / "usr"; }
  fs::path Demo() const { return Usr() / "share" / "zentrel4" / "demo"; }
  // A shell command running program in folder cwd with a home of its own.
  static std::string InHome(const fs::path& cwd, const fs::path& home, const std::string& program,
                            const std::string& args) {
    return "cd " + Quote(cwd.string()) + " && env HOME=" + Quote(home.string()) + " XDG_STATE_HOME=" +
           Quote((home / "state").string()) + " XDG_DATA_HOME=" + Quote((home / "data").string()) + " " +
           Quote(program) + " " + args;
  }

  void CheckFileList();
  void CheckDesktopEntryAndManualPages();
  void CheckPlaysTheInstalledDemoWithoutWritingIntoIt();
  void CheckWithoutAnInstalledDemo();
  void CheckHelpAndVersion();

  TempDir dir_;
  fs::path manifest_;
  std::optional<std::string> savedManifest_;
};

void Install::CheckFileList() {
  for (const char* program : {"bin/zentrel4", "bin/zentrel4-tool"}) {
    SCOPED_TRACE(program);
    struct stat st {};
    ASSERT_EQ(::stat((Usr() / program).c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXOTH) << "every user may run it";
  }
  EXPECT_TRUE(fs::is_regular_file(Usr() / "share/applications/zentrel4.desktop"));
  EXPECT_TRUE(fs::is_regular_file(Usr() / "share/man/man6/zentrel4.6"));
  EXPECT_TRUE(fs::is_regular_file(Usr() / "share/man/man1/zentrel4-tool.1"));
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const std::string n = std::to_string(size);
    const fs::path icon = Usr() / "share/icons/hicolor" / (n + "x" + n) / "apps/zentrel4.png";
    EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
  }
  // The demo: a whole project, not writable for other users.
  for (const char* part : {"data/System.dat", "data/WorldMap.dat", "data/stg4/Stage1.stg4_960", "default/System.dat"})
    EXPECT_TRUE(fs::is_regular_file(Demo() / part)) << part;
  const fs::perms p = fs::status(Demo() / "data/System.dat").permissions();
  EXPECT_EQ(p & (fs::perms::group_write | fs::perms::others_write), fs::perms::none);
  // The install's own list names the demo's files too (packagers and uninstalls go by it).
  const std::string manifest = ReadText(manifest_);
  EXPECT_NE(manifest.find("\n/usr/share/zentrel4/demo/data/System.dat\n"), std::string::npos)
      << manifest.substr(0, 2000);
}

void Install::CheckDesktopEntryAndManualPages() {
  ASSERT_TRUE(HaveCommand("desktop-file-validate")) << "desktop-file-utils is missing (scripts/setup.sh installs it)";
  const RunResult desktop =
      RunCommand("desktop-file-validate " + Quote((Usr() / "share/applications/zentrel4.desktop").string()));
  EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
  EXPECT_EQ(desktop.output, "") << "no warnings either";
  if (!HaveCommand("groff")) {
    std::fprintf(stderr, "groff is not installed: the manual pages are not checked\n");
    return;
  }
  for (const char* page : {"share/man/man6/zentrel4.6", "share/man/man1/zentrel4-tool.1"}) {
    const RunResult r = RunCommand("groff -man -ww -z " + Quote((Usr() / page).string()));
    EXPECT_EQ(r.exitCode, 0) << page;
    EXPECT_EQ(r.output, "") << page << " has roff warnings";
  }
}

void Install::CheckPlaysTheInstalledDemoWithoutWritingIntoIt() {
  const auto before = Snapshot(Root());
  const std::string zentrel4 = (Usr() / "bin/zentrel4").string();
  struct Case {
    const char* name;
    std::string args;
    int frames;
  } cases[] = {
      {"no game here", "", 600},
      {"--demo", "--demo", 30},
      {"the demo named with --project", "--project " + Quote(Demo().string()), 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    const fs::path work = home.path() / "work";
    fs::create_directories(work);
    const fs::path dump = home.path() / "state.json";
    const RunResult r = RunCommand(InHome(work, home.path(), zentrel4,
                                          c.args + " --headless --frames " + std::to_string(c.frames) + " --dump " +
                                              Quote(dump.string())));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json state = nlohmann::json::parse(ReadText(dump), nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << r.output;
    EXPECT_EQ(state["programFrames"], c.frames);
    EXPECT_EQ(state["scene"]["type"], 0) << "the demo's title menu";
    // The report log and the player's files are in the user's folders and name the demo.
    const std::string report = ReadText(home.path() / "state/zentrel4/demo/Report_Game.txt");
    EXPECT_NE(report.find("Storage : the installed demo " + fs::weakly_canonical(Demo()).string()),
              std::string::npos)
        << report;
    EXPECT_TRUE(fs::is_directory(home.path() / "data/zentrel4/demo/user_data"));
    EXPECT_TRUE(fs::is_empty(work)) << "nothing is written into the folder it was started in";
  }
  EXPECT_EQ(Snapshot(Root()), before) << "the installed tree is never written to";
}

void Install::CheckWithoutAnInstalledDemo() {
  // The program moved where no demo is beside it.
  TempDir home;
  const fs::path bin = home.path() / "elsewhere/bin";
  fs::create_directories(bin);
  fs::copy_file(Usr() / "bin/zentrel4", bin / "zentrel4");
  fs::create_directories(home.path() / "work");
  for (const char* args : {"--headless --frames 5", "--demo --headless --frames 5"}) {
    SCOPED_TRACE(args);
    const RunResult r = RunCommand(InHome(home.path() / "work", home.path(), (bin / "zentrel4").string(), args));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("--project DIR"), std::string::npos) << r.output;
  }
  EXPECT_TRUE(fs::is_empty(home.path() / "work"));
}

void Install::CheckHelpAndVersion() {
  for (const char* program : {"zentrel4", "zentrel4-tool"}) {
    SCOPED_TRACE(program);
    const std::string path = Quote((Usr() / "bin" / program).string());
    const RunResult help = RunCommand(path + " --help");
    EXPECT_EQ(help.exitCode, 0) << help.output;
    EXPECT_NE(help.output.find("usage: " + std::string(program)), std::string::npos) << help.output;
    EXPECT_EQ(RunCommand(path + " -h").output, help.output);
    const RunResult version = RunCommand(path + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, std::string(program) + " 960\n");
  }
}

TEST_F(Install, IntoATemporaryFolderThenPlayTheInstalledDemo) {
  const RunResult install = RunCommand("DESTDIR=" + Quote(Root().string()) + " " + Quote(ZENTREL_CMAKE_COMMAND) +
                                       " --install " + Quote(ZENTREL_BINARY_DIR) + " --prefix /usr");
  ASSERT_EQ(install.exitCode, 0) << install.output;
  {
    SCOPED_TRACE("the installed files");
    CheckFileList();
  }
  {
    SCOPED_TRACE("desktop entry and manual pages");
    CheckDesktopEntryAndManualPages();
  }
  {
    SCOPED_TRACE("playing the installed demo");
    CheckPlaysTheInstalledDemoWithoutWritingIntoIt();
  }
  {
    SCOPED_TRACE("no installed demo");
    CheckWithoutAnInstalledDemo();
  }
  {
    SCOPED_TRACE("--help and --version");
    CheckHelpAndVersion();
  }
}

// The options a program's parser compares its arguments with, read from its sources.
std::set<std::string> OptionsInSources(const std::vector<fs::path>& files, const std::regex& pattern) {
  std::set<std::string> names;
  for (const fs::path& f : files) {
    const std::string text = ReadText(f);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
      names.insert((*it)[1].str());
  }
  return names;
}

// A manual page's text with roff's escaped hyphens as plain ones.
std::string ManText(const fs::path& page) {
  std::string text = ReadText(page);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-') continue;
    out += text[i];
  }
  return out;
}

TEST(Documentation, EveryOptionIsInTheHelpTheManualPageAndTheReadme) {
  const std::string readme = ReadText(kSource / "README.md");
  struct Program {
    const char* name;
    std::vector<fs::path> sources;
    fs::path manPage;
  } programs[] = {
      {"zentrel4", {kSource / "src/app/options.cpp"}, kSource / "docs/man/zentrel4.6"},
      {"zentrel4-tool",
       {kSource / "tools/tool/main.cpp", kSource / "tools/tool/json_view.cpp", kSource / "tools/tool/make_demo.cpp"},
       kSource / "docs/man/zentrel4-tool.1"},
  };
  // An option compared in the parser ("--x" as a whole literal), and the tool's commands.
  const std::regex option(R"re("(--?[a-z][a-z-]*)")re");
  const std::regex command(R"re(argv\[1\], "([a-z][a-z-]*)"\))re");
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    std::set<std::string> names = OptionsInSources(p.sources, option);
    for (const std::string& c : OptionsInSources(p.sources, command)) names.insert(c);
    ASSERT_GE(names.size(), 5u) << "the parser's options were not found in its sources";
    const RunResult help = RunCommand(ProgramPath(p.name) + " --help");
    ASSERT_EQ(help.exitCode, 0);
    const std::string man = ManText(p.manPage);
    for (const std::string& n : names) {
      EXPECT_NE(help.output.find(n), std::string::npos) << n << " is missing from " << p.name << " --help";
      EXPECT_NE(man.find(n), std::string::npos) << n << " is missing from " << p.manPage.filename();
      EXPECT_NE(readme.find(n), std::string::npos) << n << " is missing from README.md";
    }
  }
}

}  // namespace
}  // namespace zentrel
