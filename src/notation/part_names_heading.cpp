// Texts at the edge of the page: the part label and voice text at the left of
// a staff line, and the heading (title, music by, words by) over the first
// page. Both draw on the pass surface.
#include <utility>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "drawing/pass_surface.h"
#include "platform/ink_tag.h"
#include "model/page_settings.h"
#include "model/score_settings.h"
#include "platform/surfaces.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/line_map.h"
#include "notation/arc_pairing.h"
#include "notation/bar_lines.h"
#include "notation/chord_signs.h"
#include "notation/free_text_ink.h"
#include "notation/moved_marks.h"
#include "notation/page_furniture.h"
#include "notation/system_brackets.h"
#include "platform/vb.h"

namespace {

// Prints text in the font (name, size in points, bold) with its cell's
// top-left at (x, y).
void PrintAt(Surface& s, const std::string& font, double size, bool bold, const std::string& text, double x,
             double y) {
  s.FontName = font;
  s.FontSize = size;
  s.FontBold = bold;
  s.CurrentX = x;
  s.CurrentY = y;
  s.Print(text);
  s.FontBold = false;
}

// Between a label and the bracket or brace of its system.
constexpr double kLabelGap = 60;
// Between the author lines and the marks of the first line under them.
constexpr double kAuthorClearance = 30;
// The strip at the paper's left edge that printers cannot print on: a
// printed label starts right of it (a quarter inch).
constexpr double kPaperEdgeStrip = 360;
// A printed label shrinks to no less than this share of its size before it
// takes a further line.
constexpr double kSmallestLabelShare = 0.7;

// The text cut into `count` pieces of characters as even as they come.
std::vector<std::string> SplitLabel(const std::string& text, int count) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); i += vb::CharBytes(text, i)) starts.push_back(i);
  std::vector<std::string> pieces;
  const size_t chars = starts.size();
  for (int k = 0; k < count; ++k) {
    // The first pieces take a character more where the count does not go evenly.
    const size_t n = static_cast<size_t>(count);
    const size_t from = (chars * static_cast<size_t>(k) + n - 1) / n;
    const size_t to = (chars * static_cast<size_t>(k + 1) + n - 1) / n;
    if (from == to) continue;
    pieces.push_back(text.substr(starts[from], (to < chars ? starts[to] : text.size()) - starts[from]));
  }
  return pieces;
}

// A label in the text font at the size, measured on the window, whose face
// the label follows on every surface (on the page when there is none): a
// sheet of paper lays its label out by the window's measure, so that the
// label stands where the window shows it; a paper's own measure differs by
// a pixel of the window, which moved the whole label that far.
double LabelWidth(double size, const std::string& text) {
  const std::optional<double> w = WindowTextWidth(TextFont, size, text);
  if (w) return *w;
  Surface& page = *CurrentPassSurface().surface;
  page.FontName = TextFont;
  page.FontSize = size;
  return page.TextWidth(text);
}

double LabelHeight(double size, const std::string& text) {
  const std::optional<double> h = WindowTextHeight(TextFont, size, text);
  if (h) return *h;
  Surface& page = *CurrentPassSurface().surface;
  page.FontName = TextFont;
  page.FontSize = size;
  return page.TextHeight(text);
}

// A label that ends 30 twips right of the line's left edge, measured on the
// main window, its top one step above the middle staff line. On a staff that
// a bracket or brace joins to others, the label ends left of that instead.
// On a printed page a label that would reach into the paper's edge strip
// gets smaller, and when that is not enough it is set in more lines (right
// aligned, around the same middle), so that all of it is printed; it never
// stands over the brace or bracket, even where that leaves it room only in
// the strip.
void PrintLineLabel(const std::string& text, int32_t line, int32_t position) {
  if (CurrentPassSurface().surface == nullptr) return;
  const double size = 10 * Zoom;
  const double w = LabelWidth(size, text);
  const double edge = XFromColumn(FirstColumn, line);
  double end = edge + 30;
  const int32_t kind = LineGroupKind(position);
  if (kind != 0) end = std::min(end, SystemBracketLeft(kind, edge, position) - kLabelGap);
  const double y = YFromRowLine(22, position);
  std::vector<std::string> pieces{text};
  double pieceSize = size;
  // On paper the label starts right of the edge strip; where its brace or
  // bracket stands so near the edge that the strip leaves less room than a
  // character at its smallest size, it reaches into the strip as far as
  // that room, never over the brace or bracket.
  const bool paper = CurrentPassSurface().paper;
  const double least = kSmallestLabelShare * 20 * size;
  const double left = paper ? std::max(0.0, std::min(kPaperEdgeStrip, end - least)) : end - w;
  const double room = end - left;
  if (paper && end - w < left && room > 0) {
    for (int count = 1; count <= 3; ++count) {
      pieces = SplitLabel(text, count);
      double widest = 0;
      for (const std::string& piece : pieces) widest = std::max(widest, LabelWidth(size, piece));
      pieceSize = std::min(size, size * room / widest);
      if (pieceSize >= size * kSmallestLabelShare) break;
    }
  }
  const double middle = y + LabelHeight(size, text) / 2;
  const double height = LabelHeight(pieceSize, text);
  double top = middle - height * static_cast<double>(pieces.size()) / 2;
  if (pieces.size() == 1) top = y;
  for (const std::string& piece : pieces) {
    double x = end - LabelWidth(pieceSize, piece);
    // On paper nothing starts left of its room, where it would be lost.
    if (paper) x = std::max(x, left);
    if (Surface* s = CurrentPassSurface().surface) PrintAt(*s, TextFont, pieceSize, false, piece, x, top);
    top += height;
  }
}

// An author line is left out when empty, "0", or only its caption.
bool AuthorLineShown(const std::string& text, const char* caption) {
  return !text.empty() && text != "0" && text != caption;
}

// The top (twips) of what the cells of columns first..last of a line put on
// the page: notes with their stems and beams, the accidentals (a flat of a
// high note reaches over its head) and dots, slurs and tuplet arcs, octave
// lines and volta brackets; the marks and hairpins of the line whose ink reaches over those
// columns, each where the drawing puts it (MarksOfLineAsMoved: a mark moved
// up off its notes goes on past the hairpins and the marks drawn before it
// from the line's start); and any other symbol a staff space above its
// point.
double MarksTop(int32_t first, int32_t last, int32_t line, int32_t position) {
  double top = std::min({NotesTop(first, last, line, position), SignsAndDotsTop(first, last, line, position),
                         ArcsTop(first, last, line, position),
                         OctaveLinesAboveTop(first, last, line, position), VoltaBracketsTop(first, last, line, position)});
  const double left = XFromColumn(first, line), right = XFromColumn(last, line);
  const LineMarksAsMoved marks = MarksOfLineAsMoved(line, position, last);
  for (const MarkAsMoved& m : marks.marks)
    if (m.ink.right() > left && m.ink.left() < right) top = std::min(top, m.ink.top());
  for (const QRectF& h : marks.hairpins)
    if (h.right() > left && h.left() < right) top = std::min(top, h.top());
  first = std::max(first, Cells.ColumnLo());
  last = std::min(last, Cells.ColumnHi());
  for (int32_t c = first; c <= last; ++c) {
    if (!Cells.Contains(c, kCountRow, line) || Cells.Read(c, kCountRow, line).符号类别 == 0) continue;
    for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
      const int code = at.Cell.符号类别;
      // Not the cells an edit emptied again, nor the notes and digits, the
      // marks and hairpins measured above, the typed texts measured below,
      // and the octave lines' cells, whose lines are.
      if (code == 0 || code == 5 || code == -1 || code == 90 || (code >= 1 && code <= 3) || (code >= 58 && code <= 69))
        continue;
      if ((code >= 36 && code <= 39) || code == 127 || code == 129) continue;
      if (!MarkInkAt(code, 0, 0).isEmpty()) continue;
      top = std::min(top, YFromRowLine(at.Row, position) - 2.0 * RowSpacing);
    }
  }
  // The typed texts where they stand, those of the columns before too: a
  // text reaches on over the columns after its own.
  for (const GridPlace& at :
       std::as_const(Cells).Occupied(line, line, Cells.ColumnLo(), last, kTopPitchRow, kBottomPitchRow)) {
    if (at.Cell.符号类别 != 90 || Cells.Read(at.Column, kCountRow, line).符号类别 == 0) continue;
    const QRectF ink = PlacedFreeTextInk(at.Column, at.Row, line, position);
    if (!ink.isEmpty() && ink.right() > left && ink.left() < right) top = std::min(top, ink.top());
  }
  return top;
}

// The top of the ink that chords standing before `first` draw over left..right:
// a chord moved right for its signs, with its dots right of its heads,
// reaches over columns after its own (within kChordInkReachRight of its x).
[[gnu::cold]] [[gnu::noinline]] double ChordsReachingInTop(int32_t first, double left, double right, int32_t line,
                                                            int32_t position) {
  double top = 1e18;
  const int32_t from = std::max({FirstNoteColumn, Cells.ColumnLo(), ColumnFromX(left - kChordInkReachRight, line)});
  for (int32_t c = from; c < first && c <= Cells.ColumnHi(); ++c) {
    if (!Cells.Contains(c, kTopPitchRow, line)) continue;
    const double x = XFromColumn(c, line) + ChordShiftX(c, line, position);
    auto take = [&](const QRectF& ink) {
      if (ink.right() > left && ink.left() < right) top = std::min(top, ink.top());
    };
    for (const ChordInk& k : ChordInkAtItsPlace(c, line, position)) take(k.ink.translated(x, 0));
    for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow))
      if (at.Cell.符号类别 == 5 && HasSignOrDots(at.Cell))
        for (const QRectF& ink : SignAndDotsInk(c, at.Row, line, position, YFromRowLine(at.Row, position))) take(ink);
  }
  return top;
}

// How far (twips, 0 for none) a heading text whose ink spans left..right
// across and ends at `bottom` moves up to keep kAuthorClearance over what
// the first shown line draws under it (MarksTop), and over the chords before
// those columns whose ink reaches under it.
double LiftOffFirstLine(double left, double right, double bottom) {
  const int32_t position = vb::CLng(Sz(kFirstShown));
  const int32_t line = ShownLine(position, position);
  if (!Cells.Contains(FirstColumn, kLineStartRow, line)) return 0;
  const int32_t first = std::max(FirstNoteColumn, ColumnFromX(left, line) - 1);
  const int32_t last = std::min(ColumnsPerRow, ColumnFromX(right, line) + 1);
  // And the signs of chords after them that reach back under them.
  const double top = std::min({MarksTop(first, last, line, position), ChordsReachingInTop(first, left, right, line, position),
                               SignsReachingBack(last, right, line, position).first});
  return std::max(0.0, bottom + kAuthorClearance - top);
}

// How far (twips, 0 for none) a heading text whose ink spans left..right
// across and ends at `bottom` moves up to keep kAuthorClearance over the
// ink of another item (where there is one) that it stands over: a title
// wide enough to reach over the first notes or over the author lines
// stands over the tempo mark and over them, however far the notes under
// them lift them.
double LiftOver(double left, double right, double bottom, const std::optional<QRectF>& ink) {
  if (!ink || ink->right() + kAuthorClearance <= left || ink->left() - kAuthorClearance >= right) return 0;
  return std::max(0.0, bottom + kAuthorClearance - ink->top());
}

}  // namespace

void DrawPartName(int32_t line, int32_t shown) {
  if (line >= 0 && line < Sz(kVoices) && PartNames.InRange(line) && !PartNames(line).empty())
    PrintLineLabel(PartNames(line), line, shown);
  if (LineStyleTable.InRange(line) && !LineStyleTable.Read(line).VoiceText.empty())
    PrintLineLabel(LineStyleTable.Read(line).VoiceText, line, shown);
}

void DrawScoreHeading() {
  if (vb::IntDiv(Sz(kFirstShown), Sz(kVoices)) != 0 || Sz(kHideTitle) != 0) return;
  const double authorX = XFromColumn(ColumnsPerRow - 9, 17);
  double musicY = Sz(kLyricSpacing) + PageOriginY + 2000.0;
  double wordsY = Sz(kLyricSpacing) + PageOriginY + 1750.0;
  const bool musicShown = AuthorLineShown(MusicBy, "作曲：");
  const bool wordsShown = AuthorLineShown(WordsBy, "作词：");

  // The author lines stand at their place unless a mark of the first shown
  // line under them, or the tempo mark, reaches up into it: then both move
  // up, clear of it.
  // They are measured on the window, whose face they follow on every surface.
  const double authorSize = 9 * Zoom;
  const std::optional<double> authorHeight =
      musicShown || wordsShown ? WindowTextHeight(TextFont, authorSize, "曲") : std::nullopt;
  // Where they stand then, for the title to stand over them.
  std::optional<QRectF> authors;
  if (authorHeight) {
    const double width = std::max(musicShown ? *WindowTextWidth(TextFont, authorSize, MusicBy) : 0.0,
                                  wordsShown ? *WindowTextWidth(TextFont, authorSize, WordsBy) : 0.0);
    const double bottom = (musicShown ? musicY : wordsY) + *authorHeight;
    const double right = authorX + width;
    const double lift = std::max(LiftOffFirstLine(authorX, right, bottom),
                                 LiftOver(authorX, right, bottom, TempoMarkInk(authorX, right)));
    musicY -= lift;
    wordsY -= lift;
    const double top = wordsShown ? wordsY : musicY;
    authors = QRectF(authorX, top, width, bottom - lift - top);
  }

  // The title in its own font (the page set-up's "标题字体"), centred on the
  // middle column by its byte count alone: 85 twips a byte at 20 points.
  TextStyle title = TextStyles.Entry[1];
  if (title.Name.empty()) title.Name = TextFont;
  if (title.Size <= 0) title.Size = 20;
  const double titleSize = title.Size * Zoom;
  const int32_t c = vb::CLng((ColumnsPerRow - FirstNoteColumn) / 2.0);
  const double titleX = XFromColumn(c, 17) - 85.0 * title.Size / 20 * vb::AnsiLen(ScoreTitle) + Sz(kTitleOffsetX);
  double titleY = Sz(kTitleOffsetY) + PageOriginY + 1120.0;
  // The title too moves up off what the first line puts under it: notes
  // high over the staff, the arcs over them with a tuplet's number, and the
  // volta brackets and octave lines lifted over those; and off the tempo
  // mark and the author lines where it reaches over them.
  if (!ScoreTitle.empty()) {
    if (const std::optional<double> height = WindowTextHeight(title.Name, titleSize, ScoreTitle)) {
      const double width = *WindowTextWidth(title.Name, titleSize, ScoreTitle);
      const double bottom = titleY + *height, right = titleX + width;
      titleY -= std::max({LiftOffFirstLine(titleX, right, bottom),
                          LiftOver(titleX, right, bottom, TempoMarkInk(titleX, right)),
                          LiftOver(titleX, right, bottom, authors)});
    }
  }

  // The window shows the author lines over the score's first line only; a
  // sheet of paper carries them whatever the window shows.
  const PassSurface pass = CurrentPassSurface();
  if (pass.surface == nullptr) return;
  Surface& s = *pass.surface;
  // Named as the heading on paper too, where the page's number was drawn
  // just before it.
  const InkTag owner = InkOwner;
  NameInk(InkKind::kHeading, vb::CLng(Sz(kFirstShown)), 0, 0);
  PrintAt(s, title.Name, titleSize, title.Style != 0, ScoreTitle, titleX, titleY);
  if (pass.paper || (Sz(kHideAuthors) == 0 && Sz(kFirstShown) == 0)) {
    // Each line named apart, as an item of its own beside the title.
    NameInk(InkKind::kHeading, vb::CLng(Sz(kFirstShown)), 0, 1);
    if (musicShown) PrintAt(s, TextFont, 9 * Zoom, false, MusicBy, authorX, musicY);
    NameInk(InkKind::kHeading, vb::CLng(Sz(kFirstShown)), 0, 2);
    if (wordsShown) PrintAt(s, TextFont, 9 * Zoom, false, WordsBy, authorX, wordsY);
  }
  InkOwner = owner;
}

