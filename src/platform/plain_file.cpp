#include "platform/plain_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool IsPlainFile(const std::string& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(QString::fromStdString(path)).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// Opens path for reading without waiting (a FIFO's open would wait for a
// writer) and checks what was opened, not the name: the descriptor of a
// plain file and its status, or -1.
int OpenPlainFile(const std::string& path, struct stat& st) {
  const int fd = ::open(QFile::encodeName(QString::fromStdString(path)).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads from fd into bytes until the file ends or bytes holds limit bytes,
// starting with room for expected bytes. Whether more follows is asked with
// a small read of its own, so that a file of the size the system gave stays
// in a buffer of that size; a file whose size the system does not know (or
// that grows) grows the buffer as it is read. False on a read error.
bool ReadInto(int fd, size_t expected, size_t limit, std::vector<char>& bytes) {
  bytes.clear();
  bytes.resize(std::min(expected, limit));
  size_t done = 0;
  char probe[4096];
  while (done < limit) {
    const bool full = done == bytes.size();
    char* const to = full ? probe : bytes.data() + done;
    const size_t room = full ? std::min(sizeof probe, limit - done) : bytes.size() - done;
    const ssize_t n = ::read(fd, to, room);
    if (n < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    if (full) bytes.insert(bytes.end(), probe, probe + n);
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return true;
}

}  // namespace

bool ReadPlainFile(const std::string& path, QByteArray& bytes, qint64 maxBytes) {
  bytes.clear();
  struct stat st {};
  const int fd = OpenPlainFile(path, st);
  if (fd < 0) return false;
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
  struct stat st {};
  const int fd = OpenPlainFile(path, st);
  if (fd < 0) return std::nullopt;
  // Read straight into a vector of exactly the bytes read: no second copy.
  std::vector<char> bytes;
  const size_t limit = maxBytes < 0 ? std::numeric_limits<size_t>::max() : static_cast<size_t>(maxBytes);
  const bool read = ReadInto(fd, static_cast<size_t>(std::max<off_t>(st.st_size, 0)), limit, bytes);
  ::close(fd);
  if (!read) return std::nullopt;
  bytes.shrink_to_fit();
  return bytes;
}

WholeFileRead ReadWholePlainFile(const std::string& path, size_t largest, std::vector<char>& bytes) {
  bytes.clear();
  struct stat st {};
  const int fd = OpenPlainFile(path, st);
  if (fd < 0) return WholeFileRead::NotReadable;
  if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > largest) {
    ::close(fd);
    return WholeFileRead::TooLarge;
  }
  // One byte past the largest tells a file that grew too large apart.
  const bool read = ReadInto(fd, static_cast<size_t>(st.st_size), largest + 1, bytes);
  ::close(fd);
  if (!read) return WholeFileRead::NotReadable;
  if (bytes.size() > largest) {
    bytes.clear();
    bytes.shrink_to_fit();
    return WholeFileRead::TooLarge;
  }
  bytes.shrink_to_fit();
  return WholeFileRead::Read;
}

PictureRead ReadPictureFile(const std::string& path, QImage& picture) {
  picture = QImage();
  std::vector<char> bytes;
  switch (ReadWholePlainFile(path, kLargestPictureFileBytes, bytes)) {
    case WholeFileRead::Read: break;
    case WholeFileRead::NotReadable: return PictureRead::NotReadable;
    case WholeFileRead::TooLarge: return PictureRead::TooLarge;
  }
  const auto* data = reinterpret_cast<const uchar*>(bytes.data());
  if (!picture.loadFromData(data, static_cast<int>(bytes.size()))) return PictureRead::NotAPicture;
  return PictureRead::Read;
}
