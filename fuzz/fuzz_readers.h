// The readers of outside input as the fuzz targets drive them, one input at a
// time, and the checks made after each. The fuzz targets and the replay of
// kept findings in the ordinary tests run the same routines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct FuzzReader {
  const char* name;  // the target's name in fuzz/targets
  // Hands bytes to the reader; answers a finding in words, empty when none.
  std::string (*run)(std::string_view bytes);
};

// Every reader, in the order of fuzz/targets.
const std::vector<FuzzReader>& FuzzReaders();
const FuzzReader* FindFuzzReader(std::string_view name);

// Message boxes answer at once with their first button and keep their texts;
// the settings, the one-time defaults and an open score the refused inputs
// must leave alone. Call once the Qt application runs; files go to the
// per-user folder only.
void PrepareFuzzedReaders();

// The texts of the message boxes shown since the last call.
std::vector<std::string> TakeShownTexts();
