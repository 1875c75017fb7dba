/*
 * Answers message boxes and text prompts from two separate queues, while both kinds are recorded
 * in one list in the order shown.
 */
#include "scripted_prompter.h"

namespace {
std::shared_ptr<ScriptedPrompter> g_current;
}

int ScriptedPrompter::Show(const std::string& prompt, int style, const std::string& title) {
  shown.push_back({prompt, style, title});
  if (!answers.empty()) {
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  // The low three bits select the button set; style 0x24, for example, is matched as 4.
  switch (style & 7) {
    case kOkCancel: return kOk;
    case kAbortRetryIgnore: return kAbort;
    case kYesNoCancel:
    case kYesNo: return kYes;
    case kRetryCancel: return kRetry;
    default: return kOk;
  }
}

bool ScriptedPrompter::AskText(const std::string& prompt, const std::string& title, std::string& text) {
  // Style -1 marks a text prompt among the recorded boxes.
  shown.push_back({prompt, -1, title});
  if (textAnswers.empty()) return false;
  text = textAnswers.front();
  textAnswers.pop_front();
  return true;
}

std::shared_ptr<ScriptedPrompter> InstallScriptedPrompter() {
  g_current = std::make_shared<ScriptedPrompter>();
  InstallPrompter(g_current);
  return g_current;
}

ScriptedPrompter& Boxes() {
  // A replacement starts with empty queues and records.
  if (!g_current || &CurrentPrompter() != g_current.get()) InstallScriptedPrompter();
  return *g_current;
}
