// What every fuzz target starts from: a Qt application on the offscreen
// platform with a per-user folder of its own (so that parallel workers never
// share one), the readers of fuzz_readers.h prepared. No file of the user is
// read or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Call once, from LLVMFuzzerInitialize.
void StartFuzzedProgram(int* argc, char*** argv);
// Ends the run as a finding: the text goes to standard error, then abort.
[[noreturn]] void FuzzFailure(const std::string& what);
// Hands one input to the reader of that name; a finding ends the run.
void FuzzOneInput(const char* reader, const uint8_t* data, size_t size);

// The two entry points of a fuzz target for one reader of fuzz_readers.cpp.
#define TONVALE_FUZZ_TARGET(reader)                                              \
  extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {                 \
    StartFuzzedProgram(argc, argv);                                              \
    return 0;                                                                    \
  }                                                                              \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {      \
    FuzzOneInput(reader, data, size);                                            \
    return 0;                                                                    \
  }
