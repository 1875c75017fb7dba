// Reading only plain files: a FIFO, a folder or a link to either is refused
// at once, a plain file (or a link to one) is read, up to a limit when asked.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <string>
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

}  // namespace
