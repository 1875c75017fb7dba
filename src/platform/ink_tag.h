// What the item being drawn belongs to, for the tests that check that no
// item is drawn on top of another it does not belong to. The page pass names
// the kind of each item and its place (shown line, column, row; a span's
// last column) before drawing it; the recording surface keeps the tag with
// each operation, every other surface ignores it, so naming costs a store.
#pragma once

#include <cstdint>

enum class InkKind : uint8_t {
  kOther,      // not named
  kHead,       // a note head (or a percussion X)
  kRest,
  kSign,       // an accidental
  kDot,        // an augmentation dot
  kStem,
  kFlag,
  kLedger,     // a ledger line
  kSlash,      // the slash of a small note
  kMark,       // dynamics, fermatas, articulations, palette symbols
  kBeam,
  kArc,        // slurs, ties, tuplet brackets and spans
  kBarLine,    // bar lines, repeat signs, the system start line
  kStaffLine,
  kLyric,      // one syllable of a verse
  kText,       // free text, tempo, measure numbers, text marks
  kLabel,      // part names and line labels
  kHeading,    // title, composer and the other heading texts
  kClef,
  kKey,
  kMetre,
  kDigit,      // a digit of numbered notation
  kDigitLine,  // its underlines and dashes
  kOctaveDot,  // the dots of numbered notation above and below a digit
  kBracket,    // braces and brackets of a system
  kEditing,    // marks that only help editing (never on paper)
};

// Which curve an arc is: a slur and a tie (or a tuplet bracket) over the
// same notes are items of their own, each drawn clear of the other.
enum class InkArc : uint8_t {
  kNone,  // not an arc, or a span (hairpin, old span marks) named by its kind alone
  kSlur,
  kTie,
  kTuplet,
};

struct InkTag {
  InkKind kind = InkKind::kOther;
  InkArc arc = InkArc::kNone;
  int16_t row = 0;
  int32_t shown = 0, column = 0;
  // A span's last column (beams, arcs); the column for anything else.
  int32_t column2 = 0;
};

// The tag of what is drawn next (see InkKind).
extern InkTag InkOwner;
inline void NameInk(InkKind kind, int32_t shown, int32_t column, int32_t row, int32_t column2) {
  InkOwner.kind = kind;
  InkOwner.arc = InkArc::kNone;
  InkOwner.shown = shown;
  InkOwner.column = column;
  InkOwner.row = static_cast<int16_t>(row);
  InkOwner.column2 = column2;
}
inline void NameInk(InkKind kind, int32_t shown, int32_t column, int32_t row) {
  NameInk(kind, shown, column, row, column);
}
inline void NameInkKind(InkKind kind) {
  InkOwner.kind = kind;
  InkOwner.arc = InkArc::kNone;
}
// An arc of the given sort from column to column2.
inline void NameArcInk(InkArc arc, int32_t shown, int32_t column, int32_t row, int32_t column2) {
  NameInk(InkKind::kArc, shown, column, row, column2);
  InkOwner.arc = arc;
}

