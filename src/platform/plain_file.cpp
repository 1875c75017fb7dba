#include "platform/plain_file.h"

#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool IsPlainFile(const std::string& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(QString::fromStdString(path)).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadPlainFile(const std::string& path, QByteArray& bytes, qint64 maxBytes) {
  bytes.clear();
  // Opened without waiting: a FIFO's open would wait for a writer. What was
  // opened is then checked, not the name.
  const int fd = ::open(QFile::encodeName(QString::fromStdString(path)).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  // A buffer of the file's size, not of the largest size asked for (a file
  // whose size the system does not know is read up to that size).
  if (maxBytes < 0) bytes = file.readAll();
  else bytes = file.read(st.st_size > 0 ? std::min<qint64>(maxBytes, st.st_size) : maxBytes);
  return true;
}

std::optional<std::vector<char>> ReadPlainFileBytes(const std::string& path, qint64 maxBytes) {
  QByteArray bytes;
  if (!ReadPlainFile(path, bytes, maxBytes)) return std::nullopt;
  // Built from the range, the vector holds exactly the bytes read.
  return std::vector<char>(bytes.cbegin(), bytes.cend());
}
