// A mutex whose holder takes on the priority of the threads that wait for
// it, so that a real-time thread waiting for a lock is not held up by the
// holder waiting for the processor (priority inheritance).
#pragma once

#include <pthread.h>

class PriorityMutex {
 public:
  PriorityMutex();
  ~PriorityMutex();
  PriorityMutex(const PriorityMutex&) = delete;
  PriorityMutex& operator=(const PriorityMutex&) = delete;

  void lock();
  void unlock();
  bool try_lock();

 private:
  pthread_mutex_t mutex_;
};
