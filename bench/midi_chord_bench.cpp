// A chord of three keys released on a MIDI keyboard: from the release
// messages arriving in the input's callback, through the queue to the
// user-interface thread and the chord's end, to its columns repainted on the
// window's picture surface with the real glyph atlas.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "editing/entry_cursor.h"
#include "editing/midi_key_entry.h"
#include "editing/tool_state.h"
#include "engraving/redraw_score.h"
#include "midiin/midi_input.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/message_texts.h"
#include "model/pitch_tables.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/undo_rings.h"
#include "platform/clock.h"
#include "platform/midi_out.h"
#include "four_voice_page.h"
#include "platform/surfaces.h"
#include "playback/midi_output.h"

namespace {

uint32_t now = 0;

// A page of four-voice systems with bar lines, clefs and keys.
void SetUpPage() {
  StartFourVoicePage(120, 1);
  for (int line = 0; line <= 23; ++line)
    for (int c = FirstNoteColumn + 8; c < ColumnsPerRow; c += 9) {
      Cells(c, 45, line).符号类别 = 4;
      Cells(c, 46, line).符号类别 = 1;
    }
  FinishFourVoicePage();
  ResetUndoRing();
  RedrawScore(0, 0, 0, 0);
  TimeGetTime = [] { return now; };
  UseRecordingMidiOut();
  OpenMidiOut();
  Sz(kMidiKeyInput) = 1;
  StartMidiKeyInput();
}

void Send(std::initializer_list<unsigned char> bytes) {
  std::vector<unsigned char> b(bytes);
  MidiInReceived(b.data(), b.size());
}

void BM_QueuedChordReleaseToRepaintedColumns(benchmark::State& state) {
  SetUpPage();
  for (auto _ : state) {
    state.PauseTiming();
    // Three keys down on an empty column of the first line.
    CursorColumn = FirstNoteColumn + 1;
    CursorLine = 0;
    for (int row = -3; row <= 46; ++row) Cells(CursorColumn, row, 0) = ScoreCell{};
    now += 10000;
    for (unsigned char key : {60, 64, 67}) Send({0x90, key, 100});
    QCoreApplication::processEvents();
    now += 500;
    state.ResumeTiming();
    for (unsigned char key : {60, 64, 67}) Send({0x80, key, 0});
    QCoreApplication::processEvents();
  }
  int accidental = 0;
  const int row = PitchToRow(kClefTreble, 1, 64, accidental);
  if (Cells(FirstNoteColumn + 1, row, 0).增减时线 != 12) state.SkipWithError("the chord was not entered as quarters");
}
BENCHMARK(BM_QueuedChordReleaseToRepaintedColumns)->Unit(benchmark::kMillisecond);

}  // namespace
