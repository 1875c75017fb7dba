/*
 * Edits the three texts of a MIDI export, the pans of the voices and the playing factors of
 * accents, fermatas, staccato and plain notes. A namespace per dialog holds plain state and
 * handlers. Its Show function builds the Qt window, runs Form_Load, copies the loaded state into
 * the controls and then connects the signals, so that loading is not taken for user input. The
 * export and stereo dialogs work on drafts that Command1_Click copies to the settings, while fine
 * tuning stores a move of its bar at once.
 */
#include "dialogs/export_dialogs.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "dialogs/dialog_windows.h"
#include "model/option_settings.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/modal_dialog.h"
#include "platform/text_box_guard.h"
#include "platform/vb.h"
#include "playback/midi_file_writer.h"

std::vector<ControlText> SetExportTexts() {
  return {{"Caption", "转换MIDI"},           {"Label1(1)", "请为您的作品取名"}, {"Label1(0)", "请输入您的版权信息"},
          {"Label1(2)", "请输入附加信息"},   {"Command3", "设置立体声"},         {"Command1", "确 定"},
          {"Command2", "取 消"}};
}

// Captions only Label1(0) to Label1(15). Label1(16) to Label1(31) show the pan numbers, which
// ShowStereoDialog fills itself.
std::vector<ControlText> SetStereoTexts() {
  std::vector<ControlText> texts = {{"Caption", "设置立体声"}, {"Command1", "确 定"}, {"Command2", "取 消"}};
  for (int i = 0; i <= 15; ++i)
    texts.push_back({"Label1(" + std::to_string(i) + ")", "声部 " + std::to_string(i + 1)});
  return texts;
}

std::vector<ControlText> SetFineTuneTexts() { return {{"Caption", "精心调节"}, {"Command1", "重音记号调整"}}; }

// ---------------------------------------------------------------- texts

namespace Formbanquan {

std::array<std::string, 3> txtNote;
std::array<int, 3> MaxLength = {80, 30, 80};

namespace {

// Same order as the boxes and as ByteLimit: index 0 is the notice, though the title stands at the
// top of the window.
std::string* const kExportText[3] = {&MidiNotice, &MidiTitle, &MidiExtraText};

// The longest start of the text that stays below limit bytes.
std::string CutBelow(const std::string& text, int limit) {
  if (AnsiByteLength(text) < limit) return text;
  const int characters = vb::Len(text);
  int keep = 0;
  // Grows by whole characters and measures bytes, so a multi-byte character is not split. With
  // limit 101 and 60 characters of two bytes, n = 50 gives 100 bytes and is kept, n = 51 gives 102
  // and stops the loop.
  for (int n = 1; n <= characters; ++n) {
    if (AnsiByteLength(vb::MidChars(text, 1, n)) >= limit) break;
    keep = n;
  }
  return vb::MidChars(text, 1, keep);
}

}  // namespace

// The limit is exclusive: a notice may take up to 100 bytes, the title and the extra text up to
// 125.
int ByteLimit(int index) { return index == 0 ? 101 : 126; }

// Sets up the draft in txtNote and the fallback text in StrSz together; txtNote_Change needs the
// fallback when it refuses a text. The export texts themselves stay as they are, even when the
// draft was cut.
void Form_Load() {
  MaxLength = {80, 30, 80};
  for (int i = 0; i <= 2; ++i) {
    // A text loaded with a score may already reach its limit: it is cut, so
    // that the text the box falls back to is one it accepts.
    const std::string text = CutBelow(*kExportText[i], ByteLimit(i));
    StrSz(kAcceptedMidiTextBase + i) = text;
    txtNote[static_cast<size_t>(i)] = text;
    // Filling a box is its first change (an empty text changes nothing).
    if (!text.empty()) MaxLength[static_cast<size_t>(i)] = vb::Len(text) + ByteLimit(i);
  }
}

// Stores the accepted text as both draft and next fallback. An index outside 0 to 2 gets its text
// back with nothing stored.
std::string txtNote_Change(int index, const std::string& text) {
  if (index < 0 || index > 2) return text;
  const size_t i = static_cast<size_t>(index);
  // The character limit starts low and moves with the accepted text. A paste of 40 characters into
  // an empty title box is first cut to 30; if these stay below 126 bytes they are accepted, and
  // the limit becomes 30 + 126 = 156.
  const int limit = ByteLimit(index);
  // The box takes no more characters than its limit allows.
  std::string accepted = vb::Len(text) > MaxLength[i] ? vb::MidChars(text, 1, MaxLength[i]) : text;
  if (AnsiByteLength(accepted) >= limit) {
    // Refuses the change as a whole instead of cutting it: the previous text comes back and the
    // character limit stays as it was.
    accepted = StrSz(kAcceptedMidiTextBase + index);
  } else {
    MaxLength[i] = vb::Len(accepted) + limit;
  }
  StrSz(kAcceptedMidiTextBase + index) = accepted;
  txtNote[i] = accepted;
  return accepted;
}

// Takes the drafts over without checking them again, as Form_Load and txtNote_Change have already
// held them below their limits.
void Command1_Click() {
  MidiNotice = txtNote[0];
  MidiTitle = txtNote[1];
  MidiExtraText = txtNote[2];
}

}  // namespace Formbanquan

// ---------------------------------------------------------------- pans

namespace Form3 {

std::array<int, 16> HScroll1;
std::array<bool, 16> Enabled;

namespace {
// The clamp keeps the loops over the voices inside the 16 rows, whatever number the score settings
// hold.
int VoicesInUse() { return std::clamp(vb::CLng(Sz(kVoices)), 0, 16); }
int PanValue(Single v) { return std::clamp(vb::CLng(v), 0, 127); }
}  // namespace

// First gives all 16 rows the centre pan 64, then overwrites those in use. With 3 voices, rows 0
// to 2 show their stored pans and rows 3 to 15 stay disabled at 64.
void Form_Load() {
  const int voices = VoicesInUse();
  for (int i = 0; i <= 15; ++i) {
    Enabled[static_cast<size_t>(i)] = i < voices;
    HScroll1[static_cast<size_t>(i)] = 64;
    Sz(kPanDraftBase + i) = 64;
  }
  for (int i = 0; i < voices; ++i) {
    HScroll1[static_cast<size_t>(i)] = PanValue(Sz(kPanBase + i));
    Sz(kPanDraftBase + i) = static_cast<Single>(HScroll1[static_cast<size_t>(i)]);
  }
}

// Keeps the shown value and the draft in step. The value is not clamped here; the scroll bar's
// range of 0 to 127 bounds it.
void HScroll1_Change(int index, int value) {
  if (index < 0 || index > 15) return;
  HScroll1[static_cast<size_t>(index)] = value;
  Sz(kPanDraftBase + index) = static_cast<Single>(value);
}

void Command1_Click() {
  // Reads the draft in Sz, not HScroll1, and leaves the stored pans beyond the voices in use
  // untouched.
  for (int i = 0; i < VoicesInUse(); ++i) Sz(kPanBase + i) = Sz(kPanDraftBase + i);
}

}  // namespace Form3

// ---------------------------------------------------------------- fine tuning

namespace form6 {

int Min = 10, Max = 20, Value = 10;
std::string Label1 = "0.5", Command1;
int LoadingGuard = 0;

namespace {
int Mode() { return vb::CLng(Sz(kFineTuneMode)); }
const char* const kTitles[4] = {"重音记号调整", "延长记号调整", "断音记号调整", "普通音符演奏时间"};
std::string Eighths(int v) { return vb::Str(v) + "/8"; }
}  // namespace

// Needs Sz(kFineTuneMode) set beforehand. For a mode outside 1 to 4 only the title is reset, and
// range, value and label keep what the last load left. Otherwise the closing HScroll1_Change also
// writes the clamped value back, so opening the dialog can alter a setting that lies out of range.
void Form_Load() {
  Command1 = "重音记号调整";
  const int mode = Mode();
  if (mode < 1 || mode > 4) return;
  Command1 = kTitles[mode - 1];
  LoadingGuard = 1;
  if (mode <= 2) {
    Max = 20;
    Min = 10;
    LoadingGuard = 0;
    const Single factor = Sz(mode == 1 ? kAccentPlayFactor : kFermataFactor);
    // The bar counts tenths: a factor of 1.5 becomes position 15, and 2.5 is held to 20, which is
    // stored as 2.0.
    HScroll1_Change(std::clamp(vb::CLng(factor * 10), Min, Max));
    return;
  }
  Max = 8;
  Min = 1;
  Value = std::clamp(Value, Min, Max);
  // Must be cleared before the call below, since modes 3 and 4 return early under the guard and
  // would leave setting and label unset.
  LoadingGuard = 0;
  HScroll1_Change(std::clamp(vb::CLng(Sz(mode == 3 ? kStaccatoEighths : kPlainGateEighths)), Min, Max));
}

// Writes straight to the settings of the current mode, so a change needs no confirmation and
// cannot be cancelled.
void HScroll1_Change(int value) {
  const int mode = Mode();
  Value = value;
  switch (mode) {
    case 1:
    case 2: {
      const int index = mode == 1 ? kAccentPlayFactor : kFermataFactor;
      Sz(index) = static_cast<Single>(value / 10.0);
      Label1 = vb::StrSingle(Sz(index));
      return;
    }
    case 3:
    case 4:
      if (LoadingGuard == 1) return;
      Sz(mode == 3 ? kStaccatoFactor : kPlainGateFactor) = static_cast<Single>(value / 8.0);
      // Factor and eighths are stored as a pair: position 3 gives 0.375 and 3. Form_Load reads the
      // eighths back, so changing one alone would make the bar disagree with the factor.
      Sz(mode == 3 ? kStaccatoEighths : kPlainGateEighths) = static_cast<Single>(value);
      Label1 = Eighths(value);
      return;
    default: return;
  }
}

}  // namespace form6

// ---------------------------------------------------------------- windows

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QDialog* NewDialog(QDialog& d, const QString& name) {
  d.setObjectName(name);
  d.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  d.setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  return &d;
}

QLabel* Label(QWidget* parent, const QString& name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  return l;
}

}  // namespace

void ShowStereoDialog() {
  QDialog d;
  NewDialog(d, "Form3");
  auto* grid = new QGridLayout(&d);
  std::array<QScrollBar*, 16> bars{};
  std::array<QLabel*, 16> numbers{};
  for (int i = 0; i <= 15; ++i) {
    // Two blocks of eight rows, three columns each for caption, bar and number. Row i = 11 lands
    // in grid row 3 with its caption in column 3, bar in 4 and number in 5.
    const int row = i % 8, col = (i / 8) * 3;
    grid->addWidget(Label(&d, QString("Label1(%1)").arg(i)), row, col);
    auto* bar = new QScrollBar(Qt::Horizontal, &d);
    bar->setObjectName(QString("HScroll1(%1)").arg(i));
    bar->setRange(0, 127);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    bar->setValue(63);
    bar->setMinimumWidth(150);
    grid->addWidget(bar, row, col + 1);
    numbers[static_cast<size_t>(i)] = Label(&d, QString("Label1(%1)").arg(16 + i));
    numbers[static_cast<size_t>(i)]->setMinimumWidth(30);
    grid->addWidget(numbers[static_cast<size_t>(i)], row, col + 2);
    bars[static_cast<size_t>(i)] = bar;
  }
  auto* ok = Button(&d, "Command1", QString());
  auto* cancel = Button(&d, "Command2", QString());
  grid->addWidget(ok, 8, 1);
  grid->addWidget(cancel, 8, 4);
  // Has to follow the creation of the controls, as it finds them by object name.
  ApplyTexts(d, SetStereoTexts());
  Form3::Form_Load();
  for (int i = 0; i <= 15; ++i) {
    const size_t k = static_cast<size_t>(i);
    bars[k]->setValue(Form3::HScroll1[k]);
    numbers[k]->setText(QString::number(Form3::HScroll1[k]));
    bars[k]->setEnabled(Form3::Enabled[k]);
    numbers[k]->setEnabled(Form3::Enabled[k]);
    // Connected after setValue, so only later moves reach the handler. The index and the label
    // pointer are captured by value because the loop variables are gone when the signal comes.
    QObject::connect(bars[k], &QScrollBar::valueChanged, &d, [i, label = numbers[k]](int v) {
      Form3::HScroll1_Change(i, v);
      label->setText(QString::number(v));
    });
  }
  QObject::connect(ok, &QPushButton::clicked, &d, [&d] {
    Form3::Command1_Click();
    d.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &d, [&d] { d.reject(); });
  d.adjustSize();
  CentreOnScreen(d);
  RunModal(d);
}

bool ShowExportTextsDialog() {
  QDialog d;
  NewDialog(d, "Formbanquan");
  auto* layout = new QVBoxLayout(&d);
  std::array<QPlainTextEdit*, 3> boxes{};
  // Top to bottom: the title, the notice, the extra text.
  for (int i : {1, 0, 2}) {
    layout->addWidget(Label(&d, QString("Label1(%1)").arg(i)));
    auto* box = new QPlainTextEdit(&d);
    box->setObjectName(QString("txtNote(%1)").arg(i));
    box->setTabChangesFocus(true);
    // The division by 15 gives boxes 209 pixels wide and 31 (title), 62 (notice) or 57 (extra
    // text) high.
    box->setFixedSize(3135 / 15, (i == 1 ? 465 : i == 0 ? 930 : 855) / 15);
    layout->addWidget(box);
    // Stored by text index, not by position in the window, so the loop below can pair boxes with
    // txtNote.
    boxes[static_cast<size_t>(i)] = box;
  }
  auto* buttons = new QHBoxLayout;
  auto* ok = Button(&d, "Command1", QString());
  auto* cancel = Button(&d, "Command2", QString());
  auto* stereo = Button(&d, "Command3", QString());
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  layout->addWidget(stereo);
  ApplyTexts(d, SetExportTexts());

  Formbanquan::Form_Load();
  // Putting a text back does not check it once more.
  auto checking = std::make_shared<bool>(false);
  for (int i = 0; i <= 2; ++i) {
    QPlainTextEdit* box = boxes[static_cast<size_t>(i)];
    // The texts keep their line breaks as CR LF, as the score keeps its
    // other texts, and are measured against their limits so.
    box->setPlainText(BoxText(Formbanquan::txtNote[static_cast<size_t>(i)]));
    QObject::connect(box, &QPlainTextEdit::textChanged, &d, [i, box, checking] {
      if (*checking) return;
      const std::string typed = TextOfBox(*box);
      const std::string kept = Formbanquan::txtNote_Change(i, typed);
      // An accepted text is left alone, which keeps the user's cursor where it is.
      if (kept == typed) return;
      *checking = true;
      box->setPlainText(BoxText(kept));
      // setPlainText moves the cursor to the start; without this, typing after a refused character
      // would continue in front of the text.
      box->moveCursor(QTextCursor::End);
      *checking = false;
    });
  }
  // Stays false on cancel and when the window is closed by other means. The reference captured
  // below remains valid because RunModal returns before this function does.
  bool accepted = false;
  QObject::connect(ok, &QPushButton::clicked, &d, [&d, &accepted] {
    Formbanquan::Command1_Click();
    accepted = true;
    d.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &d, [&d] { d.reject(); });
  // The stereo dialog stores its pans on its own confirmation, so cancelling the export dialog
  // afterwards does not undo them.
  QObject::connect(stereo, &QPushButton::clicked, &d, [] { ShowStereoDialog(); });
  d.adjustSize();
  CentreOnScreen(d);
  RunModal(d);
  return accepted;
}

void ShowFineTuneDialog() {
  QDialog d;
  NewDialog(d, "form6");
  auto* layout = new QGridLayout(&d);
  auto* title = Button(&d, "Command1", QString());
  auto* bar = new QScrollBar(Qt::Horizontal, &d);
  bar->setObjectName("HScroll1");
  bar->setMinimumWidth(200);
  auto* label = Label(&d, "Label1");
  auto* picture = Label(&d, "Picture1");
  picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  picture->setFixedSize(20, 20);
  layout->addWidget(title, 0, 0, 1, 2);
  layout->addWidget(bar, 1, 0);
  layout->addWidget(label, 1, 1);
  layout->addWidget(picture, 0, 2);
  ApplyTexts(d, SetFineTuneTexts());
  form6::Form_Load();
  // Replaces the fixed caption that ApplyTexts has just given the button with the title of the
  // mode.
  title->setText(Q(form6::Command1));
  const int mode = vb::CLng(Sz(kFineTuneMode));
  if (mode >= 1 && mode <= 4) {
    bar->setRange(form6::Min, form6::Max);
    bar->setSingleStep(1);
    bar->setPageStep(5);
    bar->setValue(form6::Value);
  }
  label->setText(Q(form6::Label1));
  // Connected last on purpose: setRange moves a new bar from 0 to Min and would otherwise store
  // that minimum over the loaded setting.
  QObject::connect(bar, &QScrollBar::valueChanged, &d, [label](int v) {
    form6::HScroll1_Change(v);
    label->setText(Q(form6::Label1));
  });
  d.adjustSize();
  CentreOnScreen(d);
  RunModal(d);
}
