// The ranking name entry: a small box drawn over the game's last picture in which the player
// types a name of at most three characters. It runs its own frames (the nested frame loop of
// the scene manager) until Return confirms or Escape cancels; typed text comes from the
// keyboard (the platform's text input, on only while the box is open) or, in scripted runs,
// from the input script's text lines. Backspace removes the last character.
#pragma once

#include <string>

namespace zentrel {

class cSceneManager;

inline constexpr int kNameEntryMaxChars = 3;

// name: in, the name the box starts with; out, the name entered (CP932). False when the
// entry was cancelled (Escape, the window closing, the run's frame limit); name then keeps
// what it held before.
bool RunNameEntry(cSceneManager& manager, std::string& name);

// Adds typed UTF-8 text to a CP932 name of at most maxChars characters: control characters
// and characters CP932 does not have are left out, the rest up to the limit. Returns the
// number of characters taken.
int AppendTypedText(std::string& name, const std::string& utf8, int maxChars);
// Removes the last character of a CP932 name.
void RemoveLastChar(std::string& name);

}  // namespace zentrel
