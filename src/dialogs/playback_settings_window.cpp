// The Qt window of the playback settings dialog.
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>
#include <utility>
#include <vector>

#include "dialogs/dialog_windows.h"
#include "dialogs/playback_settings_state.h"
#include "model/instrument_names.h"
#include "model/layout_values.h"
#include "platform/modal_dialog.h"

namespace {

using namespace OpenDlg;

// Twips to pixels.
int Px(int twips) { return twips / 15; }

// The drum staff: its lines, the arrow beside the row chosen.
class DrumStaff : public QWidget {
 public:
  explicit DrumStaff(QWidget* parent) : QWidget(parent) {
    setObjectName("Picture1");
    // Px drops the remainder, so the staff measures 111 by 135 pixels (2035 / 15 = 135.67 becomes
    // 135).
    setFixedSize(Px(1665), Px(2035));
    // paintEvent draws only the lines and the arrow; the white ground behind them is filled by Qt
    // from this palette before each paint.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
  }

 protected:
  // Reads the line segments and Ctl.ArrowTop afresh at each paint and keeps no copy, so a moved
  // arrow appears only after an update(), which Sync requests.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(Qt::black);
    for (const DrumStaffLine& l : 绘制鼓设置线()) p.drawLine(Px(l.x1), Px(l.y1), Px(l.x2), Px(l.y2));
    // The point given to drawText is the text's baseline, not its top; the 10 pixels added to
    // ArrowTop move the arrow down by about the height of its glyphs.
    p.drawText(QPoint(Px(1000), Px(Ctl.ArrowTop) + 10), "->");
  }
};

// A vertical bar whose top is its largest value.
QScrollBar* VerticalBar(QWidget* parent, const QString& name, int lo, int hi, int large) {
  auto* bar = new QScrollBar(Qt::Vertical, parent);
  bar->setObjectName(name);
  // For a range that starts above 0 this already moves the value, for example from 0 to 20 for the
  // tempo. The bars are connected only after this function returns, so that change reaches no
  // handler.
  bar->setRange(lo, hi);
  // Qt puts the minimum of a vertical scroll bar at the top; inverting the appearance puts hi
  // there instead.
  bar->setInvertedAppearance(true);
  bar->setInvertedControls(true);
  bar->setPageStep(large);
  bar->setSingleStep(1);
  bar->setMinimumHeight(70);
  return bar;
}

// The widgets hold no settings of their own. The constructor builds them and connects their
// signals, Event passes a user's action to a handler of the state, and Sync then copies the whole
// of Ctl back into the widgets. A new control therefore needs both a connection through Event and
// a line in Sync. The texts, values and enabled states are missing until the first Sync.
class PlaybackSettingsDialog : public QDialog {
 public:
  // There is no parent widget, so the dialog is a top-level window and its lifetime rests with
  // TheDialog alone. The widgets made below belong to their Qt parents and are deleted with the
  // dialog.
  PlaybackSettingsDialog() : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("OpenDlg");
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(right, 1);

    // Voice rows.
    auto* voices = new QGroupBox("声    部    设     置", this);
    voices->setObjectName("SSPanel4(3)");
    auto* grid = new QGridLayout(voices);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(1);
    // The voices stand in two blocks of eight grid columns; row 0 carries the headings over the
    // three check box columns of each block.
    for (int col = 0; col < 2; ++col) {
      int c0 = col * 8;
      grid->addWidget(new QLabel("乐器分组一", voices), 0, c0 + 3);
      grid->addWidget(new QLabel("乐器分组二", voices), 0, c0 + 4);
      grid->addWidget(new QLabel("钢琴类连谱", voices), 0, c0 + 5);
    }
    for (int i = 0; i <= 15; ++i) {
      // Voices 0 to 7 fill the left block and 8 to 15 the right one, below the heading row. Voice
      // 11 gives col = 8 and row = 4, so its first check box lies in grid column 11, under the
      // heading at c0 + 3.
      const int col = (i / 8) * 8, row = i % 8 + 1;
      Row r;
      r.option = new QRadioButton(voices);
      r.option->setObjectName(QString("SSOption1(%1)").arg(i));
      r.panel1 = new QPushButton(voices);
      r.panel1->setObjectName(QString("SSPanel1(%1)").arg(i));
      r.panel2 = new QLabel(voices);
      r.panel2->setObjectName(QString("SSPanel2(%1)").arg(i));
      r.panel2->setFrameShape(QFrame::Panel);
      r.panel2->setFrameShadow(QFrame::Sunken);
      r.panel2->setMinimumWidth(110);
      r.panel3 = new QPushButton(voices);
      r.panel3->setObjectName(QString("SSPanel3(%1)").arg(i));
      r.check2 = new QCheckBox(voices);
      r.check2->setObjectName(QString("Check2(%1)").arg(i));
      r.check1 = new QCheckBox(voices);
      r.check1->setObjectName(QString("Check1(%1)").arg(i));
      r.check3 = new QCheckBox(voices);
      r.check3->setObjectName(QString("Check3(%1)").arg(i));
      grid->addWidget(r.option, row, col + 0);
      grid->addWidget(r.panel1, row, col + 1);
      grid->addWidget(r.panel2, row, col + 2);
      // Check2 comes before Check1 here: Check2 is group one and Check1 group two, and the
      // headings run in the order one, two.
      grid->addWidget(r.check2, row, col + 3);
      grid->addWidget(r.check1, row, col + 4);
      grid->addWidget(r.check3, row, col + 5);
      grid->addWidget(r.panel3, row, col + 6);
      // Buttons and check boxes are connected by clicked, which Qt sends for a user's action but
      // not for setChecked. The index is captured by value because the loop variable is gone when
      // the signal arrives.
      connect(r.option, &QRadioButton::clicked, this, [this, i] { Event([i] { SSOption1_Click(i); }); });
      connect(r.panel1, &QPushButton::clicked, this, [this, i] { Event([i] { SSPanel1_Click(i); }); });
      connect(r.panel3, &QPushButton::clicked, this, [this, i] { Event([i] { SSPanel3_Click(i); }); });
      connect(r.check2, &QCheckBox::clicked, this, [this, i](bool on) { Event([i, on] { Check2_Click(i, on); }); });
      connect(r.check1, &QCheckBox::clicked, this, [this, i](bool on) { Event([i, on] { Check1_Click(i, on); }); });
      connect(r.check3, &QCheckBox::clicked, this, [this, i](bool on) { Event([i, on] { Check3_Click(i, on); }); });
      // Rows are appended in voice order, so rows_[i] is voice i. The volume pointers are still
      // null here; the next loop fills them in through a reference, and so has to come after this
      // one.
      rows_.push_back(r);
    }
    left->addWidget(voices);

    // Volumes and beat strengths.
    auto* bars = new QHBoxLayout;
    auto* volumes = new QGroupBox("声 部 音 量", this);
    volumes->setObjectName("SSPanel4(1)");
    auto* vg = new QGridLayout(volumes);
    auto* beats = new QGroupBox("节 拍 强 度", this);
    beats->setObjectName("SSPanel4(0)");
    auto* bg = new QGridLayout(beats);
    for (int i = 0; i <= 15; ++i) {
      Row& r = rows_[static_cast<size_t>(i)];
      // The volume bars share the range of the beat strengths, 0 to 120.
      r.volume = VerticalBar(volumes, QString("VScroll8(%1)").arg(i), kBeatMin, kBeatMax, 10);
      r.volumeLabel = new QLabel(volumes);
      r.volumeLabel->setObjectName(QString("Label15(%1)").arg(i));
      vg->addWidget(r.volumeLabel, 0, i, Qt::AlignHCenter);
      vg->addWidget(r.volume, 1, i, Qt::AlignHCenter);
      // Unlike clicked, valueChanged is also sent when code calls setValue, so Sync itself
      // triggers it; the syncing_ test in Event drops those calls.
      connect(r.volume, &QScrollBar::valueChanged, this, [this, i](int v) { Event([i, v] { SetVScroll8(i, v); }); });
      Beat b;
      b.bar = VerticalBar(beats, QString("VScroll1(%1)").arg(i), kBeatMin, kBeatMax, 10);
      b.label = new QLabel(beats);
      b.label->setObjectName(QString("Label6(%1)").arg(i));
      // The beats are numbered from 1 for the user while the index stays zero-based: the bar
      // VScroll1(0) stands over the number 1.
      auto* number = new QLabel(QString::number(i + 1), beats);
      number->setObjectName(QString("Label12(%1)").arg(i));
      bg->addWidget(b.label, 0, i, Qt::AlignHCenter);
      bg->addWidget(b.bar, 1, i, Qt::AlignHCenter);
      bg->addWidget(number, 2, i, Qt::AlignHCenter);
      connect(b.bar, &QScrollBar::valueChanged, this, [this, i](int v) { Event([i, v] { SetVScroll1(i, v); }); });
      beats_.push_back(b);
    }
    bars->addWidget(volumes);
    bars->addWidget(beats);
    left->addLayout(bars);

    // Change points.
    auto* points = new QGroupBox("作 用 到 小 节", this);
    points->setObjectName("SSPanel4(2)");
    auto* pl = new QHBoxLayout(points);
    slider_ = new QScrollBar(Qt::Horizontal, points);
    slider_->setObjectName("HScroll1");
    slider_->setMinimumWidth(220);
    command4_ = new QPushButton(points);
    command4_->setObjectName("Command4");
    pl->addWidget(slider_, 1);
    pl->addWidget(command4_);
    // The order of this table fixes the indices into buttons_ that the four connections below use;
    // an entry moved here would attach a button to another one's handler.
    const std::pair<const char*, const char*> pointButtons[] = {
        {"Command3", "生效"}, {"Command5", "清除"}, {"Command6(0)", "向左"}, {"Command7", "向右"}};
    for (auto [name, text] : pointButtons) {
      auto* b = new QPushButton(text, points);
      b->setObjectName(name);
      pl->addWidget(b);
      buttons_.push_back(b);
    }
    connect(buttons_[0], &QPushButton::clicked, this, [this] { Event(Command3_Click); });
    connect(buttons_[1], &QPushButton::clicked, this, [this] { Event(Command5_Click); });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { Event(Command6_Click); });
    connect(buttons_[3], &QPushButton::clicked, this, [this] { Event(Command7_Click); });
    // With Qt's default tracking, valueChanged is sent during a drag as well, so the change points
    // passed on the way are loaded one after another, each followed by a Sync of all controls.
    connect(slider_, &QScrollBar::valueChanged, this, [this](int v) { Event([v] { SetHScroll1(v); }); });
    left->addWidget(points);

    // Score values, the lists, the drum staff, the two closing buttons.
    auto* values = new QGridLayout;
    // Builds one column of heading, value label and bar. The bar and the label are handed back
    // through reference parameters into the members, which the connections below and Sync depend
    // on; the heading's pointer is not kept.
    auto addValue = [&](int column, const char* head, const char* headName, QScrollBar*& bar, const char* barName,
                        int lo, int hi, int large, QLabel*& label, const char* labelName) {
      auto* h = new QLabel(head, this);
      h->setObjectName(headName);
      bar = VerticalBar(this, barName, lo, hi, large);
      label = new QLabel(this);
      label->setObjectName(labelName);
      values->addWidget(h, 0, column, Qt::AlignHCenter);
      values->addWidget(label, 1, column, Qt::AlignHCenter);
      values->addWidget(bar, 2, column, Qt::AlignHCenter);
    };
    addValue(0, "速度", "Label1", tempo_, "VScroll3", kTempoMin, kTempoMax, 30, tempoLabel_, "Label11");
    addValue(1, "高度", "Label3", octave_, "VScroll5", kOctaveMin, kOctaveMax, 1, octaveLabel_, "Label8");
    addValue(2, "节拍", "Label4", numerator_, "VScroll6", kMetreMin, kMetreMax, 1, numeratorLabel_, "Label10");
    // Grid column 3 is left free for the stroke between numerator (2) and denominator (4), in row
    // 1 so that it stands level with their value labels.
    values->addWidget(new QLabel(" /", this), 1, 3);
    addValue(4, "节拍", "Label5", denominator_, "VScroll2", kMetreMin, kMetreMax, 1, denominatorLabel_, "Label9");
    addValue(5, "音量", "Label2", hidden_, "VScroll4", 0, 100, 10, hiddenLabel_, "Label7");
    // The heading has to be fetched from its grid cell, row 0 of column 5, because addValue keeps
    // no pointer to it. The hidden bar stays connected and is still filled by Sync.
    for (QWidget* w : {static_cast<QWidget*>(hidden_), static_cast<QWidget*>(hiddenLabel_),
                       values->itemAtPosition(0, 5)->widget()})
      w->setVisible(false);
    connect(tempo_, &QScrollBar::valueChanged, this, [this](int v) { Event([v] { SetVScroll3(v); }); });
    connect(octave_, &QScrollBar::valueChanged, this, [this](int v) { Event([v] { SetVScroll5(v); }); });
    connect(numerator_, &QScrollBar::valueChanged, this, [this](int v) { Event([v] { SetVScroll6(v); }); });
    connect(denominator_, &QScrollBar::valueChanged, this, [this](int v) { Event([v] { SetVScroll2(v); }); });
    connect(hidden_, &QScrollBar::valueChanged, this, [this](int v) { Event([v] { SetVScroll4(v); }); });
    right->addLayout(values);

    check4_ = new QCheckBox("同音组小节线不相连", this);
    check4_->setObjectName("Check4");
    connect(check4_, &QCheckBox::clicked, this, [this](bool on) { Event([on] { Check4_Click(on); }); });
    right->addWidget(check4_);

    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    list2_ = new QListWidget(this);
    list2_->setObjectName("List2");
    // itemClicked comes only from the mouse, so setCurrentRow in Sync does not count as a choice,
    // while a click on the row already current does. The row number is taken before the handler
    // runs, and the item pointer is not used afterwards.
    connect(list1_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Event([row = list1_->row(item)] { ChooseInstrument(row); }); });
    connect(list2_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Event([row = list2_->row(item)] { ChoosePercussion(row); }); });
    right->addWidget(list1_, 1);
    right->addWidget(list2_, 1);

    auto* drumRow = new QHBoxLayout;
    staff_ = new DrumStaff(this);
    arrow_ = VerticalBar(this, "VScroll7", kArrowMin, kArrowMax, 1);
    // Undoes the inversion made by VerticalBar: here the smallest value, 12, is at the top and 34
    // at the bottom.
    arrow_->setInvertedAppearance(false);
    arrow_->setInvertedControls(false);
    connect(arrow_, &QScrollBar::valueChanged, this, [this](int v) { Event([v] { SetVScroll7(v); }); });
    drumRow->addWidget(staff_);
    drumRow->addWidget(arrow_);
    right->addLayout(drumRow);

    auto* silence = new QPushButton("消除余音", this);
    silence->setObjectName("Command2");
    auto* back = new QPushButton("返回主系统", this);
    back->setObjectName("Command1");
    connect(silence, &QPushButton::clicked, this, [this] { Event(Command2_Click); });
    connect(back, &QPushButton::clicked, this, [this] { Event(Command1_Click); });
    right->addWidget(silence);
    right->addWidget(back);
    resize(Px(11895), Px(8625));
  }

  // Shows the state; the widgets' signals stay silent meanwhile.
  void Sync() {
    // Many setters below send valueChanged; without this flag each would run a handler in the
    // middle of the copying, with part of the widgets still showing old values.
    syncing_ = true;
    setWindowTitle(QString::fromStdString(Ctl.Caption));
    // The lists are filled at the first Sync and again only when a count differs, which spares
    // rebuilding them after every event. Only the lengths are compared, not the names. Filling has
    // to come before setCurrentRow below, which needs the rows to exist.
    if (list1_->count() != static_cast<int>(InstrumentList.size()) ||
        list2_->count() != static_cast<int>(PercussionList.size())) {
      list1_->clear();
      for (const std::string& s : InstrumentList) list1_->addItem(QString::fromStdString(s));
      list2_->clear();
      for (const std::string& s : PercussionList) list2_->addItem(QString::fromStdString(s));
    }
    for (int i = 0; i <= 15; ++i) {
      const VoiceRow& v = Ctl.Voices[static_cast<size_t>(i)];
      Row& r = rows_[static_cast<size_t>(i)];
      r.option->setText(QString("声部 %1").arg(i));
      // The radio buttons share one parent and exclude each other, and Qt ignores unchecking the
      // one that is checked. Going from voice 2 to voice 5, the call for 2 has no effect and the
      // call for 5 then clears 2.
      r.option->setChecked(Ctl.CurrentOption == i);
      r.panel1->setText(QString::fromStdString(v.Panel1));
      r.panel2->setText(QString::fromStdString(v.Panel2));
      r.panel3->setText(QString::fromStdString(v.Panel3));
      r.check1->setChecked(v.Check1);
      r.check2->setChecked(v.Check2);
      r.check3->setChecked(v.Check3);
      for (QWidget* w : {static_cast<QWidget*>(r.option), static_cast<QWidget*>(r.panel1),
                         static_cast<QWidget*>(r.panel2), static_cast<QWidget*>(r.panel3),
                         static_cast<QWidget*>(r.check1), static_cast<QWidget*>(r.check2),
                         static_cast<QWidget*>(r.check3), static_cast<QWidget*>(r.volume)})
        w->setEnabled(v.Enabled);
      r.volume->setValue(v.Volume);
      r.volumeLabel->setText(QString::fromStdString(v.VolumeLabel));
      const BeatRow& b = Ctl.Beats[static_cast<size_t>(i)];
      beats_[static_cast<size_t>(i)].bar->setValue(b.Value);
      beats_[static_cast<size_t>(i)].bar->setEnabled(b.Enabled);
      beats_[static_cast<size_t>(i)].label->setText(QString::fromStdString(b.Label));
    }
    tempo_->setValue(Ctl.VScroll3);
    tempoLabel_->setText(QString::fromStdString(Ctl.Label11));
    octave_->setValue(Ctl.VScroll5);
    octaveLabel_->setText(QString::fromStdString(Ctl.Label8));
    numerator_->setValue(Ctl.VScroll6);
    numeratorLabel_->setText(QString::fromStdString(Ctl.Label10));
    denominator_->setValue(Ctl.VScroll2);
    denominatorLabel_->setText(QString::fromStdString(Ctl.Label9));
    hidden_->setValue(Ctl.VScroll4);
    hiddenLabel_->setText(QString::fromStdString(Ctl.Label7));
    check4_->setChecked(Ctl.Check4);
    list1_->setEnabled(Ctl.List1Enabled);
    list2_->setEnabled(Ctl.List2Enabled);
    // An index of -1 leaves the list without a current row.
    list1_->setCurrentRow(Ctl.List1Index);
    list2_->setCurrentRow(Ctl.List2Index);
    staff_->setVisible(Ctl.Picture1Visible);
    arrow_->setVisible(Ctl.Picture1Visible);
    arrow_->setValue(Ctl.VScroll7);
    staff_->update();
    // The range goes first because setValue clamps to the range in force: with an old maximum of
    // 10, a new value of 25 would end at 10. Shrinking the range can itself move the value, which
    // syncing_ keeps from the handlers.
    slider_->setRange(0, Ctl.HScroll1Max);
    slider_->setValue(Ctl.HScroll1);
    command4_->setText(QString::fromStdString(Ctl.Command4));
    syncing_ = false;
  }

 protected:
  // The event is always ignored, so Qt does not close the window by itself; Form_QueryUnload
  // decides, and hiding comes through Window.Hide. The Visible test keeps the closing steps from
  // running when the state already counts as closed.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (Visible) Form_QueryUnload();
  }

 private:
  // Plain pointers to widgets owned by their group box; copying a Row copies no widget.
  struct Row {
    QRadioButton* option = nullptr;
    QPushButton *panel1 = nullptr, *panel3 = nullptr;
    QLabel* panel2 = nullptr;
    QCheckBox *check1 = nullptr, *check2 = nullptr, *check3 = nullptr;
    QScrollBar* volume = nullptr;
    QLabel* volumeLabel = nullptr;
  };
  struct Beat {
    QScrollBar* bar = nullptr;
    QLabel* label = nullptr;
  };

  // Runs a handler and then shows the resulting state, so a value the handler clamped or changed
  // jumps to what Ctl holds. Sync uses this object after f returns, so a handler may hide the
  // dialog but must not destroy it.
  template <class F>
  void Event(F f) {
    if (syncing_) return;
    f();
    Sync();
  }

  bool syncing_ = false;
  std::vector<Row> rows_;
  std::vector<Beat> beats_;
  std::vector<QPushButton*> buttons_;
  QScrollBar *slider_ = nullptr, *tempo_ = nullptr, *octave_ = nullptr, *numerator_ = nullptr,
             *denominator_ = nullptr, *hidden_ = nullptr, *arrow_ = nullptr;
  QLabel *tempoLabel_ = nullptr, *octaveLabel_ = nullptr, *numeratorLabel_ = nullptr,
         *denominatorLabel_ = nullptr, *hiddenLabel_ = nullptr;
  QPushButton* command4_ = nullptr;
  QCheckBox* check4_ = nullptr;
  QListWidget *list1_ = nullptr, *list2_ = nullptr;
  DrumStaff* staff_ = nullptr;
};

// Created by the first Window.Show and kept while hidden. Qt requires widgets to be destroyed
// before the QApplication, so ClosePlaybackSettingsWindow has to run before that ends.
std::unique_ptr<PlaybackSettingsDialog> TheDialog;

}  // namespace

// Null before the first show and after ClosePlaybackSettingsWindow; the caller does not own the
// result.
QWidget* PlaybackSettingsWindow() { return TheDialog.get(); }

// The hooks capture nothing and look up TheDialog at each call, so they can be installed before
// the dialog exists.
void InstallPlaybackSettingsWindow(void (*mainWindowShown)(bool)) {
  Window.Refresh = [] {
    // Without a dialog nothing needs refreshing: Show runs its own Sync and picks up what has
    // changed by then.
    if (TheDialog) TheDialog->Sync();
  };
  Window.Show = [] {
    if (!TheDialog) TheDialog = std::make_unique<PlaybackSettingsDialog>();
    // Sync comes before show() so that the window never appears with empty texts or the values of
    // its last opening.
    TheDialog->Sync();
    TheDialog->show();
    CentreOnScreen(*TheDialog);
    TheDialog->raise();
    TheDialog->activateWindow();
  };
  Window.Hide = [] {
    if (TheDialog) TheDialog->hide();
  };
  Window.MainWindowShown = mainWindowShown;
}

void ClosePlaybackSettingsWindow() {
  TheDialog.reset();
  // Clears all four hooks, MainWindowShown included. Calling an empty std::function throws, so a
  // hook must be tested or installed again before further use.
  Window = {};
}
