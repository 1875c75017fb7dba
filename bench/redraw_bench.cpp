// Whole-page and three-column redraws on the window's picture surface with
// the real glyph atlas, of two pages of four-part systems: the page of bar
// lines, repeat signs, clefs and key signatures alone, and the page full of
// music (beamed eighths through ledger lines, lyrics), the latter as the
// first page of a score of 16 lines and of one of 1982 lines, and redrawn
// after an edit that gives its pixels something new, and a scroll step onto
// lines not shown before. Where valgrind is
// installed each prints the instructions of one call as callgrind counts
// them ("instructions").
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "engraving/redraw_score.h"
#include "four_voice_page.h"
#include "instruction_counts.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"

namespace {

void WholeRedraw() { RedrawScore(0, 0, 0, 0); }

// Each page is set up drawn whole twice, as the editor shows a page (and
// lays the window out again) before it redraws any part of it: a partial
// redraw renews its band of a picture that holds the rest of the page, and
// the texts of the page are kept (a text is kept the second time it is
// drawn).
void SetUpBarsPage() {
  StartFourVoicePage(0, 3);
  for (int line = 0; line <= 23; ++line) {
    for (int c = FirstNoteColumn + 8; c < ColumnsPerRow; c += 9) {
      Cells(c, 45, line).符号类别 = c % 2 ? 4 : 242;
      Cells(c, 46, line).符号类别 = 1;
    }
    LineTexts(line) = "一二三四 five six";
  }
  FinishFourVoicePage();
  WholeRedraw();
  WholeRedraw();
}

// Music on every line 0..lastLine.
void SetUpMusicPage(int lastLine) {
  StartFourVoicePage(96, 3, lastLine);
  FillWithBeamedEighths();
  FinishFourVoicePage();
  WholeRedraw();
  WholeRedraw();
}

// The columns the three-column redraws are centred on, in turn: at the
// line start, in a bar, on a bar line, at the line end.
constexpr int kBandColumns[] = {4, 20, 38, 55};

void BandRedraws() {
  for (int c : kBandColumns) RedrawScore(0, 0, 0, c);
}

void Count(benchmark::State& state, const std::string& name, void (*call)(), int perCall = 1) {
  const double instructions = InstructionsPerCall(name, call);
  if (instructions > 0) state.counters["instructions"] = instructions / perCall;
}

void BM_WholePageRedraw(benchmark::State& state) {
  SetUpBarsPage();
  for (auto _ : state) WholeRedraw();
  Count(state, "BM_WholePageRedraw", WholeRedraw);
}
BENCHMARK(BM_WholePageRedraw)->Unit(benchmark::kMillisecond);

void BM_ThreeColumnRedraw(benchmark::State& state) {
  SetUpBarsPage();
  for (auto _ : state) RedrawScore(0, 0, 0, 20);
  Count(state, "BM_ThreeColumnRedraw", [] { RedrawScore(0, 0, 0, 20); });
}
BENCHMARK(BM_ThreeColumnRedraw);

// The page full of music; the argument is the score's last line.
void BM_MusicPageWholeRedraw(benchmark::State& state) {
  SetUpMusicPage(static_cast<int>(state.range(0)));
  for (auto _ : state) WholeRedraw();
  Count(state, "BM_MusicPageWholeRedraw/" + std::to_string(state.range(0)), WholeRedraw);
}
BENCHMARK(BM_MusicPageWholeRedraw)->Arg(15)->Arg(1981)->Unit(benchmark::kMillisecond);

// Redraws after an edit, as the user gets them: each call first gives the
// syllable in column EditedColumn() of the page's third line another
// character, so that nothing kept from earlier redraws holds there.
int EditedColumn() { return FirstNoteColumn + 20; }

// Gives the syllable in `column` of the line the CJK character `code`
// (U+4E00 on).
void EditSyllable(int line, char32_t code, int column = EditedColumn()) {
  // The syllable of the note: the lyric gives each note a column (an
  // ASCII character takes half of one).
  std::string& lyric = LineTexts(line);
  size_t at = 0;
  for (double x = 0; at < lyric.size() && x < column - FirstNoteColumn;) {
    const unsigned char c = static_cast<unsigned char>(lyric[at]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    x += n > 1 ? 1.0 : 0.5;
    at += n;
  }
  const unsigned char c = static_cast<unsigned char>(lyric[at]);
  const size_t n = c < 0x80 ? 2 : 3;  // "la" or one CJK character
  const char syllable[] = {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                           static_cast<char>(0x80 | (code & 0x3F)), 0};
  lyric.replace(at, n, syllable);
}

// A character not drawn before, for each call.
void EditSyllable(int call) { EditSyllable(2, 0x4E00 + static_cast<char32_t>(call % 20000)); }

// The characters the edits of a warm session type, in turn: each was drawn
// before, in the same face, as a session that has shown them has them kept.
constexpr int kWarmCharacters = 64;
char32_t WarmCharacter(int call) { return 0x5000 + static_cast<char32_t>(call % kWarmCharacters); }

// Shows each of the warm characters once on the page's fourth line, at the
// column below the edited one, and that line's syllable again.
void DrawTheWarmCharacters(int column = EditedColumn()) {
  const std::string before = LineTexts(3);
  for (int k = 0; k < kWarmCharacters; ++k) {
    EditSyllable(3, WarmCharacter(k), column);
    RedrawScore(0, 0, 0, column);
  }
  LineTexts(3) = before;
  RedrawScore(0, 0, 0, column);
}

void BM_MusicPageWholeRedrawAfterEdit(benchmark::State& state) {
  SetUpMusicPage(15);
  static int calls = 0;
  for (auto _ : state) {
    EditSyllable(++calls);
    WholeRedraw();
  }
  Count(state, "BM_MusicPageWholeRedrawAfterEdit", [] {
    EditSyllable(++calls);
    WholeRedraw();
  });
}
BENCHMARK(BM_MusicPageWholeRedrawAfterEdit)->Unit(benchmark::kMillisecond);

// The three columns around the edited syllable, redrawn after the edit, in
// a session that has drawn the characters typed before (the counted edits
// give the line verses it has not had).
void BM_MusicPageThreeColumnRedrawAfterEdit(benchmark::State& state) {
  SetUpMusicPage(15);
  DrawTheWarmCharacters();
  static int calls = 0;
  auto edit = [] {
    ++calls;
    EditSyllable(2, WarmCharacter(calls * 7));
    RedrawScore(0, 0, 0, EditedColumn());
  };
  for (auto _ : state) edit();
  Count(state, "BM_MusicPageThreeColumnRedrawAfterEdit", edit);
}
BENCHMARK(BM_MusicPageThreeColumnRedrawAfterEdit)->Unit(benchmark::kMicrosecond);

// The same with the edited syllable in each of the bands the three-column
// redraws are measured on, in turn: the note column at or just before each
// of kBandColumns (a bar line holds no syllable), the redraw centred on it.
// One call is one edit and its redraw in each band.
constexpr int kEditedBandColumns[] = {4, 19, 37, 55};

void EditInBand(int column) {
  static int calls = 0;
  ++calls;
  EditSyllable(2, WarmCharacter(calls * 7), column);
  RedrawScore(0, 0, 0, column);
}

// Times edit (an edit and its redraw at a column) in each band of
// kEditedBandColumns in turn; the count is per band.
void CountInEachBand(benchmark::State& state, const char* name, void (*edit)(int)) {
  size_t i = 0;
  for (auto _ : state) edit(kEditedBandColumns[i++ % std::size(kEditedBandColumns)]);
  static void (*counted)(int) = nullptr;
  counted = edit;
  Count(
      state, name,
      [] {
        for (int c : kEditedBandColumns) counted(c);
      },
      static_cast<int>(std::size(kEditedBandColumns)));
}

void BM_MusicPageThreeColumnRedrawAfterEditInEachBand(benchmark::State& state) {
  SetUpMusicPage(15);
  for (int c : kEditedBandColumns) DrawTheWarmCharacters(c);
  CountInEachBand(state, "BM_MusicPageThreeColumnRedrawAfterEditInEachBand", EditInBand);
}
BENCHMARK(BM_MusicPageThreeColumnRedrawAfterEditInEachBand)->Unit(benchmark::kMicrosecond);

// The same with a character not drawn before at each edit: what the first
// showing of a character costs (its glyph loaded and measured) on top.
void BM_MusicPageThreeColumnRedrawAfterEditOfNewCharacter(benchmark::State& state) {
  SetUpMusicPage(15);
  static int calls = 0;
  auto edit = [] {
    EditSyllable(++calls);
    RedrawScore(0, 0, 0, EditedColumn());
  };
  for (auto _ : state) edit();
  Count(state, "BM_MusicPageThreeColumnRedrawAfterEditOfNewCharacter", edit);
}
BENCHMARK(BM_MusicPageThreeColumnRedrawAfterEditOfNewCharacter)->Unit(benchmark::kMicrosecond);

// The top note of column EditedColumn() of the page's third line, a note in
// the middle of a beamed group, moved a row up on odd calls and back down on
// even ones, as the keyboard and MIDI entries move a note before they redraw
// its columns: its group's beam takes another slope.
void MoveNote(int call, int column = EditedColumn()) {
  const int line = 2;
  int row = kTopPitchRow;
  while (row < kBarRow && Cells.Read(column, row, line).符号类别 != 5) ++row;
  const ScoreCell moved = Cells.Read(column, row, line);
  Cells(column, row, line).符号类别 = 0;
  Cells(column, call % 2 != 0 ? row - 1 : row + 1, line) = moved;
}

// The three columns around the moved note, redrawn after the move.
void BM_MusicPageThreeColumnRedrawAfterMovedNote(benchmark::State& state) {
  SetUpMusicPage(15);
  static int calls = 0;
  for (auto _ : state) {
    MoveNote(++calls);
    RedrawScore(0, 0, 0, EditedColumn());
  }
  Count(state, "BM_MusicPageThreeColumnRedrawAfterMovedNote", [] {
    MoveNote(++calls);
    RedrawScore(0, 0, 0, EditedColumn());
  });
}
BENCHMARK(BM_MusicPageThreeColumnRedrawAfterMovedNote)->Unit(benchmark::kMicrosecond);

// The same with the moved note in each of the bands of
// kEditedBandColumns in turn, each note moved up and back down in turn. One
// call is one move and its redraw in each band. The page is the first of a
// score of 16 lines and of one of 1982 lines (the argument is its last
// line): what an edit makes the redraw work out again is what the edit
// changed, whatever the score's length.
void MoveInBand(int column) {
  static std::map<int, int> moves;
  MoveNote(++moves[column], column);
  RedrawScore(0, 0, 0, column);
}

void BM_MusicPageThreeColumnRedrawAfterMovedNoteInEachBand(benchmark::State& state) {
  SetUpMusicPage(static_cast<int>(state.range(0)));
  CountInEachBand(state,
                  state.range(0) == 15 ? "BM_MusicPageThreeColumnRedrawAfterMovedNoteInEachBand/15"
                                       : "BM_MusicPageThreeColumnRedrawAfterMovedNoteInEachBand/1981",
                  MoveInBand);
}
BENCHMARK(BM_MusicPageThreeColumnRedrawAfterMovedNoteInEachBand)->Arg(15)->Arg(1981)->Unit(benchmark::kMicrosecond);

// The music page with a small note of the fourth voice in the second bar of
// every line (a cue above the staff): one call is one redraw of three
// columns at each of kBandColumns in turn, as on the page without them.
void BM_MusicPageWithSmallNotesThreeColumnRedraw(benchmark::State& state) {
  StartFourVoicePage(96, 3, 15);
  FillWithBeamedEighths();
  for (int line = 0; line <= 15; ++line) {
    ScoreCell& cue = Cells(FirstNoteColumn + 11, 10, line);
    cue.符号类别 = 5;
    cue.音符头 = 1;
    cue.增减时线 = 48;
    cue.共旋律号 = 3;
    Cells(FirstNoteColumn + 11, kCountRow, line).符号类别 += 1;
  }
  FinishFourVoicePage();
  WholeRedraw();
  WholeRedraw();
  size_t i = 0;
  for (auto _ : state) RedrawScore(0, 0, 0, kBandColumns[i++ % std::size(kBandColumns)]);
  Count(state, "BM_MusicPageWithSmallNotesThreeColumnRedraw", BandRedraws, static_cast<int>(std::size(kBandColumns)));
}
BENCHMARK(BM_MusicPageWithSmallNotesThreeColumnRedraw)->Unit(benchmark::kMicrosecond);

// One call is one redraw of three columns, each at one of kBandColumns in
// turn.
void BM_MusicPageThreeColumnRedraw(benchmark::State& state) {
  SetUpMusicPage(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) RedrawScore(0, 0, 0, kBandColumns[i++ % std::size(kBandColumns)]);
  Count(state, "BM_MusicPageThreeColumnRedraw/" + std::to_string(state.range(0)), BandRedraws,
        static_cast<int>(std::size(kBandColumns)));
}
BENCHMARK(BM_MusicPageThreeColumnRedraw)->Arg(15)->Arg(1981)->Unit(benchmark::kMicrosecond);

// A page of chords with signs in every note column of every line: three
// notes a second and a third apart, each with a sharp, a flat or a natural,
// whose signs stand in two columns reaching back past the chord before it,
// so that each chord moves right and pushes the chords after it on. The
// page is drawn whole after the top note of a chord of the third line moves
// a row up on odd calls and back down on even ones: the line's room on the
// page is worked out again, and its chords' moves with it.
void SetUpSignedChordPage() {
  StartFourVoicePage(96, 0, 15);
  ChangeMarkTable(0).MetreNum = ChangeMarkTable(0).MetreDen = 4;
  for (int line = 0; line <= 15; ++line)
    for (int c = FirstNoteColumn; c < ColumnsPerRow; ++c) {
      if ((c - FirstNoteColumn) % 9 == 8) {
        Cells(c, 45, line).符号类别 = 4;
        Cells(c, 46, line).符号类别 = 1;
        continue;
      }
      const int top = 17 + (c + line) % 5;
      const int rows[] = {top, top + 1, top + 3};
      for (int k = 0; k < 3; ++k) {
        ScoreCell& note = Cells(c, rows[k], line);
        note.符号类别 = 5;
        note.音符头 = 1;
        note.增减时线 = 48;
        note.升降记号 = static_cast<int16_t>(1 + (c + k) % 3);
      }
      Cells(c, 46, line).符号类别 = 1;
      // An accent over every other chord.
      if (c % 2 == 0) Cells(c, 14, line).符号类别 = 17;
    }
  FinishFourVoicePage();
  WholeRedraw();
  WholeRedraw();
}

void MoveSignedChordNote(int call) {
  MoveNote(call, FirstNoteColumn + 20);
  WholeRedraw();
}

void BM_SignedChordPageWholeRedraw(benchmark::State& state) {
  SetUpSignedChordPage();
  for (auto _ : state) WholeRedraw();
  Count(state, "BM_SignedChordPageWholeRedraw", WholeRedraw);
}
BENCHMARK(BM_SignedChordPageWholeRedraw)->Unit(benchmark::kMillisecond);

void BM_SignedChordPageWholeRedrawAfterMovedNote(benchmark::State& state) {
  SetUpSignedChordPage();
  static int calls = 0;
  for (auto _ : state) MoveSignedChordNote(++calls);
  Count(state, "BM_SignedChordPageWholeRedrawAfterMovedNote", [] { MoveSignedChordNote(++calls); });
}
BENCHMARK(BM_SignedChordPageWholeRedrawAfterMovedNote)->Unit(benchmark::kMillisecond);

// A scroll step down by one system onto lines never shown before, as the
// scroll bar makes it: the first shown line moves on and the page is drawn
// whole. The music page is the first page of a score of 16 lines and of one
// of 1982 lines (the argument is its last line): the step shows the same
// lines of both and costs what they hold, whatever the score's length. One
// step is counted, before any other: the lines below the page are shown for
// the first time once.
void ScrollStep() {
  Sz(kFirstShown) += 4;
  WholeRedraw();
}

void BM_ScrollStepOntoFreshLines(benchmark::State& state) {
  const int lastLine = static_cast<int>(state.range(0));
  SetUpMusicPage(lastLine);
  const double instructions =
      InstructionsPerCall("BM_ScrollStepOntoFreshLines/" + std::to_string(lastLine), ScrollStep, 1);
  for (auto _ : state) {
    state.PauseTiming();
    SetUpMusicPage(lastLine);
    state.ResumeTiming();
    ScrollStep();
  }
  if (instructions > 0) state.counters["instructions"] = instructions;
}
BENCHMARK(BM_ScrollStepOntoFreshLines)->Arg(15)->Arg(1981)->Unit(benchmark::kMillisecond);

// The same page, first of the 1982-line score against first of the 16-line
// score: the ratio of the costs of one redraw, whole and of three columns,
// in instructions where valgrind counts them ("*_instructions") and in time
// measured here side by side ("*_time"). The instructions are those the two
// benchmarks above count.
void BM_MusicPageLongScoreAgainstShort(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  auto seconds = [](void (*call)(), int times) {
    const auto start = Clock::now();
    for (int i = 0; i < times; ++i) call();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  double whole[2] = {0, 0}, band[2] = {0, 0};
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      state.PauseTiming();
      SetUpMusicPage(k == 0 ? 15 : 1981);
      state.ResumeTiming();
      whole[k] += seconds(WholeRedraw, 20);
      band[k] += seconds(BandRedraws, 20);
    }
  }
  state.counters["whole_time"] = whole[1] / whole[0];
  state.counters["band_time"] = band[1] / band[0];
  // The counts of the two benchmarks above (counted once per run).
  const double wholeShort = InstructionsPerCall("BM_MusicPageWholeRedraw/15", WholeRedraw);
  const double wholeLong = InstructionsPerCall("BM_MusicPageWholeRedraw/1981", WholeRedraw);
  const double bandShort = InstructionsPerCall("BM_MusicPageThreeColumnRedraw/15", BandRedraws);
  const double bandLong = InstructionsPerCall("BM_MusicPageThreeColumnRedraw/1981", BandRedraws);
  if (wholeShort > 0 && bandShort > 0) {
    state.counters["whole_instructions"] = wholeLong / wholeShort;
    state.counters["band_instructions"] = bandLong / bandShort;
  }
}
BENCHMARK(BM_MusicPageLongScoreAgainstShort)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

