// A minimal project folder for whole-program tests: System.ini (window mode, ending with
// "Exit"), the system data, the ten databases, the world map and the common palette with their defaults, and the demo's
// pictures, sounds and tunes. Tests add what they need on top (stages).
#pragma once

#include <filesystem>
#include <string>

namespace zentrel {

// title is UTF-8. False when a file cannot be written.
bool WriteMiniProject(const std::filesystem::path& dir, const std::string& title = "テストゲーム");

}  // namespace zentrel
