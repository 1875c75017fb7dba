// Revisions of the score's tables: a table that keeps one takes a new number
// at each change that may have written it, all from the one sequence below,
// so that a number seen once names one state of one table. What is worked
// out from a table is worked out again only when its revision has changed.
#pragma once

#include <cstdint>

// The last number handed out.
inline uint64_t LastRevision = 0;
inline uint64_t NewRevision() { return ++LastRevision; }
