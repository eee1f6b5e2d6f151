/*
 * Opens a file's folder in the desktop's file manager through a replaceable global launcher.
 * ShowInExplorer needs a launcher, an existing file and an opener on PATH, then passes on absolute
 * paths; LaunchDetached can serve as that launcher and starts the program through two forks.
 */
#include "platform/desktop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/files.h"

namespace zentrel {

namespace {
std::mutex g_launcherMutex;
DesktopLauncher g_launcher;
}  // namespace

void SetDesktopLauncher(DesktopLauncher launcher) {
  std::lock_guard lock(g_launcherMutex);
  g_launcher = std::move(launcher);
}

bool LaunchDetached(const std::vector<std::string>& argv) {
  // execv does not search PATH, so only absolute program paths are accepted.
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/') return false;
  // Everything the child needs is made before the fork: after it only async-signal-safe
  // calls run (the program has other threads).
  std::vector<char*> args;
  // The pointers borrow argv's strings, which outlive the call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // A grandchild runs the program, so that it is never the game's child to wait for.
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      ::dup2(devNull, 0);
      ::dup2(devNull, 1);
      ::dup2(devNull, 2);
    }
    ::close_range(3, ~0u, 0);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  // The child exits right after its own fork, so this wait is short; a signal merely restarts it.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // True means the second fork succeeded. The program's own exit status, including 127 for a
  // failed execv, is not seen here.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string FindFolderOpener() {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string_view rest(path);
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty() || dir[0] != '/') continue;  // relative PATH entries are never searched
    const std::string candidate = std::string(dir) + "/xdg-open";
    struct stat st;
    // The regular-file test matters because directories can pass X_OK as well.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

bool ShowInExplorer(std::string_view path) {
  DesktopLauncher launcher;
  {
    std::lock_guard lock(g_launcherMutex);
    // Copied so that the launcher runs without the lock held.
    launcher = g_launcher;
  }
  if (!launcher || !FileExists(path)) return false;
  const std::string opener = FindFolderOpener();
  if (opener.empty()) return false;
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::absolute(NativePath(path), ec);
  if (ec) return false;
  return launcher({opener, file.parent_path().string()});
}

}  // namespace zentrel
