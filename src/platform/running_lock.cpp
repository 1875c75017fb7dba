#include "platform/running_lock.h"

#include <QFile>
#include <QLockFile>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/user_paths.h"

namespace {
std::unique_ptr<QLockFile>& Lock() {
  static std::unique_ptr<QLockFile> lock;
  return lock;
}
bool g_otherInstance = false;

// A lock holds its owner's process number, program and host name, a line
// each: a few dozen bytes.
constexpr off_t kLargestLockBytes = 4096;

// What stands at the lock's name and cannot be a lock that an instance of the
// program made: anything but a plain file of a lock's size (a FIFO, a device,
// a link, a large file). Such a thing is never read, as the lock of another
// instance is read: a FIFO would keep the start waiting for ever, a link to a
// device or a file of gigabytes would be read without end. It is removed, so
// that the lock can be made in its place; false for what cannot be removed
// (a folder), which leaves the program without the lock.
bool ClearWhatIsNoLock(const QByteArray& path) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) return true;
  if (S_ISREG(st.st_mode) && st.st_size <= kLargestLockBytes) return true;
  return !S_ISDIR(st.st_mode) && ::unlink(path.constData()) == 0;
}
}  // namespace

bool AcquireRunningLock() {
  if (HoldsRunningLock()) return true;
  const QString path = QString::fromStdString(UserFile("running.lock"));
  // Nothing there but a lock says that another instance runs.
  g_otherInstance = false;
  if (!ClearWhatIsNoLock(QFile::encodeName(path))) return false;
  auto lock = std::make_unique<QLockFile>(path);
  // Age alone never makes the lock stale: only an owner that is gone does.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) {
    // A lock that cannot be written at all says nothing about other instances.
    g_otherInstance = lock->error() == QLockFile::LockFailedError;
    return false;
  }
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
