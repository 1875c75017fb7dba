#include "platform/running_lock.h"

#include <QLockFile>
#include <memory>

#include "platform/user_paths.h"

namespace {
std::unique_ptr<QLockFile>& Lock() {
  static std::unique_ptr<QLockFile> lock;
  return lock;
}
bool g_otherInstance = false;
}  // namespace

bool AcquireRunningLock() {
  if (HoldsRunningLock()) return true;
  auto lock = std::make_unique<QLockFile>(QString::fromStdString(UserFile("running.lock")));
  // Age alone never makes the lock stale: only an owner that is gone does.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) {
    // A lock that cannot be written at all says nothing about other instances.
    g_otherInstance = lock->error() == QLockFile::LockFailedError;
    return false;
  }
  g_otherInstance = false;
  Lock() = std::move(lock);
  return true;
}

bool HoldsRunningLock() { return Lock() && Lock()->isLocked(); }

bool AnotherInstanceRunning() { return g_otherInstance; }

void ReleaseRunningLock() {
  if (Lock()) Lock()->unlock();
  Lock().reset();
  g_otherInstance = false;
}
