/*
 * Turns the command line into an Options record and holds the texts for --help and --version.
 * ParseOptions walks the arguments once from left to right: a flag sets its field, an option with
 * a value takes the next argument through the value helper, and a bare word becomes the stage. The
 * first mistake ends the walk with false and a message in error; the options may then be half
 * filled, and main reports the message without using them. The check between two options waits
 * until the walk is over.
 */
#include "app/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/version.h"

namespace zentrel {

const char* UsageText() {
  // This list has to be kept in step by hand with the branches of ParseOptions; nothing ties the
  // two together.
  return "usage: zentrel4 [--project DIR] [options] [STAGE]\n"
         "  (paths are relative to the current folder; a STAGE not found there is looked up\n"
         "   in the project folder)\n"
         "  --project DIR              the game's project folder (default: the current folder)\n"
         "  --demo                     play the installed demo, whatever the current folder\n"
         "  --headless                 no window, no sound device, frames back to back\n"
         "  --frames N                 stop after N frames\n"
         "  --input FILE               scripted input\n"
         "  --replay FILE              play a replay file (headless: the run ends with it; exit\n"
         "                             code 3 when the play differs from its recording)\n"
         "  --record FILE              record every attempt; the last one is written to FILE as a\n"
         "                             replay when the run ends\n"
         "  --screenshot FILE[@FRAME]  write the back buffer as PNG (at the end, or after FRAME);\n"
         "                             may be given several times\n"
         "  --dump FILE                write the game state as JSON at the end\n"
         "  --audio-dump FILE          mix the sound into a WAV file instead of a sound device\n"
         "                             (48 kHz stereo float; each frame adds its share of samples)\n"
         "  --editor                   started by the editor for a test play\n"
         "  --editor-notify FILE       where the editor notifications are written\n"
         "  --answer yes|no            headless: the answer to questions (default yes)\n"
         "  --log CATEGORY[:LEVEL],... developer log on standard error (categories: app data stage\n"
         "                             script play input render sound replay all; levels: error warn\n"
         "                             info debug trace off; default debug); overrides ZENTREL_LOG\n"
         "  -h, --help                 show this help and end\n"
         "  --version                  show the program's version and end\n"
         "With no --project and no STAGE in a folder that holds no game, the installed demo is\n"
         "played (its report log and saves go to $XDG_STATE_HOME and $XDG_DATA_HOME).\n"
         "Exit codes: 0 normal close; 1 start-up failed, a fatal error, or an output could not be\n"
         "written; 2 bad command line; 3 headless --replay whose play differed from its recording.\n"
         "More: man 6 zentrel4\n";
}

std::string VersionText() { return std::string("zentrel4 ") + kVersionText + "\n"; }

// Reads a whole decimal count of zero or more. strtoll stops at the first character it cannot use,
// so "12x" fails because end points at 'x'. A number too large for long long fails through errno,
// which is cleared first because strtoll leaves it alone on success. out is written only on
// success and keeps its old value otherwise.
static bool ParseCount(const char* s, long long& out) {
  if (!s || !*s) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (errno != 0 || *end != '\0' || v < 0) return false;
  out = v;
  return true;
}

bool ParseOptions(int argc, char** argv, Options& out, std::string& error, bool& help) {
  help = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option's value; another option in its place is a missing value.
    auto value = [&](const char* name) -> const char* {
      // Only a double dash counts as another option, so "--frames -5" does hand over "-5", which
      // ParseCount then refuses as negative.
      if (i + 1 >= argc || (argv[i + 1][0] == '-' && argv[i + 1][1] == '-')) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      // Moving i here makes the loop skip the value, which would otherwise be read as an option or
      // a stage.
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      help = true;
      // Ends the parse at once: later arguments are not looked at, and the check of --demo against
      // --project below is skipped.
      return true;
    } else if (a == "--version") {
      out.version = true;
      return true;
    } else if (a == "--project") {
      const char* v = value("--project");
      if (!v) return false;
      out.project = v;
    } else if (a == "--demo") {
      out.demo = true;
    } else if (a == "--headless") {
      out.headless = true;
    } else if (a == "--frames") {
      const char* v = value("--frames");
      if (!v) return false;
      if (!ParseCount(v, out.frames)) {
        error = "--frames needs a number of frames, not '" + std::string(v) + "'";
        return false;
      }
    } else if (a == "--input") {
      const char* v = value("--input");
      if (!v) return false;
      out.inputFile = v;
    } else if (a == "--replay") {
      const char* v = value("--replay");
      if (!v) return false;
      out.replayFile = v;
    } else if (a == "--record") {
      const char* v = value("--record");
      if (!v) return false;
      out.recordFile = v;
    } else if (a == "--screenshot") {
      const char* v = value("--screenshot");
      if (!v) return false;
      std::string s = v;
      Options::Screenshot shot;
      size_t at = s.rfind('@');
      if (at != std::string::npos) {
        if (!ParseCount(s.c_str() + at + 1, shot.frame)) {
          error = "--screenshot FILE@FRAME needs a frame number after '@'";
          return false;
        }
        s.resize(at);
      }
      // Checked after the cut, so that "@10" is refused too.
      if (s.empty()) {
        error = "--screenshot needs a file name";
        return false;
      }
      shot.file = s;
      out.screenshots.push_back(shot);
    } else if (a == "--dump") {
      const char* v = value("--dump");
      if (!v) return false;
      out.dumpFile = v;
    } else if (a == "--audio-dump") {
      const char* v = value("--audio-dump");
      if (!v) return false;
      out.audioDump = v;
    } else if (a == "--editor") {
      out.editor = true;
    } else if (a == "--editor-notify") {
      const char* v = value("--editor-notify");
      if (!v) return false;
      out.editorNotify = v;
    } else if (a == "--answer") {
      const char* v = value("--answer");
      if (!v) return false;
      if (std::strcmp(v, "yes") == 0) {
        out.answerYes = true;
      } else if (std::strcmp(v, "no") == 0) {
        out.answerYes = false;
      } else {
        error = "--answer takes yes or no";
        return false;
      }
    } else if (a == "--log") {
      const char* v = value("--log");
      if (!v) return false;
      std::string why;
      out.log = ParseDevLogSelection(v, why);
      // An unset result means the selection was not accepted, and why goes into the message.
      if (!out.log) {
        error = "--log: " + why;
        return false;
      }
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      error = "unknown option " + a;
      return false;
    } else {
      if (!out.stage.empty()) {
        error = "only one stage can be played at a time";
        return false;
      }
      out.stage = a;
    }
  }
  // Tested after the loop so that the order of the two options does not matter. A --project with
  // an empty value counts as not given.
  if (out.demo && !out.project.empty()) {
    error = "--demo and --project cannot be given together";
    return false;
  }
  return true;
}

}  // namespace zentrel
