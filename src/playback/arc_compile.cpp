#include "playback/arc_compile.h"

#include <string>

#include "model/arc_labels.h"
#include "model/score_grid.h"

namespace {

bool CellHasArcMark(int column, int row, int line, std::string_view mark) {
  const std::string* text = ArcLabelText(column, row, line);
  return text && HasArcMark(*text, mark);
}

// The middle note of a chain of ties carries a tie end and a tie start; while
// its row is inside a tie the chain goes on through it.
bool ContinuesTieChain(const CompilerState& s, int column, int row, int line) {
  return s.TieStates(row) == 2 && CellHasArcMark(column, row, line, kTieStartMark) &&
         CellHasArcMark(column, row, line, kTieEndMark);
}

}  // namespace

void CloseTie(ScoreCompiler& c, int row) {
  CompilerState& s = c.State;
  if (!RowFlags::InRange(row)) return;
  s.TieStates(row) = 0;
  const TieRecord& r = s.TieRecords(row);
  if (r.StartColumn == 0 || r.StartRow == 0 || !Cells.Contains(r.StartColumn, r.StartRow, r.StartLine)) return;
  ScoreCell& first = Cells(r.StartColumn, r.StartRow, r.StartLine);
  first.Duration = static_cast<float>(r.DurationSum);
  // The export's first note keeps its own sounding eighths.
  if (c.Mode == CompileMode::Playback) first.SoundLength = r.SoundLengthSum;
  first.Velocity = static_cast<uint8_t>(r.MaxVelocity & 0xFF);
}

void CompileArcStartIn(ScoreCompiler& c, int column, int row, int line) {
  CompilerState& s = c.State;
  if (!RowFlags::InRange(row) || !Cells.Contains(column, row, line)) return;
  if (CellHasArcMark(column, row, line, kSlurStartMark)) s.SlurActive = 1;
  if (CellHasArcMark(column, row, line, kTieStartMark) && !ContinuesTieChain(s, column, row, line))
    s.TieStates(row) = 1;
  if (CellHasArcMark(column, row, line, kTupletStartMark)) {
    s.TupletActive = 1;
    s.TupletNumber = Cells.Read(column, row, line).yingl;
  }
}

void CompileArcEndIn(ScoreCompiler& c, int column, int row, int line) {
  CompilerState& s = c.State;
  if (!RowFlags::InRange(row) || !Cells.Contains(column, row, line)) return;
  if (CellHasArcMark(column, row, line, kSlurEndMark)) s.SlurActive = 0;
  if (CellHasArcMark(column, row, line, kTieEndMark) && !ContinuesTieChain(s, column, row, line)) {
    CloseTie(c, row);
  }
  if (CellHasArcMark(column, row, line, kTupletEndMark)) s.TupletActive = 0;
}

void CompileArcStart(int column, int row, int line) { CompileArcStartIn(PlaybackCompiler, column, row, line); }
void CompileArcEnd(int column, int row, int line) { CompileArcEndIn(PlaybackCompiler, column, row, line); }
void CompileArcStartMidi(int column, int row, int line) { CompileArcStartIn(ExportCompiler, column, row, line); }
void CompileArcEndMidi(int column, int row, int line) { CompileArcEndIn(ExportCompiler, column, row, line); }
