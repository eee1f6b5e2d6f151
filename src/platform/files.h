// Files, folders and paths.
//
// Paths inside the program are Windows paths as the project data holds them: Shift-JIS
// (CP932) bytes with "\" separators ("/" is accepted too). A "\" that is the trail byte
// of a two-byte character is never taken for a separator. NativePath turns such a path
// into the Linux path of the file: separators become "/", the name is decoded to UTF-8
// and each component is matched case-insensitively against what is on disk.
// Relative paths are relative to the current folder (the project folder).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zentrel {

// --- path resolver -------------------------------------------------------------
std::string NativePath(std::string_view path);
// Forget cached folder listings (after files were created outside the program's own calls).
void InvalidatePathCache();
// Where the player's own files go: relative paths whose first folder is "user_data" resolve
// below nativeFolder instead of the current folder (used when the project folder cannot be
// written). Empty: the current folder, as every other path.
void SetUserDataRoot(std::string nativeFolder);

// C stdio on a resolved path; writes invalidate the folder cache.
std::FILE* OpenFile(std::string_view path, const char* mode);
bool CreateFolder(std::string_view path);
bool RemoveFile(std::string_view path);
bool RenameFile(std::string_view from, std::string_view to);

// --- file and path operations ---------------------------------------------------
bool FileExists(std::string_view path);
bool IsFolder(std::string_view path);

struct FileTimes {
  int64_t created = 0, accessed = 0, written = 0;  // seconds since the Unix epoch
};
bool GetFileTimes(std::string_view path, FileTimes& times);

// Deletes the folder and everything in it; the first failure stops the walk (false).
bool DeleteFolder(std::string_view folder);

bool IsAbsolutePath(std::string_view path);
// Absolute -> relative to the current folder (a leading ".\" removed when stripDotSlash).
bool ToRelativePath(std::string& path, bool stripDotSlash);
bool ToAbsolutePath(std::string& path);

// The part after the last separator (the file name).
std::string StripFolder(std::string_view path);
// Everything up to and including the last separator (the folder with its trailing "\").
std::string StripFileName(std::string_view path);
// Replaces what follows the last "." by ext; ext null removes the dot too. False without a ".".
bool ChangeExtension(std::string& dst, std::string_view src, const char* ext);
bool RemoveExtension(std::string& path);
bool GetExtension(std::string& dst, std::string_view path);
// Appends folder + name for every file matching "*.ext" in folder (passed with its trailing
// separator), sorted by name; "ext*" matches the extensions that start with ext. False when
// nothing matches.
bool ListFiles(std::vector<std::string>& list, std::string_view folder, std::string_view ext);
// name.ext -> "name (n).ext". False when path has no extension.
bool MakeNumberedName(std::string& dst, std::string_view path, int n);
// The newest "name.ext_NNN" (NNN from 999 down to 000) that exists. False when none does.
bool FindLatestVersion(std::string& dst, std::string_view path, std::string_view ext);

// Free bytes on the current drive, at most 2147483647; 0 on failure.
int64_t GetDiskFree();

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(std::string_view path, std::vector<unsigned char>& bytes);
// Writes a whole file safely: a temporary file in the same folder, written, flushed, synced
// and closed, then renamed over the old one. A failure at any step removes the temporary
// file and returns false, so the previous file stays as it was.
bool WriteFileAtomic(std::string_view path, const void* data, size_t size);
// The same for a path that is already a Linux path (UTF-8, "/"), such as one given on the
// command line.
bool WriteNativeFileAtomic(const std::string& nativePath, const void* data, size_t size);
// Why the last failed write or folder creation failed ("No space left on device"), for the
// report log.
std::string LastWriteError();
// Tells the report log (and the terminal while its echo is on) that the file at path (a
// project path) could not be saved and why; the previous file is kept.
void ReportSaveFailure(std::string_view path);

// --- fault injection (tests) -----------------------------------------------------
// The steps on disk that saving takes: every step of WriteFileAtomic (a file larger than
// kWriteChunkBytes is written in several writes) and CreateFolder.
enum class FileStep { CreateFolder, OpenTemporary, Write, Flush, Sync, Close, Rename };
const char* FileStepName(FileStep step);
inline constexpr size_t kWriteChunkBytes = 65536;

// While a plan lives, every file step is counted, and the step numbered failAt (1 for the
// first) fails as the disk would make it fail (a write fails after writing part of its
// bytes). failAt 0 only counts: the dry run that tells a test how many steps a save takes.
// Without a plan the steps run unobserved. One plan at a time, on the thread that saves.
class FileFaultPlan {
 public:
  explicit FileFaultPlan(int failAt = 0);
  ~FileFaultPlan();
  FileFaultPlan(const FileFaultPlan&) = delete;
  FileFaultPlan& operator=(const FileFaultPlan&) = delete;

  int steps() const { return static_cast<int>(taken_.size()); }
  const std::vector<FileStep>& taken() const { return taken_; }
  bool injected() const { return failAt_ > 0 && steps() >= failAt_; }
  // Counts a step; true when this one is to fail.
  bool Fail(FileStep step);

 private:
  int failAt_;
  std::vector<FileStep> taken_;
};

}  // namespace zentrel
