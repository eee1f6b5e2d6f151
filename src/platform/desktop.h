// The desktop around the game: showing a file in the desktop's file manager.
//
// Programs are started through a launcher the app installs (windowed runs only); headless
// runs and tests have none, so nothing is ever started there. The launcher runs a program
// from an argument vector (never through a shell) and never waits for it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrel {

// Starts argv[0] (an absolute path) with the arguments argv[1…], detached; false when it
// could not be started.
using DesktopLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// The launcher ShowInExplorer uses (empty: none, the default).
void SetDesktopLauncher(DesktopLauncher launcher);
// The launcher of a real desktop: fork and exec, detached from the game (the game never
// waits for the program and the program outlives it).
bool LaunchDetached(const std::vector<std::string>& argv);

// The program that opens a folder in the desktop's file manager: "xdg-open" found on PATH
// (an absolute path), empty when there is none.
std::string FindFolderOpener();

// Opens the folder that holds the file (a project path: CP932, "\" separators) in the
// desktop's file manager. False when there is no launcher, no opener program, the file does
// not exist or the program could not be started.
bool ShowInExplorer(std::string_view path);

}  // namespace zentrel
