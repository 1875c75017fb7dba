// Reading only plain files: a FIFO, a folder or a link to either is refused
// at once, a plain file (or a link to one) is read, up to a limit when asked.
// For the readers that parse in place, the bytes come in a buffer with no
// room behind them, where a read past the end would go unseen.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "fifo_watchdog.h"
#include "platform/plain_file.h"

namespace {

TEST(PlainFileTest, OnlyPlainFilesAreRead) {
  QTemporaryDir dir;
  const auto path = [&](const char* name) { return dir.filePath(name).toStdString(); };
  {
    QFile f(dir.filePath("a.mus"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0123456789");
  }
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  ASSERT_TRUE(QDir(dir.path()).mkpath("folder"));
  QFile::link(dir.filePath("a.mus"), dir.filePath("to-file"));
  QFile::link(dir.filePath("fifo"), dir.filePath("to-fifo"));
  struct Case {
    const char* name;
    qint64 most;
    bool read;
    const char* bytes;
  } cases[] = {
      {"a.mus", -1, true, "0123456789"}, {"a.mus", 4, true, "0123"}, {"a.mus", 0, true, ""},
      {"to-file", -1, true, "0123456789"}, {"fifo", -1, false, ""}, {"to-fifo", 4, false, ""},
      {"folder", -1, false, ""}, {"missing", -1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsPlainFile(path(c.name)), c.read);
    QByteArray bytes("left over");
    QElapsedTimer clock;
    clock.start();
    {
      FifoWatchdog watchdog(path("fifo"));
      EXPECT_EQ(ReadPlainFile(path(c.name), bytes, c.most), c.read);
    }
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(bytes.toStdString(), c.bytes);
  }
}

TEST(PlainFileTest, BytesComeInABufferOfExactlyTheirSize) {
  struct Case {
    size_t size;
    qint64 most;
    size_t read;
  } cases[] = {
      {0, -1, 0}, {1, -1, 1}, {4097, -1, 4097}, {70000, -1, 70000}, {4097, 4096, 4096}, {10, 4096, 10}, {10, 0, 0},
  };
  QTemporaryDir dir;
  const std::string path = dir.filePath("f.mid").toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, at most " + std::to_string(c.most));
    std::string bytes(c.size, '\0');
    for (size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
    {
      QFile f(QString::fromStdString(path));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    const std::optional<std::vector<char>> read = ReadPlainFileBytes(path, c.most);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(BytesView(*read)), bytes.substr(0, c.read));
    EXPECT_EQ(read->capacity(), c.read);
  }
  EXPECT_FALSE(ReadPlainFileBytes(dir.path().toStdString()));
  EXPECT_FALSE(ReadPlainFileBytes(dir.filePath("missing.mid").toStdString()));
}

}  // namespace
