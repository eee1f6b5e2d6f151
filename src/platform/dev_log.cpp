/*
 * Keeps one level per category in a global table and writes the developer log's lines. At start-up
 * StartDevLog calls ConfigureDevLog, which fills the table from the command line or, through
 * ParseDevLogSelection, from the environment. Call sites compare against that table, and
 * DevLogWrite turns finished text into one line on g_stream. The table and the stream pointer are
 * plain globals, so set them before other threads log.
 */
#include "platform/dev_log.h"

#include <cstdarg>
#include <cstdlib>

#include "platform/log.h"

namespace zentrel {

namespace dev_log_detail {
DevLogLevels g_levels = {};  // every category Off
}

namespace {

std::FILE* g_stream = nullptr;  // null: standard error

// Indexed by the LogCategory value, so the order must follow the enum: Render is 6 and so is
// "render". Keep the names lower case, because SameName folds only the user's text.
constexpr const char* kCategoryNames[kLogCategoryCount] = {"app",    "data",  "stage",  "script", "play",
                                                           "input",  "render", "sound", "replay"};
constexpr const char* kLevelNames[] = {"off", "error", "warn", "info", "debug", "trace"};
constexpr size_t kLevelCount = sizeof(kLevelNames) / sizeof(kLevelNames[0]);

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds only a, so b must already be lower case. Both must end together: "app" against "apple"
// stops at i = 3 with b unfinished and fails.
bool SameName(std::string_view a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (Lower(a[i]) != b[i]) return false;
  return i == a.size() && b[i] == '\0';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string Known(const char* const* names, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += (i ? " " : "") + std::string(names[i]);
  return out;
}

}  // namespace

const char* LogCategoryName(LogCategory category) {
  const size_t i = static_cast<size_t>(category);
  return i < kLogCategoryCount ? kCategoryNames[i] : "?";
}

const char* LogLevelName(LogLevel level) {
  const size_t i = static_cast<size_t>(level);
  return i < kLevelCount ? kLevelNames[i] : "?";
}

std::optional<DevLogLevels> ParseDevLogSelection(std::string_view selection, std::string& error) {
  // Filled locally and returned only once every item has parsed, so a bad item never puts half a
  // selection in force. For "all:info,render:off", fill sets all entries to Info, then levels[6]
  // becomes Off.
  DevLogLevels levels = {};
  if (Trim(selection).empty()) {
    error = "the log selection is empty (expected CATEGORY[:LEVEL][,...])";
    return std::nullopt;
  }
  while (true) {
    const size_t comma = selection.find(',');
    const std::string_view item = Trim(selection.substr(0, comma));
    // A trailing comma ends up here too: "script," leaves an empty rest for a second round.
    if (item.empty()) {
      error = "empty item in the log selection (expected CATEGORY[:LEVEL][,...])";
      return std::nullopt;
    }
    const size_t colon = item.find(':');
    const std::string_view name = Trim(item.substr(0, colon));
    LogLevel level = LogLevel::Debug;
    if (colon != std::string_view::npos) {
      // "script:" gives an empty level name, which matches nothing and is rejected rather than
      // read as Debug.
      const std::string_view levelName = Trim(item.substr(colon + 1));
      size_t l = 0;
      while (l < kLevelCount && !SameName(levelName, kLevelNames[l])) ++l;
      if (l == kLevelCount) {
        error = "unknown log level '" + std::string(levelName) + "' (levels: " + Known(kLevelNames, kLevelCount) + ")";
        return std::nullopt;
      }
      level = static_cast<LogLevel>(l);
    }
    if (SameName(name, "all")) {
      levels.fill(level);
    } else {
      size_t c = 0;
      while (c < kLogCategoryCount && !SameName(name, kCategoryNames[c])) ++c;
      if (c == kLogCategoryCount) {
        error = "unknown log category '" + std::string(name) +
                "' (categories: " + Known(kCategoryNames, kLogCategoryCount) + " all)";
        return std::nullopt;
      }
      levels[c] = level;
    }
    if (comma == std::string_view::npos) break;
    selection.remove_prefix(comma + 1);
  }
  return levels;
}

void SetDevLogLevels(const DevLogLevels& levels) { dev_log_detail::g_levels = levels; }
const DevLogLevels& GetDevLogLevels() { return dev_log_detail::g_levels; }

void ConfigureDevLog(const std::optional<DevLogLevels>& fromCommandLine, const char* fromEnvironment,
                     std::FILE* warnings) {
  // The command line replaces the environment's selection as a whole; the two are not merged.
  if (fromCommandLine) {
    SetDevLogLevels(*fromCommandLine);
    return;
  }
  // Cleared first, so an empty or bad environment selection leaves every category Off whatever was
  // set before.
  SetDevLogLevels(DevLogLevels{});
  if (fromEnvironment == nullptr || *fromEnvironment == '\0') return;
  std::string error;
  if (const std::optional<DevLogLevels> levels = ParseDevLogSelection(fromEnvironment, error)) {
    SetDevLogLevels(*levels);
  } else if (warnings != nullptr) {
    std::fprintf(warnings, "zentrel4: ZENTREL_LOG ignored: %s\n", error.c_str());
  }
}

void StartDevLog(const std::optional<DevLogLevels>& fromCommandLine) {
  ConfigureDevLog(fromCommandLine, std::getenv(kDevLogVariable));
}

void SetDevLogStream(std::FILE* stream) { g_stream = stream; }

void DevLogWrite(LogCategory category, LogLevel level, const std::string& text) {
  std::string line = "[";
  line += LogCategoryName(category);
  line += ':';
  line += LogLevelName(level);
  line += "] ";
  // A carriage return is dropped and a line feed becomes two characters, so the only real line
  // break is the one added at the end.
  for (char c : text) {
    if (c == '\n') line += "\\n";
    else if (c != '\r') line += c;
  }
  line += '\n';
  // One write per line, so lines from different threads never interleave.
  std::FILE* out = g_stream != nullptr ? g_stream : stderr;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}

void DevLogPrintf(LogCategory category, LogLevel level, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  SendV(Sinks{.devLevel = level, .devCategory = category}, fmt, ap);
  va_end(ap);
}

}  // namespace zentrel
