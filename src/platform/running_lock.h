// The lock that marks a running instance of the program. It belongs to the
// process: when the process ends in any way, the lock goes with it, so a
// second instance can tell a living first instance from one that crashed.
#pragma once

// Tries to take the per-user running lock; true when this process holds it.
bool AcquireRunningLock();
// True while this process holds the lock.
bool HoldsRunningLock();
// True when the last attempt found the lock held by another living instance.
bool AnotherInstanceRunning();
// Gives the lock back (at the normal exit).
void ReleaseRunningLock();
