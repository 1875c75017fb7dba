// Real write failures for the tests: the system itself refuses the writes.
// A full disk is a small file system of its own mounted over a folder (for
// the superuser only); a file-size limit works for every user.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// How a test makes the writes fail.
enum class FailureKind {
  FullDisk,       // the folder's disk has no room left (ENOSPC)
  FileSizeLimit,  // no file of this process may grow past a few bytes (EFBIG)
};

// The kinds this process can make: the full disk needs the superuser and a
// system that lets it mount a file system.
std::vector<FailureKind> AvailableFailureKinds();
const char* FailureKindName(FailureKind kind);

// A small empty file system mounted over folder (made when missing) while the
// object lives; what the folder held is hidden meanwhile and comes back
// afterwards.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& folder, size_t bytes = 256 * 1024);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }
  // Takes all the room that is left, with a file of its own in the folder.
  void Fill();

 private:
  std::string folder_;
  bool mounted_ = false;
};

// While the object lives, a folder in which no file can be made that holds
// one file the process may write: a write that goes round the folder by
// writing the file where it lies would succeed. For an ordinary user the
// folder loses its write permission; the superuser, whom no permission bits
// stop, gets a small file system mounted read-only there, with the file bound
// onto it from a writable one beside the folder.
class UnwritableFolder {
 public:
  UnwritableFolder(const std::string& folder, const std::string& name, const std::string& bytes);
  ~UnwritableFolder();
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  bool Ready() const { return ready_; }

 private:
  std::string folder_, file_, writable_;
  bool mounted_ = false, bound_ = false, ready_ = false;
};

// Starts the editor as main does, with a fresh per-user folder, and closes
// its window again: the process is left as the program's start sets it up,
// alive past a file-size limit (for the tests of a lower layer, which start
// no editor of their own).
void RunEditorStart();

// While the object lives, no file of this process may grow longer than
// bytes; the limit before comes back afterwards. The signal the system sends
// at the limit is left as the process has it: only the editor's own start
// (StartEditor, as main runs it) keeps the process alive past the limit.
// Where that start has not run here, the process would end at the first
// write past the limit: the test fails instead and no limit is set.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  bool set_ = false;
  unsigned long long old_ = 0;
};
