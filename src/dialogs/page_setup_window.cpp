// The Qt window of the page set-up "页面设置": it shows SeZiWindow's state
// and sends its events to SeZiWindow's handlers.
#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <memory>

#include "dialogs/dialog_texts.h"
#include "dialogs/dialog_window_parts.h"
#include "dialogs/dialog_windows.h"
#include "dialogs/page_setup_state.h"
#include "dialogs/print_score.h"
#include "dialogs/print_windows.h"
#include "engraving/redraw_score.h"
#include "model/page_settings.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "platform/font_substitution.h"
#include "platform/modal_dialog.h"

namespace {

using SeZiWindow::Form;

// One offset or spacing bar: its control, group label, range, steps, the
// state it shows and the handler it runs.
struct Bar {
  const char* name;
  Qt::Orientation orientation;
  int lo, hi, small, large;
  int SeZiWindow::State::*value;
  void (*set)(int);
};
// The order is tied to kGroups, whose numbers are indexes into this table, so inserting a bar
// shifts the labels after it. Sync and Build both walk the table, and each name serves as the
// bar's object name and, with "Value" in front, as that of its number label.
const Bar kBars[] = {
    {"VScroll1", Qt::Vertical, -810, 1590, 15, 60, &SeZiWindow::State::LineSpacing, SeZiWindow::SetLineSpacingBar},
    {"VScroll2", Qt::Vertical, -1000, 990, 15, 60, &SeZiWindow::State::PageY, SeZiWindow::SetPageYBar},
    {"HScroll2", Qt::Horizontal, -956, 956, 15, 60, &SeZiWindow::State::PageX, SeZiWindow::SetPageXBar},
    {"VScroll3", Qt::Vertical, -990, 990, 15, 60, &SeZiWindow::State::TitleY, SeZiWindow::SetTitleYBar},
    {"HScroll3", Qt::Horizontal, -1995, 1995, 15, 90, &SeZiWindow::State::TitleX, SeZiWindow::SetTitleXBar},
    {"VScroll4", Qt::Vertical, -600, 600, 15, 60, &SeZiWindow::State::LyricY, SeZiWindow::SetLyricYBar},
    {"HScroll4", Qt::Horizontal, -195, 195, 15, 15, &SeZiWindow::State::LyricX, SeZiWindow::SetLyricXBar},
    {"VScroll5", Qt::Vertical, 0, 390, 15, 60, &SeZiWindow::State::LyricSpacing, SeZiWindow::SetLyricSpacingBar},
    {"HScroll5", Qt::Horizontal, -30, 30, 15, 15, &SeZiWindow::State::NoteSpacing, SeZiWindow::SetNoteSpacingBar},
    {"HScroll6", Qt::Horizontal, -10, 10, 1, 1, &SeZiWindow::State::DashSpacing, SeZiWindow::SetDashSpacingBar},
    {"HScroll7", Qt::Horizontal, 0, 30, 1, 1, &SeZiWindow::State::FirstIndent, SeZiWindow::SetFirstIndentBar},
};
// The group labels, each over the bars that follow it in kBars.
const std::pair<const char*, int> kGroups[] = {{"Label1", 0},  {"Label2", 1},  {"Label4", 3}, {"Label6", 5},
                                               {"Label16", 7}, {"Label18", 9}, {"Label19", 10}};

// Owns the dialog and, through Qt's parent links, its controls. It stays allocated after a plain
// close until the next reset, so visibility is tested separately from null.
std::unique_ptr<Dialog> Window;

// The controls show the state; no handler runs.
void Sync() {
  if (!Window) return;
  Dialog& d = *Window;
  for (int k = 0; k <= 12; ++k)
    if (auto* c = d.findChild<QCheckBox*>(QString("Check1(%1)").arg(k))) {
      const QSignalBlocker block(c);
      c->setChecked(Form.Checked[static_cast<size_t>(k)]);
    }
  for (int i = 0; i <= 1; ++i)
    if (auto* o = d.findChild<QRadioButton*>(QString("Option1(%1)").arg(i))) {
      const QSignalBlocker block(o);
      // Only the matching button is set: radio buttons under one parent exclude each other, so
      // checking one clears the other.
      if (Form.Paper == i) o->setChecked(true);
    }
  for (const Bar& b : kBars) {
    auto* bar = d.findChild<QScrollBar*>(b.name);
    // Without the block, setValue would emit valueChanged and run the bar's handler, which calls
    // back into Sync.
    const QSignalBlocker block(bar);
    // A value outside the bar's range is shown at the nearest end while the label gives the true
    // number: page y 1200 puts the bar at 990 and the label at 1200. With signals blocked the
    // state keeps 1200.
    bar->setValue(Form.*b.value);
    d.findChild<QLabel*>(QString("Value") + b.name)->setText(QString::number(Form.*b.value));
  }
}

void ChooseFont(int index) {
  const TextStyle& entry = TextStyles.Entry[static_cast<size_t>(index + 1)];
  // The dialog opens on the face the entry draws with ("宋体" is drawn with
  // its substitute), so that OK alone keeps the font.
  QFont initial = MakeTextFont(entry.Name, 0, entry.Style != 0, false);
  // Qt accepts only point sizes above 0, so an entry without one keeps the size MakeTextFont gave.
  if (entry.Size > 0) initial.setPointSize(entry.Size);
  QFontDialog dialog(initial, Window.get());
  dialog.setObjectName("CommonDialog1");
  RunModal(dialog);
  // Cancel keeps the old font.
  if (dialog.result() != QDialog::Accepted) return;
  const QFont chosen = dialog.currentFont();
  SeZiWindow::FontChosen(index, chosen.family().toStdString(), chosen.pointSizeF(), chosen.bold());
}

void Refresh() {
  SizePreviewPage();
  Announce(WindowHooks.LinesPlaced);
  RedrawWholePage();
  // The flag is up only around PreviewCommand, after the page has been sized and redrawn.
  Sz(kPreviewRefresh) = 1;
  PreviewCommand();
  Sz(kPreviewRefresh) = 0;
}

void Build() {
  Window = std::make_unique<Dialog>("SeZiWindow");
  Dialog& d = *Window;
  auto* grid = new QGridLayout(&d);
  for (int k = 0; k <= 12; ++k) {
    auto* c = new QCheckBox(k == 12 ? "打印时加粗五线" : "", &d);
    c->setObjectName(QString("Check1(%1)").arg(k));
    // Two per row: box 5 lands in row 2, column 1. The 13 boxes take rows 0 to 6, hence the paper
    // options in row 7 and the bars from row 8.
    grid->addWidget(c, k / 2, k % 2);
    QObject::connect(c, &QCheckBox::clicked, &d, [k] { SeZiWindow::Check1_Click(k); });
  }
  for (int i = 0; i <= 1; ++i) {
    auto* o = new QRadioButton(&d);
    o->setObjectName(QString("Option1(%1)").arg(i));
    grid->addWidget(o, 7, i);
    QObject::connect(o, &QRadioButton::clicked, &d, [i] { SeZiWindow::Option1_Click(i); });
  }
  int row = 8;
  size_t group = 0;
  for (size_t i = 0; i < std::size(kBars); ++i) {
    // A label is placed when the loop reaches its first bar, so kGroups must ascend by index.
    // Label1 takes row 8 and bar 0 row 9, Label2 row 10 and bars 1 and 2 rows 11 and 12.
    if (group < std::size(kGroups) && kGroups[group].second == static_cast<int>(i)) {
      auto* l = new QLabel(&d);
      l->setObjectName(kGroups[group].first);
      grid->addWidget(l, row++, 0, 1, 2);
      ++group;
    }
    const Bar& b = kBars[i];
    auto* bar = new QScrollBar(Qt::Horizontal, &d);
    bar->setObjectName(b.name);
    bar->setRange(b.lo, b.hi);
    bar->setSingleStep(b.small);
    bar->setPageStep(b.large);
    bar->setMinimumWidth(220);
    auto* value = new QLabel(&d);
    value->setObjectName(QString("Value") + b.name);
    grid->addWidget(bar, row, 0);
    grid->addWidget(value, row++, 1);
    void (*set)(int) = b.set;
    QObject::connect(bar, &QScrollBar::valueChanged, &d, [set](int v) { set(v); });
  }
  for (int i = 0; i <= 2; ++i) {
    QPushButton* f = Button(&d, QString("Command10(%1)").arg(i), "");
    grid->addWidget(f, row, i == 2 ? 0 : i);
    if (i == 1) ++row;
    QObject::connect(f, &QPushButton::clicked, &d, [i] { ChooseFont(i); });
  }
  ++row;
  QPushButton* refresh = Button(&d, "Command1", "");
  QPushButton* print = Button(&d, "Command2", "");
  grid->addWidget(refresh, row, 0);
  grid->addWidget(print, row, 1);
  QObject::connect(refresh, &QPushButton::clicked, &d, Refresh);
  QObject::connect(print, &QPushButton::clicked, &d, PrintCommand);
  d.onClose = [] {
    // Cleared first, since the closed dialog still exists and later setting changes would keep
    // updating it.
    SeZiWindow::Changed = nullptr;
    SeZiWindow::Form_Unload();
  };
  ApplyTexts(d, SetPageSetupTexts());
  SeZiWindow::Form_Load();
  // Does nothing after a completed load. If Form_Load returned early with the state unloaded, this
  // marks it loaded with the design values.
  SeZiWindow::EnsureLoaded();
  // Connected after the fill, so that its separate changes don't each refresh the controls; the
  // one Sync below shows the result.
  SeZiWindow::Changed = Sync;
  Sync();
  print->setEnabled(true);
  d.adjustSize();
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                         : QRect(0, 0, 1600, 1000);
  d.move(screen.x() + (screen.width() - d.width()) / 2, screen.y());
}

}  // namespace

void RunPageSetupWindow(bool modal) {
  if (Window && Window->isVisible() && !modal) {
    Window->raise();
    return;
  }
  if (Window && Window->isVisible()) Window->close();
  SeZiWindow::Changed = nullptr;
  // The old dialog is destroyed before Build makes the new one; assigning over it would let both
  // exist for a moment.
  Window.reset();
  Build();
  if (modal) {
    RunModal(*Window);
  } else {
    Window->show();
    Window->raise();
  }
}

void ClosePageSetupWindow() {
  if (Window && Window->isVisible()) Window->close();
  SeZiWindow::Changed = nullptr;
  Window.reset();
}

// The pointer stays owned by Window and dangles once ClosePageSetupWindow runs or the window is
// rebuilt, so callers should not keep it.
QDialog* PageSetupDialog() { return Window && Window->isVisible() ? Window.get() : nullptr; }
