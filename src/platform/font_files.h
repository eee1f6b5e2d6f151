// Font files for face names: the Windows face names the project data uses map to the
// installed Japanese fonts ("ＭＳ ゴシック" -> IPAGothic, "ＭＳ Ｐゴシック" -> IPAPGothic,
// "ＭＳ 明朝" -> IPAMincho), then to any font fontconfig finds for Japanese.
#pragma once

#include <string>

namespace zentrel {

struct FontFile {
  std::string path;
  int index = 0;       // face index inside a collection
  std::string family;  // the family actually found
  bool exact = false;  // the face asked for (or its alias) was found, not a stand-in
};

// faceUtf8: a face name in UTF-8 (decode project texts first). A face that is not installed
// is replaced by IPAGothic, then by any font fontconfig finds for Japanese (out.exact false).
// False when no font is found at all.
bool FindFontFile(const std::string& faceUtf8, FontFile& out);
// The stand-in font (IPAGothic, else any Japanese font): for a face file that cannot be opened.
bool FindFallbackFontFile(FontFile& out);
// Releases fontconfig's cached configuration (at the very end of the program).
void ReleaseFontFiles();

}  // namespace zentrel
