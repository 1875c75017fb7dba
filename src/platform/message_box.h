// Message boxes and questions. Every box the program shows goes through the
// one prompter installed here: the Qt one in the program, a scripted one in
// tests (which answers from a queue and records every text shown).
#pragma once

#include <memory>
#include <string>

// Button sets and symbols, combined by adding them as the style argument.
enum MsgStyle : int {
  kOkOnly = 0,
  kOkCancel = 1,
  kAbortRetryIgnore = 2,
  kYesNoCancel = 3,
  kYesNo = 4,
  kRetryCancel = 5,
  kCritical = 16,
  kQuestion = 32,
  kExclamation = 48,
  kInformation = 64,
  kDefaultButton2 = 256,
  kDefaultButton3 = 512,
};

// Answers.
enum MsgResult : int { kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

class Prompter {
 public:
  virtual ~Prompter() = default;
  // Shows the text with the buttons and symbol of style; returns the answer.
  virtual int Show(const std::string& prompt, int style, const std::string& title) = 0;
  // Asks for a line of text; returns false when cancelled.
  virtual bool AskText(const std::string& prompt, const std::string& title, std::string& text) = 0;
};

// The installed prompter (the Qt one unless something else was installed).
Prompter& CurrentPrompter();
// Installs p and returns the one it replaces (nullptr restores the Qt one).
std::shared_ptr<Prompter> InstallPrompter(std::shared_ptr<Prompter> p);

// Shows a box; title empty means the program's name.
int MsgBox(const std::string& prompt, int style = kOkOnly, const std::string& title = {});
