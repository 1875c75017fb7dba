#include "child_routine.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

extern char** environ;

namespace {

// The variable that names the routine a started program runs, and the
// channel's descriptor there.
constexpr char kRoutineVariable[] = "TONVALE_TEST_CHILD_ROUTINE";
constexpr int kChildChannel = 3;

std::map<std::string, ChildRoutine>& Routines() {
  static std::map<std::string, ChildRoutine> routines;
  return routines;
}

bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReceiveAll(int fd, char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A number followed by a newline.
std::optional<size_t> ReceiveNumber(int fd) {
  std::string digits;
  for (char c; ReceiveAll(fd, &c, 1);) {
    if (c == '\n') {
      if (digits.empty()) return std::nullopt;
      return static_cast<size_t>(std::strtoull(digits.c_str(), nullptr, 10));
    }
    if (c < '0' || c > '9' || digits.size() > 18) return std::nullopt;
    digits += c;
  }
  return std::nullopt;
}

}  // namespace

bool RegisterChildRoutine(const char* name, ChildRoutine routine) {
  return Routines().emplace(name, routine).second;
}

std::optional<int> RunChildRoutineIfAsked() {
  const char* name = std::getenv(kRoutineVariable);
  if (name == nullptr) return std::nullopt;
  const auto found = Routines().find(name);
  if (found == Routines().end()) return 125;
  return found->second(kChildChannel);
}

// A message is its count of fields, then each field's length and bytes; each
// number ends with a newline.
bool SendMessage(int fd, const Message& message) {
  std::string out = std::to_string(message.size()) + "\n";
  for (const std::string& field : message) out += std::to_string(field.size()) + "\n" + field;
  return SendAll(fd, out.data(), out.size());
}

std::optional<Message> ReceiveMessage(int fd) {
  const std::optional<size_t> count = ReceiveNumber(fd);
  if (!count) return std::nullopt;
  Message message;
  for (size_t i = 0; i < *count; ++i) {
    const std::optional<size_t> size = ReceiveNumber(fd);
    if (!size) return std::nullopt;
    std::string field(*size, '\0');
    if (!ReceiveAll(fd, field.data(), field.size())) return std::nullopt;
    message.push_back(std::move(field));
  }
  return message;
}

int ThreadCount() {
  DIR* dir = ::opendir("/proc/self/task");
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = ::readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  ::closedir(dir);
  return count;
}

ChildRoutineProcess::ChildRoutineProcess(const char* routine) {
  char exe[4096];
  const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) return;
  exe[length] = '\0';
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  // The child's end lies above the descriptor it takes there, so that the
  // copy onto that one is a real copy (which leaves the close-on-exec mark
  // behind); the test's end stays closed to the child.
  const int childEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kChildChannel + 1);
  ::close(ends[1]);
  channel_ = ends[0];
  if (childEnd < 0) return;

  std::vector<std::string> variables;
  const std::string prefix = std::string(kRoutineVariable) + "=";
  for (char** v = environ; *v != nullptr; ++v)
    if (std::strncmp(*v, prefix.c_str(), prefix.size()) != 0) variables.emplace_back(*v);
  variables.push_back(prefix + routine);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  char* argv[] = {exe, nullptr};

  // posix_spawn runs nothing of this program's in the child before the new
  // program starts.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, childEnd, kChildChannel);
  pid_t pid = -1;
  if (::posix_spawn(&pid, exe, &actions, nullptr, argv, envp.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  ::close(childEnd);
}

ChildRoutineProcess::~ChildRoutineProcess() { Finish(); }

std::optional<Message> ChildRoutineProcess::Ask(const Message& request) {
  if (!Send(request)) return std::nullopt;
  return Receive();
}

int ChildRoutineProcess::Finish() {
  if (channel_ >= 0) {
    ::close(channel_);
    channel_ = -1;
  }
  int status = -1;
  if (pid_ > 0) {
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  return status;
}
