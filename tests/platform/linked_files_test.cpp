// Writes through symbolic links, of other users' files and of files with
// several names: the links the system would not follow are refused, a link to
// no file asks first and names the file, a loop of links is refused, another
// user's file keeps its owner, and a file of several names stays one file.
// Each table runs for the superuser and, in a child process that took the ids
// of the user "nobody", for an ordinary user.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <grp.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "child_routine.h"
#include "platform/file_replace.h"
#include "scripted_prompter.h"
#include "write_failure.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
// A third user, owner of the shared folders: neither the writer nor the
// other user who puts links there.
constexpr uid_t kFolderOwner = 1;

enum class Writer { Superuser, Nobody };
const Writer kWriters[] = {Writer::Superuser, Writer::Nobody};

const char* WriterName(Writer w) { return w == Writer::Superuser ? "superuser" : "nobody"; }
uid_t Uid(Writer w) { return w == Writer::Superuser ? 0 : kNobody; }
gid_t Gid(Writer w) { return w == Writer::Superuser ? 0 : kNoGroup; }
// The user who is not the writer.
uid_t OtherUid(Writer w) { return w == Writer::Superuser ? kNobody : 0; }

std::string ReadAll(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
}

void WriteAll(const std::string& path, const std::string& bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

struct stat Lstat(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) st.st_mode = 0;
  return st;
}

bool IsLink(const std::string& path) { return S_ISLNK(Lstat(path).st_mode); }

// A symbolic link at path to target, owned by uid.
void Link(const std::string& target, const std::string& path, uid_t uid) {
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
  ASSERT_EQ(::lchown(path.c_str(), uid, static_cast<gid_t>(-1)), 0) << path;
}

// A folder with the given mode and owner.
std::string Folder(const std::string& path, mode_t mode, uid_t uid) {
  QDir().mkpath(QString::fromStdString(path));
  EXPECT_EQ(::chown(path.c_str(), uid, static_cast<gid_t>(-1)), 0) << path;
  EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
  return path + "/";
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  for (const QString& n : QDir(QString::fromStdString(folder))
                              .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                         QDir::Name))
    out.push_back(n.toStdString());
  return out;
}

struct Outcome {
  WriteFault fault = WriteFault::WriteError;
  std::vector<std::string> prompts;  // the boxes the write showed
};

// The write as nobody, in this program started again: it takes nobody's ids
// and writes as the request {path, bytes, answers...} asks, and answers with
// {fault, prompts...}. (A forked copy of the threaded test process may run
// nothing of the write: see child_routine.h.)
constexpr char kNobodysWrite[] = "linked-files-nobodys-write";

int NobodysWrite(int channel) {
  const std::optional<Message> request = ReceiveMessage(channel);
  if (!request || request->size() < 2) return 2;
  if (::setgroups(0, nullptr) != 0 || ::setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 ||
      ::setresuid(kNobody, kNobody, kNobody) != 0)
    return 3;
  Boxes().shown.clear();
  Boxes().answers.clear();
  for (size_t i = 2; i < request->size(); ++i) Boxes().answers.push_back(std::atoi((*request)[i].c_str()));
  Message report = {std::to_string(static_cast<int>(ReplaceFileContents((*request)[0], (*request)[1])))};
  for (const ShownBox& b : Boxes().shown) report.push_back(b.prompt);
  return SendMessage(channel, report) ? 0 : 4;
}

[[maybe_unused]] const bool kNobodysWriteRegistered = RegisterChildRoutine(kNobodysWrite, NobodysWrite);

// ReplaceFileContents(path, bytes) as the writer, the boxes answered by
// answers: the superuser writes in this process, nobody in a child that took
// nobody's ids and sends back what happened.
Outcome WriteAs(Writer who, const std::string& path, const std::string& bytes, std::deque<int> answers = {}) {
  Outcome out;
  if (who == Writer::Superuser) {
    Boxes().shown.clear();
    Boxes().answers = answers;
    out.fault = ReplaceFileContents(path, bytes);
    for (const ShownBox& b : Boxes().shown) out.prompts.push_back(b.prompt);
    return out;
  }
  ChildRoutineProcess child(kNobodysWrite);
  if (!child.Started()) {
    ADD_FAILURE() << "no child";
    return out;
  }
  Message request = {path, bytes};
  for (int a : answers) request.push_back(std::to_string(a));
  const std::optional<Message> report = child.Ask(request);
  const int status = child.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child ended with " << status;
  if (!report || report->empty()) return out;
  out.fault = static_cast<WriteFault>(std::stoi(report->front()));
  out.prompts.assign(report->begin() + 1, report->end());
  return out;
}

class LinkedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "making files and links of two users needs the superuser";
    ASSERT_TRUE(base.isValid());
    // Every user may pass through the test's folders.
    ASSERT_EQ(::chmod(base.path().toLocal8Bit().constData(), 0755), 0);
  }
  // A fresh folder of the test's for one case.
  std::string Case(const std::string& name) {
    const std::string path = base.path().toStdString() + "/" + name;
    QDir(QString::fromStdString(path)).removeRecursively();
    return Folder(path, 0755, 0);
  }
  QTemporaryDir base;
};

// Links by who owns them and where they lie. In a folder that everyone may
// write and that keeps files to their owners (the sticky bit, as /tmp), the
// system follows only the links of the user who follows them and of the
// folder's owner: the write follows no other, whether the file it points at
// is there or not, and nothing is made or changed. A link to no file asks
// first, naming the file it would make.
TEST_F(LinkedFilesTest, LinksAreFollowedOnlyWhereTheSystemWouldFollowThem) {
  enum class Where { Shared, OpenNotSticky, Own };
  enum class Owner { Writer, Other, FolderOwner };
  struct LinkCase {
    const char* name;
    Where where;
    Owner owner;
    bool targetThere;
    int answer;  // to the question a link to no file asks (0: none asked)
    WriteFault fault;
  } cases[] = {
      {"another user's link in a shared folder", Where::Shared, Owner::Other, true, 0, WriteFault::ForeignLink},
      {"another user's link to no file in a shared folder", Where::Shared, Owner::Other, false, 0,
       WriteFault::ForeignLink},
      {"the writer's own link in a shared folder", Where::Shared, Owner::Writer, true, 0, WriteFault::None},
      {"the folder owner's link in a shared folder", Where::Shared, Owner::FolderOwner, true, 0, WriteFault::None},
      {"another user's link in a folder without the sticky bit", Where::OpenNotSticky, Owner::Other, true, 0,
       WriteFault::None},
      {"a link to no file, answered no", Where::Own, Owner::Writer, false, kNo, WriteFault::Declined},
      {"a link to no file, answered yes", Where::Own, Owner::Writer, false, kYes, WriteFault::None},
      {"the writer's own link to no file in a shared folder, answered yes", Where::Shared, Owner::Writer, false,
       kYes, WriteFault::None},
  };
  for (const Writer who : kWriters) {
    for (const LinkCase& c : cases) {
      SCOPED_TRACE(std::string(WriterName(who)) + ": " + c.name);
      const std::string root = Case("links");
      const std::string mine = Folder(root + "mine", 0755, Uid(who));
      const std::string target = mine + "曲.mus";
      if (c.targetThere) {
        WriteAll(target, "old");
        ASSERT_EQ(::chown(target.c_str(), Uid(who), Gid(who)), 0);
      }
      const uid_t folderOwner = kFolderOwner;
      const std::string links = c.where == Where::Shared          ? Folder(root + "shared", 01777, folderOwner)
                                : c.where == Where::OpenNotSticky ? Folder(root + "open", 0777, folderOwner)
                                                                  : mine;
      const uid_t owner = c.owner == Owner::Writer ? Uid(who) : c.owner == Owner::Other ? OtherUid(who) : folderOwner;
      const std::string link = links + "link.mus";
      Link(target, link, owner);

      const Outcome out = WriteAs(who, link, "new", c.answer ? std::deque<int>{c.answer} : std::deque<int>{});
      EXPECT_EQ(out.fault, c.fault);
      EXPECT_TRUE(IsLink(link));
      const bool written = c.fault == WriteFault::None;
      EXPECT_EQ(ReadAll(target), written ? "new" : c.targetThere ? "old" : "(missing)");
      // Nothing else was made beside the file (the link itself lies there when
      // it is the writer's own folder).
      std::vector<std::string> expected;
      if (links == mine) expected.push_back("link.mus");
      if (written || c.targetThere) expected.push_back("曲.mus");
      EXPECT_EQ(Names(mine), expected);
      if (c.answer) {
        ASSERT_EQ(out.prompts.size(), 1u);
        // The question names the file that would be made, in full.
        EXPECT_NE(out.prompts[0].find(target), std::string::npos) << out.prompts[0];
      } else {
        EXPECT_EQ(out.prompts, std::vector<std::string>{});
      }
      if (c.fault == WriteFault::ForeignLink) EXPECT_FALSE(WriteFaultText(c.fault).empty());
    }
  }
}

// Links that lead round in a circle, or deeper than the system follows,
// name no file: the write is refused with its own message and every link
// stays a link (none becomes a plain file of the written bytes).
TEST_F(LinkedFilesTest, ALoopOfLinksIsRefused) {
  struct LoopCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name, target (relative to the folder)
    const char* path;
  } cases[] = {
      {"a link to itself", {{"a.mus", "a.mus"}}, "a.mus"},
      {"two links to each other", {{"a.mus", "b.mus"}, {"b.mus", "a.mus"}}, "a.mus"},
      {"a circle of three reached from outside it",
       {{"in.mus", "a.mus"}, {"a.mus", "b.mus"}, {"b.mus", "c.mus"}, {"c.mus", "a.mus"}},
       "in.mus"},
      {"a folder that is a circle of links", {{"d1", "d2"}, {"d2", "d1"}}, "d1/a.mus"},
  };
  LoopCase deep{"a chain of 45 links", {}, "l0.mus"};
  for (int i = 0; i < 45; ++i) deep.links.push_back({"l" + std::to_string(i) + ".mus", "l" + std::to_string(i + 1) + ".mus"});
  for (const Writer who : kWriters) {
    for (const LoopCase* c : {&cases[0], &cases[1], &cases[2], &cases[3], &deep}) {
      SCOPED_TRACE(std::string(WriterName(who)) + ": " + c->name);
      const std::string folder = Folder(Case("loops") + "mine", 0755, Uid(who));
      for (const auto& [name, target] : c->links) Link(target, folder + name, Uid(who));
      const std::vector<std::string> before = Names(folder);
      const Outcome out = WriteAs(who, folder + c->path, "new");
      EXPECT_EQ(out.fault, WriteFault::LinkLoop);
      EXPECT_FALSE(WriteFaultText(WriteFault::LinkLoop).empty());
      EXPECT_EQ(Names(folder), before);
      for (const auto& [name, target] : c->links) EXPECT_TRUE(IsLink(folder + name)) << name;
    }
  }
}

// Another user's file written by the superuser stays that user's, with its
// group and permission bits; an ordinary user keeps what the system lets
// them give (their own groups only).
TEST_F(LinkedFilesTest, AReplacedFileKeepsItsOwnerWhereTheWriterMay) {
  struct OwnerCase {
    const char* name;
    Writer who;
    uid_t uid;
    gid_t gid;
    mode_t mode;
    uid_t keptUid;
    gid_t keptGid;
  } cases[] = {
      {"nobody's file saved by the superuser", Writer::Superuser, kNobody, kNoGroup, 0640, kNobody, kNoGroup},
      {"a file of ids no user has, saved by the superuser", Writer::Superuser, 4321, 8765, 0604, 4321, 8765},
      {"the superuser's own file", Writer::Superuser, 0, 0, 0600, 0, 0},
      {"nobody's own file", Writer::Nobody, kNobody, kNoGroup, 0644, kNobody, kNoGroup},
      // Not a member of the file's group: nobody's own group instead.
      {"nobody's file of a group not theirs", Writer::Nobody, kNobody, 0, 0660, kNobody, kNoGroup},
      // Another user's file in nobody's folder: written, but it can only
      // become nobody's.
      {"another user's writable file in nobody's folder", Writer::Nobody, 4321, 8765, 0666, kNobody, kNoGroup},
  };
  for (const OwnerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = Folder(Case("owners") + "mine", 0755, Uid(c.who));
    const std::string path = folder + "曲.mus";
    WriteAll(path, "old");
    ASSERT_EQ(::chown(path.c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(WriteAs(c.who, path, "new").fault, WriteFault::None);
    EXPECT_EQ(ReadAll(path), "new");
    const struct stat st = Lstat(path);
    EXPECT_EQ(st.st_uid, c.keptUid);
    EXPECT_EQ(st.st_gid, c.keptGid);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
  }
}

// Names with "." and ".." after folders that are links: the system takes a
// ".." from the folder the link points at, not from the link's own folder,
// and so does every write and every check before it. The bytes land where
// the system's own open of the same name lands, and the file the name's text
// alone would lead to keeps its bytes.
TEST_F(LinkedFilesTest, DotsAfterLinkedFoldersWriteWhereTheSystemOpens) {
  struct DotCase {
    const char* name;
    // Links made in the case's folder: name, target ("@" stands for the
    // case's folder, for a target named in full).
    std::vector<std::pair<std::string, std::string>> links;
    const char* path;  // the name written, from the case's folder
    WriteFault fault;
    const char* lands;  // the file that holds the new bytes afterwards
    bool fromWorkingFolder = false;  // the name is given relative to the working folder
  } cases[] = {
      {"a plain name through a linked folder", {{"sub", "far/deep"}}, "sub/../x.mus", WriteFault::None, "far/x.mus"},
      {"\".\" and \"..\" mixed after a linked folder", {{"sub", "far/deep"}}, "sub/./.././x.mus", WriteFault::None,
       "far/x.mus"},
      {"a name relative to the working folder", {{"sub", "far/deep"}}, "sub/../x.mus", WriteFault::None,
       "far/x.mus", true},
      {"a link whose target climbs out of a linked folder",
       {{"sub", "far/deep"}, {"link.mus", "sub/../x.mus"}}, "link.mus", WriteFault::None, "far/x.mus"},
      {"a link whose full target climbs out of a linked folder",
       {{"sub", "far/deep"}, {"link.mus", "@sub/../x.mus"}}, "link.mus", WriteFault::None, "far/x.mus"},
      {"a linked folder reached through a linked folder", {{"sub", "far/deep"}, {"sub2", "sub"}}, "sub2/../x.mus",
       WriteFault::None, "far/x.mus"},
      {"a link in a linked folder pointing up", {{"sub", "far/deep"}, {"far/deep/up.mus", "../x.mus"}},
       "sub/up.mus", WriteFault::None, "far/x.mus"},
      {"a new file", {{"sub", "far/deep"}}, "sub/../new.mus", WriteFault::None, "far/new.mus"},
      {"a file of two names", {{"sub", "far/deep"}}, "sub/../two.mus", WriteFault::None, "far/two.mus"},
      {"a loop behind a linked folder", {{"sub", "far/deep"}, {"far/loop.mus", "loop.mus"}}, "sub/../loop.mus",
       WriteFault::LinkLoop, nullptr},
      {"a folder that is only there by the name's text", {{"sub", "far/deep"}}, "sub/../gone/x.mus",
       WriteFault::FolderNotWritable, nullptr},
      {"\"..\" as the last name", {{"sub", "far/deep"}}, "sub/..", WriteFault::NameIsFolder, nullptr},
      // The writer's own link where the name's text leads; another user's
      // link in a shared folder where the system leads.
      {"another user's link in a shared folder reached by \"..\"",
       {{"toshared", "shared/inner"}, {"link.mus", "far/x.mus"}, {"shared/link.mus", "far/x.mus"}},
       "toshared/../link.mus", WriteFault::ForeignLink, nullptr},
  };
  const char* decoys[] = {"x.mus", "two.mus", "loop.mus", "gone/x.mus"};
  for (const Writer who : kWriters) {
    for (const DotCase& c : cases) {
      SCOPED_TRACE(std::string(WriterName(who)) + ": " + c.name);
      const std::string root = Folder(Case("dots") + "mine", 0755, Uid(who));
      Folder(root + "far/deep", 0755, Uid(who));
      Folder(root + "far", 0755, Uid(who));
      Folder(root + "gone", 0755, Uid(who));
      Folder(root + "shared/inner", 0755, kFolderOwner);
      Folder(root + "shared", 01777, kFolderOwner);
      // The files the names' text leads to, and the files the system finds.
      for (const char* decoy : decoys) WriteAll(root + decoy, "decoy");
      WriteAll(root + "far/x.mus", "old");
      WriteAll(root + "far/two.mus", "old");
      ASSERT_EQ(::link((root + "far/two.mus").c_str(), (root + "far/two-too.mus").c_str()), 0);
      for (const std::string& name : {"x.mus", "far/x.mus", "far/two.mus", "gone/x.mus"})
        ASSERT_EQ(::chown((root + name).c_str(), Uid(who), Gid(who)), 0);
      for (const auto& [name, to] : c.links) {
        const bool shared = name.starts_with("shared/");
        Link(to.starts_with("@") ? root + to.substr(1) : to, root + name, shared ? OtherUid(who) : Uid(who));
      }

      Outcome out;
      if (c.fromWorkingFolder) {
        const QString before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(root)));
        out = WriteAs(who, c.path, "new");
        QDir::setCurrent(before);
      } else {
        out = WriteAs(who, root + c.path, "new");
      }
      EXPECT_EQ(out.fault, c.fault);
      if (c.lands) {
        // The system's own open of the name reads what was written.
        EXPECT_EQ(ReadAll(root + c.path), "new");
        EXPECT_EQ(ReadAll(root + c.lands), "new");
      }
      for (const char* decoy : decoys) EXPECT_EQ(ReadAll(root + decoy), "decoy") << decoy;
      if (std::string(c.name) == "a file of two names") {
        EXPECT_EQ(ReadAll(root + "far/two-too.mus"), "new");
        EXPECT_EQ(Lstat(root + "far/two.mus").st_ino, Lstat(root + "far/two-too.mus").st_ino);
      }
      if (c.fault != WriteFault::None) EXPECT_EQ(ReadAll(root + "far/x.mus"), "old");
      for (const auto& [name, to] : c.links) EXPECT_TRUE(IsLink(root + name)) << name;
      // Nothing else was made: no new file where the name's text leads, no
      // temporary file or copy left where the system leads.
      EXPECT_EQ(ReadAll(root + "new.mus"), "(missing)");
      for (const std::string& folder : {root, root + "far/"})
        for (const std::string& name : Names(folder)) EXPECT_EQ(name.find(".tonvale-"), std::string::npos) << name;
    }
  }
}

// A file with a second name (a hard link), written by either name or through
// a symbolic link to it: it stays one file, and every name shows the new
// bytes. A write the system refuses part way (a file-size limit) leaves the
// old bytes under every name. No copy of the old bytes stays either way.
TEST_F(LinkedFilesTest, AFileOfSeveralNamesStaysOneFile) {
  RunEditorStart();  // the process as the program runs: alive at a file-size limit
  const std::string oldBytes = "old score";
  const std::string newBytes(1000, 'n');
  struct HardCase {
    const char* name;
    const char* writtenAs;
    bool limited;
  } cases[] = {
      {"by its first name", "a.mus", false},
      {"by its second name", "b.mus", false},
      {"through a symbolic link", "link.mus", false},
      {"under a file-size limit", "a.mus", true},
  };
  for (const Writer who : kWriters) {
    for (const HardCase& c : cases) {
      SCOPED_TRACE(std::string(WriterName(who)) + ": " + c.name);
      const std::string folder = Folder(Case("hard") + "mine", 0755, Uid(who));
      WriteAll(folder + "a.mus", oldBytes);
      ASSERT_EQ(::chown((folder + "a.mus").c_str(), Uid(who), Gid(who)), 0);
      ASSERT_EQ(::link((folder + "a.mus").c_str(), (folder + "b.mus").c_str()), 0);
      Link("a.mus", folder + "link.mus", Uid(who));
      const ino_t inode = Lstat(folder + "a.mus").st_ino;
      Outcome out;
      {
        std::unique_ptr<FileSizeLimit> limit;
        if (c.limited) limit = std::make_unique<FileSizeLimit>(100);
        out = WriteAs(who, folder + c.writtenAs, newBytes);
      }
      EXPECT_EQ(out.fault, c.limited ? WriteFault::FileTooLarge : WriteFault::None);
      for (const char* name : {"a.mus", "b.mus"}) {
        EXPECT_EQ(ReadAll(folder + name), c.limited ? oldBytes : newBytes) << name;
        EXPECT_EQ(Lstat(folder + name).st_ino, inode) << name;
        EXPECT_EQ(Lstat(folder + name).st_nlink, 2u) << name;
      }
      EXPECT_TRUE(IsLink(folder + "link.mus"));
      EXPECT_EQ(Names(folder), (std::vector<std::string>{"a.mus", "b.mus", "link.mus"}));
    }
  }
}

}  // namespace
