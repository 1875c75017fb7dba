/*
 * Defines the single set of globals that the beam drawing steps share, so a value left by one
 * group stays until it is overwritten or reset.
 */
#include "notation/beam_state.h"

BeamTable<BeamNoteRecord> BeamNotes;
BeamTable<float> BeamNoteColumns;
BeamTable<float> BeamRows;
BeamTable<double> BeamStemBaseX;
BeamTable<double> BeamLineY;
BeamTable<float> CandidateSlopes;
BeamTable<float> CandidateIntercepts;

int32_t StemOffsetDown = 0;
int32_t StemOffsetUp = 0;
double CachedNoteSize = 0;
float CachedZoom = 0;
int32_t HeadOffset = 0;
float BeamLevel = 0;
int32_t StemShift = 0;
int32_t GroupLine = 0;
int32_t GroupPosition = 0;
int32_t FirstNoteIndex = 0;
int32_t CandidateCount = 0;
int32_t BeamCurValue = 0, BeamNextValue = 0, BeamPrevValue = 0;

void ResetBeamSlopeState() {
  StemOffsetDown = 0;
  StemOffsetUp = 0;
  // Zero matches neither note size in use (0.65 or 1), so CachedZoom can keep its old value.
  CachedNoteSize = 0;
}
