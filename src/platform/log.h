// Report log ("Report_Game.txt") and trace log ("EC_Game.txt").
//
// Every call opens the file, appends one line and closes it again, so nothing is
// lost when the program dies. The report log is UTF-8; callers pass UTF-8 text
// (texts from project data are decoded with Cp932ToUtf8 before they get here).
// The trace log exists for completeness: this runtime keeps it disabled.
//
// Every printf-style function of the logs and boxes formats its text once and hands it
// to a fixed set of sinks (Sinks, SendV): the developer log, the trace log, the report log
// and an error box.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "platform/dev_log.h"

namespace zentrel {

// Creates (truncates) the report log and remembers its path. False if it cannot be created.
bool ReportOpen(const std::string& path);
const std::string& ReportPath();
// Appends text and a newline; false when the file cannot be opened (it is never re-created).
bool ReportWrite(const std::string& text);
bool ReportPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The reason behind a message the player sees (a file's name and what is wrong with it, in
// English): the report log, and standard error while the console echo is on.
void ReportReason(const std::string& text);

// The console echo: while it is on, every box text and every reason is also written to
// standard error, one line each ("zentrel4: text", line breaks inside a message become
// spaces). Headless runs keep it on; a windowed run until its start-up has finished, so
// that a start-up that fails is explained on the terminal too.
void SetConsoleEcho(bool on);
// Writes text to standard error as one line when the echo is on.
void EchoToConsole(const std::string& text);

// Report log and trace log.
void ReportTracePrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Report log, trace log and an error box.
void ReportErrorPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void TraceSetup(bool enable, const std::string& path);
bool TraceEnabled();
void TraceWrite(const std::string& text);
void TracePrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Trace line, then the fatal close (sets g_bFatalError and asks the main loop to close).
void TraceFatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// printf into a std::string (no fixed buffer).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list ap);

// The longest text ReportTracePrintf, ReportErrorPrintf and the error boxes pass on, in bytes.
inline constexpr size_t kMaxMessageBytes = 1023;
// Cuts a UTF-8 text to at most maxBytes, never inside a character.
void ClipText(std::string& text, size_t maxBytes);

// Where one formatted message goes.
struct Sinks {
  bool trace = false;                 // the trace log, while it is enabled
  bool report = false;                // the report log
  bool errorBox = false;              // an error box (which writes the report log itself)
  LogLevel devLevel = LogLevel::Off;  // the developer log at this level (Off: not there)
  LogCategory devCategory = LogCategory::App;
  bool clip = false;                  // first cut to kMaxMessageBytes (ClipText)
};
// Formats once and hands the text to the sinks in this order: developer log, trace log,
// report log, error box. Nothing is formatted when none of them would take it (a trace
// log that is off, a developer-log category that is off). False when the report log was
// asked for and could not be written.
bool SendV(const Sinks& to, const char* fmt, va_list ap);
bool Send(const Sinks& to, std::string text);

}  // namespace zentrel
