#include "playback/arc_compile.h"

#include <string>

#include "model/arc_labels.h"
#include "model/score_grid.h"

namespace {

// The middle note of a chain of ties carries a tie end and a tie start; while
// its row is inside a tie the chain goes on through it.
bool ContinuesTieChain(const CompilerState& s, const std::string& label, int row) {
  return s.TieStates(row) == 2 && HasArcMark(label, kTieStartMark) && HasArcMark(label, kTieEndMark);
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
  // A cell without an arc label carries no mark.
  const std::string* label = ArcLabelText(column, row, line);
  if (!label) return;
  if (HasArcMark(*label, kSlurStartMark)) s.SlurActive = 1;
  if (HasArcMark(*label, kTieStartMark) && !ContinuesTieChain(s, *label, row)) s.TieStates(row) = 1;
  if (HasArcMark(*label, kTupletStartMark)) {
    s.TupletActive = 1;
    s.TupletNumber = Cells.Read(column, row, line).yingl;
  }
}

void CompileArcEndIn(ScoreCompiler& c, int column, int row, int line) {
  CompilerState& s = c.State;
  if (!RowFlags::InRange(row) || !Cells.Contains(column, row, line)) return;
  const std::string* label = ArcLabelText(column, row, line);
  if (!label) return;
  if (HasArcMark(*label, kSlurEndMark)) s.SlurActive = 0;
  // Closing the tie writes the chain's first note, which may be this cell:
  // the label is read before.
  const bool tupletEnd = HasArcMark(*label, kTupletEndMark);
  if (HasArcMark(*label, kTieEndMark) && !ContinuesTieChain(s, *label, row)) {
    CloseTie(c, row);
  }
  if (tupletEnd) s.TupletActive = 0;
}

void CompileArcStart(int column, int row, int line) { CompileArcStartIn(PlaybackCompiler, column, row, line); }
void CompileArcEnd(int column, int row, int line) { CompileArcEndIn(PlaybackCompiler, column, row, line); }
void CompileArcStartMidi(int column, int row, int line) { CompileArcStartIn(ExportCompiler, column, row, line); }
void CompileArcEndMidi(int column, int row, int line) { CompileArcEndIn(ExportCompiler, column, row, line); }
