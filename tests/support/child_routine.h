// Work that a test runs in a process of its own. A forked copy of a test
// program may run nothing but async-signal-safe calls until it starts a new
// program: Qt's, the synthesizer's and the sanitizers' threads may hold locks
// (the allocator's among them) at the moment of the fork, and a child that
// waits for one waits forever. So the test starts its own program again, in
// the routine registered under a name instead of the tests: the routine runs
// before the program starts Qt or any thread. The test and the routine talk
// by messages (lists of byte strings) over a socket they share.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// A routine run in a child: reads requests from channel and writes its
// answers there, and gives the process's exit status.
using ChildRoutine = int (*)(int channel);

// Registers routine under name; called at static initialization (a
// namespace-scope constant of the test's own file).
bool RegisterChildRoutine(const char* name, ChildRoutine routine);

// First thing in main: when this program was started for a routine, runs it
// and gives its exit status; nothing when it was started for its tests.
std::optional<int> RunChildRoutineIfAsked();

// One message: its fields, each any bytes.
using Message = std::vector<std::string>;
bool SendMessage(int fd, const Message& message);
// The next message, or nothing at the end of the input or on a broken one.
std::optional<Message> ReceiveMessage(int fd);

// The threads of this process (from /proc): a process may fork and go on
// with ordinary code only while it has one.
int ThreadCount();

// This program started again in a routine. Ending it closes the channel
// (the routine ends at the end of its input) and waits for it.
class ChildRoutineProcess {
 public:
  explicit ChildRoutineProcess(const char* routine);
  ~ChildRoutineProcess();
  ChildRoutineProcess(const ChildRoutineProcess&) = delete;
  ChildRoutineProcess& operator=(const ChildRoutineProcess&) = delete;

  // False when the program could not be started.
  bool Started() const { return pid_ > 0; }
  bool Send(const Message& message) { return SendMessage(channel_, message); }
  std::optional<Message> Receive() { return ReceiveMessage(channel_); }
  // Sends request and gives the answer.
  std::optional<Message> Ask(const Message& request);
  // Closes the channel and gives the wait status of the routine's end.
  int Finish();

 private:
  pid_t pid_ = -1;
  int channel_ = -1;
};
