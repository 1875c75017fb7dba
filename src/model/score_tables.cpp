#include "model/score_tables.h"

#include <stdexcept>

VbArray<ChangeMark, 0, 5000> ChangeMarkTable;
VbArray<LineStyle, -1, 2000> LineStyleTable;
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
  return Entries[static_cast<size_t>(((part * 3 + block) * 67 + number) * 13 + kind)];
}

void PartStateTableType::Clear() { Entries.fill(PartStateEntry{}); }

uint8_t& DrumMapTable::operator()(int voice, int row) {
  if (voice < 0 || voice > 20 || row < -3 || row > 44)
    throw std::out_of_range("drum-map index outside the table");
  return Keys[static_cast<size_t>((row + 3) * 21 + voice)];
}
