// Small routines that several parts of the program share.
#pragma once

#include <functional>

#include <cstdint>
#include <string>
#include <string_view>

// A Yes/No/Cancel question with the exclamation symbol and Cancel as the
// default button: 6 Yes, 7 No, 2 Cancel.
int AskYesNoCancel(const std::string& prompt, const std::string& title);

// Position (1-based, in characters) of the n-th occurrence of sep in text; the
// position of the last one when there are fewer, 0 when there is none or n < 1.
int32_t InStrNth(std::string_view text, std::string_view sep, int n);
// InStrNth(text, sep, m) - InStrNth(text, sep, n) - 1: with m = n + 1 the
// length of the field between the n-th and the next separator.
int32_t FieldLenBetween(std::string_view text, std::string_view sep, int m, int n);

// The error number of the song player's last failed media command, read by
// ShowMciError.
extern int32_t MciErrorNumber;
// Error numbers of the song player's media device that have a text of their own.
enum MciErrorCode : int32_t {
  kMciErrInvalidDeviceId = 257,
  kMciErrDeviceNotOpen = 263,
  kMciErrDriverLoad = 266,
  kMciErrActionNotAvailable = 274,
  kMciErrInvalidFilename = 275,
};
// Warns with the text of the current media error.
void ShowMciError();

// The per-user folder in place of the system folder, without a trailing
// separator.
std::string GetWindowsDir();
// Whether the computer is on line; the program uses no network, so always
// false with no flags and no connection name.
bool IsInternetConnected(int32_t& flags, std::string& name);
// Warns once at start-up when no printer is installed.
// Answers whether a printer (or the print support's PDF output) can be
// driven; replaceable for tests.
extern std::function<bool()> PrinterProbe;
void ProbePrinter();
// Another program's top-level window whose title begins with (mode 0) or
// contains (mode 1) text. Other programs' windows cannot be reached here, so
// the answer is always 0 (none).
intptr_t FindWindowByTitle(const std::string& text, int16_t mode);

// The score title of a file path: the file name before its first "."; a new
// score (empty path) gives "新曲(存盘取名)". Both "\" and "/" separate folders.
std::string TitleFromPath(std::string_view path);
