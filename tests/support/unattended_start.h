// For programs that start the editor with no one to answer it (the
// benchmarks): a home folder of its own, test folders, the score file type
// counted as registered, and every message box answered.
#pragma once

class QTemporaryDir;

// Before the QApplication: the offscreen platform unless another is named,
// and the temporary folder as the home folder (the start-up writes its
// settings there).
void UseHomeFolder(const QTemporaryDir& home);
// After the QApplication: Qt's test folders, the file type's marker, a
// prompter that answers Yes to questions and OK to the rest, and dialogs
// that close unanswered as soon as they are run.
void AnswerEveryQuestion();
