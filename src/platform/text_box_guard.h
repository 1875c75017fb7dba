// Text boxes whose text goes into the program's files, which hold text in
// GBK: characters that GBK cannot hold (emoji, CJK outside GBK, Hangul) are
// refused as they are typed or pasted, with a message, so that no text is
// dropped silently when it is saved.
#pragma once

#include <QString>
#include <string>

class QLineEdit;
class QPlainTextEdit;

void RefuseCharactersFilesCannotHold(QLineEdit* box);
void RefuseCharactersFilesCannotHold(QPlainTextEdit* box);

// The message shown when characters were refused.
extern const char* const kRefusedCharactersMessage;

// A one-line box holds one line, which is all the page draws of its text: a
// line break pasted into it (CR LF, CR, LF, a line or paragraph separator)
// becomes a blank, as the box shows it, in the box and in what it gives.
void KeepOnOneLine(QLineEdit* box);

// A multi-line box breaks its lines with a line feed, while the texts of a
// score (verses, free texts, the export texts) and the page that draws them
// break lines with a carriage return and line feed. TextOfBox is the box's
// text with CR LF breaks; BoxText is a stored text as the box shows it.
std::string TextOfBox(const QPlainTextEdit& box);
QString BoxText(const std::string& text);
// Puts a stored text into the box unless the box already shows it, so that
// bringing a box into step leaves the caret and the typing where they are.
void ShowTextInBox(QPlainTextEdit& box, const std::string& text);
