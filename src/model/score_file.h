// The score file (".mus"): its text form, the writer, the reader and the
// probe for the older staff format.
//
// The text form is shared with the settings files: each record is one line of
// comma-separated items ending with CR LF, strings between double quotes
// (a double quote inside a string is stored doubled), numbers as the number
// helpers write them, an empty item as nothing at all. Text is GBK on disk.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/page_settings.h"
#include "platform/vb_array.h"

// ---------------------------------------------------------------------------
// Text form

// Raised by RecordReader when an item is missing or cannot be converted.
struct RecordError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes records of the text form into a GBK byte string.
class RecordWriter {
 public:
  void Single(float v);        // single-precision value
  void Integer(int64_t v);     // 32-bit, 16-bit or byte value
  // The values one after another, as Integer writes each.
  void Integers(std::initializer_list<int64_t> values);
  void Number(double v);       // a value of any kind holding a number
  void Text(std::string_view utf8);  // string between double quotes
  void BytesText(std::string_view bytes);  // the same, bytes written unconverted
  void Empty();                // an empty item
  void Byte(uint8_t v);        // a byte followed by a comma, no line end
  void EndRecord();            // CR LF
  const std::string& Bytes() const { return out_; }
  std::string& Bytes() { return out_; }
  // Characters of the texts written so far that GBK cannot hold (each was
  // written as '?').
  size_t Lost() const { return lost_; }

 private:
  void Separate();
  std::string out_;
  bool recordStart_ = true;
  size_t lost_ = 0;
};

// Reads the items of the text form one after another; line ends only end
// items. Every Read* throws RecordError when the data ends or the item does
// not fit its type.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : data_(bytes) {}
  // From now on ReadText cuts every text longer than bytes (in the file's
  // encoding) to its first bytes, at a character's end, and counts it.
  void CutTextsAt(size_t bytes) { textLimit_ = bytes; }
  size_t TextsCut() const { return textsCut_; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  size_t BytesLeft() const { return AtEnd() ? 0 : data_.size() - pos_; }
  std::string ReadText();   // any item as text (UTF-8)
  double ReadNumber();      // empty item gives 0
  float ReadSingle();
  int32_t ReadLong();       // rounded half to even, 32-bit range
  int16_t ReadInteger();    // rounded half to even, 16-bit range
  uint8_t ReadByte();       // rounded half to even, 0..255
  // Reads one item; false at the end of the data.
  bool NextItem(std::string_view& raw, bool& quoted, bool& escaped);
  size_t ItemCount() const { return items_; }

 private:
  void SkipDelimiter();
  // The next item where a number belongs (not a text with doubled quotes).
  std::string_view NumberItem();
  // A whole number in lo..hi: plain ones read directly, other number forms
  // rounded half to even; outside the range RecordError(outside).
  int64_t ReadWhole(int64_t lo, int64_t hi, const char* outside);
  std::string_view data_;
  size_t pos_ = 0;
  size_t items_ = 0;
  size_t textLimit_ = std::string_view::npos;
  size_t textsCut_ = 0;
};

// ---------------------------------------------------------------------------
// Score file

// The page values 1180..1219 as last read from a score file; element 1221 is
// 1 while the page set-up takes them over.
extern VbArray<float, kPageSettingsBase, kPageBoxesFilling> StoredPageSettings;

// Writes the whole score to path (through a temporary file that replaces the
// old one only when complete, keeping its permissions; a file that may not be
// written is never replaced). Asks for the title first when the score has
// none and the file is not the autosave file, and asks before characters
// that the file's encoding cannot hold would become '?'. On failure shows the
// save message for its cause, leaves any old file as it was and returns
// false; false also when the user declined. Temporary files that a save of
// this file cut short left beside it are removed.
bool SaveScoreFile(const std::string& path);
// The autosave: writes the score to path as SaveScoreFile does, without
// questions or messages. False when it could not be written.
bool AutosaveScoreFile(const std::string& path);

// The bytes SaveScoreFile and AutosaveScoreFile write for the open score,
// without writing them anywhere. Throws when the score is in a state that is
// not written (the save then fails).
std::string ScoreFileBytes();

// Reads a score written by SaveScoreFile (tag "raroriZod#5.1" or
// "raroriZod#5.0") over the empty score made just before. The whole file is
// read and checked first; only a file that read cleanly changes the score.
// A file of another kind or a damaged file leaves the score as it was, shows
// a message and returns false; a file that cannot be opened returns false.
// Temporary files that a save of this file cut short left beside it are
// removed.
bool LoadScoreFile(const std::string& path);

// 1 when the first item of the file is "rez#2.5" (the older staff format),
// else 0; a file that cannot be read gives 0.
int16_t IsOldScoreFile(const std::string& path);
