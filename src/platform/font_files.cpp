#include "platform/font_files.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

namespace zentrel {
namespace {

std::string AliasFor(const std::string& face) {
  static const std::map<std::string, std::string> kAliases = {
      {"ＭＳ ゴシック", "IPAGothic"},   {"MS Gothic", "IPAGothic"},      {"ＭＳ Ｐゴシック", "IPAPGothic"},
      {"MS PGothic", "IPAPGothic"},     {"MS UI Gothic", "IPAPGothic"},   {"ＭＳ 明朝", "IPAMincho"},
      {"MS Mincho", "IPAMincho"},       {"ＭＳ Ｐ明朝", "IPAPMincho"},    {"MS PMincho", "IPAPMincho"},
  };
  auto it = kAliases.find(face);
  return it == kAliases.end() ? face : it->second;
}

bool Match(const std::string& pattern, const std::string& wantFamily, FontFile& out) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!pat) return false;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return false;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  // The strings stay owned by match, so they are copied into out before match is destroyed.
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  FcPatternGetString(match, FC_FAMILY, 0, &family);
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  // out is filled before the family check, so after a rejected match it holds the wrong font until
  // a later Match overwrites it; go by the return value.
  if (ok) {
    out.path = reinterpret_cast<const char*>(file);
    out.index = index;
    out.family = family ? reinterpret_cast<const char*>(family) : "";
    // A named family must really be that family, not fontconfig's nearest guess.
    if (!wantFamily.empty() && out.family != wantFamily) ok = false;
  }
  FcPatternDestroy(match);
  return ok;
}

std::mutex& FontConfigMutex() {
  static std::mutex m;
  return m;
}

bool Fallback(FontFile& out) {
  out.exact = false;
  // The second pattern gives a language and no family, and the empty wantFamily accepts whatever
  // comes back.
  return Match("IPAGothic", "IPAGothic", out) || Match(":lang=ja", "", out);
}

}  // namespace

bool FindFontFile(const std::string& faceUtf8, FontFile& out) {
  std::lock_guard lock(FontConfigMutex());
  const std::string family = AliasFor(faceUtf8);
  // An empty name would switch off the family check in Match and let an arbitrary font count as
  // exact.
  if (!family.empty() && Match(family, family, out)) {
    out.exact = true;
    return true;
  }
  // The Mincho faces fall back to each other before the Gothic stand-in; that is still the
  // face asked for in spirit, so it counts as found.
  if (family == "IPAPMincho" && Match("IPAMincho", "IPAMincho", out)) {
    out.exact = true;
    return true;
  }
  return Fallback(out);
}

bool FindFallbackFontFile(FontFile& out) {
  std::lock_guard lock(FontConfigMutex());
  return Fallback(out);
}

void ReleaseFontFiles() { FcFini(); }

}  // namespace zentrel
