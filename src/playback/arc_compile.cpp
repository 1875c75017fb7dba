#include "playback/arc_compile.h"

#include <string>

#include "model/arc_labels.h"
#include "model/score_grid.h"
#include "playback/compile_state.h"

namespace {

// Start hook on one compiler's set of flags.
void ArcStart(int column, int row, int line, int32_t& slur, VbArray<int32_t, -5, 57>& ties,
              int32_t& tuplet, int32_t& tupletNumber) {
  const std::string* text = ArcLabelText(column, row, line);
  if (!text) return;
  if (HasArcMark(*text, kSlurStartMark)) slur = 1;
  if (HasArcMark(*text, kTieStartMark)) ties(row) = 1;
  if (HasArcMark(*text, kTupletStartMark)) {
    tuplet = 1;
    tupletNumber = Cells.Read(column, row, line).yingl;
  }
}

// End hook; the tie's first note gets the sums of the tied notes.
void ArcEnd(int column, int row, int line, int32_t& slur, VbArray<int32_t, -5, 57>& ties,
            VbArray<TieRecord, -5, 57>& records, int32_t& tuplet, bool writeSoundLength) {
  const std::string* text = ArcLabelText(column, row, line);
  if (!text) return;
  if (HasArcMark(*text, kSlurEndMark)) slur = 0;
  if (HasArcMark(*text, kTieEndMark)) {
    ties(row) = 0;
    const TieRecord& rec = records(row);
    if (rec.Column != 0 && rec.Row != 0 && Cells.Contains(rec.Column, rec.Row, rec.Line)) {
      ScoreCell& first = Cells(rec.Column, rec.Row, rec.Line);
      first.Duration = static_cast<float>(rec.DurationSum);
      if (writeSoundLength) first.SoundLength = static_cast<int16_t>(rec.SoundLengthSum & 0xFFFF);
      first.Velocity = static_cast<uint8_t>(rec.Velocity & 0xFF);
    }
  }
  if (HasArcMark(*text, kTupletEndMark)) tuplet = 0;
}

}  // namespace

void CompileArcStart(int column, int row, int line) {
  ArcStart(column, row, line, SlurFlag, TieFlags, TupletFlag, TupletNumber);
}

void CompileArcEnd(int column, int row, int line) {
  ArcEnd(column, row, line, SlurFlag, TieFlags, TieRecords, TupletFlag, true);
}

void CompileArcStartMidi(int column, int row, int line) {
  ArcStart(column, row, line, MidiSlurFlag, MidiTieFlags, MidiTupletFlag, MidiTupletNumber);
}

void CompileArcEndMidi(int column, int row, int line) {
  ArcEnd(column, row, line, MidiSlurFlag, MidiTieFlags, MidiTieRecords, MidiTupletFlag, false);
}
