#include "platform/running_lock.h"

#include <QLockFile>
#include <memory>

#include "platform/user_paths.h"

namespace {
std::unique_ptr<QLockFile>& Lock() {
  static std::unique_ptr<QLockFile> lock;
  return lock;
}
}  // namespace

bool AcquireRunningLock() {
  if (HoldsRunningLock()) return true;
  auto lock = std::make_unique<QLockFile>(QString::fromStdString(UserFile("running.lock")));
  // Age alone never makes the lock stale: only a dead owner does.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return false;
  Lock() = std::move(lock);
  return true;
}

bool HoldsRunningLock() { return Lock() && Lock()->isLocked(); }

void ReleaseRunningLock() {
  if (Lock()) Lock()->unlock();
  Lock().reset();
}
