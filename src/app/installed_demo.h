// The demo project an installed zentrel4 carries in its data folder.
#pragma once

#include <string>

namespace zentrel {

// The installed demo beside the running program: <folder of the executable>/<relative>,
// where relative leads from the program's install folder to the demo (as installed,
// "../share/zentrel4/demo"), so a copy installed under any prefix or DESTDIR finds its own.
// "" when the program cannot tell where it runs from or no project is there.
std::string InstalledDemoFolder();

// The same lookup from a given executable path (testable without installing).
std::string InstalledDemoFolderFor(const std::string& executable, const std::string& relative);

// The relative path compiled into the program (from the install layout).
const char* InstalledDemoRelativePath();

// True when folder is the installed demo (the same folder after resolving links). The
// installed demo is shared by every user and never written to.
bool IsInstalledDemo(const std::string& folder);

}  // namespace zentrel
