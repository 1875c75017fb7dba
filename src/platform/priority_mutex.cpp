#include "platform/priority_mutex.h"

PriorityMutex::PriorityMutex() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  // Where the system has no priority inheritance the mutex is a plain one.
  pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
  pthread_mutex_init(&mutex_, &attr);
  pthread_mutexattr_destroy(&attr);
}

PriorityMutex::~PriorityMutex() { pthread_mutex_destroy(&mutex_); }

void PriorityMutex::lock() { pthread_mutex_lock(&mutex_); }
void PriorityMutex::unlock() { pthread_mutex_unlock(&mutex_); }
bool PriorityMutex::try_lock() { return pthread_mutex_trylock(&mutex_) == 0; }
