// Report log ("Report_Game.txt") and trace log ("EC_Game.txt").
//
// Every call opens the file, appends one line and closes it again, so nothing is
// lost when the program dies. The report log is UTF-8; callers pass UTF-8 text
// (texts from project data are decoded with Cp932ToUtf8 before they get here).
// The trace log exists for completeness: this runtime keeps it disabled.
#pragma once

#include <cstdarg>
#include <string>

namespace zentrel {

// Creates (truncates) the report log and remembers its path. False if it cannot be created.
bool ReportOpen(const std::string& path);
const std::string& ReportPath();
// Appends text and a newline; false when the file cannot be opened (it is never re-created).
bool ReportWrite(const std::string& text);
bool ReportPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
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

}  // namespace zentrel
