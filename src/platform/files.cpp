/*
 * Resolves the program's Shift-JIS paths to Linux paths and does its file work on the result. Most
 * functions call NativePath first, which matches names against folder listings cached in
 * g_dirCache, and then make the system call. Whatever creates, renames or removes an entry must
 * drop the cached listing of its folder afterwards, or later lookups miss the change. Saving goes
 * through a temporary file, and each of its steps first asks StepFails, so that a test's plan can
 * make it fail. Failed saves leave their reason in g_lastWriteError.
 */
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/cp932.h"
#include "platform/log.h"

namespace zentrel {
namespace {

// Guards g_dirCache and g_userDataRoot. It is not recursive, so code that holds it must not call
// NativePath or InvalidateFolderOf.
std::mutex g_cacheMutex;
std::map<std::string, std::vector<std::string>> g_dirCache;  // native folder -> entry names
std::string g_userDataRoot;  // native folder holding "user_data" ("": the current folder)
FileFaultPlan* g_faultPlan = nullptr;  // the armed plan of a test, or none
std::string g_lastWriteError;          // why the last write or folder creation failed

// True when a test's plan makes this step fail (errno then says why, as a real failure would).
bool StepFails(FileStep step) {
  // Fail counts the step even when it lets it pass, so each step on disk must ask exactly once or
  // the numbering shifts.
  if (!g_faultPlan || !g_faultPlan->Fail(step)) return false;
  errno = step == FileStep::Write ? ENOSPC : EIO;
  return true;
}

bool IsSep(char c) { return c == '\\' || c == '/'; }

// Positions of the real separators of a Shift-JIS path (trail bytes skipped).
std::vector<size_t> SeparatorPositions(std::string_view path) {
  std::vector<size_t> seps;
  for (size_t i = 0; i < path.size(); ++i) {
    // In CP932 the character 表 is the bytes 0x95 0x5C, and 0x5C alone is "\". Stepping over the
    // byte after a lead byte keeps such a name in one piece. A lead byte at the very end has no
    // partner and is treated as a single byte.
    const unsigned char b = static_cast<unsigned char>(path[i]);
    if (IsSjisLead(b) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (IsSep(path[i])) seps.push_back(i);
  }
  return seps;
}

// Position of the last real separator, or npos.
size_t LastSeparator(std::string_view path) {
  auto seps = SeparatorPositions(path);
  return seps.empty() ? std::string_view::npos : seps.back();
}

// Position of the last "." that is not inside a two-byte character, or npos.
size_t LastDot(std::string_view path) {
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(path[i]);
    if (IsSjisLead(b) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] == '.') dot = i;
  }
  return dot;
}

// In each of these ranges the small letter lies 32 above the capital. 0xD7 is left out because it
// is the multiplication sign, not a letter. Other scripts compare exactly.
char32_t FoldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;            // full-width Latin
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // Latin-1
  return c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  std::u32string ua = Utf8ToUtf32(a), ub = Utf8ToUtf32(b);
  if (ua.size() != ub.size()) return false;
  for (size_t i = 0; i < ua.size(); ++i)
    if (FoldCase(ua[i]) != FoldCase(ub[i])) return false;
  return true;
}

// Call with g_cacheMutex held, and use the returned reference only while holding it, since erasing
// the entry destroys the list. A folder that cannot be opened is cached as an empty list and stays
// so until its entry is dropped.
const std::vector<std::string>& ListFolderCached(const std::string& native) {
  auto it = g_dirCache.find(native);
  if (it != g_dirCache.end()) return it->second;
  std::vector<std::string> names;
  if (DIR* d = opendir(native.empty() ? "." : native.c_str())) {
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    }
    closedir(d);
  }
  // readdir gives no fixed order. Sorting makes the choice repeatable when two entries differ only
  // in case: the one first in byte order wins.
  std::sort(names.begin(), names.end());
  return g_dirCache.emplace(native, std::move(names)).first->second;
}

bool NativeExists(const std::string& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0;
}

void InvalidateFolderOf(const std::string& native) {
  std::lock_guard lock(g_cacheMutex);
  size_t slash = native.rfind('/');
  // Must produce the key NativePath used for the listing: "a/b.txt" gives "a", "b.txt" gives ""
  // for the current folder, and "/b.txt" gives "/".
  g_dirCache.erase(slash == std::string::npos ? std::string() : native.substr(0, slash == 0 ? 1 : slash));
}

}  // namespace

// Builds the path from left to right, correcting the case of each component inside the folder
// resolved so far. With "data/stage.dat" on disk, "Data\Stage.DAT" becomes "data/stage.dat". A
// component without a match keeps its spelling, so the path of a file yet to be created can be
// resolved too.
std::string NativePath(std::string_view path) {
  // Split into components at the real separators and decode each one.
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t sep : SeparatorPositions(path)) {
    parts.push_back(Cp932ToUtf8(path.substr(start, sep - start)));
    start = sep + 1;
  }
  parts.push_back(Cp932ToUtf8(path.substr(start)));

  const bool absolute = !path.empty() && IsSep(path[0]);
  std::string out = absolute ? "/" : "";
  std::string folder = absolute ? "/" : "";  // folder listed for the next component ("" = current)
  std::lock_guard lock(g_cacheMutex);
  // Only the base changes here. The loop still appends "user_data" itself, so the files end up in
  // g_userDataRoot/user_data.
  if (!absolute && !g_userDataRoot.empty() && SameNameIgnoringCase(parts[0], "user_data")) {
    out = g_userDataRoot + "/";
    folder = g_userDataRoot;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string name = parts[i];
    // Drops doubled separators and "." components, so ".\a" and "a" resolve alike. If nothing
    // remains, the result becomes "." below.
    if (name.empty() || name == ".") continue;
    if (name != "..") {
      std::string candidate = out + name;
      // An exact match on disk wins over one that differs in case, and it also spares the folder
      // listing.
      if (!NativeExists(candidate)) {
        for (const std::string& entry : ListFolderCached(folder)) {
          if (SameNameIgnoringCase(entry, name)) {
            name = entry;
            break;
          }
        }
      }
    }
    out += name;
    folder = out;
    // Added after every component but the last. A path ending in a separator has an empty last
    // part, so "a\" keeps its slash and gives "a/".
    if (i + 1 < parts.size()) out += '/';
  }
  if (out.empty()) out.assign(1, '.');
  return out;
}

void SetUserDataRoot(std::string nativeFolder) {
  std::lock_guard lock(g_cacheMutex);
  while (nativeFolder.size() > 1 && nativeFolder.back() == '/') nativeFolder.pop_back();
  g_userDataRoot = std::move(nativeFolder);
  g_dirCache.clear();
}

void InvalidatePathCache() {
  std::lock_guard lock(g_cacheMutex);
  g_dirCache.clear();
}

std::FILE* OpenFile(std::string_view path, const char* mode) {
  std::string native = NativePath(path);
  std::FILE* f = std::fopen(native.c_str(), mode);
  // Modes starting with "w" or "a" may have created the file. Modes starting with "r" never do, so
  // the cached listing still holds.
  if (f && mode[0] != 'r') InvalidateFolderOf(native);
  return f;
}

bool CreateFolder(std::string_view path) {
  std::string native = NativePath(path);
  // A planned failure skips mkdir altogether. Only the last folder of the path is created, and one
  // that already exists counts as a failure.
  bool ok = !StepFails(FileStep::CreateFolder) && ::mkdir(native.c_str(), 0755) == 0;
  if (!ok) g_lastWriteError = std::strerror(errno);
  if (ok) InvalidateFolderOf(native);
  return ok;
}

bool RemoveFile(std::string_view path) {
  std::string native = NativePath(path);
  bool ok = ::unlink(native.c_str()) == 0;
  InvalidateFolderOf(native);
  return ok;
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::string a = NativePath(from), b = NativePath(to);
  bool ok = std::rename(a.c_str(), b.c_str()) == 0;
  InvalidateFolderOf(a);
  InvalidateFolderOf(b);
  return ok;
}

bool FileExists(std::string_view path) { return NativeExists(NativePath(path)); }

bool IsFolder(std::string_view path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool GetFileTimes(std::string_view path, FileTimes& times) {
  std::FILE* f = OpenFile(path, "rb");
  if (!f) return false;
  struct stat st;
  bool ok = ::fstat(fileno(f), &st) == 0;
  std::fclose(f);
  if (!ok) return false;
  // On Linux st_ctime is the time of the last inode change, which a chmod also moves.
  times.created = st.st_ctime;
  times.accessed = st.st_atime;
  times.written = st.st_mtime;
  return true;
}

bool DeleteFolder(std::string_view folder) {
  std::string base(folder);
  if (base.empty() || !IsSep(base.back())) base += '\\';
  std::string native = NativePath(base);
  // All names are collected and the handle closed before anything is deleted, so the removals do
  // not disturb readdir and the recursion does not pile up open folders.
  std::vector<std::string> names;
  if (DIR* d = opendir(native.c_str())) {
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    }
    closedir(d);
  } else {
    return false;
  }
  for (const std::string& name : names) {
    std::string child = native + "/" + name;
    struct stat st;
    // lstat does not follow symbolic links, so a link to a folder is unlinked and the folder it
    // points to is left alone.
    if (::lstat(child.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      // The child is a Linux path, while this function takes a project path, hence the conversion
      // back.
      if (!DeleteFolder(Utf8ToCp932(child))) return false;
    } else if (::unlink(child.c_str()) != 0) {
      return false;
    }
  }
  InvalidatePathCache();
  return ::rmdir(native.c_str()) == 0;
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && IsSep(path[0]); }

static std::string CurrentFolderCp932() {
  char buf[4096];
  // An empty result means failure, which includes a folder name too long for the buffer.
  if (!::getcwd(buf, sizeof buf)) return {};
  return Utf8ToCp932(buf);
}

bool ToRelativePath(std::string& path, bool stripDotSlash) {
  if (!IsAbsolutePath(path)) {
    if (stripDotSlash && path.size() >= 2 && path[0] == '.' && IsSep(path[1])) path.erase(0, 2);
    return true;
  }
  std::string cwd = CurrentFolderCp932();
  if (cwd.empty()) return false;
  // The separator check stops a mere prefix from matching: with the current folder "/g/proj",
  // "/g/proj/a.txt" becomes ".\a.txt" or "a.txt", but "/g/proj2/a.txt" fails. The comparison is
  // exact in case, and on failure path is unchanged.
  if (path.size() > cwd.size() && path.compare(0, cwd.size(), cwd) == 0 && IsSep(path[cwd.size()])) {
    path = (stripDotSlash ? "" : ".\\") + path.substr(cwd.size() + 1);
    return true;
  }
  return false;
}

bool ToAbsolutePath(std::string& path) {
  if (IsAbsolutePath(path)) return true;
  std::string cwd = CurrentFolderCp932();
  if (cwd.empty()) return false;
  std::string rel = path;
  if (rel.size() >= 2 && rel[0] == '.' && IsSep(rel[1])) rel.erase(0, 2);
  // The root folder already ends in "/", so it gets no second one.
  path = cwd + (cwd.back() == '/' ? "" : "/") + rel;
  return true;
}

std::string StripFolder(std::string_view path) {
  size_t sep = LastSeparator(path);
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string StripFileName(std::string_view path) {
  size_t sep = LastSeparator(path);
  return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

bool ChangeExtension(std::string& dst, std::string_view src, const char* ext) {
  size_t dot = LastDot(src);
  if (dot == std::string_view::npos) {
    dst = std::string(src);
    return false;
  }
  // The new string is complete before dst is assigned, so src may view dst itself. "a.dat" with
  // "bak" gives "a.bak", and with null it gives "a".
  dst = std::string(src.substr(0, ext ? dot + 1 : dot));
  if (ext) dst += ext;
  return true;
}

bool RemoveExtension(std::string& path) {
  std::string out;
  if (!ChangeExtension(out, path, nullptr)) return false;
  path = out;
  return true;
}

bool GetExtension(std::string& dst, std::string_view path) {
  size_t dot = LastDot(path);
  if (dot == std::string_view::npos) return false;
  dst = std::string(path.substr(dot + 1));
  return true;
}

bool ListFiles(std::vector<std::string>& list, std::string_view folder, std::string_view ext) {
  std::string native = NativePath(folder);
  std::vector<std::string> names;
  {
    std::lock_guard lock(g_cacheMutex);
    g_dirCache.erase(native);  // listings must see files written by others
    // Copied under the lock, because another thread may erase the cached entry during the slower
    // checks below.
    names = ListFolderCached(native);
  }
  // "ext*" matches every extension that starts with ext (stg4* finds name.stg4_960).
  const bool prefix = !ext.empty() && ext.back() == '*';
  std::string suffix(1, '.');
  suffix.append(Cp932ToUtf8(prefix ? ext.substr(0, ext.size() - 1) : ext));
  std::vector<std::string> found;
  for (const std::string& name : names) {
    if (prefix) {
      // For "stg4*" the suffix is ".stg4". In "name.stg4_960" the last dot is at 4, and the five
      // bytes from there match it. Without the "*", the suffix must be the end of the name.
      const size_t dot = name.rfind('.');
      if (dot == std::string::npos || name.size() - dot < suffix.size() ||
          !SameNameIgnoringCase(name.substr(dot, suffix.size()), suffix))
        continue;
    } else {
      if (name.size() < suffix.size()) continue;
      if (!SameNameIgnoringCase(name.substr(name.size() - suffix.size()), suffix)) continue;
    }
    struct stat st;
    std::string full = native + "/" + name;
    if (::stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    found.push_back(Utf8ToCp932(name));
  }
  // Sorted again because the names are now Shift-JIS, whose byte order differs from the UTF-8
  // order of the listing.
  std::sort(found.begin(), found.end());
  // Entries already in list stay, and the return value depends only on what this call found.
  for (const std::string& name : found) list.push_back(std::string(folder) + name);
  return !found.empty();
}

bool MakeNumberedName(std::string& dst, std::string_view path, int n) {
  size_t dot = LastDot(path);
  if (dot == std::string_view::npos) return false;
  dst = std::string(path.substr(0, dot)) + " (" + std::to_string(n) + ")." + std::string(path.substr(dot + 1));
  return true;
}

bool FindLatestVersion(std::string& dst, std::string_view path, std::string_view ext) {
  std::string base;
  std::string extz(ext);
  ChangeExtension(base, path, extz.c_str());
  // Counts down so that the first hit is the highest number; gaps do not matter. For v = 42 the
  // digits are 0, 4 and 2, giving "_042".
  for (int v = 999; v >= 0; --v) {
    const char suffix[5] = {'_', static_cast<char>('0' + v / 100), static_cast<char>('0' + (v / 10) % 10),
                            static_cast<char>('0' + v % 10), '\0'};
    std::string candidate = base + suffix;
    if (FileExists(candidate)) {
      dst = candidate;
      return true;
    }
  }
  return false;
}

int64_t GetDiskFree() {
  struct statvfs vfs;
  if (::statvfs(".", &vfs) != 0) return 0;
  // f_bavail counts the blocks open to ordinary users, without those reserved for root. The
  // product is widened first so that it cannot overflow 32 bits.
  unsigned long long bytes = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
  return bytes > 2147483647ULL ? 2147483647 : static_cast<int64_t>(bytes);
}

bool ReadWholeFile(std::string_view path, std::vector<unsigned char>& bytes) {
  std::FILE* f = OpenFile(path, "rb");
  if (!f) return false;
  bytes.clear();
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  // fread returns 0 both at the end and on an error; only ferror tells them apart. After an error,
  // bytes holds what was read so far.
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteFileAtomic(std::string_view path, const void* data, size_t size) {
  return WriteNativeFileAtomic(NativePath(path), data, size);
}

bool WriteNativeFileAtomic(const std::string& native, const void* data, size_t size) {
  // In the target's own folder, because rename cannot cross file systems. The process id keeps two
  // running programs from sharing one temporary file.
  const std::string tmp = native + ".tmp" + std::to_string(::getpid());
  std::FILE* f = StepFails(FileStep::OpenTemporary) ? nullptr : std::fopen(tmp.c_str(), "wb");
  if (!f) {
    g_lastWriteError = std::strerror(errno);
    return false;
  }
  // In chunks, each a step of its own; an empty file needs no data pointer.
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  bool ok = true;
  // 150000 bytes take three steps: 65536, 65536 and 18928. Size 0 takes none.
  for (size_t done = 0; ok && done < size;) {
    const size_t chunk = std::min(kWriteChunkBytes, size - done);
    if (StepFails(FileStep::Write)) {
      std::fwrite(bytes + done, 1, chunk / 2, f);  // a full disk takes part of a write
      ok = false;
    } else {
      ok = std::fwrite(bytes + done, 1, chunk, f) == chunk;
    }
    done += chunk;
  }
  ok = ok && !StepFails(FileStep::Flush) && std::fflush(f) == 0;
  // The data must reach the disk before the rename, or a crash could leave the new name on
  // incomplete contents. After an earlier failure the && skips this step, and it is not counted.
  ok = ok && !StepFails(FileStep::Sync) && ::fsync(fileno(f)) == 0;
  // The file is closed whatever happened before; a failing close still loses the file.
  const bool closeFails = ok && StepFails(FileStep::Close);
  // fclose stands first so that it runs even when ok is already false.
  ok = std::fclose(f) == 0 && !closeFails && ok;
  ok = ok && !StepFails(FileStep::Rename) && std::rename(tmp.c_str(), native.c_str()) == 0;
  if (!ok) {
    // Read before unlink, which may overwrite errno.
    g_lastWriteError = std::strerror(errno);
    ::unlink(tmp.c_str());
  }
  InvalidateFolderOf(native);
  return ok;
}

// A later success does not clear the text, so it is meaningful only right after a failure.
std::string LastWriteError() { return g_lastWriteError; }

void ReportSaveFailure(std::string_view path) {
  ReportReason(Cp932ToUtf8(path) + " could not be written (" + g_lastWriteError + "); the previous one is kept");
}

const char* FileStepName(FileStep step) {
  switch (step) {
    case FileStep::CreateFolder: return "create folder";
    case FileStep::OpenTemporary: return "open temporary file";
    case FileStep::Write: return "write";
    case FileStep::Flush: return "flush";
    case FileStep::Sync: return "sync";
    case FileStep::Close: return "close";
    case FileStep::Rename: return "rename";
  }
  return "?";
}

FileFaultPlan::FileFaultPlan(int failAt) : failAt_(failAt) { g_faultPlan = this; }

FileFaultPlan::~FileFaultPlan() {
  // A newer plan may have taken the place of this one; it must stay armed.
  if (g_faultPlan == this) g_faultPlan = nullptr;
}

bool FileFaultPlan::Fail(FileStep step) {
  taken_.push_back(step);
  // The step is already in taken_, so counting starts at 1. With failAt 3 only the third step
  // fails and later ones pass again, although injected() stays true.
  return failAt_ > 0 && steps() == failAt_;
}

}  // namespace zentrel
