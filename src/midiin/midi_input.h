// MIDI input: the chosen input device, its settings file "MidiPort.ini" in
// the per-user folder, opening and closing the input, and the device dialog.
//
// The input runs RtMidi (ALSA). Its callback thread never touches score data:
// it echoes each channel message to the MIDI output (under the output's lock)
// and queues it to the user-interface thread, where MidiInCallback hands the
// notes to the live entry. A failing MIDI input call is reported and switches
// MIDI-keyboard entry off (SetMidiError).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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
// Writes the device number and the name of list entry MidiInDevice to
// "MidiPort.ini" (through a temporary file; a failure keeps the old file).
void SaveMidiIni();

// The names of the MIDI input ports, in device-number order; none when
// there is no MIDI sequencer to ask.
std::vector<std::string> MidiInPortNames();
// The same, or nothing at all (nullopt) when there is no MIDI sequencer.
std::optional<std::vector<std::string>> MidiInPorts();
// Where the port names come from: RtMidi's input ports unless something
// else is put in place (tests list their own; nullopt: no sequencer).
extern std::function<std::optional<std::vector<std::string>>()> MidiInPortSource;
// The one message for a machine where MIDI input cannot work (no MIDI
// sequencer, or no input port); empty when there are ports.
std::string MissingMidiInputText(const std::optional<std::vector<std::string>>& ports);

// The port of the saved device: the one named MidiInDeviceName when there
// is one (port numbers change between runs), else number MidiInDevice; -1
// when neither is there.
int MidiInPortToOpen(const std::vector<std::string>& ports);
// Opens the saved input device and starts it; a failure sets the error
// flag (the command that asked for the input reports it). True when open.
bool OpenMidiIn();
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

// The device dialog frmDevCap ("MIDI输入设备选择"), shown modally: its
// message first, the list of input ports with entry MidiDevicePreselect
// selected (255: the last one), and "确定", which saves the choice. Where
// there is no port to choose, only the one message that says so is shown.
void ShowMidiDeviceDialog();

// Records a failing MIDI input call while the input runs (or is listed or
// closed): sets the error flag, shows what failed (on the user-interface
// thread) and switches MIDI-keyboard entry off when it is on.
void SetMidiError(const std::string& name, int32_t code);

// What the input's callback does with each message it receives: reads the
// clock; a channel message (status 0x80..0xEF, 1 to 3 bytes) is echoed to the
// MIDI output and queued with that time to the user-interface thread; system
// messages (timing clock, active sensing, system exclusive, ...) are dropped.
// Safe on any thread.
void MidiInReceived(const unsigned char* bytes, size_t count);
// Receives each message of the input on the user-interface thread (status in
// the low byte, as the MIDI output takes it) with the time (ms, TimeGetTime's
// clock) read when it arrived. The default is MidiInKeyMessage.
using MidiInHandler = std::function<void(uint32_t message, uint32_t time)>;
extern MidiInHandler MidiInEventHandler;
// Hands a note message to MIDI-keyboard entry: a note-on with a velocity is a
// press, a note-off or a note-on with velocity 0 a release; every other
// message (controllers, system messages) enters nothing, and so does any
// message while MIDI-keyboard input is off.
void MidiInKeyMessage(uint32_t message, uint32_t time);

// A stand-in for the input device: while set, it is the one input port
// listed, the input opens and closes on it instead of a device (it fails to
// open when FailOpen is set), and its messages come in through
// MidiInReceived. Tests script their input so.
struct ScriptedMidiInput {
  bool FailOpen = false;
  bool Open = false;
  std::string Name = "Scripted keyboard";
};
extern ScriptedMidiInput* MidiInScript;

// The hidden input form of MIDI-keyboard entry: loading opens the saved
// device (by name, then number), else asks for one first; unloading closes
// the input.
void NEWmidiin_Load();
void NEWmidiin_Unload();
// Opens device n for MIDI-keyboard entry (closing an open one first); true
// when open.
bool MIDIInOpenEX(int32_t n);
