#include "playback/compile_state.h"

int32_t ClefRowOffset = 0;
int32_t SlurFlag = 0;
int32_t TupletFlag = 0;
int32_t TupletNumber = 0;
VbArray<int32_t, -5, 57> TieFlags;
VbArray<TieRecord, -5, 57> TieRecords;

int32_t MidiSlurFlag = 0;
int32_t MidiTupletFlag = 0;
int32_t MidiTupletNumber = 0;
VbArray<int32_t, -5, 57> MidiTieFlags;
VbArray<TieRecord, -5, 57> MidiTieRecords;
