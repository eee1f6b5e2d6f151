/*
 * Runs the start-up loaders on a project folder and prints what they found as one JSON object.
 * RunInspectProject makes the folder current, runs the loaders in their order of dependence while
 * a temporary report collects their messages, and passes the loaded data to the helpers that build
 * each section. The helpers for pictures and stages read files themselves, so they must run before
 * the former folder is restored. The flag ok gathers the failures and becomes both "startUp" and
 * the exit code.
 */
#include "project_view.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/project_load.h"
#include "data/paths.h"
#include "platform/cp932.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/log.h"
#include "render/bitmap.h"
#include "render/surface_load.h"

namespace zentrel::tool {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Makes "bmp\System.bmp" into "bmp/System.bmp". The conversion must come first: in CP932 the
// second byte of a two-byte character can equal the backslash, and replacing it would break the
// character.
std::string Utf8Path(const std::string& projectPath) {
  std::string p = Cp932ToUtf8(projectPath);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

const char* NeedName(PictureNeed need) {
  switch (need) {
    case PictureNeed::StartUp: return "startUp";
    case PictureNeed::Optional: return "optional";
    case PictureNeed::StageStart: return "stageStart";
    case PictureNeed::Menus: return "menus";
  }
  return "?";
}

// The report log of the run, written to a temporary file and read back: every box the
// loaders show and every reason they give lands there, as in the game's Report_Game.txt.
class CapturedReport {
 public:
  // mkstemp writes the unique name into pattern and creates the file; the descriptor is closed
  // because ReportOpen opens it by path. On failure path_ stays empty, and Lines then gives an
  // empty list instead of stopping the inspection.
  CapturedReport() {
    std::string pattern = (fs::temp_directory_path() / "zentrel4-inspect-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return;
    ::close(fd);
    path_ = pattern;
    if (!ReportOpen(path_)) path_.clear();
  }
  ~CapturedReport() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  // Must be called before the destructor removes the file. Empty lines are dropped.
  Json Lines() const {
    Json lines = Json::array();
    if (path_.empty()) return lines;
    std::ifstream in(path_, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) lines.push_back(line);
    return lines;
  }

 private:
  std::string path_;
};

// The counts are given even when loading failed, so read them together with "loaded". The frame
// tables are listed by their number of frames, one number for each table.
Json DatabaseReport(const cDatabase& db, bool loaded) {
  Json counts = {{"animeSet", db.m_lstAnimeSet.size()},     {"anime", db.m_lstAnime.size()},
                 {"charaBmp", db.m_lstCharaBmp.size()},     {"swordType", db.m_lstSwordType.size()},
                 {"effect", db.m_lstEffect.size()},         {"charaEffect", db.m_lstCharaEffect.size()},
                 {"screenEffect", db.m_lstScrEffect.size()}, {"picture", db.m_lstPicture.size()},
                 {"sound", db.m_lstSound.size()},           {"bgm", db.m_lstBgm.size()}};
  Json anime = Json::array(), effect = Json::array();
  for (const FrameTable& t : db.m_lstAnimeTable) anime.push_back(t.size());
  for (const FrameTable& t : db.m_lstEffectTable) effect.push_back(t.size());
  return Json{{"loaded", loaded}, {"counts", counts}, {"animeFrameTables", anime}, {"effectFrameTables", effect}};
}

Json SystemIniReport(const ProjectData& p, bool read) {
  const cSystemIni& ini = p.m_SystemIni;
  // The values by the key table's positions (8, FreeStage, is the one text).
  const Json values[cSystemData::kIniKeys] = {ini.m_nDirect3D,     ini.m_nWindowMode,     ini.m_nBpp,
                                              ini.m_nVSync,        ini.m_nD3D_FontCache,  ini.m_nDD_FontCache,
                                              ini.m_nDD_VideoStretch, ini.m_nShowFps,     Cp932ToUtf8(ini.m_szFreeStage),
                                              ini.m_nEnglish,      ini.m_nMidi_DirectMusic};
  Json keys = Json::array();
  const auto& table = p.m_SystemData.m_lstIniKey;
  for (size_t i = 0; i < table.size(); ++i) {
    Json k = {{"key", Cp932ToUtf8(table[i].m_szName)}, {"default", Cp932ToUtf8(table[i].m_szDefault)}};
    // The table comes from the project's data and can have more rows than there are known keys;
    // the extra ones get null. Row 7, for example, takes m_nShowFps.
    k["value"] = i < static_cast<size_t>(cSystemData::kIniKeys) ? values[i] : Json(nullptr);
    keys.push_back(k);
  }
  // A setting that is not present becomes null, which keeps it apart from one set to 0.
  auto replay = [](int present, int value) { return present ? Json(value) : Json(nullptr); };
  return Json{{"read", read},
              {"keys", keys},
              {"replay",
               {{"Replay_On", replay(ini.m_bReplay_On, ini.m_nReplay_On)},
                {"Replay_AutomaticSave", replay(ini.m_bReplay_AutomaticSave, ini.m_nReplay_AutomaticSave)},
                {"Replay_PlaybackOrder", replay(ini.m_bReplay_PlaybackOrder, ini.m_nReplay_PlaybackOrder)},
                {"Replay_AutomaticMessageProgress",
                 replay(ini.m_bReplay_AutomaticMessageProgress, ini.m_nReplay_AutomaticMessageProgress)}}}};
}

Json KeyConfigReport(const KEYCONFIG& k, bool fromFile) {
  Json entries = Json::array();
  // Bounded by the stored count and by the array's size, so too large a count cannot read past
  // aEntry.
  for (int i = 0; i < k.nEntryCount && i < kKeyConfigEntries; ++i)
    entries.push_back(Json{{"device", k.aEntry[static_cast<size_t>(i)].nDevice}, {"code", k.aEntry[static_cast<size_t>(i)].nCode}});
  return Json{{"source", fromFile ? Utf8Path(g_Path.m_szKeyConfig) : "defaults"},
              {"players", k.nPlayerCount},
              {"useTable", k.bUseKeyConfig != 0},
              {"entries", entries}};
}

// Each fixed picture: whether it is there, and its size when it can be read.
Json PictureReport(bool& startUpOk, Json& transparent) {
  Json list = Json::array();
  // Stays null unless bmp\System.bmp can be read below.
  transparent = nullptr;
  for (const FixedPicture& p : FixedPictures()) {
    Json e = {{"file", Utf8Path(p.fileName)}, {"need", NeedName(p.need)}, {"found", FileExists(p.fileName)}};
    DecodedImage image;
    std::string why;
    // A missing picture is not opened, so only one that is there but cannot be read gets an
    // "error" with the reason.
    const bool read = e["found"].get<bool>() && LoadImageFile(p.fileName, image, &why);
    if (read) {
      e["width"] = image.width;
      e["height"] = image.height;
      e["bitsPerPixel"] = image.bitCount;
      if (std::string(p.fileName) == "bmp\\System.bmp" && image.width > 0 && image.height > 0) {
        char colour[8];
        // The mask drops the top byte, so the text is 7 characters and its terminator, just
        // filling colour: 0xFF00FF00 gives "#00FF00".
        std::snprintf(colour, sizeof colour, "#%06X", image.At(0, 0) & 0xFFFFFFu);
        transparent = colour;
      }
    } else {
      if (e["found"].get<bool>()) e["error"] = why;
      if (p.need != PictureNeed::Optional) e["message"] = PictureLoadFailedMessage(p.fileName);  // the box the program shows
    }
    // Only cleared here, never set, so a failure found earlier by the caller is kept. Pictures
    // with another need are listed but do not count against start-up.
    if (!read && p.need == PictureNeed::StartUp) startUpOk = false;
    list.push_back(e);
  }
  return list;
}

Json StageFiles() {
  Json list = Json::array();
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(NativePath(g_Path.m_szStage), ec)) {
    std::string name = entry.path().filename().string();
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (entry.is_regular_file() && lower.find(".stg4_") != std::string::npos) names.push_back(name);
  }
  // Folder listings come in no fixed order; sorting makes the output the same on each run.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) list.push_back(n);
  return list;
}

}  // namespace

int RunInspectProject(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "zentrel4-tool inspect: project folder '%s' not found\n", dir.c_str());
    return 2;
  }
  // Taken before the change, so the caller's folder can be restored at the end.
  const fs::path back = fs::current_path(ec);
  fs::current_path(dir, ec);
  if (ec) {
    std::fprintf(stderr, "zentrel4-tool inspect: project folder '%s' cannot be opened\n", dir.c_str());
    return 2;
  }
  // Must follow the change of folder, so that nothing remembered for the former one is used for
  // this project.
  InvalidatePathCache();

  Json root = Json::object();
  root["project"] = dir;
  // Claims the second place in the output, since the ordered JSON type keeps a key where it was
  // first inserted.
  root["startUp"] = nullptr;  // filled in at the end
  bool ok = true;
  // Whether the key configuration file itself is readable (start-up falls back to the
  // default keys without saying so); read before the report opens, so its note is not
  // written twice.
  KEYCONFIG scratch;
  const bool keysFromFile = KeyConfigLoad(g_Path.m_szKeyConfig, scratch);
  {
    // Opened before the loaders run, so that it catches their messages. The block ends its life
    // before the former folder is restored.
    CapturedReport report;
    ProjectData project;
    // Start-up order. Nothing is created: a missing data folder is only reported.
    const bool dataFolder = IsFolder(g_Path.m_szData);
    if (!dataFolder) {
      ReportWrite(IsFolder(g_Path.m_szDefault) ? "data: missing (start-up offers to copy it from default)"
                                               : "data: missing, and there is no default folder to copy it from");
      ok = false;
    }
    // Each && skips a loader whose input is missing: without the data folder only the key
    // configuration is loaded, System.ini waits for the system data, and the common palette also
    // needs the databases.
    const bool databases = dataFolder && LoadProjectDatabases(project);
    const bool system = dataFolder && LoadProjectSystemData(project);
    const bool ini = system && ReadProjectSystemIni(project);
    LoadProjectKeyConfig(project);
    const bool worldMap = dataFolder && LoadProjectWorldMap(project);
    const bool palette = dataFolder && databases && LoadProjectCommonPalette(project);
    // The results for System.ini and the key configuration are left out: they are reported, but do
    // not make start-up fail.
    ok = ok && databases && system && worldMap && palette;

    root["systemData"] = {{"loaded", system},
                          {"title", Cp932ToUtf8(project.m_SystemData.m_szTitle)},
                          {"iniKeys", project.m_SystemData.m_lstIniKey.size()},
                          {"entries", {{"11", project.m_SystemData.Entry(11)},
                                       {"12", project.m_SystemData.Entry(12)},
                                       {"14", project.m_SystemData.Entry(14)}}}};
    root["databases"] = DatabaseReport(project.m_Database, databases);
    root["systemIni"] = system ? SystemIniReport(project, ini) : Json(nullptr);
    root["keyConfig"] = KeyConfigReport(project.m_KeyConfig, keysFromFile);
    const cWorldMap& map = project.m_WorldMap;
    root["worldMap"] = {{"loaded", worldMap},          {"name", Cp932ToUtf8(map.m_szName)},
                        {"width", map.m_nWidth},        {"height", map.m_nHeight},
                        {"chipTypes", map.m_lstChip.size()}, {"cells", map.m_lstCell.size()},
                        {"points", map.m_lstPoint.size()}};
    const cCommonPalette& defs = project.m_CommonDefs;
    // The counts are forced to 0 when the palette was not loaded, while the world map above shows
    // the values its object holds even then.
    root["commonPalette"] = {{"loaded", palette},
                             {"blocks", palette ? defs.m_vBlock.size() : 0},
                             {"characters", palette ? defs.m_vChara.size() : 0},
                             {"items", palette ? defs.m_vItem.size() : 0}};
    Json transparent;
    // Can clear ok, so it must run before "startUp" is set; it also fills transparent for the next
    // line.
    root["pictures"] = PictureReport(ok, transparent);
    root["transparentColour"] = transparent;
    root["stages"] = StageFiles();
    if (g_bFatalError) ok = false;  // a check on the loaded data asked for the close
    root["startUp"] = ok;
    // Read last, so that messages from loading the pictures are included too.
    root["report"] = report.Lines();
  }
  fs::current_path(back, ec);

  // Report lines and file names may hold bytes that are not valid UTF-8; the replace handler
  // substitutes them where dump would otherwise throw.
  const std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  if (std::fflush(stdout) != 0) return 1;
  // The JSON is printed even for a project that would not start; only the exit code and "startUp"
  // tell the difference.
  return ok ? 0 : 1;
}

}  // namespace zentrel::tool
