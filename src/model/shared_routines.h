// Small routines that several parts of the program share.
#pragma once

#include <string>
#include <string_view>

// Closes the MIDI output; MidiOutOpenFlag becomes 0.
void CloseMidiOut();
// Warns once at start-up when no printer is installed.
void ProbePrinter();
// The score title of a file path: the file name before its first ".".
std::string TitleFromPath(std::string_view path);
