#include "model/score_file.h"

#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "model/arc_labels.h"
#include "model/cell_routines.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/line_map.h"
#include "model/new_score.h"
#include "model/option_settings.h"
#include "model/page_settings.h"
#include "model/score_file_size.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/shared_routines.h"
#include "model/window_hooks.h"
#include "platform/file_replace.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/plain_file.h"
#include "platform/vb.h"

VbArray<float, kPageSettingsBase, kPageBoxesFilling> StoredPageSettings;

namespace {

constexpr const char* kTag51 = "raroriZod#5.1";
constexpr const char* kTag50 = "raroriZod#5.0";
// A score in a state that is not written (the writer stopped before the
// file was touched).
constexpr const char* kScoreNotWritable = "保存文件失败,乐谱中的数据有误，文件没有写入。";
constexpr const char* kNotAScore = "无法读入乐谱：这个文件不是本软件的乐谱文件。";
constexpr const char* kDamaged = "无法读入乐谱：文件已损坏或不完整，当前乐谱没有改动。";
// No text of a score is longer than this in the file: a whole page of the
// smallest characters holds far fewer. A longer one is cut to it when read,
// so that no text makes reading and drawing the page take long.
constexpr size_t kMaxTextBytes = 64 * 1024;
constexpr const char* kTextsCut = "乐谱中有的文字太长，超过了页面能显示的长度，已经截短。";
constexpr const char* kLossQuestion =
    "乐谱中有些文字无法按乐谱文件的编码（GBK）保存，保存后这些字符将变成“?”。是否仍然保存？";

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Text form: writing

void RecordWriter::Separate() {
  if (!recordStart_) out_ += ',';
  recordStart_ = false;
}

void RecordWriter::Single(float v) {
  Separate();
  out_ += vb::WriteSingle(v);
}

void RecordWriter::Integer(int64_t v) {
  Separate();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}

void RecordWriter::Integers(std::initializer_list<int64_t> values) {
  // At most 20 characters and a comma a value, put down in one piece.
  char buf[21 * 17];
  char* p = buf;
  for (const int64_t v : values) {
    if (p + 21 > buf + sizeof buf) {
      out_.append(buf, p);
      p = buf;
    }
    if (!recordStart_) *p++ = ',';
    recordStart_ = false;
    p = std::to_chars(p, buf + sizeof buf, v).ptr;
  }
  out_.append(buf, p);
}

void RecordWriter::Number(double v) {
  Separate();
  out_ += vb::WriteNumber(v);
}

void RecordWriter::Text(std::string_view utf8) {
  Separate();
  out_ += '"';
  if (IsAscii(utf8)) {
    for (char c : utf8) {
      if (c == '"') out_ += '"';
      out_ += c;
    }
  } else {
    // GBK trail bytes never take the value of a double quote, so doubling
    // after the conversion touches only real quotes.
    for (char c : Utf8ToGbk(utf8, &lost_)) {
      if (c == '"') out_ += '"';
      out_ += c;
    }
  }
  out_ += '"';
}

void RecordWriter::BytesText(std::string_view bytes) {
  Separate();
  out_ += '"';
  for (char c : bytes) {
    if (c == '"') out_ += '"';
    out_ += c;
  }
  out_ += '"';
}

void RecordWriter::Empty() { Separate(); }

void RecordWriter::Byte(uint8_t v) {
  // Each drum byte carries its own comma; the next item continues the line.
  if (!recordStart_) out_ += ',';
  out_ += std::to_string(v);
  out_ += ',';
  recordStart_ = true;
}

void RecordWriter::EndRecord() {
  out_ += "\r\n";
  recordStart_ = true;
}

// ---------------------------------------------------------------------------
// Text form: reading

void RecordReader::SkipDelimiter() {
  while (pos_ < data_.size()) {
    char c = data_[pos_];
    if (c == ',') {
      ++pos_;
      return;
    }
    if (c == '\r') {
      ++pos_;
      if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
      return;
    }
    if (c == '\n') {
      ++pos_;
      return;
    }
    ++pos_;  // anything after a closing quote up to the delimiter is dropped
  }
}

bool RecordReader::NextItem(std::string_view& raw, bool& quoted, bool& escaped) {
  if (pos_ >= data_.size()) return false;
  while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t')) ++pos_;
  quoted = escaped = false;
  if (pos_ < data_.size() && data_[pos_] == '"') {
    quoted = true;
    size_t start = ++pos_;
    for (;;) {
      size_t q = data_.find('"', pos_);
      if (q == std::string_view::npos) throw RecordError("unterminated string");
      if (q + 1 < data_.size() && data_[q + 1] == '"') {
        escaped = true;
        pos_ = q + 2;
        continue;
      }
      raw = data_.substr(start, q - start);
      pos_ = q + 1;
      break;
    }
    SkipDelimiter();
  } else {
    size_t start = pos_;
    while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
    size_t end = pos_;
    while (end > start && (data_[end - 1] == ' ' || data_[end - 1] == '\t')) --end;
    raw = data_.substr(start, end - start);
    SkipDelimiter();
  }
  ++items_;
  return true;
}

namespace {

// The length of the longest start of GBK bytes that ends with a whole
// character and holds at most limit bytes.
size_t GbkWholeCharacters(std::string_view bytes, size_t limit) {
  size_t end = 0;
  while (end < bytes.size()) {
    const size_t n = static_cast<unsigned char>(bytes[end]) >= 0x81 && end + 1 < bytes.size() ? 2 : 1;
    if (end + n > limit) break;
    end += n;
  }
  return end;
}

}  // namespace

std::string RecordReader::ReadText() {
  std::string_view raw;
  bool quoted, escaped;
  if (!NextItem(raw, quoted, escaped)) throw RecordError("file ends early");
  std::string bytes;
  if (escaped) {
    // Past the limit nothing more is kept: one byte more tells the text was
    // longer.
    bytes.reserve(std::min(raw.size(), textLimit_ == std::string_view::npos ? raw.size() : textLimit_ + 1));
    for (size_t i = 0; i < raw.size() && bytes.size() <= textLimit_; ++i) {
      bytes += raw[i];
      if (raw[i] == '"') ++i;  // a doubled quote stands for one
    }
  } else {
    bytes.assign(raw.substr(0, textLimit_ == std::string_view::npos ? raw.size() : textLimit_ + 1));
  }
  if (bytes.size() > textLimit_) {
    bytes.resize(GbkWholeCharacters(bytes, textLimit_));
    ++textsCut_;
  }
  return IsAscii(bytes) ? bytes : GbkToUtf8(bytes);
}

namespace {

// A plain whole number (an optional minus sign and 1 to 18 digits), the bulk
// of every file.
bool PlainWhole(std::string_view raw, int64_t& out) {
  size_t i = !raw.empty() && raw[0] == '-' ? 1 : 0;
  if (i == raw.size() || raw.size() - i > 18) return false;
  int64_t v = 0;
  for (; i < raw.size(); ++i) {
    const unsigned d = static_cast<unsigned char>(raw[i]) - '0';
    if (d > 9) return false;
    v = v * 10 + d;
  }
  out = raw[0] == '-' ? -v : v;
  return true;
}

// Any number item: empty is 0, then plain whole numbers, decimal forms, and
// the forms the number helpers read.
double ParseNumberItem(std::string_view raw) {
  if (raw.empty()) return 0;
  int64_t whole = 0;
  if (PlainWhole(raw, whole)) return static_cast<double>(whole);
  double v = 0;
  auto r = std::from_chars(raw.data(), raw.data() + raw.size(), v);
  if (r.ec == std::errc() && r.ptr == raw.data() + raw.size() && std::isfinite(v)) return v;
  if (vb::ParseNumber(raw, v)) return v;
  throw RecordError("not a number");
}

}  // namespace

std::string_view RecordReader::NumberItem() {
  std::string_view raw;
  bool quoted, escaped;
  if (!NextItem(raw, quoted, escaped)) throw RecordError("file ends early");
  if (escaped) throw RecordError("text where a number belongs");
  return raw;
}

double RecordReader::ReadNumber() { return ParseNumberItem(NumberItem()); }

int64_t RecordReader::ReadWhole(int64_t lo, int64_t hi, const char* outside) {
  // The bulk of every file: digits, perhaps after a minus sign, right up to
  // the delimiter. They are read straight from the data; anything else (a
  // space, a quote, a decimal form, a long number) goes the general way
  // from the same place.
  {
    const char* const begin = data_.data() + pos_;
    const char* const end = data_.data() + data_.size();
    const char* p = begin;
    const bool minus = p < end && *p == '-';
    if (minus) ++p;
    const char* const digits = p;
    int64_t v = 0;
    while (p < end && p - digits < 18) {
      const unsigned d = static_cast<unsigned char>(*p) - '0';
      if (d > 9) break;
      v = v * 10 + d;
      ++p;
    }
    if (p > digits && (p == end || *p == ',' || *p == '\r' || *p == '\n')) {
      if (p < end) {
        ++p;
        if (p[-1] == '\r' && p < end && *p == '\n') ++p;
      }
      pos_ = static_cast<size_t>(p - data_.data());
      ++items_;
      if (minus) v = -v;
      if (v < lo || v > hi) throw RecordError(outside);
      return v;
    }
  }
  const std::string_view raw = NumberItem();
  int64_t v = 0;
  if (!PlainWhole(raw, v)) {
    // Other forms are rounded half to even, as the number helpers do.
    const double d = vb::RoundHalfEven(ParseNumberItem(raw));
    if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi))) throw RecordError(outside);
    return static_cast<int64_t>(d);
  }
  if (v < lo || v > hi) throw RecordError(outside);
  return v;
}

float RecordReader::ReadSingle() {
  double v = ReadNumber();
  if (std::fabs(v) > std::numeric_limits<float>::max()) throw RecordError("number too large");
  return static_cast<float>(v);
}

int32_t RecordReader::ReadLong() {
  return static_cast<int32_t>(ReadWhole(INT32_MIN, INT32_MAX, "number outside 32-bit range"));
}

int16_t RecordReader::ReadInteger() {
  return static_cast<int16_t>(ReadWhole(INT16_MIN, INT16_MAX, "number outside 16-bit range"));
}

uint8_t RecordReader::ReadByte() { return static_cast<uint8_t>(ReadWhole(0, 255, "number outside byte range")); }

// ---------------------------------------------------------------------------
// Writing the score

namespace {

std::string BuildScoreText(size_t* lost) {
  RecordWriter w;
  std::string& out = w.Bytes();
  const int parts = vb::CLng(Sz(kVoices));
  const int lastLine = vb::CLng(Sz(kLastLineIndex));
  // Room for what the score holds: a cell record takes some 40 bytes, the
  // tables and lyrics before them a few kilobytes. Sized by the cells, not by
  // the last line, so a long and nearly empty score takes little; growing
  // the text by copies instead costs a large score most of its save time.
  out.reserve(Cells.StoredCells() * 48 + static_cast<size_t>(std::max(lastLine, 0) + 1) * 64 + 65536);

  w.Text(kTag51);
  w.EndRecord();
  w.Text(MidiTitle);
  w.Text(MidiNotice);
  w.Text(MidiExtraText);
  w.EndRecord();

  for (int i : {kVoices, kScoreHeaderSpare, kTempo, kBaseOctave, kMetreNumerator, kMetreDenominator, kLastLineIndex})
    w.Single(Sz(i));
  w.Text(MusicBy);
  w.Text(WordsBy);
  w.Text(ReservedText);
  w.Text(ScoreTitle);
  w.Single(Sz(kJoinGroupBarLines));
  for (int i = 0; i < 14; ++i) w.Integer(0);
  w.Integer(ImportedFromMidi);
  w.EndRecord();

  for (int k = 0; k <= 39; ++k) {
    w.Single(Sz(kPageSettingsBase + k));
    w.EndRecord();
    w.Text(PartNames(k));
    w.EndRecord();
  }
  w.Integer(FirstLineIndent);
  w.EndRecord();
  w.Text(StrSz(kBackgroundPicture));
  w.EndRecord();
  for (int e = 1; e <= 8; ++e) {
    const TextStyle& s = TextStyles.Entry[static_cast<size_t>(e)];
    w.Text(s.Name);
    w.EndRecord();
    w.Integer(s.Size);
    w.EndRecord();
    w.Integer(s.Style);
    w.EndRecord();
  }
  for (int p = 0; p <= parts; ++p) {
    for (int base :
         {kInstrumentBase, kVoiceVolumeBase, kBeatStrengthBase, kPlayStyleBase, kDrumFlagBase, kGroupKindBase}) {
      w.Single(Sz(base + p));
      w.EndRecord();
    }
  }

  int marks = 0;
  for (int i = 0; i <= 5000; ++i)
    if (ChangeMarkTable.Read(i).Used == 1) ++marks;
  w.Integer(marks);
  w.EndRecord();
  for (int i = 0; i <= 5000; ++i) {
    const ChangeMark& m = ChangeMarkTable.Read(i);
    if (m.Used != 1) continue;
    w.Integer(i);
    w.EndRecord();
    for (int32_t v : {m.Used, m.MetreNum, m.MetreDen, m.Tempo, m.BaseOctave}) w.Integer(v);
    w.EndRecord();
    for (size_t k = 0; k <= 20; ++k) {
      for (int32_t v : {m.BeatStrength[k], m.Instrument[k], m.PlayStyle[k], m.DrumFlag[k], m.Volume[k],
                        m.GroupKind[k]}) {
        w.Integer(v);
        w.EndRecord();
      }
      if (m.DrumFlag[k] == 1)
        for (size_t row = 0; row < 48; ++row) w.Byte(m.Drum[row][k]);
    }
  }

  int lines = 0;
  for (int L = 0; L <= lastLine; ++L)
    if (LineStyleTable.Read(L).HasSettings == 1) ++lines;
  if (lines > 0) w.Integer(lines);
  else w.Empty();
  w.EndRecord();
  for (int L = 0; L <= lastLine; ++L) {
    const LineStyle& s = LineStyleTable.Read(L);
    if (s.HasSettings != 1) continue;
    w.Integer(L);
    w.EndRecord();
    for (int32_t v : {s.SystemLineCount, s.SystemLineIndex, s.GroupKind, s.ForcedGroup, s.Height, s.RunEnd,
                      s.ExtraSpacing, s.LineKind}) {
      w.Integer(v);
      w.EndRecord();
    }
  }

  for (int v = 0; v <= 15; ++v) {
    w.Single(Sz(kPanBase + v));
    w.EndRecord();
  }
  for (int k = 0; k <= lastLine; ++k) {
    w.Text(LineTexts(k));
    w.EndRecord();
  }

  // A last line past the grid's lines is a broken state, not written.
  if (lastLine > Cells.LineHi()) throw std::out_of_range("last line outside the grid");
  for (const GridPlace& at : Cells.Occupied(0, lastLine, FirstColumn, ColumnsPerRow - 1, kTopPitchRow, kBarRow)) {
    const ScoreCell& x = at.Cell;
    if (x.符号类别 == 0) continue;
    w.Integers({at.Column, at.Row, x.yingl, x.音符头, x.符号类别, at.Line});
    w.Text(x.文本串);
    w.Integers({x.升降记号, x.附点音符, x.增减时线, x.共组合标, x.共旋律号, x.高低音点, x.共颠倒标, x.BeamShift,
                x.CrossLineMark, x.CellSpare});
    w.EndRecord();
  }
  if (lost) *lost = w.Lost();
  return std::move(out);
}

// The save message for a write that failed: what happened and what to do
// here, in the words of the other writers.
std::string SaveFailedText(WriteFault fault, const std::string& path) {
  return "保存文件失败," + WriteFaultText(fault, path);
}

// Writes text as the score file at path. Temporary files that an earlier
// save of this file left when it was cut short go with it.
WriteFault WriteScoreText(const std::string& path, const std::string& text, LinkQuestion ask) {
  const WriteFault fault = ReplaceFileContents(path, text, ask);
  RemoveLeftoverTempFilesOf(path);
  return fault;
}

}  // namespace

bool SaveScoreFile(const std::string& path) {
  if (ScoreTitle.empty() && TitleFromPath(path) != "temp") {
    if (AskYesNoCancel("是否需要将文件名设置为曲名？", "取名同步") == kYes) ScoreTitle = TitleFromPath(path);
  }
  std::string text;
  try {
    size_t lost = 0;
    text = BuildScoreText(&lost);
    if (lost > 0 && MsgBox(kLossQuestion, kYesNo + kExclamation + kDefaultButton2) != kYes) return false;
  } catch (const std::exception&) {
    MsgBox(kScoreNotWritable, kOkOnly);
    return false;
  }
  const WriteFault fault = WriteScoreText(path, text, LinkQuestion::Ask);
  if (fault != WriteFault::None && fault != WriteFault::Declined) MsgBox(SaveFailedText(fault, path), kOkOnly);
  return fault == WriteFault::None;
}

std::string ScoreFileBytes() { return BuildScoreText(nullptr); }

bool AutosaveScoreFile(const std::string& path) {
  try {
    return WriteScoreText(path, BuildScoreText(nullptr), LinkQuestion::Quiet) == WriteFault::None;
  } catch (const std::exception&) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// Reading the score

namespace {

struct LoadedChangeMark {
  int index = 0;
  ChangeMark mark;          // the fields read; MarkInForce and unread drum parts unused
  uint32_t drumParts = 0;   // bit k: the drum bytes of part k were read
};

struct LoadedLine {
  int line = 0;
  int32_t fields[8] = {};  // count, index, group kind, forced group, height, run end, spacing, kind
};

struct LoadedCell {
  int column = 0, row = 0, line = 0;
  ScoreCell cell;
};

// Everything a score file holds, read and checked before any of it is used.
struct LoadedScore {
  bool old = false;  // "raroriZod#5.0": cell records of 14 items
  std::string midiTitle, midiNotice, midiExtra;
  float sz451 = 0, sz229 = 0, sz299 = 0, sz380 = 0, sz412 = 0, sz413 = 0, sz62 = 0, sz1229 = 0;
  std::string musicBy, wordsBy, reserved, title;
  int32_t importedFromMidi = 0;
  std::array<float, 40> page{};
  std::array<std::string, 40> partNames;
  int32_t firstLineIndent = 0;
  std::string picture;
  std::array<TextStyle, 9> styles;
  std::vector<std::array<float, 6>> perPart;  // instrument, volume, beat, style, drum flag, group
  std::vector<LoadedChangeMark> marks;
  std::vector<LoadedLine> lines;
  std::array<float, 16> pan{};
  std::vector<std::string> lyrics;
  std::vector<LoadedCell> cells;
};

void Require(bool condition, const char* what) {
  if (!condition) throw RecordError(what);
}

bool IsWhole(float v) { return std::isfinite(v) && std::floor(v) == v; }

void ParseScore(RecordReader& in, LoadedScore& s) {
  s.midiTitle = in.ReadText();
  s.midiNotice = in.ReadText();
  s.midiExtra = in.ReadText();

  s.sz451 = in.ReadSingle();
  Require(IsWhole(s.sz451) && s.sz451 >= 1 && s.sz451 <= 16, "voices per system outside 1..16");
  s.sz229 = in.ReadSingle();
  s.sz299 = in.ReadSingle();
  s.sz380 = in.ReadSingle();
  s.sz412 = in.ReadSingle();
  s.sz413 = in.ReadSingle();
  // A fraction is rounded as every whole-number conversion rounds.
  s.sz62 = in.ReadSingle();
  Require(std::isfinite(s.sz62), "last line not a number");
  s.sz62 = static_cast<float>(vb::RoundHalfEven(s.sz62));
  Require(s.sz62 >= 0 && s.sz62 <= kMaxLastLine, "last line outside 0..1981");
  s.musicBy = in.ReadText();
  s.wordsBy = in.ReadText();
  s.reserved = in.ReadText();
  s.title = in.ReadText();
  s.sz1229 = in.ReadSingle();
  for (int i = 0; i < 14; ++i) in.ReadInteger();
  s.importedFromMidi = in.ReadLong();

  for (int k = 0; k <= 39; ++k) {
    s.page[static_cast<size_t>(k)] = in.ReadSingle();
    // Values beyond the page set-up's bars stay as read; the bars take them
    // within their ranges when they apply them.
    Require(std::isfinite(s.page[static_cast<size_t>(k)]), "page value not a number");
    s.partNames[static_cast<size_t>(k)] = in.ReadText();
  }
  s.firstLineIndent = in.ReadLong();
  Require(s.firstLineIndent >= 0 && s.firstLineIndent <= 30, "first-line indent outside 0..30");
  s.picture = in.ReadText();
  for (int e = 1; e <= 8; ++e) {
    TextStyle& t = s.styles[static_cast<size_t>(e)];
    t.Name = in.ReadText();
    t.Size = in.ReadLong();
    t.Style = in.ReadLong();
  }

  const int parts = static_cast<int>(s.sz451);
  for (int p = 0; p <= parts; ++p) {
    std::array<float, 6> v{};
    for (float& x : v) x = in.ReadSingle();
    double instrument = vb::RoundHalfEven(v[0]);
    Require(instrument >= 0 && instrument <= 127, "instrument outside 0..127");
    s.perPart.push_back(v);
  }

  const int32_t markCount = in.ReadLong();
  Require(markCount >= 0 && markCount <= 5001, "change-mark count out of range");
  s.marks.reserve(static_cast<size_t>(markCount));
  for (int n = 0; n < markCount; ++n) {
    LoadedChangeMark lm;
    lm.index = in.ReadLong();
    Require(lm.index >= 0 && lm.index <= 5000, "change-mark index outside 0..5000");
    ChangeMark& m = lm.mark;
    m.Used = in.ReadLong();
    m.MetreNum = in.ReadLong();
    m.MetreDen = in.ReadLong();
    m.Tempo = in.ReadLong();
    m.BaseOctave = in.ReadLong();
    for (size_t k = 0; k <= 20; ++k) {
      m.BeatStrength[k] = in.ReadLong();
      m.Instrument[k] = in.ReadLong();
      m.PlayStyle[k] = in.ReadLong();
      m.DrumFlag[k] = in.ReadLong();
      m.Volume[k] = in.ReadLong();
      m.GroupKind[k] = in.ReadLong();
      if (k <= 16) Require(m.Instrument[k] >= 0 && m.Instrument[k] <= 127, "instrument outside 0..127");
      if (m.DrumFlag[k] == 1) {
        for (size_t row = 0; row < 48; ++row) m.Drum[row][k] = in.ReadByte();
        lm.drumParts |= 1u << k;
      }
    }
    // A save writes only the entries in use: one listed as not in use is
    // not taken, or the score would open other than its save reads back
    // (the first entry, which a score always holds, would come back as a
    // new score's own).
    if (m.Used == 1) s.marks.push_back(lm);
  }

  const double lineCount = vb::RoundHalfEven(in.ReadNumber());
  Require(lineCount >= 0 && lineCount <= 2002, "line-settings count out of range");
  for (int n = 0; n < static_cast<int>(lineCount); ++n) {
    LoadedLine ll;
    ll.line = in.ReadLong();
    Require(ll.line >= -1 && ll.line <= 2000, "line-settings line outside -1..2000");
    for (int32_t& f : ll.fields) f = in.ReadLong();
    s.lines.push_back(ll);
  }

  for (float& v : s.pan) v = in.ReadSingle();
  const int lastLine = static_cast<int>(s.sz62);
  s.lyrics.reserve(static_cast<size_t>(lastLine + 1));
  for (int k = 0; k <= lastLine; ++k) s.lyrics.push_back(in.ReadText());

  // Cells up to the end of the file, checked against the grid as it will be
  // after the resize, counting each column's cells for row kCountRow.
  const int colLo = Cells.ColumnLo(), colHi = Cells.ColumnHi();
  const int lineHi = lastLine + 17;
  Require(colHi >= colLo, "no grid to read into");
  const size_t cols = static_cast<size_t>(colHi - colLo + 1);
  std::vector<uint16_t> counts(cols * static_cast<size_t>(lineHi - kFirstLine + 1), 0);
  // Room for as many cells as the rest of the data can hold at the shortest
  // (an item of one character and its separator), so the list is not moved
  // while it grows.
  s.cells.reserve(in.BytesLeft() / (2 * (s.old ? 14 : 17)) + 1);
  while (!in.AtEnd()) {
    LoadedCell lc;
    ScoreCell& x = lc.cell;
    lc.column = in.ReadLong();
    lc.row = in.ReadLong();
    x.yingl = static_cast<uint8_t>(in.ReadLong() & 0xFF);
    x.音符头 = static_cast<uint8_t>(in.ReadLong() & 0xFF);
    x.符号类别 = static_cast<int16_t>(static_cast<uint16_t>(in.ReadLong() & 0xFFFF));
    lc.line = in.ReadLong();
    x.文本串 = in.ReadText();
    x.升降记号 = in.ReadInteger();
    x.附点音符 = in.ReadByte();
    x.增减时线 = in.ReadByte();
    x.共组合标 = in.ReadByte();
    x.共旋律号 = in.ReadByte();
    x.高低音点 = in.ReadInteger();
    x.共颠倒标 = in.ReadByte();
    if (!s.old) {
      x.BeamShift = in.ReadInteger();
      x.CrossLineMark = in.ReadByte();
      x.CellSpare = in.ReadByte();
    }
    Require(lc.column >= colLo && lc.column <= colHi, "cell column outside the grid");
    Require(lc.row >= kFirstRow && lc.row <= kLastRow, "cell row outside the grid");
    Require(lc.line >= kFirstLine && lc.line <= lineHi, "cell line outside the grid");
    uint16_t& n = counts[static_cast<size_t>(lc.line - kFirstLine) * cols + static_cast<size_t>(lc.column - colLo)];
    Require(n < 32767, "too many cells in one column");
    ++n;
    s.cells.push_back(std::move(lc));
  }
}

// Puts a checked score into the grid and the tables, in the order the file
// holds it, with the page set-up and the font check at their places.
void CommitScore(LoadedScore& s) {
  Sz(kFirstShown) = 0;
  MidiTitle = s.midiTitle;
  MidiNotice = s.midiNotice;
  MidiExtraText = s.midiExtra;
  StrSz(kAcceptedTitle) = MidiTitle;
  StrSz(kAcceptedNotice) = MidiNotice;
  StrSz(kAcceptedExtraText) = MidiExtraText;

  Sz(kVoices) = s.sz451;
  Sz(kScoreHeaderSpare) = s.sz229;
  Sz(kTempo) = s.sz299;
  Sz(kBaseOctave) = s.sz380;
  Sz(kMetreNumerator) = s.sz412;
  Sz(kMetreDenominator) = s.sz413;
  Sz(kLastLineIndex) = s.sz62;
  MusicBy = s.musicBy;
  WordsBy = s.wordsBy;
  ReservedText = s.reserved;
  ScoreTitle = s.title;
  Sz(kJoinGroupBarLines) = s.sz1229;
  ImportedFromMidi = s.importedFromMidi;

  for (int k = 0; k <= 39; ++k) {
    float v = s.page[static_cast<size_t>(k)];
    StoredPageSettings(kPageSettingsBase + k) = v;
    // The whole-page offsets and the note spacing reach Sz through the page
    // set-up, which moves the origin and the note area with them.
    if (k != 18 && k != 19 && k != 22) Sz(kPageSettingsBase + k) = v;
    PartNames(k) = std::move(s.partNames[static_cast<size_t>(k)]);
  }
  Announce(WindowHooks.PageSettingsLoaded);

  FirstLineIndent = s.firstLineIndent;
  StrSz(kBackgroundPicture) = s.picture;
  for (int e = 1; e <= 8; ++e) TextStyles.Entry[static_cast<size_t>(e)] = s.styles[static_cast<size_t>(e)];
  CheckFontsInstalled();
  BuildGlyphAtlas(0);

  const int32_t scrollMax = vb::CLng(Sz(kLastLineIndex) + 1);
  Announce(WindowHooks.ScrollRange, scrollMax, true);
  Cells.ResizeLines(scrollMax + 16);

  for (int p = 0; p < static_cast<int>(s.perPart.size()); ++p) {
    const auto& v = s.perPart[static_cast<size_t>(p)];
    Sz(kInstrumentBase + p) = v[0];
    Sz(kVoiceVolumeBase + p) = v[1];
    Sz(kBeatStrengthBase + p) = v[2];
    Sz(kPlayStyleBase + p) = v[3];
    Sz(kDrumFlagBase + p) = v[4];
    Sz(kGroupKindBase + p) = v[5];
    ChangeMarkTable(0).GroupKind[static_cast<size_t>(p)] = vb::CLng(Sz(kGroupKindBase + p));
  }

  for (const LoadedChangeMark& lm : s.marks) {
    ChangeMark& m = ChangeMarkTable(lm.index);
    const ChangeMark& r = lm.mark;
    m.Used = r.Used;
    m.MetreNum = r.MetreNum;
    m.MetreDen = r.MetreDen;
    m.Tempo = r.Tempo;
    m.BaseOctave = r.BaseOctave;
    m.BeatStrength = r.BeatStrength;
    m.Instrument = r.Instrument;
    m.PlayStyle = r.PlayStyle;
    m.DrumFlag = r.DrumFlag;
    m.Volume = r.Volume;
    m.GroupKind = r.GroupKind;
    for (size_t k = 0; k <= 20; ++k)
      if (lm.drumParts & (1u << k))
        for (size_t row = 0; row < 48; ++row) m.Drum[row][k] = r.Drum[row][k];
  }

  for (const LoadedLine& ll : s.lines) {
    LineStyle& st = LineStyleTable(ll.line);
    st.HasSettings = 1;
    st.SystemLineCount = ll.fields[0];
    st.SystemLineIndex = ll.fields[1];
    st.GroupKind = ll.fields[2];
    st.ForcedGroup = ll.fields[3];
    st.Height = ll.fields[4];
    st.RunEnd = ll.fields[5];
    st.ExtraSpacing = ll.fields[6];
    st.LineKind = ll.fields[7];
  }

  for (int v = 0; v <= 15; ++v) Sz(kPanBase + v) = s.pan[static_cast<size_t>(v)];
  for (int k = 0; k < static_cast<int>(s.lyrics.size()); ++k) LineTexts(k) = std::move(s.lyrics[static_cast<size_t>(k)]);

  // Row kCountRow counts each column's occupied cells of rows kFirstRow..kBarRow. A cell the
  // file writes twice, an empty cell or a kBarRow note that moves onto a
  // kBottomPitchRow cell changes the count only by what the column gains or loses; a
  // file that writes row kCountRow itself has those columns counted afresh.
  auto occupied = [](int row, const ScoreCell& c) { return row <= kBarRow && c.符号类别 != 0 ? 1 : 0; };
  std::vector<std::pair<int, int>> recount;  // (line, column)
  for (LoadedCell& lc : s.cells) {
    ScoreCell& x = Cells(lc.column, lc.row, lc.line);
    int gained = -occupied(lc.row, x);
    const ScoreCell& r = lc.cell;
    MoveEditedFields(x, lc.cell);
    if (!s.old) {
      x.BeamShift = r.BeamShift;
      x.CrossLineMark = r.CrossLineMark;
      x.CellSpare = r.CellSpare;
    }
    if (!x.文本串.empty() && CanCarryArcLabel(x.符号类别))
      ArcIdCounter = std::max(ArcIdCounter, LargestArcId(x.文本串.str()));
    if (lc.row == kBarRow && !IsBarLineCode(x.符号类别)) {
      ScoreCell& below = Cells(lc.column, kBottomPitchRow, lc.line);
      gained -= occupied(kBottomPitchRow, below);
      below.符号类别 = x.符号类别;
      gained += occupied(kBottomPitchRow, below);
      x.符号类别 = 0;
    }
    gained += occupied(lc.row, x);
    if (lc.row == kCountRow) recount.emplace_back(lc.line, lc.column);
    int16_t& count = Cells(lc.column, kCountRow, lc.line).符号类别;
    count = static_cast<int16_t>(std::clamp(count + gained, 0, 32767));
  }
  for (const auto& [line, column] : recount) {
    int cells = 0;
    for (const GridPlace& at : Cells.Occupied(line, line, column, column, kFirstRow, kBarRow)) cells += occupied(at.Row, at.Cell);
    Cells(column, kCountRow, line).符号类别 = static_cast<int16_t>(cells);
  }
}

// The refresh after every load that got past the tag: voice menu, line
// heights, line controls and the window's background picture.
void LoadTail() {
  Announce(WindowHooks.VoicesChanged);
  ComputeLineHeights();
  // No room between lines until the score's page is laid out.
  LineRoomAbove.Fill(0);
  Announce(WindowHooks.LinesPlaced);
  Announce(WindowHooks.PictureChanged, StrSz(kBackgroundPicture));
}

}  // namespace

namespace {

// True when bytes read as a score: the tag of a score file and every record
// after it as the reader takes them.
bool ReadsAsScore(std::string_view bytes) {
  try {
    RecordReader in(bytes);
    in.CutTextsAt(kMaxTextBytes);
    const std::string tag = in.AtEnd() ? std::string() : in.ReadText();
    if (tag != kTag51 && tag != kTag50) return false;
    LoadedScore score;
    score.old = tag == kTag50;
    ParseScore(in, score);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// A score that cannot be read, with a copy of its old bytes beside it that a
// save cut short left (a file of several names is written where it lies):
// the user is asked whether the copy takes the file's place. Only a copy
// that is a plain file of this user's, no larger than a score can be, and
// that reads as a score is offered, the newest such one; a copy that cannot
// be a score (cut short itself, or put there by someone else) never takes
// the file's place. True when one did, and the file is to be read again;
// false when there is no such copy, the user said no (the file stays as it
// is) or the copy could not be written (which is said). The copies stay
// beside the file until it has been read back.
bool RestoredFromBackup(const std::string& path) {
  std::string copy;
  std::vector<char> bytes;
  for (const std::string& candidate : BackupCopiesOf(path)) {
    if (ReadWholePlainFile(candidate, kLargestScoreFileBytes, bytes) == WholeFileRead::Read &&
        ReadsAsScore(BytesView(bytes))) {
      copy = candidate;
      break;
    }
  }
  if (copy.empty()) return false;
  const std::string question = "乐谱文件“" + path +
                               "”已损坏或不完整，无法读入。可能是上次保存时程序被中断了。\n它旁边有一份保存前留下的备份：\n" +
                               copy + "\n是否用这份备份恢复这个乐谱文件并打开它？";
  if (MsgBox(question, kYesNo + kQuestion, "恢复备份") != kYes) return false;
  const WriteFault fault = RestoreBackupCopy(path, BytesView(bytes));
  if (fault != WriteFault::None) {
    MsgBox("恢复备份失败，乐谱文件没有改动。" + WriteFaultText(fault, path), kOkOnly + kExclamation);
    return false;
  }
  return true;
}

}  // namespace

bool LoadScoreFile(const std::string& path) {
  // A score restored from its copy is read once more, and only once.
  static bool restoring = false;
  auto offerBackup = [&path] {
    if (restoring || !RestoredFromBackup(path)) return std::optional<bool>();
    restoring = true;
    const bool loaded = LoadScoreFile(path);
    restoring = false;
    // The score reads back: the copies are no longer needed.
    if (loaded) RemoveBackupCopiesOf(path);
    return std::optional<bool>(loaded);
  };
  // The file's bytes are the one copy the score is parsed from.
  std::vector<char> bytes;
  const WholeFileRead read = ReadWholePlainFile(path, kLargestScoreFileBytes, bytes);
  if (read == WholeFileRead::TooLarge) MsgBox(kScoreFileTooLarge, kOkOnly + kExclamation);
  if (read != WholeFileRead::Read) {
    LoadTail();
    return false;
  }
  // What a save of this score that was cut short left beside it.
  RemoveLeftoverTempFilesOf(path);
  RecordReader in(BytesView(bytes));
  in.CutTextsAt(kMaxTextBytes);

  auto score = std::make_unique<LoadedScore>();
  try {
    std::string tag = in.AtEnd() ? std::string() : in.ReadText();
    if (tag != kTag51 && tag != kTag50) {
      if (const std::optional<bool> restored = offerBackup()) return *restored;
      MsgBox(kNotAScore, kOkOnly + kExclamation);
      return false;
    }
    score->old = tag == kTag50;
    ParseScore(in, *score);
  } catch (const std::exception&) {
    if (const std::optional<bool> restored = offerBackup()) return *restored;
    MsgBox(kDamaged, kOkOnly + kExclamation);
    LoadTail();
    return false;
  }
  CommitScore(*score);
  LoadTail();
  if (in.TextsCut() > 0) MsgBox(kTextsCut, kOkOnly + kExclamation);
  return true;
}

int16_t IsOldScoreFile(const std::string& path) {
  const auto head = ReadPlainFileBytes(path, 4096);
  if (!head) return 0;
  try {
    RecordReader in(BytesView(*head));
    if (in.AtEnd()) return 0;
    return in.ReadText() == "rez#2.5" ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}
