// Handing memory that the program has freed back to the system.
#pragma once

// Returns the free pages of the allocator's heap to the system, so that a
// large piece of work that is over (reading a score) does not leave the
// process holding its peak.
void ReleaseFreedMemory();

// Keeps blocks of up to some megabytes that the program frees in the
// allocator's heap, where the next request takes them again, instead of
// mapping them from the system and handing them back each time: for work
// that takes and frees such buffers over and over (the PDF engine takes two
// of them for every page it writes, and every fresh page of memory costs a
// fault). The thresholds are those the allocator itself moves to once it
// has met blocks of that size, held from now on. ReleaseFreedMemory hands
// the held memory back when the work is over.
void HoldFreedMemory();
