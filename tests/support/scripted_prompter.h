// A prompter for tests: answers come from a queue (when it is empty: OK, Yes,
// Abort or Retry, the first button of the box), and every text shown is
// recorded.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_box.h"

struct ShownBox {
  std::string prompt;
  int style = 0;
  std::string title;
};

class ScriptedPrompter : public Prompter {
 public:
  int Show(const std::string& prompt, int style, const std::string& title) override;
  bool AskText(const std::string& prompt, const std::string& title, std::string& text) override;

  std::deque<int> answers;            // next answers of Show
  std::deque<std::string> textAnswers;  // next answers of AskText (empty queue = cancelled)
  std::vector<ShownBox> shown;
};

// Installs a fresh scripted prompter and returns it.
std::shared_ptr<ScriptedPrompter> InstallScriptedPrompter();
// The scripted prompter installed now (installs one when another is in place).
ScriptedPrompter& Boxes();
