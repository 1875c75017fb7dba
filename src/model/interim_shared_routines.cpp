// Interim: the shared small routines land with their own module.
#include "model/shared_routines.h"
#include "playback/midi_output.h"

void CloseMidiOut() { MidiOutOpenFlag = 0; }

void ProbePrinter() {}

std::string TitleFromPath(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return std::string(name.substr(0, name.find('.')));
}
