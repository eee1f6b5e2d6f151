// zentrel4: plays a game made with the construction kit from its project folder.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/options.h"
#include "platform/font_files.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  zentrel::Options options;
  std::string error;
  bool help = false;
  if (!zentrel::ParseOptions(argc, argv, options, error, help)) {
    std::fprintf(stderr, "zentrel4: %s\n%s", error.c_str(), zentrel::UsageText());
    return 2;
  }
  if (help) {
    std::fputs(zentrel::UsageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(zentrel::VersionText().c_str(), stdout);
    return 0;
  }
  // The system's message boxes take UTF-8 text: the character type must be UTF-8 whatever
  // the user's locale (only LC_CTYPE changes; the game decodes its own texts).
  if (!std::setlocale(LC_CTYPE, "") || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
  std::unique_ptr<zentrel::Platform> platform;
  if (options.headless) {
    platform = zentrel::CreateNullPlatform(options.answerYes);
  } else {
    // Without a display a window could never be seen (and a box never answered).
    auto set = [](const char* name) {
      const char* v = std::getenv(name);
      return v != nullptr && v[0] != '\0';
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
      std::fprintf(stderr, "zentrel4: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                           "use --headless to play without a window\n");
      return 1;
    }
    platform = zentrel::CreateSdlPlatform(error);
    if (!platform) {
      std::fprintf(stderr, "zentrel4: cannot open the display: %s\n(run with --headless to play without a window)\n",
                   error.c_str());
      return 1;
    }
  }
  const int code = zentrel::RunGame(options, *platform);
  platform.reset();
  zentrel::ReleaseFontFiles();
  return code;
}
