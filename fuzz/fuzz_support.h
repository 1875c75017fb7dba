// What every fuzz target starts from: a Qt application on the offscreen
// platform, the program's layout and one-time defaults, an empty score,
// and message boxes that answer at once and keep
// the texts they showed. No file of the user is read or written.
#pragma once

#include <string>
#include <vector>

// Call once, from LLVMFuzzerInitialize.
void StartFuzzedProgram(int* argc, char*** argv);
// The texts of the message boxes shown since the last call.
std::vector<std::string> TakeShownTexts();
// Ends the run as a finding: the text goes to standard error, then abort.
[[noreturn]] void FuzzFailure(const std::string& what);
// Fails unless every column's count in row 46 equals its occupied cells.
void CheckColumnCounts();
