#include "model/settings_files.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cmath>
#include <memory>
#include <vector>

#include "model/bar_number_style.h"
#include "model/option_settings.h"
#include "model/page_settings.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/tip_texts.h"
#include "model/window_hooks.h"
#include "platform/file_replace.h"
#include "platform/gbk.h"
#include "platform/plain_file.h"
#include "platform/user_paths.h"
#include "platform/vb.h"

namespace {

constexpr const char* kIniFile = "musj.ini";
constexpr const char* kRecentFile = "savefilew.ini";
constexpr const char* kAutosaveOriginFile = "temppath.ini";
// The largest settings file or list of recent scores that is read: both take
// a few hundred bytes, and under 64 KB with every name as long as the system
// allows; a larger file is refused from its size, before a byte of it is
// read, as a file that is not there.
constexpr size_t kLargestSettingsFileBytes = size_t{1} << 20;

// Replaces the file at name in the per-user folder with bytes; a failure
// leaves the old file and is not reported (the settings files never show
// errors).
void WriteUserFile(const char* name, const std::string& bytes) { ReplaceFileContents(UserFile(name), bytes, LinkQuestion::Quiet); }

// What one item of "musj.ini" holds and which values it may take.
enum class IniTarget { Sz, BackColour, Scratch, Picture, LineColour, Running, BarNumbers };
enum class IniCheck { None, Flag, NonNegative, Colour, InsertAmount, Marquee, BarsPerLine };

struct IniItem {
  IniTarget target;
  int index;       // Sz index for IniTarget::Sz
  IniCheck check;
  double fallback;  // the default taken by a value that fails its check
};

constexpr IniItem kIniItems[39] = {
    {IniTarget::Sz, kClefAddManual, IniCheck::Flag, 0},
    {IniTarget::Sz, kInsertDeleteAmount, IniCheck::InsertAmount, 1},
    {IniTarget::Sz, kAccentFactor, IniCheck::NonNegative, 1},
    {IniTarget::Sz, kStaccatoEighths, IniCheck::NonNegative, 3},
    {IniTarget::Sz, kStaccatoFactor, IniCheck::NonNegative, 0.375},
    {IniTarget::Sz, kSettingsFrozen, IniCheck::Flag, 0},
    {IniTarget::Sz, kPlainGateEighths, IniCheck::NonNegative, 7},
    {IniTarget::Sz, kPlainGateFactor, IniCheck::NonNegative, 0.875},
    {IniTarget::BackColour, 0, IniCheck::Colour, 16777215},
    {IniTarget::Scratch, 0, IniCheck::None, 0},
    {IniTarget::Picture, 0, IniCheck::None, 0},
    {IniTarget::Sz, kArcToolRepeat, IniCheck::Flag, 1},
    {IniTarget::Sz, kSeaBlueLinks, IniCheck::Flag, 0},
    {IniTarget::Sz, kOptimiseMemory, IniCheck::Flag, 0},
    {IniTarget::Sz, kAccentPlayFactor, IniCheck::NonNegative, 1.1},
    {IniTarget::Sz, kFermataFactor, IniCheck::NonNegative, 1.5},
    {IniTarget::Sz, kCoverSetting, IniCheck::Flag, 0},
    {IniTarget::Scratch, 0, IniCheck::None, 0},
    {IniTarget::Sz, kReferenceRuler, IniCheck::Flag, 0},
    {IniTarget::Sz, kAutoStemFlip, IniCheck::Flag, 0},
    {IniTarget::Sz, kMarqueeStep, IniCheck::Marquee, 500},
    {IniTarget::Sz, kHorizontalBeams, IniCheck::Flag, 1},
    {IniTarget::LineColour, 0, IniCheck::Colour, 12632256},
    {IniTarget::Running, kRunningFlag, IniCheck::Flag, 0},
    {IniTarget::Sz, kAutosaveOff, IniCheck::Flag, 0},
    {IniTarget::Sz, kScrollByVoices, IniCheck::Flag, 0},
    {IniTarget::Sz, kBarInterval, IniCheck::BarsPerLine, 0},
    {IniTarget::BarNumbers, 0, IniCheck::Flag, 0},
    {IniTarget::Scratch, 0, IniCheck::None, 0},
    {IniTarget::Sz, kHideInstrumentNames, IniCheck::Flag, 1},
    {IniTarget::Sz, kJoinGroupBarLines, IniCheck::Flag, 0},
    {IniTarget::Sz, kScrollByVoices, IniCheck::Flag, 0},
    {IniTarget::Sz, kChordStackMode, IniCheck::Flag, 0},
    {IniTarget::Sz, kBarInterval, IniCheck::BarsPerLine, 0},
    {IniTarget::BarNumbers, 0, IniCheck::Flag, 0},
    {IniTarget::Scratch, 0, IniCheck::None, 0},
    {IniTarget::Scratch, 0, IniCheck::None, 0},
    {IniTarget::Scratch, 0, IniCheck::None, 0},
    {IniTarget::Scratch, 0, IniCheck::None, 0},
};

bool Passes(IniCheck check, double v) {
  const bool whole = std::floor(v) == v;
  switch (check) {
    case IniCheck::None: return true;
    case IniCheck::Flag: return v == 0 || v == 1;
    case IniCheck::NonNegative: return v >= 0 && v <= 3.4e38;
    case IniCheck::Colour: return whole && v >= 0 && v <= 16777215;
    case IniCheck::InsertAmount: return whole && ((v >= 1 && v <= 10) || v == ColumnsPerRow - FirstColumn);
    case IniCheck::Marquee: return v == 0 || v == 200 || v == 500;
    case IniCheck::BarsPerLine: return whole && v >= -1 && v <= 2;
  }
  return false;
}

void WriteIni(int running) {
  RecordWriter w;
  const double lineColour = SeZiInstance().Value;
  for (int i = 0; i < 39; ++i) {
    const IniItem& item = kIniItems[i];
    switch (item.target) {
      case IniTarget::Sz: w.Single(Sz(item.index)); break;
      case IniTarget::BackColour: w.Number(BackgroundColour); break;
      case IniTarget::Scratch:
        // Items 10 and 18 are empty; the others are written as 0.
        if (i == 9 || i == 17) w.Empty();
        else w.Integer(0);
        break;
      case IniTarget::Picture: w.Text(StrSz(kBackgroundPicture)); break;
      case IniTarget::LineColour: w.Number(lineColour); break;
      case IniTarget::Running: w.Integer(running); break;
      case IniTarget::BarNumbers: w.Integer(BarNumberShow); break;
    }
  }
  w.EndRecord();
  WriteUserFile(kIniFile, w.Bytes());
}

// The bytes of a text item as NextItem found it: with doubled quotes made
// single where it had any.
std::string ItemBytes(std::string_view raw, bool escaped) {
  if (!escaped) return std::string(raw);
  std::string bytes;
  bytes.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    bytes += raw[i];
    if (raw[i] == '"') ++i;  // a doubled quote stands for one
  }
  return bytes;
}

}  // namespace

// A recent path as stored: GBK, or UTF-8 for a path that GBK cannot hold
// (bytes that are valid UTF-8 and name such a path).
void WriteRecentPath(RecordWriter& w, const std::string& path) {
  // A path that GBK cannot hold is kept as it is, in UTF-8.
  if (GbkCanHold(path)) w.Text(path);
  else w.BytesText(path);
  w.EndRecord();
}

std::string RecentPathFromItem(std::string_view raw, bool escaped) {
  const std::string bytes = ItemBytes(raw, escaped);
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString asUtf8 = utf8(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError() && !GbkCanHold(asUtf8.toStdString())) return asUtf8.toStdString();
  return GbkToUtf8(bytes);
}

void Saveini() { WriteIni(0); }
void Saveini1() { WriteIni(1); }

void Loadini() {
  std::vector<char> bytes;
  if (ReadWholePlainFile(UserFile(kIniFile), kLargestSettingsFileBytes, bytes) != WholeFileRead::Read) return;
  RecordReader in(BytesView(bytes));
  double lineColour = 0;
  int read = 0;
  try {
    for (; read < 39; ++read) {
      const IniItem& item = kIniItems[read];
      std::string_view raw;
      bool quoted = false, escaped = false;
      if (!in.NextItem(raw, quoted, escaped)) break;
      if (item.target == IniTarget::Scratch) continue;
      if (item.target == IniTarget::Picture) {
        StrSz(kBackgroundPicture) = GbkToUtf8(ItemBytes(raw, escaped));
        continue;
      }
      double v = 0;
      // The writer leaves no number item empty, so an empty one is damage too.
      bool ok = !quoted && !raw.empty() && vb::ParseNumber(raw, v) && Passes(item.check, v);
      if (!ok) v = item.fallback;
      switch (item.target) {
        case IniTarget::Sz: Sz(item.index) = static_cast<float>(v); break;
        case IniTarget::BackColour: BackgroundColour = v; break;
        case IniTarget::LineColour: lineColour = v; break;
        case IniTarget::Running: Sz(kRunningFlag) = static_cast<float>(v); break;
        case IniTarget::BarNumbers: BarNumberShow = static_cast<int16_t>(v); break;
        default: break;
      }
    }
  } catch (const std::exception&) {
    // A string without its closing quote ends the record; what was read stays.
  }
  if (read == 39) SeZiInstance().Value = lineColour;
}

void Savefilelist() {
  std::vector<char> bytes;
  if (ReadWholePlainFile(UserFile(kRecentFile), kLargestSettingsFileBytes, bytes) != WholeFileRead::Read) return;
  RecordReader in(BytesView(bytes));
  int k = 0;
  std::string_view raw;
  bool quoted = false, escaped = false;
  try {
    while (in.NextItem(raw, quoted, escaped)) {
      ++k;
      if (!RecentFiles.InRange(k)) return;  // more records than the list holds
      RecentFiles(k) = RecentPathFromItem(raw, escaped);
    }
  } catch (const std::exception&) {
    return;
  }
  Announce(WindowHooks.RecentFilesChanged);
}

void Savefilechange(const std::string& path) {
  // Every entry equal to the path leaves the list (the spare entry 6 moves up
  // behind them); then the path goes on top.
  std::vector<std::string> kept;
  for (int i = 1; i <= 6; ++i)
    if (RecentFiles(i) != path) kept.push_back(RecentFiles(i));
  const std::string spare = RecentFiles(6);
  RecentFiles(1) = path;
  for (int i = 2; i <= 5; ++i) {
    size_t from = static_cast<size_t>(i - 2);
    RecentFiles(i) = from < kept.size() ? kept[from] : "空 白";
  }
  RecentFiles(6) = spare;

  RecordWriter w;
  for (int i = 1; i <= 5; ++i) WriteRecentPath(w, RecentFiles(i));
  WriteUserFile(kRecentFile, w.Bytes());
  Announce(WindowHooks.RecentFilesChanged);
}

std::string RecoveredScorePath;

void SaveAutosaveOrigin(const std::string& scorePath) {
  RecordWriter w;
  WriteRecentPath(w, scorePath);
  WriteUserFile(kAutosaveOriginFile, w.Bytes());
}

std::string LoadAutosaveOrigin() {
  std::vector<char> bytes;
  if (ReadWholePlainFile(UserFile(kAutosaveOriginFile), kLargestSettingsFileBytes, bytes) != WholeFileRead::Read)
    return {};
  RecordReader in(BytesView(bytes));
  std::string_view raw;
  bool quoted = false, escaped = false;
  try {
    if (!in.NextItem(raw, quoted, escaped) || !quoted) return {};
  } catch (const std::exception&) {
    return {};  // a path without its closing quote
  }
  return RecentPathFromItem(raw, escaped);
}
