#include "platform/file_replace.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a temporary file's name adds to the name of the file it will become:
// no name a user picks looks like it, and it says what the file is.
constexpr char kTempMark[] = ".tonvale-save-";
constexpr size_t kTempMarkSize = sizeof kTempMark - 1;
// The random letters and digits that end a temporary file's name.
constexpr size_t kTempRandomSize = 6;

// The folder path lies in may be written: it exists and the system lets this
// process create files in it (a read-only disk says no even to an
// administrator).
bool FolderWritable(const QByteArray& folder) {
  struct stat st {};
  return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder.constData(), W_OK) == 0;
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

// The file a path names: a symbolic link is followed to the file it points
// at (even one not made yet), so that a write replaces that file and the
// link stays a link.
QFileInfo FinalFile(const std::string& path) {
  QFileInfo file(QString::fromStdString(path));
  QFileInfo target = file;
  int depth = 128;
  while (--depth > 0 && target.isSymLink()) target.setFile(target.symLinkTarget());
  return depth > 0 ? target : file;
}

// A folder opened for the names in it; closed with the object.
class Folder {
 public:
  explicit Folder(const QByteArray& path) : fd_(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // A folder that may be written but not listed still takes new names.
    if (fd_ < 0) fd_ = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The start of the temporary files' names of the file called name in a
// folder whose names hold at most nameMax bytes: the name and the mark. A
// name too long for that is cut at a character's end and given a check sum
// of the whole name, so that the start stays that file's own.
QByteArray TempNameStart(const QByteArray& name, long nameMax) {
  const size_t room = nameMax > 0 ? static_cast<size_t>(nameMax) : 255;
  const size_t added = kTempMarkSize + kTempRandomSize;
  if (static_cast<size_t>(name.size()) + added <= room) return name + kTempMark;
  uint32_t sum = 2166136261u;  // FNV-1a
  for (const char c : name) sum = (sum ^ static_cast<unsigned char>(c)) * 16777619u;
  const QByteArray tail = '~' + QByteArray::number(sum, 16).rightJustified(8, '0');
  qsizetype keep = static_cast<qsizetype>(room - added) - tail.size();
  if (keep < 0) keep = 0;
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.left(keep) + tail + kTempMark;
}

QByteArray TempNameStartIn(int folder, const QByteArray& name) {
  return TempNameStart(name, ::fpathconf(folder, _PC_NAME_MAX));
}

bool IsTempRandomPart(const char* s) {
  size_t n = 0;
  for (; s[n] != '\0'; ++n) {
    const char c = s[n];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return n == kTempRandomSize;
}

// Makes a new, empty temporary file of name in folder, open for writing,
// that no other file had; its name goes to tempName. The descriptor, or -1
// with errno set.
int CreateTempFile(int folder, const QByteArray& name, mode_t mode, QByteArray& tempName) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const QByteArray start = TempNameStartIn(folder, name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = start;
    for (size_t i = 0; i < kTempRandomSize; ++i) tempName += kLetters[QRandomGenerator::global()->bounded(62)];
    const int fd = ::openat(folder, tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

WriteFault ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const QFileInfo old = FinalFile(path);
  const QByteArray folderPath = QFile::encodeName(old.absolutePath());
  const QByteArray name = QFile::encodeName(old.fileName());
  if (old.isDir()) return WriteFault::NameIsFolder;
  // A folder nothing may be created in is never got round by writing the
  // old file where it lies: a write cut short there would leave neither the
  // old file nor the new one.
  if (name.isEmpty() || !FolderWritable(folderPath)) return WriteFault::FolderNotWritable;
  const bool replacing = old.exists();
  mode_t mode = 0666;  // less what the user's file-creation mask takes away
  if (replacing) {
    if (!old.isFile()) return WriteFault::NameIsFolder;
    struct stat st {};
    if (::stat(QFile::encodeName(old.absoluteFilePath()).constData(), &st) != 0) return FaultOfErrno(errno);
    // The permission bits themselves: whoever runs the program, also an
    // administrator who could write anything, leaves a read-only file alone.
    if (!old.isWritable() || (st.st_mode & 0222) == 0) return WriteFault::ReadOnlyFile;
    mode = st.st_mode & 0777;
  }

  const Folder folder(folderPath);
  if (folder.fd() < 0) return WriteFault::FolderNotWritable;
  QByteArray tempName;
  const int fd = CreateTempFile(folder.fd(), name, replacing ? 0600 : mode, tempName);
  if (fd < 0) return FaultOfErrno(errno);
  // A replaced file's permission bits go to the new one in full, past the
  // file-creation mask, before the first byte (a file system without
  // permissions keeps its own).
  if (replacing) ::fchmod(fd, mode);
  // The bytes go straight to the file, past any buffer, so that every
  // failure of the system's writes is seen here and none is left for a
  // flush whose result nobody reads.
  int error = WriteAll(fd, bytes);
  // Written is not yet on the disk: the flush reports what the disk refused
  // late (a full disk seen only now, an input/output error). A file system
  // that cannot flush a file says so and counts as flushed.
  if (error == 0 && ::fdatasync(fd) != 0 && errno != EINVAL) error = errno;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0 && ::renameat(folder.fd(), tempName.constData(), folder.fd(), name.constData()) != 0) error = errno;
  if (error != 0) {
    ::unlinkat(folder.fd(), tempName.constData(), 0);
    return FaultOfErrno(error);
  }
  // The new name itself on the disk; the file is replaced whatever this says.
  ::fsync(folder.fd());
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
  const QFileInfo file = FinalFile(path);
  const QByteArray name = QFile::encodeName(file.fileName());
  if (name.isEmpty()) return;
  const Folder folder(QFile::encodeName(file.absolutePath()));
  if (folder.fd() < 0) return;
  const QByteArray start = TempNameStartIn(folder.fd(), name);
  // The folder's own descriptor stays with the object; the listing reads a
  // copy of it.
  const int listed = ::dup(folder.fd());
  if (listed < 0) return;
  DIR* entries = ::fdopendir(listed);
  if (!entries) {
    ::close(listed);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    // The name is compared as bytes, not as a pattern: a score's name may
    // hold a pattern's own special characters.
    const char* n = entry->d_name;
    if (std::strncmp(n, start.constData(), static_cast<size_t>(start.size())) != 0) continue;
    if (!IsTempRandomPart(n + start.size())) continue;
    // Only a plain file: a link or a folder of such a name is not ours.
    struct stat st {};
    if (::fstatat(folder.fd(), n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) ::unlinkat(folder.fd(), n, 0);
  }
  ::closedir(entries);
}
