// Text boxes whose text goes into the program's files, which hold text in
// GBK: characters that GBK cannot hold (emoji, CJK outside GBK, Hangul) are
// refused as they are typed or pasted, with a message, so that no text is
// dropped silently when it is saved.
#pragma once

class QLineEdit;
class QPlainTextEdit;

void RefuseCharactersFilesCannotHold(QLineEdit* box);
void RefuseCharactersFilesCannotHold(QPlainTextEdit* box);

// The message shown when characters were refused.
extern const char* const kRefusedCharactersMessage;
