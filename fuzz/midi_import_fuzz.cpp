// Any bytes given as a ".mid" file go through the whole import, the import
// dialog left at "缺省": a score or a message, never a crash, a sanitizer
// report or a hang. The imported grid keeps its column counts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "midiin/midi_file_reader.h"
#include "midiin/midi_import_form.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  StartFuzzedProgram(argc, argv);
  InstallMidiImportFormHost(ShowMidiImportFormAtDefaults);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool imported = ReadMidiData(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto shown = TakeShownTexts();
  if (!imported && shown.empty()) FuzzFailure("a refused file showed no message");
  CheckColumnCounts();
  return 0;
}
