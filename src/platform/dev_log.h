// The developer log: diagnostic lines for whoever works on the program, kept apart from
// the player's report log. It is off unless switched on by a selection such as
//   script            the script category at level debug
//   script:trace,play every script message, and play's up to debug
//   all:info,render:off
// (categories: app data stage script play input render sound replay, or all; levels: error
// warn info debug trace, or off). Later items override earlier ones; names are not case
// sensitive. The command line's --log and the ZENTREL_LOG variable take this syntax.
//
// Each message is one line on standard error, "[category:level] text". A call site costs a
// look into a small table while its category is off: ZLOG checks before its arguments are
// even evaluated, DevLogPrintf before anything is formatted.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace zentrel {

enum class LogCategory : uint8_t { App, Data, Stage, Script, Play, Input, Render, Sound, Replay };
inline constexpr size_t kLogCategoryCount = static_cast<size_t>(LogCategory::Replay) + 1;

// A message's level; for a category, the most detailed level it shows (Off: none).
enum class LogLevel : uint8_t { Off, Error, Warn, Info, Debug, Trace };

// The most detailed level shown per category.
using DevLogLevels = std::array<LogLevel, kLogCategoryCount>;

const char* LogCategoryName(LogCategory category);
const char* LogLevelName(LogLevel level);

// Parses a selection (syntax above). On a bad one: nullopt, and error says which name or item
// was not understood.
std::optional<DevLogLevels> ParseDevLogSelection(std::string_view selection, std::string& error);

// The levels in force (every category Off at start).
void SetDevLogLevels(const DevLogLevels& levels);
const DevLogLevels& GetDevLogLevels();

// Switches the developer log on at start-up: the command line's levels when it gave any,
// else the environment's selection (null or empty: the log stays off). A bad environment selection
// is reported on `warnings` and ignored.
void ConfigureDevLog(const std::optional<DevLogLevels>& fromCommandLine, const char* fromEnvironment,
                     std::FILE* warnings = stderr);

// The environment variable whose selection switches the developer log on.
inline constexpr const char* kDevLogVariable = "ZENTREL_LOG";
// ConfigureDevLog with the command line's levels and the variable's value, as the program
// starts.
void StartDevLog(const std::optional<DevLogLevels>& fromCommandLine);

// Where the lines go (standard error unless a test says otherwise; null: standard error).
void SetDevLogStream(std::FILE* stream);

namespace dev_log_detail {
extern DevLogLevels g_levels;
}

// True when a message of `level` in `category` is shown.
inline bool DevLogOn(LogCategory category, LogLevel level) {
  return level != LogLevel::Off && level <= dev_log_detail::g_levels[static_cast<size_t>(category)];
}

// One message; nothing is formatted while the category does not show the level.
void DevLogPrintf(LogCategory category, LogLevel level, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// Writes one line for an already formatted text (a line break in it is written as "\n", so
// a message stays one line).
void DevLogWrite(LogCategory category, LogLevel level, const std::string& text);

}  // namespace zentrel

// ZLOG(Script, Debug, "flow %d started", n): the developer log without evaluating the
// arguments while the category is off.
#define ZLOG(category, level, ...)                                                                      \
  do {                                                                                                  \
    if (::zentrel::DevLogOn(::zentrel::LogCategory::category, ::zentrel::LogLevel::level))              \
      ::zentrel::DevLogPrintf(::zentrel::LogCategory::category, ::zentrel::LogLevel::level, __VA_ARGS__); \
  } while (0)
