// The score-wide tables that live beside the grid for the whole run: change
// marks, line styles, texts of the score, text styles, the drum map, the
// compilers' part-state table and the recent files. Each is defined once, in
// score_tables.cpp; the routines that fill them live with their subsystems.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "model/revision.h"
#include "platform/vb_array.h"

// A change of metre, tempo and per-voice settings at a bar (entry 0 holds the
// score's initial settings). 1,536 bytes in the file layout.
struct ChangeMark {
  int32_t Used = 0;
  int32_t MarkInForce = 0;  // for an entry not in use: the entry in force at its bar
  int32_t MetreNum = 0;
  int32_t MetreDen = 0;
  int32_t Tempo = 0;
  int32_t BaseOctave = 0;
  std::array<int32_t, 21> BeatStrength{};
  std::array<int32_t, 21> Instrument{};
  std::array<int32_t, 21> PlayStyle{};
  std::array<int32_t, 21> DrumFlag{};
  std::array<int32_t, 21> Volume{};
  std::array<int32_t, 21> GroupKind{};
  // Drum map copy: rows -3..44 (index row + 3), voices 0..20.
  std::array<std::array<uint8_t, 21>, 48> Drum{};

  bool operator==(const ChangeMark&) const = default;
};

// The change marks 0..5000, indexed as a fixed table. Only the groups of
// entries that were written take memory: Read answers an unused entry for
// one never written, while (i) gives the entry to write (making its group).
// A copy holds its own entries. Revision() changes whenever an entry may have
// been written: by (i), Fill, Swap or an assignment.
class ChangeMarkStore {
 public:
  static constexpr int Lower = 0;
  static constexpr int Upper = 5000;
  static constexpr bool InRange(int i) { return i >= Lower && i <= Upper; }

  ChangeMarkStore() : revision_(NewRevision()) {}
  ChangeMarkStore(const ChangeMarkStore& other) : revision_(NewRevision()) { *this = other; }
  ChangeMarkStore& operator=(const ChangeMarkStore& other);

  ChangeMark& operator()(int i);
  const ChangeMark& Read(int i) const;
  // Every entry v; an unused v lets go of every group.
  void Fill(const ChangeMark& v);
  // Trades entries with other (the groups change hands).
  void Swap(ChangeMarkStore& other) noexcept {
    groups_.swap(other.groups_);
    revision_ = NewRevision();
    other.revision_ = NewRevision();
  }
  bool operator==(const ChangeMarkStore& other) const;
  uint64_t Revision() const { return revision_; }

 private:
  static constexpr int kGroup = 16;  // entries per group (24 KB)
  using Group = std::array<ChangeMark, kGroup>;
  std::array<std::unique_ptr<Group>, (Upper - Lower) / kGroup + 1> groups_;
  uint64_t revision_;
};
extern ChangeMarkStore ChangeMarkTable;

// Settings of one grid line.
struct LineStyle {
  int32_t LineKind = 0;          // 0 normal, 1 hidden, 2 text, 3 interlude
  int32_t ExtraSpacing = 0;      // twips added above the line
  int32_t Height = 0;            // ExtraSpacing + LineSpacing
  int32_t SystemLineCount = 0;   // shown lines in this line's run
  int32_t SystemLineIndex = 0;   // 0-based index within the run
  int32_t RunEnd = 0;
  int32_t GroupKind = 0;         // 0 none, 1 and 2 groups, 3 piano brace
  int32_t ForcedGroup = 0;       // 1 = GroupKind applies
  int32_t HasSettings = 0;       // 1 = saved with the score
  int32_t StemMode = 0;          // 6 fixes the stem ends of beam groups
  std::string VoiceText;
};
// Whether a line's settings differ from a plain line's: its record is then
// saved with the score (HasSettings 1), or a hidden line would show again
// once the score is opened.
inline bool HoldsLineSettings(const LineStyle& s) {
  return !s.VoiceText.empty() || s.LineKind != 0 || s.ExtraSpacing != 0 || s.ForcedGroup != 0 || s.GroupKind != 0;
}
// The settings of lines -1..2000. Read(i) reads a line's settings, (i) gives
// them to write; Revision() changes whenever an entry may have been written:
// by (i), a walk of the table that may write (begin()), Fill, Swap or an
// assignment. What is worked out from the table (the map of shown lines) is
// worked out again only when it has changed.
class LineStyleStore {
 public:
  static constexpr int Lower = -1;
  static constexpr int Upper = 2000;
  static constexpr bool InRange(int i) { return i >= Lower && i <= Upper; }

  LineStyleStore() = default;
  LineStyleStore(const LineStyleStore& other) : styles_(other.styles_) {}
  LineStyleStore& operator=(const LineStyleStore& other) {
    styles_ = other.styles_;
    revision_ = NewRevision();
    return *this;
  }

  LineStyle& operator()(int i) {
    revision_ = NewRevision();
    return styles_(i);
  }
  const LineStyle& Read(int i) const { return styles_(i); }
  void Fill(const LineStyle& v) {
    revision_ = NewRevision();
    styles_.Fill(v);
  }
  void Swap(LineStyleStore& other) {
    styles_.Swap(other.styles_);
    revision_ = NewRevision();
    other.revision_ = NewRevision();
  }
  LineStyle* begin() {
    revision_ = NewRevision();
    return styles_.begin();
  }
  LineStyle* end() { return styles_.end(); }
  uint64_t Revision() const { return revision_; }

 private:
  VbArray<LineStyle, -1, 2000> styles_;
  uint64_t revision_ = NewRevision();
};
extern LineStyleStore LineStyleTable;

// The compilers' per-part map of repeats, jumps and voltas.
struct PartStateEntry {
  int16_t Flag = 0;
  int16_t Column = 0;
  int16_t Row = 0;
  int16_t Line = 0;
};
// Indexed (kind 0..12, number 0..66, block 0..2, part 0..16).
struct PartStateTableType {
  PartStateEntry& operator()(int kind, int number, int block, int part);
  void Clear();
  std::array<PartStateEntry, 13 * 67 * 3 * 17> Entries{};
};
extern PartStateTableType PartStateTable;

// One font entry of the score's text styles.
struct TextStyle {
  std::string Name;
  int32_t Size = 0;
  int32_t Style = 0;  // 0 regular, non-zero bold
};
struct TextStylesRecord {
  std::array<TextStyle, 9> Entry;  // entries 1..8 are used
  int32_t NoteGlyphScale = 0;      // entry 3's size / 17; not saved
};
extern TextStylesRecord TextStyles;

// The percussion key of each voice 0..20 and staff row -3..44.
struct DrumMapTable {
  uint8_t& operator()(int voice, int row);
  void Clear() { Keys.fill(0); }
  std::array<uint8_t, 21 * 48> Keys{};
};
extern DrumMapTable DrumMap;

// Texts of the score.
extern VbArray<std::string, -1, 2000> PartNames;   // label per grid line/part
extern VbArray<std::string, -1, 2000> LineTexts;   // lyric text per grid line
extern std::string ScoreTitle, MusicBy, WordsBy, ReservedText;
extern std::string MidiNotice, MidiTitle, MidiExtraText;
extern std::string CurrentPath;  // path of the open score, empty for a new one
extern int32_t ImportedFromMidi;

// Recent score files of the file menu and recent recordings of the keyboard.
extern VbArray<std::string, 0, 6> RecentFiles;
extern VbArray<std::string, 0, 6> RecentPianoFiles;
