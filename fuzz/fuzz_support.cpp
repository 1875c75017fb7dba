#include "fuzz_support.h"

#include <QApplication>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "model/message_texts.h"
#include "app/init_defaults.h"
#include "app/startup.h"
#include "column_counts.h"
#include "model/layout_values.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "platform/message_box.h"
#include "platform/vb.h"

namespace {

// Answers every box with its first button and keeps its text.
class QuietPrompter : public Prompter {
 public:
  int Show(const std::string& prompt, int style, const std::string&) override {
    shown.push_back(prompt);
    switch (style & 7) {
      case kYesNoCancel:
      case kYesNo: return kNo;  // never save over a file
      case kOkCancel: return kOk;
      case kAbortRetryIgnore: return kAbort;
      case kRetryCancel: return kCancel;
      default: return kOk;
    }
  }
  bool AskText(const std::string& prompt, const std::string&, std::string&) override {
    shown.push_back(prompt);
    return false;
  }
  std::vector<std::string> shown;
};

std::shared_ptr<QuietPrompter> g_prompter;

}  // namespace

void StartFuzzedProgram(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  static QApplication app(*argc, *argv);
  g_prompter = std::make_shared<QuietPrompter>();
  InstallPrompter(g_prompter);
  SetMessageTexts();
  SetLayoutConstants();
  InitDefaults();
  NewScore();
}

std::vector<std::string> TakeShownTexts() {
  std::vector<std::string> out;
  out.swap(g_prompter->shown);
  return out;
}

void FuzzFailure(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::abort();
}

void CheckColumnCounts() {
  const std::string mismatch = ColumnCountMismatch();
  if (!mismatch.empty()) FuzzFailure(mismatch);
}
