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

}  // namespace

std::string FormatV(const char* fmt, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return {};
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
  g_reportPath = path;
  return true;
}

const std::string& ReportPath() { return g_reportPath; }

bool ReportWrite(const std::string& text) {
  if (g_reportPath.empty()) return false;
  // Opened for update, not created: a deleted report log stays deleted.
  std::FILE* f = std::fopen(g_reportPath.c_str(), "r+");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  std::fputs(text.c_str(), f);
  std::fputc('\n', f);
  std::fclose(f);
  return true;
}

bool ReportPrintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = FormatV(fmt, ap);
  va_end(ap);
  return ReportWrite(s);
}

void ReportTracePrintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = FormatV(fmt, ap);
  va_end(ap);
  if (s.size() > 1023) s.resize(1023);
  ReportWrite(s);
  TraceWrite(s);
}

void ReportErrorPrintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = FormatV(fmt, ap);
  va_end(ap);
  if (s.size() > 1023) s.resize(1023);
  TraceWrite(s);
  ShowErrorBox(s);  // the box writes the text to the report log
}

void TraceSetup(bool enable, const std::string& path) {
  g_traceEnabled = enable;
  g_tracePath = path;
  g_traceStarted = false;
}

bool TraceEnabled() { return g_traceEnabled; }

void TraceWrite(const std::string& text) {
  if (!g_traceEnabled || g_tracePath.empty()) return;
  std::FILE* f = std::fopen(g_tracePath.c_str(), g_traceStarted ? "a" : "w");
  if (!f) return;
  g_traceStarted = true;
  std::fputs(text.c_str(), f);
  std::fputc('\n', f);
  std::fclose(f);
}

void TracePrintf(const char* fmt, ...) {
  if (!g_traceEnabled) return;
  va_list ap;
  va_start(ap, fmt);
  std::string s = FormatV(fmt, ap);
  va_end(ap);
  TraceWrite(s);
}

void TraceFatal(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = FormatV(fmt, ap);
  va_end(ap);
  TraceWrite(s);
  FatalClose();
}

}  // namespace zentrel
