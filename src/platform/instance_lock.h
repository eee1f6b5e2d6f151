// One running game per project folder: an advisory lock on a file in the folder that
// holds the running instance's process id.
#pragma once

#include <string>

namespace zentrel {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock at path. False when another process holds it; its pid is then in otherPid
  // (0 when unknown).
  bool TryAcquire(const std::string& path, int& otherPid);
  bool held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

// Asks the process to end (SIGTERM) and waits at most waitMs for it. False when it could
// not be asked (no permission).
bool AskProcessToEnd(int pid, const std::string& lockPath, int waitMs);

}  // namespace zentrel
