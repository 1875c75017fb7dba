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

// While the object lives, a write that would make any file of this process
// longer than bytes fails (the signal that would end the process is
// ignored); the limit before comes back afterwards.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long long old_ = 0;
  void (*oldHandler_)(int) = nullptr;
};
