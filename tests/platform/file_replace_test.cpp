// The one write routine of every file: what it leaves on the disk and what
// it answers when the system refuses the write, and the removal of the
// temporary files a write cut short left behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_replace.h"
#include "scripted_prompter.h"
#include "write_failure.h"

namespace {

std::string ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
}

void WriteAll(const QString& path, const std::string& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

class FileReplaceTest : public ::testing::Test {
 protected:
  std::string Path(const QString& name) const { return dir.filePath(name).toStdString(); }
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
  QTemporaryDir dir;
};

TEST_F(FileReplaceTest, ReplacesTheWholeFileAndKeepsItsPermissions) {
  const QString old = dir.filePath("a.mus");
  WriteAll(old, std::string(100000, 'o'));
  const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::WriteGroup | QFileDevice::ReadOther;
  QFile::setPermissions(old, permissions);
  EXPECT_EQ(ReplaceFileContents(old.toStdString(), "new"), WriteFault::None);
  EXPECT_EQ(ReadAll(old), "new");
  EXPECT_EQ(QFile::permissions(old) & 0x7077, permissions & 0x7077);
  EXPECT_EQ(ReplaceFileContents(Path("fresh.mus"), ""), WriteFault::None);
  EXPECT_EQ(ReadAll(dir.filePath("fresh.mus")), "");
  EXPECT_EQ(Files(), (QStringList{"a.mus", "fresh.mus"}));
}

// The causes the system gives apart: the old file keeps its bytes and no
// temporary file stays beside it.
TEST_F(FileReplaceTest, EachRefusedWriteSaysWhyAndKeepsTheOldFile) {
  WriteAll(dir.filePath("ro.mus"), "read only");
  QFile::setPermissions(dir.filePath("ro.mus"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  QDir(dir.path()).mkpath("x.mus");
  QDir(dir.path()).mkpath("locked");
  WriteAll(dir.filePath("locked/in.mus"), "locked in");
  // A folder nothing may be created in: read-only for an ordinary user, a
  // file system mounted read-only for the superuser (who may write any
  // folder otherwise).
  std::unique_ptr<SmallDisk> readOnly;
  if (geteuid() == 0) {
    readOnly = std::make_unique<SmallDisk>(Path("locked"));
    ASSERT_TRUE(readOnly->Mounted());
    WriteAll(dir.filePath("locked/in.mus"), "locked in");
    ASSERT_EQ(::mount(nullptr, Path("locked").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  } else {
    QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  // Names of no plain file: a FIFO (a write would wait for a reader), a
  // device, and a link to one.
  ASSERT_EQ(::mkfifo(Path("fifo.mus").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/null", Path("null.mus").c_str()), 0);
  struct Case {
    const char* path;  // in the test's folder, or named in full
    WriteFault fault;
    const char* kept;
  } cases[] = {
      {"ro.mus", WriteFault::ReadOnlyFile, "read only"},
      {"x.mus", WriteFault::NameIsFolder, nullptr},
      {"fifo.mus", WriteFault::SpecialFile, nullptr},
      {"/dev/null", WriteFault::SpecialFile, nullptr},
      {"null.mus", WriteFault::SpecialFile, nullptr},
      {"no/such/folder/a.mus", WriteFault::FolderNotWritable, nullptr},
      {"locked/in.mus", WriteFault::FolderNotWritable, "locked in"},
      {"locked/new.mus", WriteFault::FolderNotWritable, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceFileContents(c.path[0] == '/' ? std::string(c.path) : Path(c.path), "new bytes"), c.fault)
        << c.path;
    EXPECT_FALSE(WriteFaultText(c.fault).empty()) << c.path;
    if (c.kept) {
      EXPECT_EQ(ReadAll(dir.filePath(c.path)), c.kept) << c.path;
    }
  }
  EXPECT_TRUE(QDir(dir.filePath("x.mus")).exists());
  struct stat fifo {};
  EXPECT_TRUE(::lstat(Path("fifo.mus").c_str(), &fifo) == 0 && S_ISFIFO(fifo.st_mode));
  EXPECT_EQ(QFileInfo(dir.filePath("null.mus")).symLinkTarget(), "/dev/null");
  // The link to the device is listed as the file it points at.
  EXPECT_EQ(Files(), (QStringList{"null.mus", "ro.mus"}));
  EXPECT_EQ(QDir(dir.filePath("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"in.mus"});
  if (!readOnly) {
    QFile::setPermissions(dir.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
}

// Writes the system refuses part way: a small file (all of it within the
// first buffer a buffered writer would keep) and a large one, on a disk with
// no room left and under a file-size limit.
TEST_F(FileReplaceTest, AWriteTheDiskRefusesKeepsTheOldFile) {
  const std::string oldBytes = "old score";
  for (const FailureKind kind : AvailableFailureKinds()) {
    for (const size_t size : {size_t{300}, size_t{10000}, size_t{1} << 20}) {
      SCOPED_TRACE(std::string(FailureKindName(kind)) + ", " + std::to_string(size) + " bytes");
      const QString folder = dir.filePath("disk");
      std::unique_ptr<SmallDisk> disk;
      if (kind == FailureKind::FullDisk) {
        disk = std::make_unique<SmallDisk>(folder.toStdString());
        ASSERT_TRUE(disk->Mounted());
      }
      QDir().mkpath(folder);
      WriteAll(folder + "/a.mus", oldBytes);
      if (disk) disk->Fill();
      WriteFault fault;
      {
        std::unique_ptr<FileSizeLimit> limit;
        if (kind == FailureKind::FileSizeLimit) {
          // The process as the program runs: its start keeps it alive at the limit.
          RunEditorStart();
          limit = std::make_unique<FileSizeLimit>(100);
        }
        fault = ReplaceFileContents((folder + "/a.mus").toStdString(), std::string(size, 'n'));
      }
      EXPECT_EQ(fault, kind == FailureKind::FullDisk ? WriteFault::DiskFull : WriteFault::FileTooLarge);
      EXPECT_EQ(ReadAll(folder + "/a.mus"), oldBytes);
      EXPECT_EQ(QDir(folder).entryList({"a.mus*"}, QDir::Files | QDir::Hidden), QStringList{"a.mus"});
    }
  }
}

// A write's temporary file bears the file's own name, ".tonvale-save-" and
// six letters or digits: only plain files of exactly that name go. A user's
// own files beside the score stay, also those that look like the temporary
// names other programs give ("曲 1.mus.Ab12Cd", "曲 1.mus.backup"): nothing
// tells them apart from a user's file.
TEST_F(FileReplaceTest, LeftoversOfTheFileAloneAreRemoved) {
  const char* removed[] = {"曲 1.mus.tonvale-save-Ab12Cd", "曲 1.mus.tonvale-save-zzzzzz",
                           "曲 1.mus.tonvale-save-123456"};
  const char* kept[] = {"曲 1.mus", "曲 1.mus.keep", "曲 1.mus.backup", "曲 1.mus.Ab12Cd", "曲 1.mus.old123",
                        "曲 1.mus.tonvale-save-Ab12Cde", "曲 1.mus.tonvale-save-Ab12C", "曲 1.mus.tonvale-save-",
                        "曲 1.mus.tonvale-save-Ab-2Cd", "曲 1.mus.tonvale-save-Ab12C曲", "曲 1.mus.TONVALE-SAVE-Ab12Cd",
                        "曲 1.mus.tonvale-save-Ab12Cd.mus", "曲 2.mus.tonvale-save-Ab12Cd",
                        "曲 1.MUS.tonvale-save-Ab12Cd", "x曲 1.mus.tonvale-save-Ab12Cd", "曲 1.mid.tonvale-save-Ab12Cd",
                        ".曲 1.mus.tonvale-save-Ab12Cd", "曲 1.tonvale-save-Ab12Cd"};
  for (const char* name : removed) WriteAll(dir.filePath(name), "left");
  for (const char* name : kept) WriteAll(dir.filePath(name), "mine");
  QDir(dir.path()).mkpath("曲 1.mus.tonvale-save-Folder");
  WriteAll(dir.filePath("曲 1.mus.tonvale-save-Folder/inside"), "mine");
  QFile::link(dir.filePath("曲 2.mus.tonvale-save-Ab12Cd"), dir.filePath("曲 1.mus.tonvale-save-Link12"));
  RemoveLeftoverTempFilesOf(Path("曲 1.mus"));
  QStringList expected{"曲 1.mus.tonvale-save-Link12"};
  for (const char* name : kept) expected << name;
  expected.sort();
  QStringList files = Files();
  files.sort();
  EXPECT_EQ(files, expected);
  for (const char* name : kept) EXPECT_EQ(ReadAll(dir.filePath(name)), "mine") << name;
  EXPECT_EQ(ReadAll(dir.filePath("曲 1.mus.tonvale-save-Folder/inside")), "mine");
}

// Names as long as the folder takes (255 bytes here), with room or without
// it for the temporary name's additions, plain letters or characters of three
// bytes each: the file is written, and nothing else stays in the folder.
TEST_F(FileReplaceTest, NamesUpToTheLongestAreWritten) {
  QString cjk;
  for (int i = 0; i < 83; ++i) cjk += QString::fromUtf8("曲");
  const QString names[] = {
      QString(235, 'a'),             // the temporary name just fits
      QString(236, 'a'),             // one byte too long for it
      QString(251, 'a') + ".mus",    // as long as a name may be
      cjk + ".mus",                  // 253 bytes, of three-byte characters
      cjk + QString::fromUtf8("ab"), // 251 bytes
  };
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    for (const char* bytes : {"first", "second"}) {
      EXPECT_EQ(ReplaceFileContents(Path(name), bytes), WriteFault::None);
      EXPECT_EQ(ReadAll(dir.filePath(name)), bytes);
      EXPECT_EQ(Files(), QStringList{name});
    }
  }
}

// A score reached through a symbolic link: the file it points at gets the
// bytes and the link stays a link, also when the file is not there yet.
TEST_F(FileReplaceTest, ALinkedFileIsWrittenWhereTheLinkPoints) {
  QDir(dir.path()).mkpath("real");
  WriteAll(dir.filePath("real/a.mus"), "old");
  QFile::link(dir.filePath("real/a.mus"), dir.filePath("a.mus"));
  QFile::link(dir.filePath("real/b.mus"), dir.filePath("b.mus"));
  Boxes().shown.clear();
  Boxes().answers = {kYes};  // make the file the link points at
  EXPECT_EQ(ReplaceFileContents(Path("a.mus"), "new a"), WriteFault::None);
  EXPECT_EQ(ReplaceFileContents(Path("b.mus"), "new b"), WriteFault::None);
  // Only the link to no file asked, and it named the file that was made.
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_NE(Boxes().shown[0].prompt.find(dir.filePath("real/b.mus").toStdString()), std::string::npos)
      << Boxes().shown[0].prompt;
  for (const char* name : {"a.mus", "b.mus"}) {
    EXPECT_TRUE(QFileInfo(dir.filePath(name)).isSymLink()) << name;
  }
  EXPECT_EQ(ReadAll(dir.filePath("real/a.mus")), "new a");
  EXPECT_EQ(ReadAll(dir.filePath("real/b.mus")), "new b");
  EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{"a.mus", "b.mus"}));
}

}  // namespace
