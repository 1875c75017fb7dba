// Handing memory that the program has freed back to the system.
#pragma once

// Returns the free pages of the allocator's heap to the system, so that a
// large piece of work that is over (reading a score) does not leave the
// process holding its peak.
void ReleaseFreedMemory();
