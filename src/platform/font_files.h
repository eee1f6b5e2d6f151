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
};

// faceUtf8: a face name in UTF-8 (decode project texts first). False when no font is found.
bool FindFontFile(const std::string& faceUtf8, FontFile& out);
// Releases fontconfig's cached configuration (at the very end of the program).
void ReleaseFontFiles();

}  // namespace zentrel
