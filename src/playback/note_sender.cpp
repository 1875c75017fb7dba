/*
 * Holds messages sorted by due time and hands each to the MIDI output once, either from a sleeping
 * thread, from a direct send or from the pump. All three record the identity in one set under one
 * mutex before sending, so whichever comes first wins and the others find nothing to do.
 * Scheduling replaces the waiting list and starts the thread when needed; stopping empties the
 * list and joins the thread, and a later schedule starts a new one.
 */
#include "playback/note_sender.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <unordered_set>

#include "platform/monotonic_clock.h"
#include "platform/priority_mutex.h"
#include "playback/midi_output.h"

std::function<void(double dueMs, double sentMs, uint32_t message)> NoteSentProbe;

namespace {

double SteadyNowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

class Sender {
 public:
  ~Sender() { Stop(); }

  void Schedule(std::vector<TimedNote> notes) {
    std::sort(notes.begin(), notes.end(), Earlier);
    std::lock_guard<PriorityMutex> lock(mutex_);
    // Filtering happens under the lock, because a message may have gone out since the caller built
    // its list and would otherwise sound twice.
    notes.erase(std::remove_if(notes.begin(), notes.end(), [this](const TimedNote& n) { return sent_.count(n.Id); }),
                notes.end());
    pending_.swap(notes);
    if (MonotonicMsIsReal() && !thread_.joinable()) {
      quit_ = false;
      thread_ = std::thread([this] {
        RaisePriority();
        Run();
      });
    }
    wake_.notify_all();
  }

  void SendNow(const TimedNote& note) {
    {
      std::lock_guard<PriorityMutex> lock(mutex_);
      // The insert both tests and claims the identity, so the thread cannot send the same message
      // once the lock is released.
      if (!sent_.insert(note.Id).second) return;
      pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                    [&note](const TimedNote& n) { return n.Id == note.Id; }),
                     pending_.end());
    }
    Send(note);
  }

  void Stop() {
    {
      std::lock_guard<PriorityMutex> lock(mutex_);
      pending_.clear();
      quit_ = true;
      wake_.notify_all();
    }
    // The join is made without the lock, since the thread must take the mutex again to leave its
    // wait and see quit_.
    if (thread_.joinable()) thread_.join();
  }

  void ForgetBelow(uint64_t id) {
    std::lock_guard<PriorityMutex> lock(mutex_);
    for (auto it = sent_.begin(); it != sent_.end();) it = *it < id ? sent_.erase(it) : std::next(it);
  }

  void Pump(double now) {
    for (;;) {
      TimedNote note;
      {
        std::lock_guard<PriorityMutex> lock(mutex_);
        if (pending_.empty() || pending_.front().DueMs > now) return;
        note = pending_.front();
        // One message is taken per lock: with messages due at 10, 20 and 30 and now at 20, the
        // first two go out and the third stays.
        pending_.erase(pending_.begin());
        sent_.insert(note.Id);
      }
      Send(note);
    }
  }

  std::vector<TimedNote> Pending() {
    std::lock_guard<PriorityMutex> lock(mutex_);
    return pending_;
  }

 private:
  static bool Earlier(const TimedNote& a, const TimedNote& b) {
    if (a.DueMs != b.DueMs) return a.DueMs < b.DueMs;
    return a.Order < b.Order;
  }

  // Real-time scheduling where the system grants it, so that a busy machine
  // does not hold the notes back; otherwise the thread runs as it is.
  static void RaisePriority() {
    sched_param param{};
    param.sched_priority = std::max(1, sched_get_priority_min(SCHED_FIFO));
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
  }

  static void Send(const TimedNote& note) {
    const double sentAt = SteadyNowMs();
    MidiOutShortMsg(note.Message);
    if (NoteSentProbe) NoteSentProbe(note.DueMs, sentAt, note.Message);
  }

  // The thread: sleeps until the earliest message is due, sends it, and
  // wakes early when the waiting messages are replaced.
  void Run() {
    std::unique_lock<PriorityMutex> lock(mutex_);
    while (!quit_) {
      if (pending_.empty()) {
        wake_.wait(lock);
        continue;
      }
      const TimedNote next = pending_.front();
      // A wake before the time may mean a new list, so the loop starts over and reads the front
      // again.
      if (wake_.wait_until(lock, SteadyTimePoint(next.DueMs)) == std::cv_status::no_timeout) continue;
      // The list can also change while the timed-out wait takes the lock again; only an unchanged
      // front is sent.
      if (pending_.empty() || !(pending_.front() == next)) continue;
      pending_.erase(pending_.begin());
      sent_.insert(next.Id);
      // Sending unlocked lets the player schedule or stop while the device is busy.
      lock.unlock();
      Send(next);
      lock.lock();
    }
  }

  PriorityMutex mutex_;
  std::condition_variable_any wake_;
  std::vector<TimedNote> pending_;
  std::unordered_set<uint64_t> sent_;
  std::thread thread_;
  bool quit_ = false;
};

Sender& TheSender() {
  static Sender sender;
  return sender;
}

}  // namespace

void NoteSenderSchedule(std::vector<TimedNote> notes) { TheSender().Schedule(std::move(notes)); }
void NoteSenderSendNow(const TimedNote& note) { TheSender().SendNow(note); }
void NoteSenderStop() { TheSender().Stop(); }
void NoteSenderForgetBelow(uint64_t id) { TheSender().ForgetBelow(id); }
void NoteSenderPump(double nowMs) { TheSender().Pump(nowMs); }
std::vector<TimedNote> NoteSenderPending() { return TheSender().Pending(); }
