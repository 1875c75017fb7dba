/*
 * Makes real writes fail by changing what the kernel allows: mounts over a folder, permission
 * bits, or the process's file-size limit. Each condition is set up in a constructor and undone in
 * the destructor, with flags recording which steps succeeded so that only those mounts and limits
 * are reversed. Setup failures of the mounts are not thrown; callers learn of them through the
 * accessors.
 */
#include "write_failure.h"

#include "app/editor_window.h"
#include "app_test_state.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool CanMount() {
  if (geteuid() != 0) return false;
  // The trial mount runs once per process and its answer is kept. It is detached before the lambda
  // returns, so the probe folder is no longer a mount point when QTemporaryDir removes it.
  static const bool can = [] {
    QTemporaryDir probe;
    const QByteArray at = QFile::encodeName(probe.path());
    if (::mount("tmpfs", at.constData(), "tmpfs", 0, "size=64k") != 0) return false;
    ::umount2(at.constData(), MNT_DETACH);
    return true;
  }();
  return can;
}

}  // namespace

std::vector<FailureKind> AvailableFailureKinds() {
  std::vector<FailureKind> kinds;
  if (CanMount()) kinds.push_back(FailureKind::FullDisk);
  kinds.push_back(FailureKind::FileSizeLimit);
  return kinds;
}

const char* FailureKindName(FailureKind kind) {
  return kind == FailureKind::FullDisk ? "full disk" : "file-size limit";
}

SmallDisk::SmallDisk(const std::string& folder, size_t bytes) : folder_(folder) {
  QDir().mkpath(QString::fromStdString(folder));
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

void SmallDisk::Fill() {
  // Unbuffered, so each write's result shows at once whether the disk took it. The file stays
  // after closing and keeps the room taken.
  QFile filler(QString::fromStdString(folder_) + "/.filler");
  if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
  const QByteArray block(4096, 'f');
  while (filler.write(block) == block.size()) {
  }
  // The last blocks may be smaller than one write.
  while (filler.write(block.constData(), 1) == 1) {
  }
}

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         f.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

}  // namespace

UnwritableFolder::UnwritableFolder(const std::string& folder, const std::string& name, const std::string& bytes)
    : folder_(folder), file_(folder + "/" + name) {
  QDir().mkpath(QString::fromStdString(folder));
  if (geteuid() != 0) {
    // The file must exist before the chmod, since mode 0500 forbids creating entries but not
    // writing to a file already there.
    ready_ = WriteFile(file_, bytes) && ::chmod(folder.c_str(), 0500) == 0;
    return;
  }
  writable_ = folder + ".writable";
  if (!WriteFile(writable_, bytes)) return;
  mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
  // The empty file is only a mount point for the bind below, and has to be made before the remount
  // turns the folder read-only.
  if (!mounted_ || !WriteFile(file_, "") ||
      ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    return;
  bound_ = ::mount(writable_.c_str(), file_.c_str(), nullptr, MS_BIND, nullptr) == 0;
  ready_ = bound_;
}

UnwritableFolder::~UnwritableFolder() {
  // The bind lies inside the small file system, so it is detached first.
  if (bound_) ::umount2(file_.c_str(), MNT_DETACH);
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  if (!writable_.empty()) QFile::remove(QString::fromStdString(writable_));
  if (geteuid() != 0) ::chmod(folder_.c_str(), 0700);
}

void RunEditorStart() {
  ResetAppState();
  StartEditor("");
  CloseEditor();
}

FileSizeLimit::FileSizeLimit(size_t bytes) {
  struct sigaction action {};
  if (::sigaction(SIGXFSZ, nullptr, &action) != 0 || action.sa_handler != SIG_IGN) {
    ADD_FAILURE() << "a write past the file-size limit would end this process: the editor's start has not "
                     "kept it alive";
    return;
  }
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  old_ = limit.rlim_cur;
  // Only the soft limit moves; the hard limit stays, so an ordinary user can raise the soft one
  // again afterwards.
  limit.rlim_cur = bytes;
  set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  if (!set_) return;
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = old_;
  setrlimit(RLIMIT_FSIZE, &limit);
}
