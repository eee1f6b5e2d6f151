// zentrel4: plays a game made with the construction kit from its project folder.
#include <cstdio>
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
  std::unique_ptr<zentrel::Platform> platform;
  if (options.headless) {
    platform = zentrel::CreateNullPlatform(options.answerYes);
  } else {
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
