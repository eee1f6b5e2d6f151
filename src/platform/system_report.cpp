/*
 * Gathers facts about the Linux machine from system calls, /proc and /etc/os-release, and writes
 * them to the log as a fixed series of lines. ReportSystem drives it, calling the text helpers and
 * formatting what they return. A source that can't be read yields a placeholder, or its lines are
 * left out, so a report still appears. Resident memory is a separate query that the report doesn't
 * use.
 */
#include "platform/system_report.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/font_files.h"
#include "platform/log.h"

namespace zentrel {
namespace {

// A missing file or key falls through to the plain name at the end.
std::string ReadOsReleaseName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      std::string v = line.substr(12);
      // The size test keeps a lone quote from being taken as both the opening and the closing one.
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      return v;
    }
  }
  return "Linux";
}

}  // namespace

std::string GetOSVersionText() {
  struct utsname u;
  std::string release = "?", machine = "?";
  if (::uname(&u) == 0) {
    release = u.release;
    machine = u.machine;
  }
  // "%s %s PID %d Build %d": name, kernel release (in place of the service pack),
  // platform (2, as the NT family) and the kernel's major version as the build number.
  int build = 0;
  // Reading stops at the first non-digit, so a release of "6.8.0" gives 6; the "?" left by a
  // failed uname gives 0.
  std::sscanf(release.c_str(), "%d", &build);
  return Format("%s (%s) %s PID %d Build %d", ReadOsReleaseName().c_str(), machine.c_str(), release.c_str(), 2,
                build);
}

// Sets the outputs to defaults first, then takes the first match for each field, so the values
// come from the first processor that lists it. Fields the kernel doesn't print keep their
// defaults.
void GetCpuText(std::string& brand, std::string& vendor, int& mhz) {
  brand = "unknown";
  vendor = "unknown";
  mhz = 0;
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  // The text after the colon without leading spaces; empty when the line has no colon.
  auto value = [](const std::string& l) {
    size_t colon = l.find(':');
    std::string v = colon == std::string::npos ? std::string() : l.substr(colon + 1);
    while (!v.empty() && v.front() == ' ') v.erase(0, 1);
    return v;
  };
  bool haveBrand = false, haveVendor = false, haveMhz = false;
  while (std::getline(in, line) && !(haveBrand && haveVendor && haveMhz)) {
    if (!haveBrand && line.rfind("model name", 0) == 0) {
      brand = value(line);
      haveBrand = true;
    } else if (!haveVendor && line.rfind("vendor_id", 0) == 0) {
      vendor = value(line);
      haveVendor = true;
    } else if (!haveMhz && line.rfind("cpu MHz", 0) == 0) {
      // The fraction is dropped: 2999.998 becomes 2999.
      mhz = static_cast<int>(std::atof(value(line).c_str()));
      haveMhz = true;
    }
  }
}

void ReportSystem(int displayWidth, int displayHeight) {
  ReportPrintf("OS : %s", GetOSVersionText().c_str());
  std::string brand, vendor;
  int mhz = 0;
  GetCpuText(brand, vendor, mhz);
  ReportPrintf("CPU : %s %s %d", brand.c_str(), vendor.c_str(), mhz);
  struct sysinfo si;
  if (::sysinfo(&si) == 0) {
    // sysinfo counts memory in blocks of mem_unit bytes, so this is megabytes per block: with
    // 4096-byte blocks, 262144 of them make 1024 MB.
    const double unit = static_cast<double>(si.mem_unit) / 1048576.0;
    ReportPrintf("Mem Total : %.3fMB", static_cast<double>(si.totalram) * unit);
    ReportPrintf("Mem Free : %3.fMB", static_cast<double>(si.freeram + si.bufferram) * unit);
    ReportPrintf("Vir Total : %.3fMB", static_cast<double>(si.totalram + si.totalswap) * unit);
    ReportPrintf("Vir Free : %3.fMB", static_cast<double>(si.freeram + si.bufferram + si.freeswap) * unit);
  }
  ReportPrintf("HD Free : %3.fMB", static_cast<double>(GetDiskFree()) / 1048576.0);
  ReportPrintf("Display : (%d,%d)", displayWidth, displayHeight);
  FontFile font;
  if (FindFontFile("ＭＳ ゴシック", font))
    ReportPrintf("System Font : %s (%d,%d) %u", font.family.c_str(), 0, 12, 128u);
  else
    ReportPrintf("System Font : %s (%d,%d) %u", "none", 0, 0, 0u);
}

// The process's resident memory in KiB, or 0 when it can't be read. With 4096-byte pages, 2500
// resident pages give 2500 * 4 = 10000.
long ResidentMemoryKiB() {
  // statm: total program size, then resident pages.
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long size = 0, resident = 0;
  const bool ok = std::fscanf(f, "%ld %ld", &size, &resident) == 2;
  std::fclose(f);
  const long page = ::sysconf(_SC_PAGESIZE);
  return ok && page > 0 ? resident * (page / 1024) : 0;
}

}  // namespace zentrel
