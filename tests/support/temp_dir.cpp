/*
 * Creates and deletes temporary folders and switches the current folder, dropping the path cache
 * whenever either makes it stale.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include "platform/files.h"

namespace zentrel {

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "zentrel-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so templ then holds the real name.
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  InvalidatePathCache();
}

ScopedCwd::ScopedCwd(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
  InvalidatePathCache();
}

ScopedCwd::~ScopedCwd() {
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
  InvalidatePathCache();
}

}  // namespace zentrel
