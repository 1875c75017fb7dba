// For tests that give a FIFO to a reader that must refuse it: a reader that
// opened it anyway would wait for data for ever. While a FifoWatchdog lives,
// such a reader is let go once a few seconds have passed (the FIFO is then
// opened for writing and closed again every moment, which gives each reader
// an end of file), so that the test fails on its time instead of hanging.
// FreedAReader says whether it had to: an open for writing that does not
// wait succeeds only while a reader holds the FIFO open.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

class FifoWatchdog {
 public:
  explicit FifoWatchdog(const std::string& path)
      : thread_([this, path] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (done_.wait_for(lock, std::chrono::seconds(5), [this] { return over_; })) return;
          while (!done_.wait_for(lock, std::chrono::milliseconds(50), [this] { return over_; })) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
              freed_ = true;
              ::close(fd);
            }
          }
        }) {}
  ~FifoWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      over_ = true;
    }
    done_.notify_all();
    thread_.join();
  }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  // True once a reader that waited on the FIFO was let go.
  bool FreedAReader() const { return freed_; }

 private:
  std::atomic<bool> freed_{false};
  std::mutex mutex_;
  std::condition_variable done_;
  bool over_ = false;
  std::thread thread_;  // last: starts once the members it uses are made
};
