/*
 * Finds the ID by searching a cell's text for each of six start and end marks and parsing the
 * number behind it.
 */
#include "notation/arc_labels.h"

#include <cctype>
#include <string>

#include "model/score_grid.h"
#include "platform/vb.h"

namespace {

// The decimal number at the start of text (optional sign); 0 when none.
double ReadLeadingNumber(const std::string& text) {
  size_t i = 0;
  std::string num;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) num += text[i++];
  bool digits = false;
  while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) {
    digits = true;
    num += text[i++];
  }
  double v = 0;
  if (!digits || !vb::ParseNumber(num, v)) return 0;
  return v;
}

}  // namespace

int32_t ArcIdCounter = 0;

int32_t GetArcId(int column, int row, int line) {
  static const char* const kMarks[] = {"~圆滑头", "~延音头", "~连音头", "~圆滑尾", "~延音尾", "~连音尾"};
  const std::string& text = Cells(column, row, line).文本串;
  int32_t id = 0;
  // The last mark in table order with a nonzero number wins, wherever it stands in the text; only
  // a mark's first occurrence is looked at.
  for (const char* mark : kMarks) {
    int p = vb::InStrChars(1, text, mark);
    if (p == 0) continue;
    // A mark is four characters, so p + 5 also skips the one after it: with p = 1, characters 6 to
    // 9 are read.
    double v = ReadLeadingNumber(vb::MidChars(text, p + 5, 4));
    if (v != 0) id = vb::CLng(v);
  }
  return id;
}
