#include "platform/file_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The folder path lies in may be written: it exists and the system lets this
// process create files in it (a read-only disk says no even to an
// administrator).
bool FolderWritable(const QString& folder) {
  const QByteArray native = QFile::encodeName(folder);
  struct stat st {};
  return ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(native.constData(), W_OK) == 0;
}

// No room is left on the disk of folder for this process (blocks or file
// entries), as far as the system tells.
bool DiskHasNoRoom(const QString& folder, size_t wanted) {
  struct statvfs vfs {};
  if (::statvfs(QFile::encodeName(folder).constData(), &vfs) != 0) return false;
  const unsigned long long room = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
  return room < wanted || vfs.f_favail == 0;
}

WriteFault FaultOfErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return WriteFault::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
      return WriteFault::FolderNotWritable;
    default:
      return WriteFault::WriteError;
  }
}

// Writes all of bytes to fd; 0 or the errno of the write that failed. A
// write that takes fewer bytes than it was given is repeated for the rest:
// only an error stops it.
int WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

WriteFault ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const QString name = QString::fromStdString(path);
  const QFileInfo old(name);
  const QString folder = old.absolutePath();
  if (old.isDir()) return WriteFault::NameIsFolder;
  if (!FolderWritable(folder)) return WriteFault::FolderNotWritable;
  const bool replacing = old.exists();
  QFileDevice::Permissions permissions;
  if (replacing) {
    if (!old.isFile()) return WriteFault::NameIsFolder;
    permissions = QFile::permissions(name);
    // The permission bits themselves: whoever runs the program, also an
    // administrator who could write anything, leaves a read-only file alone.
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!old.isWritable() || !(permissions & anyWrite)) return WriteFault::ReadOnlyFile;
  }

  // The bytes go straight to the temporary file, past any buffer, so that
  // every failure of the system's writes is seen here and none is left for a
  // flush whose result nobody reads.
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    if (!FolderWritable(folder)) return WriteFault::FolderNotWritable;
    return DiskHasNoRoom(folder, 1) ? WriteFault::DiskFull : WriteFault::WriteError;
  }
  const int fd = file.handle();
  int error = fd < 0 ? EBADF : WriteAll(fd, bytes);
  // Written is not yet on the disk: the flush reports what the disk refused
  // late (a full disk seen only now, an input/output error). A file system
  // that cannot flush a file says so and counts as flushed.
  if (error == 0 && ::fdatasync(fd) != 0 && errno != EINVAL) error = errno;
  if (error != 0) {
    file.cancelWriting();
    return FaultOfErrno(error);
  }
  if (!file.commit()) return DiskHasNoRoom(folder, 1) ? WriteFault::DiskFull : WriteFault::WriteError;
  if (replacing) QFile::setPermissions(name, permissions);
  return WriteFault::None;
}

std::string WriteFaultText(WriteFault fault) {
  switch (fault) {
    case WriteFault::None: return {};
    case WriteFault::ReadOnlyFile: return "这个文件是只读的，请先去掉它的只读属性，或者另取一个文件名。";
    case WriteFault::FolderNotWritable: return "这个文件夹不存在或者不能写入，请另选一个文件夹。";
    case WriteFault::NameIsFolder: return "这个名字已经是一个文件夹的名字，请另取一个文件名。";
    case WriteFault::DiskFull: return "磁盘已满，请腾出磁盘空间，或者保存到别的磁盘上。";
    case WriteFault::WriteError: return "写入磁盘时出错，请再试一次，或者另选一个位置。";
  }
  return {};
}

void RemoveLeftoverTempFilesOf(const std::string& path) {
  const QFileInfo file(QString::fromStdString(path));
  const QDir dir = file.absoluteDir();
  if (file.fileName().isEmpty()) return;
  const QString prefix = file.fileName() + '.';
  // The name is matched here, not as a pattern: a score's name may hold
  // the pattern's own special characters.
  for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
    const QString n = entry.fileName();
    if (n.size() != prefix.size() + 6 || !n.startsWith(prefix) || entry.isSymLink() || !entry.isFile()) continue;
    bool tempName = true;
    for (QChar c : n.mid(prefix.size())) tempName = tempName && c.isLetterOrNumber() && c.unicode() < 128;
    if (tempName) QFile::remove(entry.absoluteFilePath());
  }
}
