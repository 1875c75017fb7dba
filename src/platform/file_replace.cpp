#include "platform/file_replace.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/message_box.h"
#include "platform/plain_file.h"

namespace {

// What a temporary file's name adds to the name of the file it will become:
// no name a user picks looks like it, and it says what the file is.
constexpr char kTempMark[] = ".tonvale-save-";
// What the copy of a file's old bytes adds, kept while a file of several
// names is written where it lies.
constexpr char kBackupMark[] = ".tonvale-backup-";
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
    case EFBIG:
      return WriteFault::FileTooLarge;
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

// The most links followed for one name, as the system follows them.
constexpr int kMostLinks = 40;

QByteArray Encoded(const std::string& path) { return QFile::encodeName(QString::fromStdString(path)); }

// The folder the process works in; "." when the system cannot name it.
std::string WorkingFolder() {
  char* here = ::getcwd(nullptr, 0);
  if (!here) return ".";
  const std::string folder = QFile::decodeName(here).toStdString();
  std::free(here);
  return folder;
}

// The one name of the folder at path with no link, "." or ".." left in it,
// as the system finds it when it opens a name in that folder; false with the
// errno of the step that failed when there is no such folder.
bool CanonicalFolder(const std::string& path, std::string& folder, int& error) {
  char* real = ::realpath(Encoded(path).constData(), nullptr);
  if (!real) {
    error = errno;
    return false;
  }
  folder = QFile::decodeName(real).toStdString();
  std::free(real);
  struct stat st {};
  if (::stat(Encoded(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = ENOTDIR;
    return false;
  }
  return true;
}

// The folder part and the last name of a path whose folder part is the
// system's own (ResolveWriteTarget's file): split by its text, nothing
// cleaned away.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link in folder that the system would not follow for this process: the
// folder may be written by everyone and keeps files to their owners (the
// sticky bit), and the link is neither this user's nor the folder owner's.
bool IsForeignLink(const struct stat& link, const std::string& folder) {
  struct stat dir {};
  if (::stat(Encoded(folder).constData(), &dir) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return shared && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid;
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
QByteArray TempNameStart(const QByteArray& name, long nameMax, const char* mark) {
  const size_t room = nameMax > 0 ? static_cast<size_t>(nameMax) : 255;
  const size_t added = std::strlen(mark) + kTempRandomSize;
  if (static_cast<size_t>(name.size()) + added <= room) return name + mark;
  uint32_t sum = 2166136261u;  // FNV-1a
  for (const char c : name) sum = (sum ^ static_cast<unsigned char>(c)) * 16777619u;
  const QByteArray tail = '~' + QByteArray::number(sum, 16).rightJustified(8, '0');
  qsizetype keep = static_cast<qsizetype>(room - added) - tail.size();
  if (keep < 0) keep = 0;
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.left(keep) + tail + mark;
}

QByteArray TempNameStartIn(int folder, const QByteArray& name, const char* mark = kTempMark) {
  return TempNameStart(name, ::fpathconf(folder, _PC_NAME_MAX), mark);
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
int CreateTempFile(int folder, const QByteArray& name, mode_t mode, QByteArray& tempName,
                   const char* mark = kTempMark) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const QByteArray start = TempNameStartIn(folder, name, mark);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = start;
    for (size_t i = 0; i < kTempRandomSize; ++i) tempName += kLetters[QRandomGenerator::global()->bounded(62)];
    const int fd = ::openat(folder, tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Where the bytes written over a file come from: the new bytes in memory, or
// the old ones from the copy kept of them on the disk.
class Source {
 public:
  explicit Source(std::string_view bytes) : bytes_(bytes), size_(bytes.size()) {}
  Source(int fd, size_t size) : fd_(fd), size_(size) {}
  size_t size() const { return size_; }
  // Puts up to n bytes from at into to; how many, or -1 with errno set.
  ssize_t Read(size_t at, char* to, size_t n) const {
    if (fd_ < 0) {
      const size_t count = std::min(n, size_ - std::min(at, size_));
      std::memcpy(to, bytes_.data() + at, count);
      return static_cast<ssize_t>(count);
    }
    for (;;) {
      const ssize_t got = ::pread(fd_, to, n, static_cast<off_t>(at));
      if (got >= 0 || errno != EINTR) return got;
    }
  }

 private:
  std::string_view bytes_;
  int fd_ = -1;
  size_t size_;
};

// Writes the bytes of from at at in the file open as fd, a block at a time:
// 0 or the errno of the step that failed.
int WriteFrom(int fd, const Source& from, size_t at) {
  char block[65536];
  while (at < from.size()) {
    const ssize_t n = from.Read(at, block, std::min(sizeof block, from.size() - at));
    if (n < 0) return errno;
    if (n == 0) return EIO;  // the copy is shorter than it was written
    if (const int error = WriteAll(fd, std::string_view(block, static_cast<size_t>(n))); error != 0) return error;
    at += static_cast<size_t>(n);
  }
  return 0;
}

// Writes the bytes of from over the file open as fd from its first byte and
// cuts it to their length: 0 or the errno of the step that failed. The first
// byte goes last: till then the file starts with a byte that is not the new
// one (and no file of this program's kinds starts with a zero), so a write
// cut short anywhere leaves a file no reader takes for whole, never a
// shorter one that reads.
int WriteInPlace(int fd, const Source& from) {
  if (from.size() == 0) return ::ftruncate(fd, 0) != 0 ? errno : 0;
  char first = 0;
  if (from.Read(0, &first, 1) != 1) return errno != 0 ? errno : EIO;
  const char poison = first == '\0' ? '\xFF' : '\0';
  if (::pwrite(fd, &poison, 1, 0) != 1) return errno != 0 ? errno : EIO;
  if (::fdatasync(fd) != 0 && errno != EINVAL) return errno;
  if (::lseek(fd, 1, SEEK_SET) != 1) return errno;
  if (const int error = WriteFrom(fd, from, 1); error != 0) return error;
  if (::ftruncate(fd, static_cast<off_t>(from.size())) != 0) return errno;
  if (::fdatasync(fd) != 0 && errno != EINVAL) return errno;
  if (::pwrite(fd, &first, 1, 0) != 1) return errno != 0 ? errno : EIO;
  if (::fdatasync(fd) != 0 && errno != EINVAL) return errno;
  return 0;
}

// A file of several names (hard links) written where it lies, so that every
// name keeps showing the one file: its old bytes go to a copy beside it
// first, flushed to the disk; then the new bytes go over the old ones. A
// failure puts the old bytes back from the copy; the copy goes once the file
// holds either the new bytes or the old ones again, and stays only when
// neither could be made sure of. The old bytes pass a block at a time, so
// that a file of any size costs no more memory than a block.
WriteFault ReplaceInPlace(int folder, const QByteArray& name, std::string_view bytes) {
  const int file = ::openat(folder, name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) return FaultOfErrno(errno);
  struct stat st {};
  if (::fstat(file, &st) != 0) {
    const int error = errno;
    ::close(file);
    return FaultOfErrno(error);
  }
  QByteArray backupName;
  const int backup = CreateTempFile(folder, name, 0600, backupName, kBackupMark);
  if (backup < 0) {
    const int error = errno;
    ::close(file);
    return FaultOfErrno(error);
  }
  // The old bytes as the file holds them now (its size read once, so that
  // what the copy holds is what goes back).
  const Source old(file, static_cast<size_t>(std::max<off_t>(st.st_size, 0)));
  int error = ::lseek(backup, 0, SEEK_SET) == 0 ? WriteFrom(backup, old, 0) : errno;
  if (error == 0 && ::fdatasync(backup) != 0 && errno != EINVAL) error = errno;
  if (::close(backup) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0) ::fsync(folder);
  const int copy = error == 0 ? ::openat(folder, backupName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
  if (error == 0 && copy < 0) error = errno;
  if (error != 0) {
    // The file itself was not touched yet.
    ::unlinkat(folder, backupName.constData(), 0);
    ::close(file);
    return FaultOfErrno(error);
  }
  error = WriteInPlace(file, Source(bytes));
  // The old bytes back where they were, from their copy: they took no more
  // room than they had, so the disk that refused the new ones takes them.
  const bool settled = error == 0 || WriteInPlace(file, Source(copy, old.size())) == 0;
  ::close(copy);
  if (::close(file) != 0 && error == 0 && errno != EINTR) error = errno;
  if (settled) ::unlinkat(folder, backupName.constData(), 0);
  return error == 0 ? WriteFault::None : FaultOfErrno(error);
}

// Asks whether the file a link points at, which is not there yet, is made.
bool MayMakeLinkedFile(const std::string& path, const std::string& file) {
  const std::string question = "“" + path + "”是一个链接，它指向的文件还不存在：\n" + file +
                               "\n保存将在那里新建这个文件。是否新建？";
  return MsgBox(question, kYesNo + kExclamation + kDefaultButton2) == kYes;
}

}  // namespace

WriteTarget ResolveWriteTarget(const std::string& path) {
  WriteTarget target;
  // A name relative to the working folder, as the system reads it; nothing
  // is taken out of it by its text (a ".." after a linked folder leads out of
  // the folder the link points at, not back to the link's own).
  // No name at all names no file.
  if (path.empty()) return target;
  std::string current = path;
  if (current.front() != '/') current = WorkingFolder() + "/" + current;
  for (int followed = 0; followed <= kMostLinks; ++followed) {
    target.file = current;
    const size_t slash = current.find_last_of('/');
    const std::string name = current.substr(slash + 1);
    // The folder the name lies in, every link on the way followed and every
    // "." and ".." taken where the system takes them.
    std::string folder;
    int error = 0;
    if (!CanonicalFolder(slash == 0 ? "/" : current.substr(0, slash), folder, error)) {
      // A folder on the way that is itself a circle of links; any other
      // missing folder is left to the write, which finds no folder there.
      if (error == ELOOP) target.refused = WriteFault::LinkLoop;
      return target;
    }
    if (name.empty() || name == "." || name == "..") {
      // The name of a folder: it is there, and no file.
      std::string named;
      if (CanonicalFolder(current, named, error)) target.file = named;
      target.exists = true;
      return target;
    }
    current = (folder == "/" ? "" : folder) + "/" + name;
    target.file = current;
    struct stat st {};
    if (::lstat(Encoded(current).constData(), &st) != 0) return target;
    if (!S_ISLNK(st.st_mode)) {
      target.exists = true;
      return target;
    }
    if (IsForeignLink(st, folder)) {
      target.refused = WriteFault::ForeignLink;
      target.refusedIn = folder;
      return target;
    }
    std::string to(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(Encoded(current).constData(), to.data(), to.size());
    if (n < 0) return target;
    to.resize(static_cast<size_t>(n));
    if (to.empty()) return target;
    target.throughLink = true;
    to = QFile::decodeName(QByteArray(to.data(), static_cast<qsizetype>(to.size()))).toStdString();
    // A relative target goes on from the folder the link lies in, as the
    // system found it.
    current = to.front() == '/' ? to : (folder == "/" ? "" : folder) + "/" + to;
  }
  target.refused = WriteFault::LinkLoop;
  return target;
}

namespace {

WriteFault ReplaceTarget(const WriteTarget& target, const std::string& path, std::string_view bytes,
                         LinkQuestion ask);
// The plain files beside file (a path with no link left to follow) that bear
// the names a write of it gives its files of that mark, with their times of
// last change.
struct Leftover {
  std::string path;
  struct timespec changed;
};
std::vector<Leftover> LeftoversOf(const std::string& file, const char* mark);
void RemoveLeftoversOf(const std::string& file, const char* mark = kTempMark);
// The copies of the old bytes of file (a path with no link left to follow)
// that writes of it where it lies left beside it: see BackupCopiesOf.
std::vector<Leftover> CopiesOf(const std::string& file);

}  // namespace

namespace {

// The copies of a file's old bytes that stay after a write, or go with it.
enum class Copies { Keep, Remove };

WriteFault ReplaceAndTidy(const std::string& path, std::string_view bytes, LinkQuestion ask, Copies copies) {
  const WriteTarget target = ResolveWriteTarget(path);
  if (target.refused != WriteFault::None) return target.refused;
  const WriteFault fault = ReplaceTarget(target, path, bytes, ask);
  // What an earlier write of the same file left when it was cut short goes
  // with this one, whatever writer it was.
  RemoveLeftoversOf(target.file);
  // The file holds whole bytes again: no copy of older ones is needed
  // beside it any more (a write cut short leaves its copy until then).
  if (fault == WriteFault::None && copies == Copies::Remove)
    for (const Leftover& copy : CopiesOf(target.file)) ::unlink(Encoded(copy.path).constData());
  return fault;
}

}  // namespace

WriteFault ReplaceFileContents(const std::string& path, std::string_view bytes, LinkQuestion ask) {
  return ReplaceAndTidy(path, bytes, ask, Copies::Remove);
}

namespace {

WriteFault ReplaceTarget(const WriteTarget& target, const std::string& path, std::string_view bytes,
                         LinkQuestion ask) {
  // The names as they are: the folder part is the system's own already, and
  // a folder that is not there is found missing by the system, never
  // replaced by another whose name its text cleaned down to.
  const QByteArray file = Encoded(target.file);
  const QByteArray folderPath = Encoded(FolderOf(target.file));
  const QByteArray name = Encoded(NameOf(target.file));
  struct stat st {};
  const bool there = ::stat(file.constData(), &st) == 0;
  if (there && S_ISDIR(st.st_mode)) return WriteFault::NameIsFolder;
  // A device, a FIFO or a socket takes no file's place: writing one would
  // send the bytes elsewhere, or wait for a reader that never comes.
  if (there && !S_ISREG(st.st_mode)) return WriteFault::SpecialFile;
  // A folder nothing may be created in is never got round by writing the
  // old file where it lies: a write cut short there would leave neither the
  // old file nor the new one.
  if (name.isEmpty() || !FolderWritable(folderPath)) return WriteFault::FolderNotWritable;
  const bool replacing = target.exists;
  mode_t mode = 0666;  // less what the user's file-creation mask takes away
  if (replacing) {
    if (!there) return FaultOfErrno(errno);
    if (!S_ISREG(st.st_mode)) return WriteFault::SpecialFile;
    // The permission bits themselves: whoever runs the program, also an
    // administrator who could write anything, leaves a read-only file alone.
    if (::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) != 0 || (st.st_mode & 0222) == 0)
      return WriteFault::ReadOnlyFile;
    mode = st.st_mode & 0777;
  } else if (target.throughLink && ask == LinkQuestion::Ask && !MayMakeLinkedFile(path, target.file)) {
    return WriteFault::Declined;
  }

  const Folder folder(folderPath);
  if (folder.fd() < 0) return WriteFault::FolderNotWritable;
  if (replacing && st.st_nlink > 1) return ReplaceInPlace(folder.fd(), name, bytes);
  QByteArray tempName;
  const int fd = CreateTempFile(folder.fd(), name, replacing ? 0600 : mode, tempName);
  if (fd < 0) return FaultOfErrno(errno);
  if (replacing) {
    // The old file's owner and group, where the system lets this process
    // give them (an administrator may; a user may give a group of their
    // own), then its permission bits in full, past the file-creation mask,
    // before the first byte (a file system without permissions keeps its
    // own).
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    ::fchmod(fd, mode);
  }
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

}  // namespace

std::string LinkedFileNote(const std::string& path) {
  const WriteTarget target = ResolveWriteTarget(path);
  if (!target.throughLink) return {};
  return "\n（这个文件名是一个链接，被覆盖的是它指向的文件：" + target.file + "）";
}

std::string WriteFaultText(WriteFault fault, const std::string& path) {
  if (fault == WriteFault::ForeignLink && !path.empty()) {
    const WriteTarget target = ResolveWriteTarget(path);
    if (target.refused == WriteFault::ForeignLink)
      return "这个文件名经过公用文件夹“" + target.refusedIn +
             "”里的一个链接，它既不是您的，也不是这个文件夹的主人的，为了安全不能通过它保存，请另取一个文件名。";
  }
  switch (fault) {
    case WriteFault::None: return {};
    case WriteFault::ReadOnlyFile: return "这个文件是只读的，请先去掉它的只读属性，或者另取一个文件名。";
    case WriteFault::FolderNotWritable: return "这个文件夹不存在或者不能写入，请另选一个文件夹。";
    case WriteFault::NameIsFolder: return "这个名字已经是一个文件夹的名字，请另取一个文件名。";
    case WriteFault::SpecialFile: return "这个名字是一个特殊文件（设备或者管道）的名字，不是普通的文件，请另取一个文件名。";
    case WriteFault::DiskFull: return "磁盘已满，请腾出磁盘空间，或者保存到别的磁盘上。";
    case WriteFault::FileTooLarge:
      return "文件太大，超出了本系统允许的文件大小，请放宽文件大小的限制（ulimit -f），或者保存到别的磁盘上。";
    case WriteFault::ForeignLink:
      return "这个文件名经过公用文件夹里的一个链接，它既不是您的，也不是这个文件夹的主人的，为了安全不能通过它保存，请另取一个文件名。";
    case WriteFault::LinkLoop: return "这个文件名是一个绕成圈的链接，不指向任何文件，请另取一个文件名。";
    case WriteFault::Declined: return {};
    case WriteFault::WriteError: return "写入磁盘时出错，请再试一次，或者另选一个位置。";
  }
  return {};
}

std::string MakeTempFileBeside(const std::string& path, WriteFault& fault) {
  const WriteTarget target = ResolveWriteTarget(path);
  fault = target.refused;
  if (fault != WriteFault::None) return {};
  const QByteArray folderPath = Encoded(FolderOf(target.file));
  const QByteArray name = Encoded(NameOf(target.file));
  struct stat st {};
  const bool there = ::stat(Encoded(target.file).constData(), &st) == 0;
  if (there && S_ISDIR(st.st_mode)) fault = WriteFault::NameIsFolder;
  else if (there && !S_ISREG(st.st_mode)) fault = WriteFault::SpecialFile;
  else if (name.isEmpty() || !FolderWritable(folderPath)) fault = WriteFault::FolderNotWritable;
  if (fault != WriteFault::None) return {};
  const Folder folder(folderPath);
  QByteArray tempName;
  const int fd = folder.fd() < 0 ? -1 : CreateTempFile(folder.fd(), name, 0600, tempName);
  if (fd < 0) {
    fault = folder.fd() < 0 ? WriteFault::FolderNotWritable : FaultOfErrno(errno);
    return {};
  }
  ::close(fd);
  return FolderOf(target.file) + "/" + QFile::decodeName(tempName).toStdString();
}

WriteFault WhyAFileStoppedGrowing(const std::string& path) {
  const int fd = ::open(Encoded(path).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return WriteFault::WriteError;
  // More than the room a last, partly used block of the disk may still have.
  const std::string more(size_t{1} << 20, '\0');
  int error = WriteAll(fd, more);
  if (error == 0 && ::fdatasync(fd) != 0 && errno != EINVAL) error = errno;
  ::close(fd);
  return error == 0 ? WriteFault::WriteError : FaultOfErrno(error);
}

void RemoveLeftoverTempFilesOf(const std::string& path) {
  const WriteTarget target = ResolveWriteTarget(path);
  if (target.refused == WriteFault::None) RemoveLeftoversOf(target.file);
}

bool IsLeftoverName(const std::string& path) {
  const std::string name = NameOf(path);
  for (const char* mark : {kTempMark, kBackupMark}) {
    const size_t at = name.rfind(mark);
    if (at != std::string::npos && at > 0 && IsTempRandomPart(name.c_str() + at + std::strlen(mark))) return true;
  }
  return false;
}

std::vector<std::string> BackupCopiesOf(const std::string& path) {
  std::vector<std::string> copies;
  const WriteTarget target = ResolveWriteTarget(path);
  // A copy is no score of its own: it has no copies beside it.
  if (target.refused != WriteFault::None || !target.exists || IsLeftoverName(target.file)) return copies;
  std::vector<Leftover> found = CopiesOf(target.file);
  std::sort(found.begin(), found.end(), [](const Leftover& a, const Leftover& b) {
    return a.changed.tv_sec != b.changed.tv_sec ? a.changed.tv_sec > b.changed.tv_sec
                                                : a.changed.tv_nsec > b.changed.tv_nsec;
  });
  for (Leftover& f : found) copies.push_back(std::move(f.path));
  return copies;
}

WriteFault RestoreBackupCopy(const std::string& path, std::string_view bytes) {
  // The copies stay until the restored file has been read back.
  return ReplaceAndTidy(path, bytes, LinkQuestion::Quiet, Copies::Keep);
}

void RemoveBackupCopiesOf(const std::string& path) {
  for (const std::string& copy : BackupCopiesOf(path)) ::unlink(Encoded(copy).constData());
}

namespace {

// The names a folder holds, read through a copy of its descriptor (the
// folder's own stays with its owner); none when it cannot be listed.
std::vector<QByteArray> NamesIn(int folderFd) {
  std::vector<QByteArray> names;
  const int listed = ::dup(folderFd);
  if (listed < 0) return names;
  DIR* entries = ::fdopendir(listed);
  if (!entries) {
    ::close(listed);
    return names;
  }
  while (const dirent* entry = ::readdir(entries)) names.emplace_back(entry->d_name);
  ::closedir(entries);
  return names;
}

std::vector<Leftover> LeftoversOf(const std::string& path, const char* mark) {
  std::vector<Leftover> found;
  const QByteArray name = Encoded(NameOf(path));
  if (name.isEmpty()) return found;
  const std::string folderPath = FolderOf(path);
  const Folder folder(Encoded(folderPath));
  if (folder.fd() < 0) return found;
  const QByteArray start = TempNameStartIn(folder.fd(), name, mark);
  for (const QByteArray& entry : NamesIn(folder.fd())) {
    // The name is compared as bytes, not as a pattern: a score's name may
    // hold a pattern's own special characters.
    const char* n = entry.constData();
    if (std::strncmp(n, start.constData(), static_cast<size_t>(start.size())) != 0) continue;
    if (!IsTempRandomPart(n + start.size())) continue;
    // Only a plain file: a link or a folder of such a name is not ours.
    struct stat st {};
    if (::fstatat(folder.fd(), n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      found.push_back({(folderPath == "/" ? "" : folderPath) + "/" + QFile::decodeName(n).toStdString(), st.st_mtim});
  }
  return found;
}

// The leftovers of file of one mark, removed.
void RemoveLeftoversOf(const std::string& path, const char* mark) {
  for (const Leftover& leftover : LeftoversOf(path, mark)) ::unlink(Encoded(leftover.path).constData());
}

std::vector<Leftover> CopiesOf(const std::string& path) {
  std::vector<Leftover> found;
  const QByteArray name = Encoded(NameOf(path));
  if (name.isEmpty()) return found;
  const std::string folderPath = FolderOf(path);
  const Folder folder(Encoded(folderPath));
  if (folder.fd() < 0) return found;
  const std::vector<QByteArray> names = NamesIn(folder.fd());

  // A file of several names is written under whichever name it was saved
  // by, and its copies are named after that name: the names of the copies
  // of this file are those of its own name and of every other name the same
  // file has in this folder. The others are looked for only when the folder
  // holds copies that are not named after this name.
  const QByteArray own = TempNameStartIn(folder.fd(), name, kBackupMark);
  std::vector<QByteArray> starts{own};
  const bool othersCopies = std::any_of(names.begin(), names.end(), [&own](const QByteArray& n) {
    return n.contains(kBackupMark) && !n.startsWith(own);
  });
  struct stat self {};
  if (othersCopies && ::fstatat(folder.fd(), name.constData(), &self, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(self.st_mode) && self.st_nlink > 1) {
    for (const QByteArray& n : names) {
      if (n == name || n.contains(kBackupMark) || n.contains(kTempMark)) continue;
      struct stat st {};
      if (::fstatat(folder.fd(), n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
          st.st_dev == self.st_dev && st.st_ino == self.st_ino)
        starts.push_back(TempNameStartIn(folder.fd(), n, kBackupMark));
    }
  }
  for (const QByteArray& n : names) {
    // The name is compared as bytes, not as a pattern: a score's name may
    // hold a pattern's own special characters.
    const auto start = std::find_if(starts.begin(), starts.end(), [&n](const QByteArray& s) {
      return n.startsWith(s) && IsTempRandomPart(n.constData() + s.size());
    });
    if (start == starts.end()) continue;
    // Only a plain file of this user's: a link, a folder or a file another
    // user put there under such a name is no copy the program made.
    struct stat st {};
    if (::fstatat(folder.fd(), n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid())
      found.push_back({(folderPath == "/" ? "" : folderPath) + "/" + QFile::decodeName(n).toStdString(), st.st_mtim});
  }
  return found;
}

}  // namespace
