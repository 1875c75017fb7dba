// Instructions per call, as valgrind's callgrind counts them: steadier than
// times on a machine that others share, and the same from run to run.
#pragma once

#include <functional>
#include <string>

// The instructions one call of `call` takes. The count comes from a second
// run of this program under callgrind that runs the benchmark `name` alone
// (its full name, as the filter matches it): there the benchmark reaches
// this same place after its set-up, makes `calls` calls of which only those
// are counted, and the run ends. Returns 0 where valgrind is not installed
// or the count failed; each name is counted once per run.
double InstructionsPerCall(const std::string& name, const std::function<void()>& call, int calls = 10);
