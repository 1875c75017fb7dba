/*
 * Holds the two compiler instances and the helpers that reset or carry over their state. The
 * clearing routines take an instance, and the short entries bind them to playback or export, so
 * clearing one leaves the other's tables alone. The keep and restore pair copies settings out of
 * the shared Sz and writes them back by index.
 */
#include "playback/compile_state.h"

#include <algorithm>
#include <cmath>

#include "model/option_settings.h"
#include "model/score_settings.h"
#include "platform/vb.h"

ScoreCompiler PlaybackCompiler{CompileMode::Playback, {}};
ScoreCompiler ExportCompiler{CompileMode::Export, {}};
int32_t ClefOffset = 0;
int32_t LineTonic = 0;
int32_t FillRestsFlag = 0;

namespace {

// The Sz indices that a compile writes (see CompiledSettings).
template <class F>
void ForEachCompiledSetting(F&& f) {
  // Restoring replays the indices recorded here, so an index added to this list is both kept and
  // restored.
  for (int i : {kTempo, kBaseOctave, kMetreNumerator, kMetreDenominator, kAccentFactor, kOctaveMarkShift, kPickupPass,
                kPickupShortfall, kStartReturns, kDalSegnoJumps, kDaCapoJumps})
    f(i);
  for (int v = 0; v <= 20; ++v)
    for (int block : {kBeatStrengthBase, kInstrumentBase, kPlayStyleBase, kVoiceVolumeBase}) f(block + v);
}

}  // namespace

CompiledSettings KeepCompiledSettings() {
  CompiledSettings kept;
  ForEachCompiledSetting([&kept](int i) { kept.Values.emplace_back(i, Sz(i)); });
  return kept;
}

void RestoreCompiledSettings(const CompiledSettings& kept) {
  for (const auto& [i, value] : kept.Values) Sz(i) = value;
}

void ClearKeyAccidentalsIn(ScoreCompiler& c) {
  CompilerState& s = c.State;
  for (int r = 0; r <= 39; ++r) {
    s.KeySharps(r) = 0;
    s.KeyDoubleSharps(r) = 0;
    s.KeyFlats(r) = 0;
    s.KeyDoubleFlats(r) = 0;
  }
}

void ClearMeasureAccidentalsAtIn(ScoreCompiler& c, int row) {
  CompilerState& s = c.State;
  // A row outside the table bounds, -5 to 57, is ignored.
  if (!RowFlags::InRange(row)) return;
  s.BarSharps(row) = 0;
  s.BarDoubleSharps(row) = 0;
  s.BarFlats(row) = 0;
  s.BarDoubleFlats(row) = 0;
  s.BarNaturals(row) = 0;
}

void ClearMeasureAccidentalsIn(ScoreCompiler& c) {
  CompilerState& s = c.State;
  for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r) {
    ClearMeasureAccidentalsAtIn(c, r);
    // The remembered pitches are cleared only in this full pass; the one-row form leaves them
    // standing.
    s.SharpPitches(r) = 0;
    s.KeyFlatPitches(r) = 0;
    s.FlatPitches(r) = 0;
    s.NaturalPitches(r) = 0;
  }
}

void ClearKeyAccidentals() { ClearKeyAccidentalsIn(PlaybackCompiler); }
void ClearMeasureAccidentals() { ClearMeasureAccidentalsIn(PlaybackCompiler); }
void ClearMeasureAccidentalsAt(int row) { ClearMeasureAccidentalsAtIn(PlaybackCompiler, row); }
void ClearMeasureAccidentalsMidi() { ClearMeasureAccidentalsIn(ExportCompiler); }
void ClearMeasureAccidentalsAtMidi(int row) { ClearMeasureAccidentalsAtIn(ExportCompiler, row); }

uint8_t ToByte(double v) {
  // NaN would pass through the clamp, and casting it to a byte is undefined.
  if (std::isnan(v)) return 0;
  // Rounding comes first: 2.5 gives 2, 3.5 gives 4, 300 gives 255.
  return static_cast<uint8_t>(std::clamp(vb::RoundHalfEven(v), 0.0, 255.0));
}

int32_t ToInt32(double v) {
  if (std::isnan(v)) return 0;
  return vb::CLng(v);
}
