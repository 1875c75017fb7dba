// The Qt windows of the modal settings dialogs, the volta dialog and the
// window side of the dialogs that lower code drives.
#include "dialogs/dialog_windows.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "dialogs/dialog_texts.h"
#include "dialogs/dialog_window_parts.h"
#include "dialogs/print_windows.h"
#include "dialogs/grace_dialog.h"
#include "dialogs/line_dialogs.h"
#include "dialogs/new_score_wizard.h"
#include "dialogs/playback_settings_state.h"
#include "editing/voice_clef.h"
#include "model/line_settings_state.h"
#include "platform/modal_dialog.h"
#include "platform/music_glyphs.h"
#include "platform/text_box_guard.h"
#include "model/layout_values.h"

// The object name is what ApplyTexts and findChild look for later. Auto-default is switched off
// because a QDialog would otherwise let Enter, pressed in a text box for instance, click one of
// its push buttons.
QPushButton* Button(QWidget* parent, const QString& name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

// Runs after the controls exist, since it finds them by object name. An unknown name gives a null
// widget, every cast of it fails and the entry is skipped. Radio buttons and check boxes are
// covered by the QAbstractButton case; a combo box must be editable to show its text.
void ApplyTexts(QWidget& d, const std::vector<ControlText>& texts) {
  for (const ControlText& t : texts) {
    if (t.control == "Caption") {
      d.setWindowTitle(QString::fromStdString(t.text));
      continue;
    }
    QWidget* w = d.findChild<QWidget*>(QString::fromStdString(t.control));
    const QString text = QString::fromStdString(t.text);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
  }
}

// These two stay outside the unnamed namespace below; declared inside it they would name different
// functions with internal linkage.
void InstallPlaybackSettingsWindow(void (*mainWindowShown)(bool));
void ClosePlaybackSettingsWindow();

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A clef on a short five-line staff, from the music glyph table.
QIcon ClefPicture(int clef) {
  // A new pixmap has undefined contents, hence the fill before any drawing.
  QPixmap picture(44, 60);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  const double space = 6;
  const double bottom = 42;
  // With a bottom of 42 and a space of 6 the lines lie at y 42, 36, 30, 24 and 18.
  for (int k = 0; k < 5; ++k) p.drawLine(QPointF(2, bottom - k * space), QPointF(42, bottom - k * space));
  // 3 an upright rectangle, 6 two upright bars.
  static const int kGlyph[7] = {164, 166, 165, 168, 166, 166, 167};
  // The staff line the glyph's anchor stands on, counted from the bottom.
  static const double kLine[7] = {1, 2, 3, 2, 1, 3, 2};
  const MusicGlyph g = LookupMusicGlyph(1, kGlyph[clef], 20);
  // The test of staffSpace also protects the division that follows.
  if (g.found && g.staffSpace > 0) {
    const double scale = space / g.staffSpace;
    // Centres the glyph on x 22 and moves its anchor onto its staff line. Line numbers start at 0,
    // so clef 0 with the value 1 stands at 42 - 6 = 36, the second line from the bottom. The shift
    // comes before the scaling and therefore uses the already scaled width and anchor.
    p.translate(22 - g.width * scale / 2, bottom - kLine[clef] * space - g.anchor.y() * scale);
    p.scale(scale, scale);
    p.fillPath(g.outline, Qt::black);
  }
  return QIcon(picture);
}

// The window of the key-signature dialog.
void RunKeySignatureDialog() {
  // The dialog has no confirm button: each click on a clef, a list row or the check box goes
  // straight to its handler, and closing the window has nothing left to do.
  Dialog d("五线谱调号");
  d.setWindowTitle("五线谱调号");
  auto* layout = new QVBoxLayout(&d);
  auto* clefs = new QHBoxLayout;
  for (int i = 0; i <= 6; ++i) {
    auto* b = Button(&d, QString("Command1(%1)").arg(i), QString());
    b->setIcon(ClefPicture(i));
    b->setIconSize(QSize(44, 60));
    b->setCheckable(true);
    b->setChecked(i == 五线谱谱号);
    // Auto-exclusion works among buttons with the same parent, so the seven clefs act as one
    // choice while the check box stays independent.
    b->setAutoExclusive(true);
    QObject::connect(b, &QPushButton::clicked, &d, [i] { KeyDialogClefClick(i); });
    clefs->addWidget(b);
  }
  layout->addLayout(clefs);
  auto* list = new QListWidget(&d);
  list->setObjectName("List1");
  for (const char* name : kKeySignatureNames) list->addItem(QString::fromUtf8(name));
  // The list runs from the highest value down: 7 selects row 0, 0 selects row 7 and -7 selects row
  // 14. The click handler receives the row, not the value.
  list->setCurrentRow(7 - 五线谱升降数);
  QObject::connect(list, &QListWidget::itemClicked, &d,
                   [list](QListWidgetItem* item) { KeyDialogListClick(list->row(item)); });
  layout->addWidget(list);
  auto* check = new QCheckBox("作用到以后的所有行", &d);
  check->setObjectName("Check1");
  check->setChecked(KeyDialogCheckTicked());
  QObject::connect(check, &QCheckBox::clicked, &d, [](bool on) { KeyDialogCheckClick(on); });
  layout->addWidget(check);
  auto* note = new QLabel("附注：一次只能设定一个声部", &d);
  note->setObjectName("Label1");
  layout->addWidget(note);
  d.adjustSize();
  CentreOnScreen(d);
  RunModal(d);
}

// The wizard's window, kept while it has handed over.
std::unique_ptr<Dialog> WizardWindow;

// Builds a fresh window for each start of the wizard. A Dialog runs its closing handler once in
// its life, so a window that was closed could not serve a second run. The controls are filled by
// SyncWizardWindow, not here.
void BuildWizardWindow() {
  WizardWindow = std::make_unique<Dialog>("向导");
  Dialog& d = *WizardWindow;
  d.setWindowTitle("Tonvale向导");
  auto* layout = new QGridLayout(&d);
  auto* templates = new QButtonGroup(&d);
  for (int k = 0; k <= 5; ++k) {
    auto* o = new QRadioButton(QString::fromUtf8(向导::kTemplateNames[k]), &d);
    o->setObjectName(QString("Option1(%1)").arg(k));
    templates->addButton(o, k);
    layout->addWidget(o, k, 0);
    QObject::connect(o, &QRadioButton::clicked, &d, [k] { 向导::Option1_Click(k); });
  }
  auto* styles = new QButtonGroup(&d);
  auto* style1 = new QRadioButton("风格1", &d);
  style1->setObjectName("Option3");
  auto* style2 = new QRadioButton("风格2", &d);
  style2->setObjectName("Option4");
  styles->addButton(style1);
  styles->addButton(style2);
  layout->addWidget(style1, 0, 1);
  layout->addWidget(style2, 1, 1);
  QObject::connect(style1, &QRadioButton::clicked, &d, [] { 向导::Option3_Click(); });
  QObject::connect(style2, &QRadioButton::clicked, &d, [] { 向导::Option4_Click(); });
  // Creates a text box that writes what is typed into target. The handler keeps a reference to
  // that string, so pass one that outlives the window, as 向导's strings do, and not a local.
  // textEdited reports typing alone, so the setText calls of SyncWizardWindow do not come back
  // through it.
  auto box = [&](const char* name, int row, std::string& target) {
    auto* e = new QLineEdit(&d);
    e->setObjectName(name);
    KeepOnOneLine(e);
    layout->addWidget(e, row, 1, 1, 2);
    QObject::connect(e, &QLineEdit::textEdited, &d, [&target](const QString& t) { target = t.toStdString(); });
    return e;
  };
  box("Text1", 2, 向导::Text1);
  box("Text2", 3, 向导::Text2);
  box("Text4", 4, 向导::Text4);
  auto* combo = new QComboBox(&d);
  combo->setObjectName("Combo1");
  combo->setEditable(true);
  for (const char* r : 向导::kBarRuleNames) combo->addItem(QString::fromUtf8(r));
  layout->addWidget(combo, 5, 1, 1, 2);
  // activated fires when the user picks an entry, even the current one again, but not for the
  // setCurrentIndex call in SyncWizardWindow.
  QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), &d, [](int i) { 向导::Combo1_Click(i); });
  auto* sounds = Button(&d, "Command1", "设定音色及节拍");
  auto* keyHint = Button(&d, "Command3", "调性设定");
  auto* ok = Button(&d, "OKButton", "确定");
  auto* noAction = Button(&d, "Command2", "设  置  调  性");
  noAction->setVisible(false);
  layout->addWidget(sounds, 6, 0);
  layout->addWidget(keyHint, 6, 1);
  layout->addWidget(ok, 6, 2);
  auto* note = new QLabel("更多设定请详阅说明书", &d);
  note->setObjectName("Label1");
  layout->addWidget(note, 7, 0, 1, 3);
  QObject::connect(sounds, &QPushButton::clicked, &d, [] { 向导::Command1_Click(); });
  QObject::connect(keyHint, &QPushButton::clicked, &d, [] { 向导::Command3_Click(); });
  QObject::connect(ok, &QPushButton::clicked, &d, [] {
    向导::OKButton_Click();
    if (WizardWindow) WizardWindow->accept();
  });
  // Clearing Loaded marks the closing as final; RunWizardWindow tests it once the modal run is
  // over. The window is not released here because this handler runs inside the window's own
  // closeEvent or done. If Loaded is already false, the query is skipped but Form_Unload still
  // runs.
  d.onClose = [] {
    if (向导::Loaded) 向导::Form_QueryUnload();
    向导::Loaded = false;
    向导::Form_Unload();
  };
}

// Shows the wizard's state on its window.
void SyncWizardWindow() {
  // Needs a built window, and Option1 within 0 to 5: the findChild results are used without a null
  // test. setChecked does not emit clicked, so the option handlers stay quiet.
  Dialog& d = *WizardWindow;
  d.findChild<QRadioButton*>(QString("Option1(%1)").arg(向导::Option1))->setChecked(true);
  // A StyleOption of 2 ticks the second style; any other value ticks the first.
  d.findChild<QRadioButton*>(向导::StyleOption == 2 ? "Option4" : "Option3")->setChecked(true);
  d.findChild<QLineEdit*>("Text1")->setText(Q(向导::Text1));
  d.findChild<QLineEdit*>("Text2")->setText(Q(向导::Text2));
  d.findChild<QLineEdit*>("Text4")->setText(Q(向导::Text4));
  auto* combo = d.findChild<QComboBox*>("Combo1");
  combo->setCurrentIndex(向导::Combo1);
  // Index -1 empties the edit field, so the prompt must be written after setCurrentIndex.
  if (向导::Combo1 < 0) combo->setEditText("小节线间隔(照旧)");
}

void RunWizardWindow() {
  // The state is read again on each showing, because the window that the wizard handed over to may
  // have changed it.
  SyncWizardWindow();
  WizardWindow->adjustSize();
  CentreOnScreen(*WizardWindow);
  RunModal(*WizardWindow);
  // Closed for good (not only hidden for the hand-over): the window goes.
  if (!向导::Loaded) WizardWindow.reset();
}

// Grace notes.
void RunGraceDialog() {
  Dialog d("Form9");
  // Loads the dialog's state before any button can reach a Form9 routine.
  Form9::Form_Load();
  auto* layout = new QGridLayout(&d);
  for (int i = 0; i <= 7; ++i) {
    // The buttons read 1 to 7 and then 0, but the handler gets the position: the button "1" sends
    // 0 and the button "0" sends 7.
    auto* b = Button(&d, QString("Command7(%1)").arg(i), QString::number(i == 7 ? 0 : i + 1));
    layout->addWidget(b, 0, i);
    QObject::connect(b, &QPushButton::clicked, &d, [i] { Form9::Command7_Click(i); });
  }
  layout->addWidget(Button(&d, "Command12", "清除"), 0, 8);
  // The octave buttons the fixed window shows: dots above, then below.
  const std::pair<int, const char*> octaves[] = {{0, "."}, {1, ":"}, {3, "."}, {4, ":"}};
  int col = 0;
  for (const auto& [index, text] : octaves) {
    // A plain copy for the lambda below, since structured bindings cannot be captured before
    // C++20. The index skips 2, so it must not be replaced by the column counter.
    const int i = index;
    auto* b = Button(&d, QString("Command8(%1)").arg(i), text);
    layout->addWidget(b, 1, col++);
    QObject::connect(b, &QPushButton::clicked, &d, [i] { Form9::Command8_Click(i); });
  }
  layout->addWidget(Button(&d, "Command10", "清除"), 1, 8);
  const std::pair<int, const char*> durations[] = {{0, "-"}, {1, "="}};
  col = 0;
  for (const auto& [index, text] : durations) {
    const int i = index;
    auto* b = Button(&d, QString("Command9(%1)").arg(i), text);
    layout->addWidget(b, 2, col++);
    QObject::connect(b, &QPushButton::clicked, &d, [i] { Form9::Command9_Click(i); });
  }
  layout->addWidget(Button(&d, "Command11", "清除"), 2, 8);
  struct Cmd {
    const char* name;
    const char* text;
    void (*run)();
    int row, col;
  };
  // Lambdas without captures convert to plain function pointers, so they can share this table with
  // the named routines. The columns go in steps of two because each button spans two.
  const Cmd commands[] = {
      {"Command1", "输入第一音", [] { Form9::WriteGraceNote(1); }, 3, 0},
      {"Command2", "输入第二音", [] { Form9::WriteGraceNote(2); }, 3, 2},
      {"Command16", "输入第三音", [] { Form9::WriteGraceNote(3); }, 3, 4},
      {"Command18", "输入第四音", [] { Form9::WriteGraceNote(4); }, 3, 6},
      {"Command3", "清除一二音", Form9::Command3_Click, 4, 0},
      {"Command4", "清除第二音", Form9::Command4_Click, 4, 2},
      {"Command15", "清除第三音", Form9::Command15_Click, 4, 4},
      {"Command17", "清除第四音", Form9::Command17_Click, 4, 6},
      {"Command13", "前倚音", Form9::Command13_Click, 5, 0},
      {"Command14", "后倚音", Form9::Command14_Click, 5, 2},
  };
  for (const Cmd& c : commands) {
    auto* b = Button(&d, c.name, QString::fromUtf8(c.text));
    layout->addWidget(b, c.row, c.col, 1, 2);
    QObject::connect(b, &QPushButton::clicked, &d, c.run);
  }
  // These three clear buttons were created inside addWidget calls without keeping a pointer, so
  // they are fetched by name.
  QObject::connect(d.findChild<QPushButton*>("Command12"), &QPushButton::clicked, &d, Form9::Command12_Click);
  QObject::connect(d.findChild<QPushButton*>("Command10"), &QPushButton::clicked, &d, Form9::Command10_Click);
  QObject::connect(d.findChild<QPushButton*>("Command11"), &QPushButton::clicked, &d, Form9::Command11_Click);
  auto* ok = Button(&d, "Command5", "确 定");
  auto* cancel = Button(&d, "Command6", "取 消");
  layout->addWidget(ok, 6, 4, 1, 2);
  layout->addWidget(cancel, 6, 6, 1, 2);
  bool cancelled = false;
  QObject::connect(ok, &QPushButton::clicked, &d, [&d] {
    Form9::Command5_Click();
    d.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &d, [&d, &cancelled] {
    // Must be set before d.reject(), which reaches done() and runs onClose at once; set later, the
    // cancelled dialog would still run Form_QueryUnload.
    cancelled = true;
    Form9::Command6_Click();
    d.reject();
  });
  // Form_QueryUnload runs after "确 定" and also when the window is closed by its close box or
  // Escape; only the cancel button avoids it.
  d.onClose = [&cancelled] {
    if (!cancelled) Form9::Form_QueryUnload();
  };
  // The list has no entries for Command15 to Command18, which keep the texts of the table above.
  ApplyTexts(d, SetGraceTexts());
  d.adjustSize();
  CentreOnScreen(d);
  RunModal(d);
}

// The line properties.
void RunLineDialog() {
  Dialog d("行设置Dialog");
  auto* layout = new QGridLayout(&d);
  auto* head = new QLabel(&d);
  head->setObjectName("Label2");
  layout->addWidget(head, 0, 0);
  const char* kinds[] = {"正常行", "隐藏行", "文本行", "间奏行"};
  auto* group = new QButtonGroup(&d);
  for (int i = 0; i <= 3; ++i) {
    auto* o = new QRadioButton(kinds[i], &d);
    o->setObjectName(QString("Option1(%1)").arg(i));
    // The ids 0 to 3 equal the values of Option1, so sync can find the button to tick and
    // idClicked can pass the value on.
    group->addButton(o, i);
    layout->addWidget(o, 1 + i, 0);
  }
  auto* spacingHead = new QLabel(&d);
  spacingHead->setObjectName("Label1(0)");
  auto* spacing = new QScrollBar(Qt::Horizontal, &d);
  spacing->setObjectName("VScroll1");
  spacing->setRange(行设置Dialog::kSpacingMin, 行设置Dialog::kSpacingMax);
  spacing->setSingleStep(15);
  spacing->setPageStep(15);
  spacing->setMinimumWidth(160);
  auto* spacingLabel = new QLabel(&d);
  spacingLabel->setObjectName("Label3");
  layout->addWidget(spacingHead, 0, 1);
  layout->addWidget(spacing, 1, 1);
  layout->addWidget(spacingLabel, 1, 2);
  // Pairs each check box with the label beside it; the numbers in their names do not match, so go
  // by this table. The three pairs take rows 2 to 4, and row 5 is left for Check4.
  const std::tuple<const char*, const char*, const char*> boxes[] = {
      {"Check2(0)", "Label18(0)", "乐器分组一"}, {"Check1(0)", "Label20(0)", "乐器分组二"},
      {"Check3(0)", "Label16(0)", "钢琴类连谱"}};
  int row = 2;
  for (auto [box, label, text] : boxes) {
    auto* c = new QCheckBox(&d);
    c->setObjectName(box);
    auto* l = new QLabel(text, &d);
    l->setObjectName(label);
    layout->addWidget(c, row, 1, Qt::AlignRight);
    layout->addWidget(l, row, 2);
    ++row;
  }
  auto* forced = new QCheckBox(&d);
  forced->setObjectName("Check4");
  layout->addWidget(forced, 5, 1, 1, 2);
  auto* text = new QLineEdit(&d);
  text->setObjectName("Text1");
  KeepOnOneLine(text);
  layout->addWidget(text, 6, 0, 1, 3);
  auto* remove = Button(&d, "Command1", "删除声部");
  auto* quit = Button(&d, "Command2", "退 出");
  layout->addWidget(remove, 7, 0);
  layout->addWidget(quit, 7, 2);
  ApplyTexts(d, SetLineDialogTexts());
  // The state is loaded before the handlers are connected, and the call to sync further down shows
  // it on the controls.
  行设置Dialog::Form_Load();

  // True while sync writes to the controls. setValue and setText emit valueChanged and textChanged
  // just as user input does; without this flag a refresh would call the handlers, which would
  // refresh again.
  bool syncing = false;
  auto sync = [&] {
    syncing = true;
    group->button(行设置Dialog::Option1)->setChecked(true);
    spacing->setValue(行设置Dialog::VScroll1);
    spacingLabel->setText(Q(行设置Dialog::Label3));
    d.findChild<QCheckBox*>("Check2(0)")->setChecked(行设置Dialog::Check2);
    d.findChild<QCheckBox*>("Check1(0)")->setChecked(行设置Dialog::Check1);
    d.findChild<QCheckBox*>("Check3(0)")->setChecked(行设置Dialog::Check3);
    forced->setChecked(行设置Dialog::Check4);
    // Writing the same text again would move the caret to the end while the user types in the
    // middle, so equal text is left alone.
    if (text->text() != Q(行设置Dialog::Text1)) text->setText(Q(行设置Dialog::Text1));
    syncing = false;
  };
  // Wraps a handler: ignore signals caused by sync, run the handler, then refresh all controls, so
  // that whatever else it changed in the state becomes visible. The wrapper refers to syncing and
  // sync by reference, which holds because RunModal returns before these locals end.
  auto on = [&](auto f) {
    return [&, f](auto... args) {
      if (syncing) return;
      f(args...);
      sync();
    };
  };
  QObject::connect(group, &QButtonGroup::idClicked, &d, on([](int i) { 行设置Dialog::Option1_Click(i); }));
  QObject::connect(spacing, &QScrollBar::valueChanged, &d, on([](int v) { 行设置Dialog::SetVScroll1(v); }));
  QObject::connect(d.findChild<QCheckBox*>("Check2(0)"), &QCheckBox::clicked, &d,
                   on([](bool c) { 行设置Dialog::Check2_Click(c); }));
  QObject::connect(d.findChild<QCheckBox*>("Check1(0)"), &QCheckBox::clicked, &d,
                   on([](bool c) { 行设置Dialog::Check1_Click(c); }));
  QObject::connect(d.findChild<QCheckBox*>("Check3(0)"), &QCheckBox::clicked, &d,
                   on([](bool c) { 行设置Dialog::Check3_Click(c); }));
  QObject::connect(forced, &QCheckBox::clicked, &d, on([](bool c) { 行设置Dialog::Check4_Click(c); }));
  QObject::connect(text, &QLineEdit::textChanged, &d,
                   on([](const QString& t) { 行设置Dialog::Text1_Change(t.toStdString()); }));
  QObject::connect(remove, &QPushButton::clicked, &d, [] { 行设置Dialog::Command1_Click(); });
  QObject::connect(quit, &QPushButton::clicked, &d, [&d] { d.reject(); });
  // Runs for the quit button, the close box and Escape alike, since all of them pass through
  // Dialog's single closing path.
  d.onClose = [] { 行设置Dialog::Form_QueryUnload(); };
  // The first fill comes after the connections are made; the syncing flag keeps it from reaching
  // the handlers.
  sync();
  d.adjustSize();
  CentreOnScreen(d);
  RunModal(d);
}

// As in the key-signature dialog there is no confirm button, so each click is handed on at once
// and closing cannot take it back.
void RunBarNumberDialog() {
  Dialog d("小节号风格");
  auto* layout = new QVBoxLayout(&d);
  auto* show = new QCheckBox(&d);
  show->setObjectName("Check2");
  auto* boxed = new QCheckBox(&d);
  boxed->setObjectName("Check1");
  auto* combo = new QComboBox(&d);
  combo->setObjectName("Combo1");
  combo->setEditable(true);
  for (const char* n : 小节号风格::kIntervalNames) combo->addItem(QString::fromUtf8(n));
  layout->addWidget(show);
  layout->addWidget(boxed);
  layout->addWidget(combo);
  ApplyTexts(d, SetBarNumberTexts());
  小节号风格::Form_Load();
  show->setChecked(小节号风格::Check2Ticked());
  boxed->setChecked(小节号风格::Check1Ticked());
  // Adding items to an empty combo box selects the first one. Clearing that selection also clears
  // the edit field, which is why the prompt applied by ApplyTexts is written once more on the next
  // line.
  combo->setCurrentIndex(-1);
  combo->setEditText("显示间隔");
  QObject::connect(show, &QCheckBox::clicked, &d, [](bool c) { 小节号风格::Check2_Click(c); });
  QObject::connect(boxed, &QCheckBox::clicked, &d, [](bool c) { 小节号风格::Check1_Click(c); });
  QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), &d, [](int i) { 小节号风格::Combo1_Click(i); });
  d.adjustSize();
  CentreOnScreen(d);
  RunModal(d);
}

void RunVoiceMarkDialog() {
  Dialog d("音色标记");
  d.setWindowTitle("设置音色标记");
  auto* layout = new QGridLayout(&d);
  // Must come before the loop, which reads Enabled and Text1 for each of the sixteen voices.
  音色标记::Form_Load();
  std::vector<QLineEdit*> boxes;
  for (int i = 0; i <= 15; ++i) {
    auto* label = new QLabel(&d);
    label->setObjectName(QString("Label1(%1)").arg(i));
    auto* box = new QLineEdit(&d);
    box->setObjectName(QString("Text1(%1)").arg(i));
    KeepOnOneLine(box);
    const bool on = 音色标记::Enabled[static_cast<size_t>(i)];
    label->setEnabled(on);
    box->setEnabled(on);
    box->setText(Q(音色标记::Text1[static_cast<size_t>(i)]));
    // Two blocks of eight rows, each with a label and a box column: voice index 3 goes to row 3,
    // columns 0 and 1, and index 9 to row 1, columns 2 and 3.
    layout->addWidget(label, i % 8, (i / 8) * 2);
    layout->addWidget(box, i % 8, (i / 8) * 2 + 1);
    // Each edit goes to 音色标记 as it is typed; "确定" then calls Command1_Click before closing.
    QObject::connect(box, &QLineEdit::textEdited, &d,
                     [i](const QString& t) { 音色标记::Text1_Change(i, t.toStdString()); });
    boxes.push_back(box);
  }
  auto* ok = Button(&d, "Command1", "确定");
  layout->addWidget(ok, 8, 3);
  QObject::connect(ok, &QPushButton::clicked, &d, [&d] {
    音色标记::Command1_Click();
    d.accept();
  });
  ApplyTexts(d, SetVoiceMarkTexts());
  d.adjustSize();
  CentreOnScreen(d);
  RunModal(d);
}

// The text dialog: hidden, not destroyed, by "确  定".
std::unique_ptr<Dialog> TextWindow;

// Called once by ShowTextInputDialog, which then reuses the window until CloseDialogWindows
// releases it.
void BuildTextWindow() {
  TextWindow = std::make_unique<Dialog>("Form10");
  Dialog& d = *TextWindow;
  auto* layout = new QVBoxLayout(&d);
  auto* text = new QPlainTextEdit(&d);
  text->setObjectName("Text1");
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(text);
  auto* row = new QHBoxLayout;
  auto* font = Button(&d, "Command2", "字体设置");
  auto* ok = Button(&d, "Command1", "确  定");
  row->addWidget(font);
  row->addWidget(ok);
  layout->addLayout(row);
  // Form10::Text1 follows the box on every change, also when ShowTextInBox fills it, so the text
  // is current however the dialog ends.
  QObject::connect(text, &QPlainTextEdit::textChanged, &d,
                   [text] { Form10::Text1 = TextOfBox(*text); });
  QObject::connect(font, &QPushButton::clicked, &d, [] { ChooseTextFont(); });
  QObject::connect(ok, &QPushButton::clicked, &d, [] {
    // Marks the confirmed ending; the close box leaves Accepted at the false that
    // ShowTextInputDialog set.
    Form10::Accepted = true;
    TextWindow->hide();
  });
  ApplyTexts(d, SetTextInputTexts());
  d.resize(360, 200);
}

// The volta dialog, modeless.
std::unique_ptr<Dialog> JumpWindow;

// Runs Form_Activate each time the watched window becomes active. The window is modeless, so the
// user can work in the score and come back to it while it stays open.
class ActivationWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::WindowActivate) 设置跳转::Form_Activate();
    // The base class returns false, so the event still reaches the window.
    return QObject::eventFilter(o, e);
  }
};

void BuildJumpWindow() {
  JumpWindow = std::make_unique<Dialog>("设置跳转");
  Dialog& d = *JumpWindow;
  d.setModal(false);
  auto* layout = new QGridLayout(&d);
  for (int r = 0; r <= 3; ++r) {
    auto* l = new QLabel(QString::number(r + 1), &d);
    layout->addWidget(l, r, 0);
    for (int n = 0; n <= 8; ++n) {
      // One number carries row and digit: row 2 with digit 5 gives 2 * 9 + 5 = 23. The
      // sixteen-bit-free range is 0 to 35, nine numbers to a row.
      const int k = r * 9 + n;
      auto* b = Button(&d, QString("Command1(%1)").arg(k), QString::number(n));
      b->setFixedWidth(28);
      layout->addWidget(b, r, n + 1);
      QObject::connect(b, &QPushButton::clicked, &d, [k] { 设置跳转::Command1_Click(k); });
    }
  }
  auto* ok = Button(&d, "Command2", "确 定");
  layout->addWidget(ok, 4, 7, 1, 3);
  QObject::connect(ok, &QPushButton::clicked, &d, [] {
    设置跳转::Command2_Click();
    JumpWindow->hide();
  });
  // The window is the watcher's parent and deletes it along with itself.
  d.installEventFilter(new ActivationWatch(&d));
  ApplyTexts(d, SetJumpTexts());
}

// Takes the place of a null callback, so the playback and print windows are always given a
// function to call.
void MainWindowShownNothing(bool) {}

}  // namespace

// Connects the dialogs to the main window and gives the wizard its hand-over hooks. Both hooks
// test WizardWindow, so they do nothing when no wizard window exists.
void InstallDialogWindows(void (*mainWindowShown)(bool)) {
  InstallPlaybackSettingsWindow(mainWindowShown ? mainWindowShown : MainWindowShownNothing);
  InstallPrintWindows(mainWindowShown ? mainWindowShown : MainWindowShownNothing);
  // Hiding ends the modal run without closeEvent or done, so onClose does not run, Loaded stays as
  // it is and the window is kept for ShowAgain.
  向导::Window.Hide = [] {
    if (WizardWindow) WizardWindow->hide();
  };
  向导::Window.ShowAgain = [] {
    if (WizardWindow) RunWizardWindow();
  };
}

// Call this while the QApplication still exists: widgets must not outlive it, and these static
// pointers would otherwise free their windows only at process exit. The wizard's hooks are cleared
// before its window goes.
void CloseDialogWindows() {
  ClosePlaybackSettingsWindow();
  ClosePrintWindows();
  向导::Window = {};
  WizardWindow.reset();
  TextWindow.reset();
  JumpWindow.reset();
}

void ShowKeySignatureDialog() { RunKeySignatureDialog(); }

void ShowWizard() {
  // The state has to be loaded first, because RunWizardWindow copies it onto the new window.
  向导::Form_Load();
  BuildWizardWindow();
  RunWizardWindow();
}

void ShowScoreTextsDialog() {
  Dialog d("Sezi2");
  auto* layout = new QGridLayout(&d);
  const char* labels[] = {"Label1(0)", "Label1(1)", "Label1(2)"};
  const char* boxes[] = {"Text1", "Text2", "Text3"};
  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(i == 2 ? "曲名" : "", &d);
    l->setObjectName(labels[i]);
    auto* e = new QLineEdit(&d);
    e->setObjectName(boxes[i]);
    KeepOnOneLine(e);
    e->setMinimumWidth(260);
    layout->addWidget(l, i, 0);
    layout->addWidget(e, i, 1, 1, 2);
  }
  auto* ok = Button(&d, "Command1", "");
  auto* cancel = Button(&d, "Command2", "");
  layout->addWidget(ok, 3, 1);
  layout->addWidget(cancel, 3, 2);
  ApplyTexts(d, SetAuthorTexts());
  // Loading and filling come after ApplyTexts, whose list also sets Text1 and Text2 and would
  // otherwise replace the loaded texts with its prompts.
  Sezi2::Form_Load();
  d.findChild<QLineEdit*>("Text1")->setText(Q(Sezi2::Text1));
  d.findChild<QLineEdit*>("Text2")->setText(Q(Sezi2::Text2));
  d.findChild<QLineEdit*>("Text3")->setText(Q(Sezi2::Text3));
  // The boxes are copied into Sezi2 here and nowhere else, so cancelling or closing the window
  // drops what was typed.
  QObject::connect(ok, &QPushButton::clicked, &d, [&d] {
    Sezi2::Text1 = d.findChild<QLineEdit*>("Text1")->text().toStdString();
    Sezi2::Text2 = d.findChild<QLineEdit*>("Text2")->text().toStdString();
    Sezi2::Text3 = d.findChild<QLineEdit*>("Text3")->text().toStdString();
    Sezi2::Command1_Click();
    d.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &d, [&d] {
    Sezi2::Command2_Click();
    d.reject();
  });
  // Runs after either button's own routine, and alone when the window is closed by its close box.
  d.onClose = Sezi2::Form_Unload;
  d.adjustSize();
  CentreOnScreen(d);
  RunModal(d);
}

void ShowGraceDialog() { RunGraceDialog(); }

void ShowLineDialog(int lineInPage) {
  // Set before the dialog runs, so that the line is already chosen when Form_Load reads the state.
  LineSettingsLineInPage = lineInPage;
  RunLineDialog();
}

void ShowBarNumberDialog() { RunBarNumberDialog(); }

void ShowVoiceMarkDialog() { RunVoiceMarkDialog(); }

std::string ShowTextInputDialog(int x, int y) {
  if (!TextWindow) BuildTextWindow();
  // The window and its state are reused, so a true left by an earlier confirmation must be cleared
  // first.
  Form10::Accepted = false;
  // Asked before the dialog is shown, since afterwards the dialog itself would be the active
  // window. With no active window the position counts from the screen's origin.
  QWidget* main = QApplication::activeWindow();
  const QPoint origin = main ? main->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  // x and y are divided by 15 to give pixels: an x of 300 puts the window 20 pixels to the right
  // of the origin, and remainders are dropped.
  TextWindow->move(origin.x() + x / 15, origin.y() + y / 15);
  auto* box = TextWindow->findChild<QPlainTextEdit*>("Text1");
  ShowTextInBox(*box, Form10::Text1);
  RunModal(*TextWindow);
  return Form10::TextCellText(TextFont);
}

// Returns at once, as the window is modeless. Form_Activate can run twice for one showing, here
// and through ActivationWatch when the window becomes active, so it must bear repetition.
void ShowJumpDialog() {
  if (!JumpWindow) BuildJumpWindow();
  设置跳转::Form_Activate();
  JumpWindow->show();
  JumpWindow->raise();
  JumpWindow->activateWindow();
}

void ChooseTextFont() {
  QFont initial(Q(Form10::FontName.empty() ? std::string("宋体") : Form10::FontName));
  // Qt requires a point size above zero; without a stored size the font keeps its default.
  if (Form10::FontSize > 0) initial.setPointSizeF(Form10::FontSize);
  initial.setBold(Form10::FontBold);
  initial.setItalic(Form10::FontItalic);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, initial, TextWindow.get(), "字体");
  // Cancelling leaves all four font fields as they were.
  if (!ok) return;
  Form10::FontName = chosen.family().toStdString();
  Form10::FontSize = static_cast<float>(chosen.pointSizeF());
  Form10::FontBold = chosen.bold();
  Form10::FontItalic = chosen.italic();
}
