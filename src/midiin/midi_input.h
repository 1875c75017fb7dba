// MIDI input: the chosen input device, its settings file "MidiPort.ini" in
// the per-user folder, opening and closing the input, and the device dialog.
//
// The input runs RtMidi (ALSA). Its callback thread never touches score data:
// it echoes each short message to the MIDI output (under the output's lock)
// and queues the message to the user-interface thread, where
// MidiInEventHandler receives it. Failures of the MIDI functions only set
// MidiInErrorFlag.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The input device number (256 = none chosen), the saved device's name (empty
// = none saved), the ask flag (256 = show the device dialog before opening)
// and the list entry the device dialog selects when it opens.
extern int32_t MidiInDevice;
extern std::string MidiInDeviceName;
extern int32_t MidiInAskFlag;
extern int32_t MidiDevicePreselect;
// 1 once a MIDI input function has failed.
extern std::atomic<int32_t> MidiInErrorFlag;

// Reads the device number and name from "MidiPort.ini"; a missing or
// unreadable file leaves both unchanged.
void LoadMidiIni();
// Writes the device number and name to "MidiPort.ini" (errors ignored).
void SaveMidiIni();

// The names of the MIDI input ports, in device-number order.
std::vector<std::string> MidiInPortNames();

// Opens input device MidiInDevice and starts it; a failure sets the error flag.
void OpenMidiIn();
// Stops and closes the input when it is open.
void CloseMidiIn();
bool MidiInIsOpen();
// "open" opens the input, first showing the device dialog when the ask flag
// is 256; any other text stops and closes it.
void MidiInCommand(const std::string& command);

// Turns MIDI-keyboard input on: the saved device when there is one, else the
// device dialog first.
void OpenMidiInput();
// Lets the user choose the MIDI input device (the dialog opens on the device
// in use).
void ChooseMidiInputDevice();

// The device dialog: lists the input ports with entry MidiDevicePreselect
// selected; a choice sets MidiInDevice and MidiInDeviceName and is saved to
// "MidiPort.ini". Cancelling changes nothing.
void ShowMidiDeviceDialog();
// How the dialog asks: given the port names and the entry to select, answers
// true with the chosen entry, or false when cancelled. The default shows a
// list dialog; tests put their own in place.
using MidiDeviceChooserFn = std::function<bool(const std::vector<std::string>& ports, int preselect, int& chosen)>;
extern MidiDeviceChooserFn MidiDeviceChooser;

// What the input's callback does with each message it receives (1 to 3
// bytes; longer messages are dropped): reads the clock, echoes the message to
// the MIDI output and queues it with that time to the user-interface thread.
// Safe on any thread.
void MidiInReceived(const unsigned char* bytes, size_t count);
// Receives each message of the input on the user-interface thread (status in
// the low byte, as the MIDI output takes it) with the time (ms, TimeGetTime's
// clock) read when it arrived. The default is MidiInKeyMessage.
using MidiInHandler = std::function<void(uint32_t message, uint32_t time)>;
extern MidiInHandler MidiInEventHandler;
// Hands a note message to MIDI-keyboard entry: a note-on with a velocity is a
// press, a note-off or a note-on with velocity 0 a release; every other
// message (controllers, system messages) enters nothing.
void MidiInKeyMessage(uint32_t message, uint32_t time);

// A stand-in for the input device: while set, the input opens and closes on
// it instead of a device (it fails to open when FailOpen is set), and its
// messages come in through MidiInReceived. Tests script their input so.
struct ScriptedMidiInput {
  bool FailOpen = false;
  bool Open = false;
};
extern ScriptedMidiInput* MidiInScript;
