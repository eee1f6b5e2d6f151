/*
 * Formats messages and passes them to the developer log, the trace log, the report log and an
 * error box. The printf-style functions that write to logs or boxes each pick a constant sink set
 * and go through SendV, which formats only if some sink is open, then Send, which clips and
 * distributes the text. The paths and switches are globals without locking: ReportOpen has to
 * succeed before ReportWrite can write, and TraceSetup has to enable the trace before TraceWrite
 * does anything.
 */
#include "platform/log.h"

#include <cstdio>

#include "platform/dialog.h"
#include "platform/fatal.h"

namespace zentrel {
namespace {

std::string g_reportPath;
std::string g_tracePath;
bool g_traceEnabled = false;
bool g_traceStarted = false;
bool g_consoleEcho = false;

}  // namespace

std::string FormatV(const char* fmt, va_list ap) {
  // Measuring uses up a va_list, so the first pass runs on a copy and ap stays fresh for the
  // second.
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return {};
  // The extra byte is for the terminator vsnprintf writes, and the resize drops it again: "abc"
  // gives n = 3, a 4-byte buffer, then a 3-byte string.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, ap);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = FormatV(fmt, ap);
  va_end(ap);
  return s;
}

bool ReportOpen(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::fclose(f);
  // Set only after the file could be created, so a failed call keeps the earlier path.
  g_reportPath = path;
  return true;
}

const std::string& ReportPath() { return g_reportPath; }

void SetConsoleEcho(bool on) { g_consoleEcho = on; }

void EchoToConsole(const std::string& text) {
  if (!g_consoleEcho) return;
  std::string line = "zentrel4: ";
  // "a\r\nb\n" comes out as "zentrel4: a b": the carriage return is dropped, line feeds become
  // spaces, and trailing spaces are trimmed.
  for (char c : text) {
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void ReportReason(const std::string& text) {
  ReportWrite(text);
  EchoToConsole(text);
}

bool ReportWrite(const std::string& text) {
  if (g_reportPath.empty()) return false;
  // Opened for update, not created: a deleted report log stays deleted.
  std::FILE* f = std::fopen(g_reportPath.c_str(), "r+");
  if (!f) return false;
  // Mode "r+" starts at the beginning of the file, so without the seek the text would overwrite
  // the oldest lines.
  std::fseek(f, 0, SEEK_END);
  std::fputs(text.c_str(), f);
  std::fputc('\n', f);
  std::fclose(f);
  return true;
}

namespace {

// The message sets of the printf-style functions.
constexpr Sinks kToReport{.report = true};
constexpr Sinks kToReportAndTrace{.trace = true, .report = true, .clip = true};
constexpr Sinks kToTraceAndBox{.trace = true, .errorBox = true, .clip = true};
constexpr Sinks kToTrace{.trace = true};

// True when some sink of the set takes a text now.
bool AnySinkOpen(const Sinks& to) {
  return to.report || to.errorBox || (to.trace && TraceEnabled()) || DevLogOn(to.devCategory, to.devLevel);
}

}  // namespace

void ClipText(std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return;
  // Back over the continuation bytes (10xxxxxx) of a character the cut would split; a
  // character has at most three.
  size_t n = maxBytes;
  // text[n] is the first byte to be cut off. If a three-byte character starts at 1022 and maxBytes
  // is 1023, text[1023] is a continuation byte, so n drops to 1022 and the whole character goes.
  for (int i = 0; i < 3 && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80; ++i) --n;
  if ((static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) n = maxBytes;  // not UTF-8: cut where asked
  text.resize(n);
}

bool Send(const Sinks& to, std::string text) {
  if (to.clip) ClipText(text, kMaxMessageBytes);
  if (DevLogOn(to.devCategory, to.devLevel)) DevLogWrite(to.devCategory, to.devLevel, text);
  if (to.trace) TraceWrite(text);
  const bool reported = !to.report || ReportWrite(text);
  if (to.errorBox) ShowErrorBox(text);
  return reported;
}

bool SendV(const Sinks& to, const char* fmt, va_list ap) {
  // A set with report on always counts as open, so this early exit returns true: no report was
  // asked for, so none failed.
  if (!AnySinkOpen(to)) return !to.report;
  return Send(to, FormatV(fmt, ap));
}

bool ReportPrintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const bool written = SendV(kToReport, fmt, ap);
  va_end(ap);
  return written;
}

void ReportTracePrintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  SendV(kToReportAndTrace, fmt, ap);
  va_end(ap);
}

void ReportErrorPrintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  SendV(kToTraceAndBox, fmt, ap);
  va_end(ap);
}

void TraceSetup(bool enable, const std::string& path) {
  g_traceEnabled = enable;
  g_tracePath = path;
  // Makes the next successful TraceWrite start the file afresh, even when the path is unchanged.
  g_traceStarted = false;
}

bool TraceEnabled() { return g_traceEnabled; }

void TraceWrite(const std::string& text) {
  if (!g_traceEnabled || g_tracePath.empty()) return;
  std::FILE* f = std::fopen(g_tracePath.c_str(), g_traceStarted ? "a" : "w");
  if (!f) return;
  // Set only once the open worked; after a failed first open the next call still truncates instead
  // of appending to an old file.
  g_traceStarted = true;
  std::fputs(text.c_str(), f);
  std::fputc('\n', f);
  std::fclose(f);
}

void TracePrintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  SendV(kToTrace, fmt, ap);
  va_end(ap);
}

void TraceFatal(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  SendV(kToTrace, fmt, ap);
  va_end(ap);
  FatalClose();
}

}  // namespace zentrel
