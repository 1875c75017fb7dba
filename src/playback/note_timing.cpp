// The timing of a compiled note: its Duration, SoundLength and Velocity, the
// position in the bar it moves on, and the slurs, tuplets and ties it carries.
// One set of rules for numbered digits and staff notes, in milliseconds at
// the tempo in force for playback and in tempo-free units for export.

#include <algorithm>
#include <cmath>
#include <string>

#include "model/cell_routines.h"
#include "model/option_settings.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "platform/vb.h"
#include "playback/score_compiler.h"

namespace {

// The tuplet factor of a tuplet's note count; no value for a count outside
// 2..7 (such a note is timed without the tuplet).
bool TupletFactor(int number, double& e) {
  int num = 0, den = 1;
  if (!TupletRatio(number, num, den)) return false;
  e = static_cast<double>(num) / den;
  return true;
}

// The share that dot signs written after the note add: 0.75 for two, 0.5
// for one, 0 for none.
double DotSignShare(int column, int row, int line) {
  auto isDot = [&](int c) { return Cells.Contains(c, row, line) && Cells.Read(c, row, line).符号类别 == 7; };
  if (isDot(column + 1) && isDot(column + 2)) return 0.75;
  if (isDot(column + 1)) return 0.5;
  return 0;
}

// The compiled fields as the cell stores them.
struct Fields {
  float Duration = 0;
  int32_t SoundLength = 0;
  uint8_t Velocity = 0;
  void SetSoundLength(double v) { SoundLength = ToInt32(v); }
};

constexpr int32_t kExportSumLimit = 32000;

}  // namespace

double NoteLengthRatio(int columnA, int rowA, int lineA, int columnB, int rowB, int lineB) {
  return static_cast<double>(NoteBeats(columnB, rowB, lineB)) / NoteBeats(columnA, rowA, lineA);
}

void ComputeNoteTimingIn(ScoreCompiler& c, bool staffNote, int part, int column, int row, int line) {
  CompilerState& s = c.State;
  const bool exporting = c.Mode == CompileMode::Export;
  ScoreCell& cell = Cells(column, row, line);
  const std::string& text = cell.文本串;
  const bool tieRow = RowFlags::InRange(row);

  // 1. Start marks.
  if (staffNote) {
    CompileArcStartIn(c, column, row, line);
  } else {
    if (text == "357头") {
      s.TupletActive = 1;
      s.TupletNumber = cell.yingl;
    }
    if (text == "圆滑头") s.SlurActive = 1;
    if (text == "延音头" && tieRow) s.TieStates(row) = 1;
  }

  // 2. The plain length; a staff whole rest lasts one bar of any metre.
  double L = NoteBeats(column, row, line);
  if (staffNote && cell.音符头 == 2 && cell.增减时线 == 3 && Sz(kMetreDenominator) != 0)
    L = Sz(kMetreNumerator) * 4.0 / Sz(kMetreDenominator);
  if (!(L > 0)) L = 1;
  const double tempo = Sz(kTempo) > 0 ? Sz(kTempo) : 1;
  Fields f;
  f.Velocity = cell.Velocity;
  if (exporting) {
    f.Duration = 1000;
    f.SoundLength = ToInt32(Sz(kPlainGateEighths));
  } else {
    f.Duration = static_cast<float>(240000.0 * (L / 4) / tempo);
    f.SetSoundLength(f.Duration * static_cast<double>(Sz(kPlainGateFactor)));
  }
  s.NoteUnit = static_cast<Single>(4 / L);

  // 3. Tuplet.
  double e = 1;
  if (s.TupletActive == 1 && TupletFactor(s.TupletNumber, e)) {
    if (exporting) {
      f.Duration = static_cast<float>(1000 * e);
    } else {
      f.Duration = static_cast<float>(e * 240000.0 * (L / 4) / tempo);
      f.SetSoundLength(e * 240000.0 * (L / 4) * Sz(kPlainGateFactor) / tempo);
    }
    s.NoteUnit = static_cast<Single>((4 / L) / e);
  }

  // 4. Fermata.
  if (s.FermataPending == 1) {
    if (exporting) {
      s.NoteUnit = static_cast<Single>(4 / L);
      f.Duration = static_cast<float>(1000.0 * Sz(kFermataFactor));
    } else {
      f.SetSoundLength(f.SoundLength * static_cast<double>(Sz(kFermataFactor)));
      f.Duration = static_cast<float>(f.Duration * static_cast<double>(Sz(kFermataFactor)));
    }
    s.FermataPending = 0;
  }
  // 5. Slur (legato; the slur stays open).
  if (s.SlurActive == 1) {
    if (exporting)
      f.SoundLength = 8;
    else
      f.SetSoundLength(f.Duration);
  }
  // 6. Tenuto.
  if (s.TenutoPending == 1) {
    if (exporting) {
      s.StaccatoPending = 0;
      f.SoundLength = 8;
    } else {
      f.SetSoundLength(f.Duration);
    }
    s.TenutoPending = 0;
  }
  // 7. Staccato.
  if (s.StaccatoPending == 1) {
    if (exporting) {
      s.TenutoPending = 0;
      f.SoundLength = ToInt32(Sz(kStaccatoEighths));
    } else {
      f.SetSoundLength(f.Duration * static_cast<double>(Sz(kStaccatoFactor)));
    }
    s.StaccatoPending = 0;
  }

  // 8. A further note of the same column and line belongs to the chord.
  if (column == s.ChordColumn && line == s.ChordLine) {
    s.BeatPosition = s.ChordStartBeat;
    s.UnwrappedBeatPosition = s.ChordStartUnwrapped;
  }
  s.ChordColumn = column;
  s.ChordLine = line;
  s.ChordStartBeat = s.BeatPosition;
  s.ChordStartUnwrapped = s.UnwrappedBeatPosition;

  // 9. Velocity from the beat strength and the voice volume.
  if (s.BeatPosition >= 0 && s.BeatPosition < 17) {
    const int k = static_cast<int>(std::floor(s.BeatPosition));
    const int volume = std::clamp(part, 0, 20);
    const double v =
        static_cast<double>(Sz(kAccentFactor)) * Sz(kVoiceVolumeBase - 1 + volume) * Sz(kBeatStrengthBase + k) / 120.0;
    f.Velocity = static_cast<uint8_t>(std::clamp(ToInt32(std::min(v, 127.0)), 0, 127));
  }

  // 10. The position moves on and wraps at the bar length; the bar's count
  // does not wrap.
  s.BeatPosition = static_cast<Single>(s.BeatPosition + Sz(kMetreDenominator) / s.NoteUnit);
  s.UnwrappedBeatPosition = static_cast<Single>(s.UnwrappedBeatPosition + Sz(kMetreDenominator) / s.NoteUnit);
  const int wraps = exporting ? 1 : 2;
  for (int i = 0; i < wraps && Sz(kMetreNumerator) > 0 && s.BeatPosition >= Sz(kMetreNumerator); ++i)
    s.BeatPosition = s.BeatPosition - Sz(kMetreNumerator);

  // 11. An accent lasts one note.
  Sz(kAccentFactor) = 1.0f;

  // 12. Rests are silent.
  if ((staffNote && cell.音符头 == 2) || (!staffNote && cell.音符头 == 128)) f.Velocity = 0;

  // 13. Dots of the note itself.
  if (cell.附点音符 == 1 || cell.附点音符 == 2) {
    const bool two = cell.附点音符 == 2;
    if (exporting) {
      f.Duration = two ? 1750.0f : 1500.0f;
    } else {
      f.Duration = static_cast<float>(f.Duration * (two ? 1.75 : 1.5));
      f.SetSoundLength(f.SoundLength * (two ? 1.75 : 1.5));
    }
    s.BeatPosition = static_cast<Single>(s.BeatPosition + Sz(kMetreDenominator) * (two ? 0.75 : 0.5) / s.NoteUnit);
    s.UnwrappedBeatPosition =
        static_cast<Single>(s.UnwrappedBeatPosition + Sz(kMetreDenominator) * (two ? 0.75 : 0.5) / s.NoteUnit);
  }

  // 14. A note inside a tie is summed into the tie's first note and silenced.
  if (tieRow && s.TieStates(row) == 2) {
    TieRecord& r = s.TieRecords(row);
    const double share = DotSignShare(column, row, line);
    if (exporting) {
      const bool firstKnown = Cells.Contains(r.StartColumn, r.StartRow, r.StartLine);
      const double ratio =
          firstKnown ? NoteLengthRatio(column, row, line, r.StartColumn, r.StartRow, r.StartLine) : 1.0;
      const double part = f.Duration / ratio;
      r.DurationSum = std::min(ToInt32(r.DurationSum + part), kExportSumLimit);
      r.MaxVelocity = std::max<int32_t>(r.MaxVelocity, f.Velocity);
      if (share != 0) r.DurationSum = std::min(ToInt32(r.DurationSum + share * part), kExportSumLimit);
    } else {
      r.DurationSum = ToInt32(f.Duration + static_cast<double>(r.DurationSum));
      r.SoundLengthSum = ToInt32(static_cast<double>(r.SoundLengthSum) + f.SoundLength);
      r.MaxVelocity = std::max<int32_t>(r.MaxVelocity, f.Velocity);
      if (share != 0) {
        r.DurationSum = ToInt32(r.DurationSum + share * f.Duration);
        r.SoundLengthSum = ToInt32(r.SoundLengthSum + share * f.SoundLength);
      }
    }
    f.Duration = 0;
    f.SoundLength = 0;
    f.Velocity = 0;
  }

  // 15. The first note of a tie opens its record.
  if (tieRow && s.TieStates(row) == 1) {
    TieRecord& r = s.TieRecords(row);
    r = TieRecord{column, row, line, ToInt32(f.Duration), exporting ? 0 : f.SoundLength, f.Velocity};
    s.TieStates(row) = 2;
    const double share = DotSignShare(column, row, line);
    if (share != 0) {
      if (exporting) {
        r.DurationSum = std::min(r.DurationSum + (share == 0.75 ? 750 : 500), kExportSumLimit);
      } else {
        r.DurationSum = ToInt32(r.DurationSum + share * f.Duration);
        r.SoundLengthSum = ToInt32(r.SoundLengthSum + share * f.SoundLength);
      }
    }
  }

  cell.Duration = f.Duration;
  cell.SoundLength = f.SoundLength;
  cell.Velocity = f.Velocity;
  if (tieRow) {
    s.TimedColumn(row) = column;
    s.TimedLine(row) = line;
  }

  // 16. End marks.
  if (staffNote) {
    CompileArcEndIn(c, column, row, line);
  } else {
    if (text == "357尾") s.TupletActive = 0;
    if (text == "圆滑尾") s.SlurActive = 0;
    if (text == "延音尾") CloseTie(c, row);
  }
}

void ComputeDegreeTiming(int part, int column, int row, int line) {
  ComputeNoteTimingIn(PlaybackCompiler, false, part, column, row, line);
}
void ComputeDegreeTimingMidi(int part, int column, int row, int line) {
  ComputeNoteTimingIn(ExportCompiler, false, part, column, row, line);
}
void ComputeStaffTiming(int part, int column, int row, int line) {
  ComputeNoteTimingIn(PlaybackCompiler, true, part, column, row, line);
}
void ComputeStaffTimingMidi(int part, int column, int row, int line) {
  ComputeNoteTimingIn(ExportCompiler, true, part, column, row, line);
}
