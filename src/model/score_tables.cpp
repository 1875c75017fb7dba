/*
 * Holds the score-wide tables and the code behind the indexed ones. Change marks sit in groups of
 * 16 made on first write, and reading a missing group answers one shared unused entry. Writing
 * access draws a new revision, which tells data derived from the marks that it may be stale. The
 * part-state table and drum map check their indices, then flatten them into one array.
 */
#include "model/score_tables.h"

#include <stdexcept>
#include <string>

#include "model/score_grid.h"

ChangeMarkStore ChangeMarkTable;

namespace {
const ChangeMark kUnusedMark{};
}  // namespace

ChangeMarkStore& ChangeMarkStore::operator=(const ChangeMarkStore& other) {
  if (this == &other) return *this;
  revision_ = NewRevision();
  for (size_t g = 0; g < groups_.size(); ++g)
    groups_[g] = other.groups_[g] ? std::make_unique<Group>(*other.groups_[g]) : nullptr;
  return *this;
}

ChangeMark& ChangeMarkStore::operator()(int i) {
  if (!InRange(i))
    throw std::out_of_range("change mark " + std::to_string(i) + " outside 0..5000");
  // Drawn before the caller writes through the returned reference, so a reference kept and written
  // later does not change the revision again.
  revision_ = NewRevision();
  std::unique_ptr<Group>& group = groups_[static_cast<size_t>((i - Lower) / kGroup)];
  if (!group) group = std::make_unique<Group>();
  return (*group)[static_cast<size_t>((i - Lower) % kGroup)];
}

const ChangeMark& ChangeMarkStore::Read(int i) const {
  if (!InRange(i))
    throw std::out_of_range("change mark " + std::to_string(i) + " outside 0..5000");
  // Entry 5000 is slot 8 of group 312, the last group.
  const std::unique_ptr<Group>& group = groups_[static_cast<size_t>((i - Lower) / kGroup)];
  return group ? (*group)[static_cast<size_t>((i - Lower) % kGroup)] : kUnusedMark;
}

void ChangeMarkStore::Fill(const ChangeMark& v) {
  revision_ = NewRevision();
  if (v == kUnusedMark) {
    for (auto& group : groups_) group.reset();
    return;
  }
  for (int i = Lower; i <= Upper; ++i) (*this)(i) = v;
}

bool ChangeMarkStore::operator==(const ChangeMarkStore& other) const {
  // Compares entries, not groups, because a missing group equals one that was made but still holds
  // unused entries.
  for (int i = Lower; i <= Upper; ++i)
    if (!(Read(i) == other.Read(i))) return false;
  return true;
}
LineStyleStore LineStyleTable;
PartStateTableType PartStateTable;
TextStylesRecord TextStyles;
DrumMapTable DrumMap;
VbArray<std::string, -1, 2000> PartNames;
VbArray<std::string, -1, 2000> LineTexts;
std::string ScoreTitle, MusicBy, WordsBy, ReservedText;
std::string MidiNotice, MidiTitle, MidiExtraText;
std::string CurrentPath;
int32_t ImportedFromMidi = 0;
VbArray<std::string, 0, 6> RecentFiles;
VbArray<std::string, 0, 6> RecentPianoFiles;

PartStateEntry& PartStateTableType::operator()(int kind, int number, int block, int part) {
  if (kind < 0 || kind > 12 || number < 0 || number > 66 || block < 0 || block > 2 || part < 0 ||
      part > 16)
    throw std::out_of_range("part-state index outside the table");
  // kind varies fastest and part slowest: (12, 66, 2, 16) gives (50 * 67 + 66) * 13 + 12 = 44420,
  // the last slot.
  return Entries[static_cast<size_t>(((part * 3 + block) * 67 + number) * 13 + kind)];
}

void PartStateTableType::Clear() { Entries.fill(PartStateEntry{}); }

uint8_t& DrumMapTable::operator()(int voice, int row) {
  if (voice < 0 || voice > 20 || row < kTopPitchRow || row > kBottomPitchRow)
    throw std::out_of_range("drum-map index outside the table");
  // Adding 3 brings row -3 to 0; voice 20 of row 44 gives 47 * 21 + 20 = 1007, the last key.
  return Keys[static_cast<size_t>((row + 3) * 21 + voice)];
}
