// The machine description of the report log, from what Linux offers: os-release and
// uname, /proc/cpuinfo, sysinfo, statvfs, the desktop mode and the Japanese system font.
#pragma once

#include <string>

namespace zentrel {

// "<distribution> <kernel release> PID <platform> Build <build>" in the report's line format.
std::string GetOSVersionText();
// Processor brand and vendor strings and the clock in MHz (0 when unknown).
void GetCpuText(std::string& brand, std::string& vendor, int& mhz);
// Appends the OS, CPU, memory, disk, display and system font lines.
void ReportSystem(int displayWidth, int displayHeight);
// The process's resident memory in KiB (/proc/self/statm), 0 when it cannot be read.
long ResidentMemoryKiB();

}  // namespace zentrel
