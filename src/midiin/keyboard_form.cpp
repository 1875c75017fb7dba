/*
 * Runs an on-screen piano that turns mouse clicks and computer keys into MIDI notes, plays a drum
 * beat beside them and records the notes for replay. The form, the beat timer and the FORMDZQ_
 * functions meet in the shared Sz settings: the timer stores the current beat there, and Velocity
 * turns it into the loudness of the next melody note. Key events from the controls are routed to
 * the form, which passes them to the FORMDZQ_ functions. MakeForm builds and loads a single form;
 * Unload must run before that form is deleted, as ShowKeyboardForm and UnloadKeyboard do.
 */
#include "midiin/keyboard_form.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "editing/cursor_control.h"
#include "editing/tool_state.h"
#include "engraving/redraw_score.h"
#include "editing/midi_key_entry.h"
#include "midiin/keyboard_defaults.h"
#include "midiin/keyboard_recording.h"
#include "midiin/midi_input.h"
#include "model/editor_modes.h"
#include "model/help_page.h"
#include "model/message_texts.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "platform/clock.h"
#include "platform/file_dialogs.h"
#include "platform/file_replace.h"
#include "platform/key_codes.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "platform/vb.h"
#include "playback/midi_output.h"

namespace {

constexpr int kKeys = 51;
// Indices 0 to 28 are the white keys from left to right, 29 to 50 the black ones. By the formula
// below white keys run from note 43 (i = 0) to 91 (i = 28: 56 - 8 + 43), black keys from 42 (i =
// 29: 58 - 59 + 43) to 92 (i = 50: 100 - 51 + 43).
constexpr int kWhiteKeys = 29;
constexpr const char* kEmptyRecent = "空 白";
constexpr const char* kPanFilter = "Piano Files (*.pan)|*.pan";

// d(i) of each key: base key = 2 x i - d(i) + 43.
constexpr int kKeyOffsets[kKeys] = {0,  0,  0,  1,  1,  1,  2,  2,  2,  2,  3,  3,  3,  4,  4,  4,  4,
                                    5,  5,  5,  6,  6,  6,  6,  7,  7,  7,  8,  8,  59, 59, 59, 58, 58,
                                    57, 57, 57, 56, 56, 55, 55, 55, 54, 54, 53, 53, 53, 52, 52, 51, 51};

// The scroll bars by their control number, with range, steps and start.
struct BarDesign {
  // The number HScroll_Change switches on and the key into bars_. It need not match the other two
  // numbers: the speed bar is control 11 with label 11 and value label 6, the volume bar is
  // control 6 with label 6 and value label 7.
  int index;
  int label;  // Label1 index
  int value;  // Label2 index
  int min, max, bigStep, start;
};
// The order of the rows is the order on the screen, since BuildControls hands out its places by
// counting through this table.
constexpr BarDesign kBars[] = {
    {0, 0, 0, 0, 127, 1, 0},      {1, 1, 1, -3, 3, 1, 0},       {2, 2, 2, -12, 12, 1, 0},
    {3, 3, 3, 1, 4, 1, 1},        {4, 4, 4, 1, 4, 1, 4},        {5, 5, 5, 0, 127, 10, 64},
    {11, 11, 6, 20, 500, 10, 72}, {6, 6, 7, 20, 127, 10, 120},
};

QString Q(const std::string& s) { return QString::fromStdString(s); }
// A short MIDI message is packed low byte first: status, then the first data byte times 256, then
// the second times 65536. A note-on for key 60 at velocity 100 on the melody channel is 0x91 + 256
// * 60 + 65536 * 100 = 0x643C91.
void Send(uint32_t message) { MidiOutShortMsg(message); }
int32_t Now() { return static_cast<int32_t>(TimeGetTime()); }
// Settings are stored as Single; the cast drops a fraction, so flags, counts and key codes can be
// compared as whole numbers.
int S(int index) { return static_cast<int>(Sz(index)); }

// Base key table (read from the keys when the form loads).
std::array<int32_t, kKeys> g_baseKeys{};
// 1 while a computer key is held, by key code.
std::array<uint8_t, 256> g_keyDownFlags{};
// Shared by the mouse path and the computer-key path. After dokey it stands 24 below the sounding
// note, and FORMDZQ_Form_KeyDown and FORMDZQ_Form_KeyUp add the 24 back.
int32_t g_currentNote = 0;

// Velocity of a beat: Fix(strength x velocity factor). A note-on never gets
// velocity 0 (a note-off), also before the first beat.
int Velocity(int beat, bool noteOn) {
  // The strengths lie in blocks of four, one block for each number of beats, and beat n of a
  // k-beat bar is slot 4k + n - 1 after the base. With k = 4 and the defaults of 预定, beat 2 has
  // strength 107; at volume 120 the factor is 121 / 128, so the result is Fix(101.1) = 101. The
  // clamps on k and beat keep the index within or just before these blocks.
  const int k = std::clamp(S(kAccompanimentBeats), 1, 4);
  beat = std::clamp(beat, 0, k);
  if (noteOn) beat = std::max(beat, 1);
  const int v =
      static_cast<int>(vb::Fix(Sz(kAccompanimentStrengthBase - 1 + beat + 4 * k) * Sz(kKeyboardVelocityFactor)));
  return std::clamp(v, noteOn ? 1 : 0, 127);
}

bool InMidiRange(int key) { return key >= 0 && key <= 127; }

// The on-screen key of the key code Sz(kPressedKeyCode) into Sz(kFoundKey) (-1:
// none; of two keys with the code the higher one) and its note, two octaves
// down, into the current note.
void dokey() {
  Sz(kFoundKey) = -1;
  // There is no break, which is why the higher key wins. When nothing matches, the current note
  // keeps its old value, so callers test Sz(kFoundKey) before they use it.
  for (int i = 0; i < kKeys; ++i)
    if (S(kKeyMapFirst + i) == S(kPressedKeyCode)) {
      Sz(kFoundKey) = static_cast<Single>(i);
      g_currentNote = g_baseKeys[static_cast<size_t>(i)] - 24 + S(kKeyboardOctave) + S(kKeyboardTonic);
    }
}

void PassToEntry(int32_t time, int32_t key, int32_t direction) {
  // Keys reach staff entry only while the play mode is 1. The direction is 1 for a press and -1
  // for a release.
  if (S(kKeyboardPlayMode) == 1 && InMidiRange(key)) MidiKeyEvent(time, key, 0, direction);
}

// One key of the keyboard: down while pressed, painted white or black.
class PianoKey : public QWidget {
 public:
  PianoKey(int index, QWidget* parent) : QWidget(parent), index_(index) {
    setObjectName(QString("SSRibbon2(%1)").arg(index));
  }
  bool Black() const { return index_ >= kWhiteKeys; }
  bool Down() const { return down_; }
  void SetDown(bool down) {
    // The early return saves a repaint when the state does not change, which happens at each
    // auto-repeat of a held computer key.
    if (down_ == down) return;
    down_ = down;
    update();
  }
  // Plain callbacks that BuildKeys fills in. The mouse handlers test them first because calling an
  // empty std::function throws.
  std::function<void(int)> pressed, released;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor face = Black() ? QColor(0, 0, 0) : QColor(255, 255, 255);
    if (down_) face = Black() ? QColor(90, 90, 140) : QColor(190, 200, 240);
    // Checked last, so a disabled key looks greyed even if it was down when the replay disabled
    // it.
    if (!isEnabled()) face = Black() ? QColor(60, 60, 60) : QColor(225, 225, 225);
    p.fillRect(rect(), face);
    p.setPen(QColor(64, 64, 64));
    // drawRect draws its right and bottom edges one pixel outside the rectangle it is given, so
    // the rectangle is made smaller to keep the frame inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && pressed) pressed(index_);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && released) released(index_);
  }

 private:
  int index_;
  bool down_ = false;
};

class KeyboardForm;
// A QPointer turns null by itself when the form is deleted, so KeyboardLoaded and the entry points
// below can test it at any time.
QPointer<KeyboardForm> g_form;

// The beat-strength dialog Form7.
class AccompanyDialog : public QDialog {
 public:
  explicit AccompanyDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("Form7");
    setFixedSize(260, 230);
    panel_ = new QLabel(this);
    panel_->setObjectName("SSPanel1");
    panel_->setAlignment(Qt::AlignCenter);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel_->setGeometry(20, 10, 220, 26);
    for (int i = 0; i < 4; ++i) {
      auto* number = new QLabel(QString::number(i + 1), this);
      number->setGeometry(30 + 55 * i, 42, 30, 16);
      number->setAlignment(Qt::AlignCenter);
      bars_[i] = new QScrollBar(Qt::Vertical, this);
      bars_[i]->setObjectName(QString("VScroll1(%1)").arg(i));
      bars_[i]->setRange(0, 127);
      bars_[i]->setPageStep(10);
      bars_[i]->setGeometry(37 + 55 * i, 60, 17, 130);
      values_[i] = new QLabel(this);
      values_[i]->setObjectName(QString("Label1(%1)").arg(i));
      values_[i]->setGeometry(25 + 55 * i, 195, 40, 18);
      values_[i]->setAlignment(Qt::AlignCenter);
      connect(bars_[i], &QScrollBar::valueChanged, this, [this, i](int value) { VScroll1_Change(i, value); });
    }
    Load();
  }

 private:
  void Load() {
    SetAccompanyTexts();
    // Must be set before the bars move: setValue runs VScroll1_Change, which uses k_ to find the
    // block of strengths it writes to.
    k_ = S(kStrengthDialogBeats);
    if (k_ < 1 || k_ > 4) return;  // not a pattern: panel and bars stay
    static const char* const kPanels[] = {"单 拍 子", "2/4 拍 子", "3/4 拍 子", "4/4 拍 子"};
    panel_->setText(QString::fromUtf8(kPanels[k_ - 1]));
    // Bar 0 stays enabled because a pattern has at least one beat; in 2/4, bars 2 and 3 are
    // switched off.
    for (int n = 1; n <= 3; ++n) bars_[n]->setEnabled(n < k_);
    for (int i = 0; i < k_; ++i) {
      // A vertical scroll bar has its smallest value at the top, so the strength is stored upside
      // down to make a higher thumb mean a louder beat: strength 107 puts the bar at 20.
      // VScroll1_Change turns 20 back into 107, so loading leaves the setting as it was.
      bars_[i]->setValue(127 - S(kAccompanimentStrengthBase + 4 * k_ + i));
      // Written here as well because a bar that already stands at the value sends no change:
      // strength 127 maps to 0, where a new bar starts.
      values_[i]->setText(QString::number(S(kAccompanimentStrengthBase + 4 * k_ + i)));
    }
  }
  void SetAccompanyTexts() {
    setWindowTitle(QString::fromUtf8("伴奏节拍设置"));
    panel_->setText(QString::fromUtf8("单 拍 子"));
  }
  void VScroll1_Change(int i, int value) {
    if (k_ < 1 || k_ > 4) return;
    Sz(kAccompanimentStrengthBase + 4 * k_ + i) = static_cast<Single>(127 - value);
    values_[i]->setText(QString::number(127 - value));
  }

  QLabel* panel_ = nullptr;
  std::array<QScrollBar*, 4> bars_{};
  std::array<QLabel*, 4> values_{};
  int k_ = 0;
};

class KeyboardForm : public QDialog {
 public:
  KeyboardForm() : QDialog(QApplication::activeWindow()) {
    setObjectName("FORMDZQ");
    // The form has to outlive its closing, since ShowKeyboardForm still calls Unload on it before
    // deleting it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    menuBar_ = new QMenuBar(this);
    layout->setMenuBar(menuBar_);
    face_ = new QWidget(this);
    face_->setObjectName("face");
    face_->setFixedSize(760, 268);
    face_->setAutoFillBackground(true);
    layout->addWidget(face_);
    // The controls must exist before the loop that installs the event filter, because findChildren
    // returns only what is there at that moment. A control added to the face later would keep its
    // keys to itself.
    BuildMenus();
    BuildControls();
    BuildKeys();
    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setTimerType(Qt::PreciseTimer);
    // Matches the speed bar's starting value: 60000 / 72 rounds to 833. If the stored speed is 72
    // too, the bar sends no change and HScroll_Change does not set the interval, so the two
    // numbers have to agree.
    timer1_->setInterval(833);
    connect(timer1_, &QTimer::timeout, this, [] { FORMDZQ_Timer1_Timer(); });
    replayTimer_ = new QTimer(this);
    replayTimer_->setObjectName("ReplayTimer");
    replayTimer_->setTimerType(Qt::PreciseTimer);
    replayTimer_->setSingleShot(true);
    connect(replayTimer_, &QTimer::timeout, this, [this] { ReplayStep(); });
    // Key preview: every control hands its keys to the form.
    for (QWidget* w : face_->findChildren<QWidget*>()) w->installEventFilter(this);
    setFixedSize(sizeHint());
  }

  // ---- Load and unload -------------------------------------------------

  void Load() {
    SetKeyboardTexts();
    CentreOnScreen(*this);
    // Without a recent list the entries keep their texts ("空白").
    loadfilelistdzq();
    if (HasRecentPianoList()) ShowRecentCaptions();
    loadinidzq();
    // Copies the settings onto the controls, so it has to follow the call that loads them. It also
    // needs timer1_, which the speed bar's handler adjusts.
    initdzq();
    LoadKeyMap(1);
    for (int i = 0; i < kKeys; ++i) g_baseKeys[static_cast<size_t>(i)] = 2 * i - kKeyOffsets[i] + 43;
    StartMidiKeyInput();
    timer1_->start();
  }

  // QueryUnload: refused during a replay; live staff entry ends either way.
  bool QueryUnload() {
    // Cleared before the answer is known, so the play mode ends even when the closing is refused.
    Sz(kKeyboardPlayMode) = 0;
    return S(kReplaying) != 1;
  }

  void Unload() {
    timer1_->stop();
    replayTimer_->stop();
    // The setting is 0 while the menu item BCSZ is checked, so the settings are saved unless the
    // user has unchecked it.
    if (S(kKeyboardSettingsUnsaved) == 0) saveinidzq();
    Announce(WindowHooks.KeyboardClosed);
    RedrawWholePage();
    Sz(kHoverStale) = 1;
    // Puts the pan (controller 10) of the sixteen channels back to the centre value 64, because
    // the balance bar may have moved it for the whole output.
    for (uint32_t channel = 0; channel <= 15; ++channel) Send(0xB0 + channel + 256 * 10 + 65536 * 64);
    CloseMidiOut();
    OpenMidiOut();
  }

  void initdzq() {
    // Starts the bar over, so the next tick of the timer plays beat 1.
    Sz(kAccompanimentBeatCount) = 0;
    for (PianoKey* key : keys_) key->update();
    if (S(kDialShowsDrumKey) == 1) {
      SetBar(0, S(kAccompanimentDrumKey));
    } else {
      SetBar(0, S(kKeyboardProgram));
      // Called directly because SetBar sends nothing when the bar already shows the program;
      // without it the instrument would then not receive its program change.
      HScroll_Change(0, bars_[0]->value());
    }
    // The octave is stored in semitones and shown in octaves: 24 in the setting is 2 on the bar,
    // and HScroll_Change multiplies by 12 again.
    SetBar(1, S(kKeyboardOctave) / 12);
    SetBar(2, S(kKeyboardTonic));
    SetBar(3, S(kKeyboardLayout));
    SetBar(4, S(kAccompanimentBeats));
    SetBar(5, S(kKeyboardBalance));
    SetBar(6, S(kKeyboardVolume));
    SetBar(11, S(kKeyboardSpeed));
    // Bars whose value did not change sent no signal, so their value labels are filled here.
    for (const BarDesign& b : kBars) ShowValue(b.index);
    QPalette pal = face_->palette();
    const int c = KeyboardFormColour;
    // The colour keeps red in its lowest byte, then green, then blue. The default 12632256 is
    // 0xC0C0C0, which gives 192 for each part.
    pal.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    face_->setPalette(pal);
    for (QLabel* l : values_)
      if (l) l->setPalette(pal);
    command7_->setText(QString::fromUtf8(S(kAccompanimentOff) == 1 ? "伴奏开启" : "伴奏关闭"));
    Action("YZSBZLD")->setChecked(S(kFlatMelodyVelocity) == 0);
    Action("FS1")->setChecked(S(kKeyboardSoundMode) == 1);
    Action("FS0")->setChecked(S(kKeyboardSoundMode) != 1);
  }

  // ---- Keys ---------------------------------------------------------------

  void ShowKey(int i, bool down) {
    // The range check lets callers pass an index straight from the settings.
    if (i >= 0 && i < kKeys) keys_[static_cast<size_t>(i)]->SetDown(down);
  }

  void SSRibbon2_Click(int i) {
    // While the key map is edited a click only selects the key; the next computer key pressed is
    // then stored for it in FORMDZQ_Form_KeyDown.
    if (S(kKeyMapEditing) == 1) {
      Sz(kKeyMapSelected) = static_cast<Single>(i);
      return;
    }
    if (S(kSwallowKeyClick) == 1) {
      Sz(kSwallowKeyClick) = 0;
      return;
    }
    // KeyPressed and KeyReleased both call this method. The phase flips between 0 and 1, and only
    // the flip to 1 goes on to play, so two counted calls give one note.
    Sz(kKeyClickPhase) = static_cast<Single>((S(kKeyClickPhase) + 1) % 2);
    if (S(kKeyClickPhase) == 0) return;
    // In sound mode 0 a new click first ends the last melody note, which makes clicked notes
    // follow each other without overlapping. In mode 1 the old note is left to ring.
    if (S(kKeyboardSoundMode) == 0) {
      const PianoEvent& last = PianoMelodyEvents.At(S(kMelodyEventCount));
      const uint32_t off = 0x81 + 256 * static_cast<uint32_t>(last.note & 0x7F) +
                           65536 * static_cast<uint32_t>(Velocity(S(kPreviousBeat), false));
      Send(off);
      // The note-off is recorded only when the recording already has an event, so a replay does
      // not begin with the end of an earlier note.
      if (S(kReplayEventCount) > 0) AppendReplayEvent(Now(), static_cast<int32_t>(off));
    }
    const int key = g_baseKeys[static_cast<size_t>(i)] + S(kKeyboardOctave) + S(kKeyboardTonic);
    if (!InMidiRange(key)) return;  // pushed outside the MIDI keys: silent
    g_currentNote = key;
    const uint32_t on =
        0x91 + 256 * static_cast<uint32_t>(key) + 65536 * static_cast<uint32_t>(Velocity(S(kCurrentBeat), true));
    Send(on);
    PianoEvent e;
    e.note = static_cast<int16_t>(key);
    e.time = Now();
    AppendMelodyEvent(e);
    AppendReplayEvent(Now(), static_cast<int32_t>(on));
  }

  void KeyPressed(int i) {
    if (!keys_[static_cast<size_t>(i)]->isEnabled()) return;
    ShowKey(i, true);
    SSRibbon2_Click(i);
  }
  void KeyReleased(int i) {
    // Returning before ShowKey keeps the key drawn as pressed; ZDYJP_Click raises the keys when
    // editing ends.
    if (S(kKeyMapEditing) == 1) return;  // editing the map: the key stays down
    ShowKey(i, false);
    SSRibbon2_Click(i);
  }

  // ---- Scroll bars and labels ----------------------------------------------

  void SetBar(int index, int value) { bars_.at(index)->setValue(value); }

  void ShowValue(int index) {
    for (const BarDesign& b : kBars)
      if (b.index == index) values_[static_cast<size_t>(b.value)]->setText(QString::number(bars_.at(index)->value()));
  }

  void HScroll_Change(int index, int value) {
    switch (index) {
      case 0:
        // Bar 0 serves two settings, and this flag decides which one a move writes. Whoever moves
        // the bar for the other setting must switch the flag first, as Label1_Click does.
        if (S(kDialShowsDrumKey) == 1) {
          Sz(kAccompanimentDrumKey) = static_cast<Single>(value);
        } else {
          Sz(kKeyboardProgram) = static_cast<Single>(value);
          Send(0xC1 + 256 * static_cast<uint32_t>(value));
        }
        break;
      case 1: Sz(kKeyboardOctave) = static_cast<Single>(12 * value); break;
      case 2: Sz(kKeyboardTonic) = static_cast<Single>(value); break;
      case 3:
        Sz(kKeyboardLayout) = static_cast<Single>(value);
        LoadKeyMap(value);
        break;
      case 4:
        // The count has to restart with the pattern: left at 3 while the bar shrinks to 2 beats,
        // it would run past the end of the new one.
        Sz(kAccompanimentBeatCount) = 0;
        Sz(kAccompanimentBeats) = static_cast<Single>(value);
        break;
      case 5:
        Sz(kKeyboardBalance) = static_cast<Single>(value);
        for (uint32_t channel = 0; channel <= 15; ++channel)
          Send(0xB0 + channel + 256 * 10 + 65536 * static_cast<uint32_t>(value));
        break;
      case 6:
        Sz(kKeyboardVolume) = static_cast<Single>(value);
        // Maps the volume to a factor of at most 1: 127 gives 128 / 128 = 1, and the lowest
        // position, 20, gives 21 / 128, about 0.16. Velocity multiplies the beat strength by it.
        Sz(kKeyboardVelocityFactor) = static_cast<Single>((value + 1) / 128.0);
        break;
      case 11: {
        Sz(kKeyboardSpeed) = static_cast<Single>(value);
        // During live staff entry the beat follows the tempo of the score instead of the bar. The
        // interval is one beat in milliseconds, from 3000 at tempo 20 down to 120 at tempo 500.
        const bool live = S(kKeyboardPlayMode) == 1 || S(kMidiKeyInput) == 1;
        // A tempo outside the speed range (0 after an import without one) is
        // taken at the nearest end of the range.
        const double t = std::clamp<double>(live ? Sz(kTempo) : Sz(kKeyboardSpeed), 20, 500);
        timer1_->setInterval(static_cast<int>(std::lround(60000.0 / t)));
        break;
      }
      default: break;
    }
    ShowValue(index);
  }

  void Label1_Click(int index) {
    if (index != 0 || S(kReplaying) == 1) return;
    // The flag flips before SetBar because moving the bar runs HScroll_Change, which stores the
    // value by this flag. The other way round, the drum key would be written over the program, or
    // the reverse.
    Sz(kDialShowsDrumKey) = static_cast<Single>(1 - S(kDialShowsDrumKey));
    if (S(kDialShowsDrumKey) == 1) {
      SetBar(0, S(kAccompanimentDrumKey));
      labels_[0]->setText(QString::fromUtf8("伴奏音色"));
    } else {
      SetBar(0, S(kKeyboardProgram));
      labels_[0]->setText(QString::fromUtf8("音色选择"));
    }
    ShowValue(0);
  }
  void Label1_DblClick() {
    if (S(kReplaying) == 1) return;
    // Qt delivers an ordinary press before the double click, so on label 0 the first press has
    // already switched the dial and this call switches it back.
    Label1_Click(0);
  }

  // ---- Buttons and menus --------------------------------------------------

  void Command5_Click() {  // "清除余音"
    CloseMidiOut();
    OpenMidiOut();
    // The program is sent again so that the reopened output plays the chosen instrument.
    Send(0xC1 + 256 * static_cast<uint32_t>(S(kKeyboardProgram)));
  }

  void Command7_Click() {  // accompaniment on and off
    Sz(kAccompanimentOff) = static_cast<Single>(1 - S(kAccompanimentOff));
    // The caption names what the next click will do, not the present state: while the
    // accompaniment is off it offers to switch it on.
    command7_->setText(QString::fromUtf8(S(kAccompanimentOff) == 1 ? "伴奏开启" : "伴奏关闭"));
  }

  void ZDYJP_Click() {  // key-map editing
    Sz(kKeyMapEditing) = static_cast<Single>((S(kKeyMapEditing) + 1) % 2);
    if (S(kKeyMapEditing) == 1) {
      // Entering the editing mode wipes the whole map, so keys that are not assigned again keep
      // code 0. Leaving it only raises the keys and keeps the codes in the settings.
      for (int k = 0; k < kKeys; ++k) Sz(kKeyMapFirst + k) = 0;
      Action("ZDYJP")->setChecked(true);
    } else {
      Action("ZDYJP")->setChecked(false);
      for (int k = 0; k < kKeys; ++k) ShowKey(k, false);
    }
  }

  void BZSZ_Click(int index) {
    Sz(kStrengthDialogBeats) = static_cast<Single>(index + 1);
    AccompanyDialog dialog(this);
    CentreOnScreen(dialog);
    RunModal(dialog);
  }

  void YDyd_Click() {
    // Sets the defaults in the settings; initdzq then brings the bars, check marks and colour into
    // line with them.
    预定();
    initdzq();
  }

  void CXJL_Click() { NewPianoRecording(); }

  void GQCP_Click() {
    if (!CurrentPianoFile.empty()) SAVEPIANO(CurrentPianoFile);
    else CXWJDZQ_Click();
  }

  void CXWJDZQ_Click() {
    FileDialogRequest request;
    request.Save = true;
    request.Title = "永 记 旧 琴";
    request.Filter = kPanFilter;
    request.FileName = "example.pan";
    const std::optional<std::string> path = ShowFileDialog(request);
    if (!path || path->empty()) return;
    if (QFile::exists(Q(*path)) &&
        MsgBox(MessageTexts(25) + LinkedFileNote(*path), kYesNo + kQuestion + kDefaultButton2, MessageTexts(26)) != kYes)
      return;
    CurrentPianoFile = *path;
    if (!SAVEPIANO(*path)) return;
    // The recent list counts from 1 and has its newest entry there, so a file that is already
    // first is not entered again.
    if (RecentPianoFiles(1) != *path) savefilechange2(*path);
    ShowRecentCaptions();
  }

  void HYJQ_Click() {
    FileDialogRequest request;
    request.Title = MessageTexts(39);
    request.Filter = kPanFilter;
    request.FileName = "*.pan";
    const std::optional<std::string> path = ShowFileDialog(request);
    if (!path || path->empty()) return;
    loadpiano(*path);
    ShowRecentCaptions();
  }

  void kbdzq_Click(int index) {
    const std::string path = RecentPianoFiles(index + 1);
    // An unused place in the recent list may hold this placeholder instead of a path.
    if (path == kEmptyRecent || path.empty()) return;
    loadpiano(path);
    ShowRecentCaptions();
  }

  void ShowRecentCaptions() {
    for (int i = 0; i < 5; ++i) Action("kbdzq(" + std::to_string(i) + ")")->setText(Q(RecentPianoFiles(i + 1)));
  }

  // ---- Replay -------------------------------------------------------------

  void Command6_Click() {
    Sz(kReplaying) = static_cast<Single>(1 - S(kReplaying));
    if (S(kReplaying) == 1) {
      // The order matters: PLAYGQ may find an empty recording and call EndReplay at once, which
      // enables the controls and sets the caption again. Doing either after PLAYGQ would undo
      // that.
      falsecon();
      command6_->setText(QString::fromUtf8("重奏停止"));
      PLAYGQ();
    } else {
      truecon();
      command6_->setText(QString::fromUtf8("乐曲重奏"));
      // The replay's next step silences it now.
      replayTimer_->start(0);
    }
  }

  void EnableControls(bool enabled) {
    // Command6 and Command9 are left out, so the replay can still be stopped. The close button
    // stays enabled too, but QueryUnload refuses while the replay runs.
    Action("A1")->setEnabled(enabled);
    Action("A2")->setEnabled(enabled);
    for (auto& [index, bar] : bars_) bar->setEnabled(enabled);
    for (QPushButton* b : {command1_, command4_, command5_, command7_}) b->setEnabled(enabled);
    for (PianoKey* key : keys_) key->setEnabled(enabled);
  }
  void falsecon() { EnableControls(false); }
  void truecon() { EnableControls(true); }

  // The replay runs as steps of a timer: each step sends what is due and
  // waits until the next event is.
  void PLAYGQ() {
    const PianoEventList& r = PianoReplayEvents;
    // The event lists count from 1, and an event with time 0 marks the end, so a 0 in the first
    // place means there is nothing to play.
    if (r.At(1).time == 0) {
      EndReplay();
      return;
    }
    replayK_ = 1;
    replayFixed_ = 0;
    // The base is the recorded time that corresponds to replayStart_. An event is due when the
    // time since the start reaches its recorded time minus the base.
    replayBase_ = r.At(1).time;
    replayStart_ = Now();
    replayWaiting_ = false;
    Send(static_cast<uint32_t>(r.At(1).message));
    replayTimer_->start(0);
  }

  void ReplayStep() {
    if (replayWaiting_) {
      // The 3-second wait at the end of a long recording.
      const int64_t left = 3000 - (static_cast<int64_t>(Now()) - replayWaitStart_);
      // The remaining time is worked out anew, so a step that arrives early waits for the rest
      // instead of ending the replay.
      if (left > 0) {
        replayTimer_->start(static_cast<int>(left));
        return;
      }
      EndReplay();
      return;
    }
    if (S(kReplaying) == 0) {  // stopped by the button
      replayTimer_->stop();
      HScroll_Change(0, bars_[0]->value());
      CloseMidiOut();
      OpenMidiOut();
      return;
    }
    const PianoEventList& r = PianoReplayEvents;
    const int64_t elapsed = static_cast<int64_t>(Now()) - replayStart_;
    for (;;) {
      // Notes which event's pause has been dealt with, because the same event is met again when
      // the timer wakes up for it; without this a long pause would shift the base twice.
      if (replayK_ + 1 != replayFixed_) {
        const int64_t gap = static_cast<int64_t>(r.At(replayK_ + 1).time) - r.At(replayK_).time;
        // Shortens a pause of more than 5 seconds to 3 by moving the base forward. With events at
        // 10000 and 18000 the gap is 8000, the base goes from 10000 to 15000, and the second event
        // is due at 3000. Later events move up by the same amount.
        if (gap > 5000) replayBase_ += gap - 3000;
        replayFixed_ = replayK_ + 1;
      }
      const int64_t due = static_cast<int64_t>(r.At(replayK_ + 1).time) - replayBase_;
      // Events that are already due go out in one pass of the loop, so chords stay together and a
      // late timer catches up. The end mark has time 0, which makes its due time negative for
      // positive clock values, so it is reached without a wait.
      if (elapsed < due) {
        replayTimer_->start(static_cast<int>(std::min<int64_t>(due - elapsed, std::numeric_limits<int>::max())));
        return;
      }
      ++replayK_;
      if (r.At(replayK_).time == 0) {
        if (r.At(replayK_ - 1).time > 65535) {
          replayWaiting_ = true;
          replayWaitStart_ = Now();
          replayTimer_->start(3000);
          return;
        }
        EndReplay();
        return;
      }
      Send(static_cast<uint32_t>(r.At(replayK_).message));
    }
  }

  void EndReplay() {
    Sz(kReplaying) = 0;
    truecon();
    command6_->setText(QString::fromUtf8("钢琴重奏"));
  }

  // Throws for a name that was never registered, so a mistyped name shows up at once.
  QAction* Action(const std::string& name) { return actions_.at(name); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      keyEvent(static_cast<QKeyEvent*>(event));
      // Swallowing the event keeps the arrow keys and the like from moving a scroll bar while they
      // are used to play.
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      for (size_t n = 0; n < labels_.size(); ++n)
        if (watched == labels_[n]) {
          if (event->type() == QEvent::MouseButtonPress) Label1_Click(static_cast<int>(n));
          else Label1_DblClick();
          return true;
        }
    }
    return QDialog::eventFilter(watched, event);
  }
  // The base class is not called, so Escape does not close the dialog the way it normally does in
  // Qt and can serve as a piano key.
  void keyPressEvent(QKeyEvent* e) override { keyEvent(e); }
  void keyReleaseEvent(QKeyEvent* e) override { keyEvent(e); }
  void closeEvent(QCloseEvent* e) override {
    if (!QueryUnload()) {
      e->ignore();
      return;
    }
    QDialog::closeEvent(e);
  }
  void reject() override {
    // Repeats the check made in closeEvent, since a dialog can also be rejected without a close
    // event.
    if (QueryUnload()) QDialog::reject();
  }

 private:
  void keyEvent(QKeyEvent* e) {
    const int16_t code = static_cast<int16_t>(VirtualKeyCode(*e));
    // Keys without a virtual key code cannot be in the key map and are dropped.
    if (code == 0) return;
    const int16_t shift = static_cast<int16_t>(ShiftMask(e->modifiers()));
    if (e->type() == QEvent::KeyPress) {
      // Auto-repeated presses are passed on; FORMDZQ_Form_KeyDown filters them with
      // g_keyDownFlags.
      FORMDZQ_Form_KeyDown(code, shift);
    } else if (!e->isAutoRepeat()) {  // the repeat's release is not a release
      FORMDZQ_Form_KeyUp(code, shift);
    }
  }

  QAction* AddItem(QMenu* menu, const std::string& name, std::function<void()> handler,
                   QKeySequence shortcut = {}) {
    // The item is created without a text; SetKeyboardTexts finds it by its name in actions_ and
    // fills it in.
    QAction* a = menu->addAction(QString());
    a->setObjectName(Q(name));
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    actions_[name] = a;
    return a;
  }

  void BuildMenus() {
    QMenu* a1 = menuBar_->addMenu(QString());
    actions_["A1"] = a1->menuAction();
    AddItem(a1, "CXJL", [this] { CXJL_Click(); }, QKeySequence("Ctrl+N"));
    a1->addSeparator();
    AddItem(a1, "HYJQ", [this] { HYJQ_Click(); }, QKeySequence("Ctrl+O"));
    AddItem(a1, "GQCP", [this] { GQCP_Click(); }, QKeySequence("Ctrl+S"));
    AddItem(a1, "CXWJDZQ", [this] { CXWJDZQ_Click(); });
    a1->addSeparator();
    QMenu* recent = a1->addMenu(QString());
    actions_["zjqmdzq"] = recent->menuAction();
    for (int i = 0; i < 5; ++i) AddItem(recent, "kbdzq(" + std::to_string(i) + ")", [this, i] { kbdzq_Click(i); });
    AddItem(a1, "TCXTDZQ", [this] { close(); });

    QMenu* a2 = menuBar_->addMenu(QString());
    actions_["A2"] = a2->menuAction();
    AddItem(a2, "ZDYJP", [this] { ZDYJP_Click(); })->setCheckable(true);
    AddItem(a2, "zdycp2", [] { SaveKeyMap(3); });
    AddItem(a2, "zdycp", [] { SaveKeyMap(4); });
    a2->addSeparator();
    QMenu* advanced = a2->addMenu(QString());
    actions_["xxtssz"] = advanced->menuAction();
    for (int i = 0; i < 4; ++i) AddItem(advanced, "BZSZ(" + std::to_string(i) + ")", [this, i] { BZSZ_Click(i); });
    QAction* follow = AddItem(advanced, "YZSBZLD", [this] {
      Sz(kFlatMelodyVelocity) = static_cast<Single>(1 - S(kFlatMelodyVelocity));
      Action("YZSBZLD")->setChecked(S(kFlatMelodyVelocity) == 0);
    });
    follow->setCheckable(true);
    follow->setChecked(true);
    QMenu* modes = a2->addMenu(QString());
    actions_["YZFS"] = modes->menuAction();
    QAction* fs0 = AddItem(modes, "FS0", [this] {
      Sz(kKeyboardSoundMode) = 0;
      // Qt has already flipped the clicked item's own mark when the handler runs, so both marks
      // are set outright. Choosing the active mode again would otherwise leave neither item
      // checked. setChecked does not trigger the handler again.
      Action("FS0")->setChecked(true);
      Action("FS1")->setChecked(false);
    });
    QAction* fs1 = AddItem(modes, "FS1", [this] {
      Sz(kKeyboardSoundMode) = 1;
      Action("FS0")->setChecked(false);
      Action("FS1")->setChecked(true);
    });
    fs0->setCheckable(true);
    fs1->setCheckable(true);
    fs0->setChecked(true);
    a2->addSeparator();
    AddItem(a2, "YDyd", [this] { YDyd_Click(); });
    QAction* keep = AddItem(a2, "BCSZ", [this] {
      Sz(kKeyboardSettingsUnsaved) = static_cast<Single>(1 - S(kKeyboardSettingsUnsaved));
      Action("BCSZ")->setChecked(S(kKeyboardSettingsUnsaved) == 0);
    });
    keep->setCheckable(true);
    keep->setChecked(true);

    QAction* help = menuBar_->addAction(QString());
    help->setObjectName("BZXX");
    actions_["BZXX"] = help;
    connect(help, &QAction::triggered, this, [] { ShowHelp("keyboard"); });
  }

  void BuildControls() {
    // Two rows of four scroll bars, each with its label and value label.
    int slot = 0;
    for (const BarDesign& b : kBars) {
      // Places are counted row by row: the speed bar is the seventh in kBars, so slot 6 gives x =
      // 10 + 186 * 2 = 382 and y = 4 + 46 = 50.
      const int x = 10 + 186 * (slot % 4), y = 4 + 46 * (slot / 4);
      auto* label = new QLabel(face_);
      label->setObjectName(QString("Label1(%1)").arg(b.label));
      label->setGeometry(x, y, 120, 18);
      labels_[static_cast<size_t>(b.label)] = label;
      auto* bar = new QScrollBar(Qt::Horizontal, face_);
      bar->setObjectName(QString("HScroll%1").arg(b.index));
      bar->setRange(b.min, b.max);
      bar->setSingleStep(1);
      bar->setPageStep(b.bigStep);
      // Set before the signal is connected. Afterwards it would run HScroll_Change, overwrite the
      // stored settings with these starting values and, for the speed bar, use a timer that does
      // not exist yet.
      bar->setValue(b.start);
      bar->setGeometry(x, y + 20, 130, 18);
      bars_[b.index] = bar;
      auto* value = new QLabel(face_);
      value->setObjectName(QString("Label2(%1)").arg(b.value));
      value->setGeometry(x + 134, y + 20, 40, 18);
      value->setAutoFillBackground(true);
      values_[static_cast<size_t>(b.value)] = value;
      const int index = b.index;
      // Bars 0 and 6 follow also while their thumb is dragged.
      bar->setTracking(index == 0 || index == 6);
      connect(bar, &QScrollBar::valueChanged, this, [this, index](int v) { HScroll_Change(index, v); });
      ++slot;
    }
    auto button = [this](const char* name, int x, std::function<void()> handler) {
      auto* b = new QPushButton(face_);
      b->setObjectName(name);
      b->setGeometry(x, 100, 112, 28);
      b->setFocusPolicy(Qt::NoFocus);
      connect(b, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
      return b;
    };
    command1_ = button("Command1", 10, [this] { GQCP_Click(); });
    command4_ = button("Command4", 134, [this] { HYJQ_Click(); });
    command5_ = button("Command5", 258, [this] { Command5_Click(); });
    command7_ = button("Command7", 382, [this] { Command7_Click(); });
    command6_ = button("Command6", 506, [this] { Command6_Click(); });
    command9_ = button("Command9", 630, [this] { close(); });
  }

  void BuildKeys() {
    // White keys every 22 pixels from the left edge; black keys over the
    // boundary of their two white keys, drawn above them.
    constexpr int kLeft = 58, kTop = 142, kStep = 22, kWidth = 23;
    for (int i = 0; i < kKeys; ++i) {
      auto* key = new PianoKey(i, face_);
      // Worked out from the formula because g_baseKeys is filled later, in Load.
      const int base = 2 * i - kKeyOffsets[i] + 43;
      if (i < kWhiteKeys) {
        // The keys are one pixel wider than their spacing, so neighbours share a border line.
        key->setGeometry(kLeft + kStep * i, kTop, kWidth, 103);
      } else {
        // The white key below the black key's boundary.
        int below = -1;
        for (int w = 0; w < kWhiteKeys; ++w)
          if (2 * w - kKeyOffsets[w] + 43 == base - 1) below = w;
        // Black key 44 finds white key 43 at w = 0, so its left edge is 58 + 22 - 11 = 69, centred
        // on the boundary. Black key 42 has no white key below it; with below = -1 it lands at 47,
        // over the left edge of the first white key.
        key->setGeometry(kLeft + kStep * (below + 1) - kWidth / 2, kTop, kWidth, 55);
        // Two neighbouring black keys overlap: each shows (and takes clicks
        // on) the middle of its place, the white keys' edges stay in view.
        key->setMask(QRegion(4, 0, kWidth - 8, 55));
      }
      key->pressed = [this](int n) { KeyPressed(n); };
      key->released = [this](int n) { KeyReleased(n); };
      keys_[static_cast<size_t>(i)] = key;
    }
    for (PianoKey* key : keys_)
      if (key->Black()) key->raise();
  }

  void SetKeyboardTexts() {
    setWindowTitle(QString::fromUtf8("超级电子琴"));
    command9_->setText(QString::fromUtf8("退出演奏"));
    command6_->setText(QString::fromUtf8("乐曲重奏"));
    command7_->setText(QString::fromUtf8("伴奏关闭"));
    command5_->setText(QString::fromUtf8("清除余音"));
    command4_->setText(QString::fromUtf8("调入旧曲"));
    command1_->setText(QString::fromUtf8("乐曲存盘"));
    const std::map<int, const char*> labels = {{6, "音量选择"}, {11, "速度选择"}, {5, "均衡调节"},
                                               {4, "伴奏节拍"}, {3, "键盘方式"}, {2, "音调选择"},
                                               {1, "音高选择"}, {0, "音色选择"}};
    for (const auto& [index, text] : labels) labels_[static_cast<size_t>(index)]->setText(QString::fromUtf8(text));
    const std::map<std::string, const char*> items = {
        {"A1", "辅 助 功 能"},       {"CXJL", "重 新 记 录"},        {"HYJQ", "调 入 旧 曲"},
        {"GQCP", "乐 曲 存 盘"},     {"CXWJDZQ", "存 新 文 件"},     {"zjqmdzq", "最 近 曲 目"},
        {"kbdzq(0)", "空白"},        {"kbdzq(1)", "空白"},           {"kbdzq(2)", "空白"},
        {"kbdzq(3)", "空白"},        {"kbdzq(4)", "空白"},           {"TCXTDZQ", "回 主 系 统"},
        {"A2", "配 置 系 统"},       {"ZDYJP", "自 定 键 盘"},       {"zdycp2", "自定存盘  3"},
        {"zdycp", "自定存盘  4"},    {"xxtssz", "高 级 设 置"},      {"BZSZ(0)", "单 拍子伴奏设置"},
        {"BZSZ(1)", "2/4拍子伴奏设置"}, {"BZSZ(2)", "3/4拍子伴奏设置"}, {"BZSZ(3)", "4/4拍子伴奏设置"},
        {"YZSBZLD", " 演奏随伴奏力度"}, {"YZFS", "发 音 方 式"},     {"FS0", "方式 0"},
        {"FS1", "方式 1"},           {"YDyd", "恢 复 预 定"},        {"BCSZ", "保 存 设 置"},
        {"BZXX", "帮 助 信 息"}};
    // The names here must match those registered in BuildMenus, because Action throws for an
    // unknown one; the two lists have to be changed together.
    for (const auto& [name, text] : items) Action(name)->setText(QString::fromUtf8(text));
  }

  QMenuBar* menuBar_ = nullptr;
  QWidget* face_ = nullptr;
  std::array<PianoKey*, kKeys> keys_{};
  std::map<int, QScrollBar*> bars_;
  // Sized for the highest label number, 11. Places 7 to 10 stay null, so a loop over this array
  // must allow for null entries.
  std::array<QLabel*, 12> labels_{};
  std::array<QLabel*, 8> values_{};
  std::map<std::string, QAction*> actions_;
  QPushButton *command1_ = nullptr, *command4_ = nullptr, *command5_ = nullptr, *command6_ = nullptr,
              *command7_ = nullptr, *command9_ = nullptr;
  QTimer* timer1_ = nullptr;
  QTimer* replayTimer_ = nullptr;
  int replayK_ = 0, replayFixed_ = 0;
  int64_t replayBase_ = 0, replayStart_ = 0, replayWaitStart_ = 0;
  bool replayWaiting_ = false;
};

KeyboardForm* MakeForm() {
  if (g_form) return g_form;
  // Widgets can exist only under a QApplication; without one the callers get null and do nothing.
  // The cast also gives null when there is no application object.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  // Stored before Load runs, so code reached from Load already sees the form as loaded.
  g_form = new KeyboardForm();
  g_form->Load();
  return g_form;
}

}  // namespace

// Gives the key before octave and tonic are added, or 0 for an index outside the keyboard. It uses
// the formula, so it works without a form.
int32_t KeyboardBaseKey(int i) { return (i >= 0 && i < kKeys) ? 2 * i - kKeyOffsets[i] + 43 : 0; }

bool KeyboardLoaded() { return !g_form.isNull(); }

void ShowKeyboardForm() {
  KeyboardForm* form = MakeForm();
  if (!form) return;
  RunModal(*form);
  // Tested again because the form may have been unloaded while the modal loop was running.
  if (g_form) {
    g_form->Unload();
    delete g_form.data();
  }
}

void LoadKeyboardHidden() { MakeForm(); }

void UnloadKeyboard() {
  if (!g_form) return;
  // During a replay nothing is unloaded and the form stays, so callers cannot count on its being
  // gone afterwards.
  if (!g_form->QueryUnload()) return;
  g_form->hide();
  g_form->Unload();
  delete g_form.data();
}

void FORMDZQ_Form_KeyDown(int16_t keyCode, int16_t) {
  KeyboardForm* f = g_form;
  if (!f || S(kReplaying) == 1) return;
  g_currentNote = 0;
  if (S(kKeyMapEditing) == 1) {
    Sz(kKeyMapFirst + S(kKeyMapSelected)) = keyCode;
    f->ShowKey(S(kKeyMapSelected), true);
    return;
  }
  // Tells SSRibbon2_Click to ignore the next click it receives.
  Sz(kSwallowKeyClick) = 1;
  Sz(kPressedKeyCode) = keyCode;
  dokey();
  if (S(kFoundKey) == -1) return;
  const size_t flag = static_cast<size_t>(keyCode) & 0xFF;
  // A held computer key sends repeated presses; the flag lets just the first one sound, and
  // FORMDZQ_Form_KeyUp clears it. It is set even when the note lies outside the MIDI range, in
  // which case the key is drawn down but stays silent.
  if (g_keyDownFlags[flag] == 0) {
    g_keyDownFlags[flag] = 1;
    const int key = g_currentNote + 24;
    g_currentNote = key;
    if (InMidiRange(key)) {
      const uint32_t on =
          0x91 + 256 * static_cast<uint32_t>(key) + 65536 * static_cast<uint32_t>(Velocity(S(kCurrentBeat), true));
      Send(on);
      const int32_t now = Now();
      PianoEvent e;
      e.note = static_cast<int16_t>(key);
      e.keyCode = keyCode;
      e.time = now;
      e.message = static_cast<int32_t>(on);
      AppendMelodyEvent(e);
      AppendReplayEvent(now, static_cast<int32_t>(on));
      PassToEntry(now, key, 1);
    }
  }
  f->ShowKey(S(kFoundKey), true);
}

void FORMDZQ_Form_KeyUp(int16_t keyCode, int16_t) {
  KeyboardForm* f = g_form;
  if (!f || S(kReplaying) == 1 || S(kKeyMapEditing) == 1) return;
  Sz(kSwallowKeyClick) = 1;
  g_keyDownFlags[static_cast<size_t>(keyCode) & 0xFF] = 0;
  Sz(kPressedKeyCode) = keyCode;
  dokey();
  if (S(kFoundKey) == -1) return;
  const int key = g_currentNote + 24;
  if (S(kKeyboardSoundMode) == 0 && InMidiRange(key)) {
    // This is a note-on with velocity 0, which MIDI treats as a note-off. In sound mode 1 it is
    // not sent, so the note rings on after the release.
    const uint32_t off = 0x91 + 256 * static_cast<uint32_t>(key);
    Send(off);
    const int32_t now = Now();
    AppendReplayEvent(now, static_cast<int32_t>(off));
    PassToEntry(now, key, -1);
  }
  f->ShowKey(S(kFoundKey), false);
}

void FORMDZQ_Timer1_Timer() {
  const uint32_t drum = 256 * static_cast<uint32_t>(S(kAccompanimentDrumKey) & 0x7F);
  // Velocity 0 ends the previous drum stroke. It comes before the test below so that the last
  // stroke is also ended once the accompaniment is switched off.
  Send(0x99 + drum);
  if (S(kAccompanimentOff) == 1) return;
  Sz(kAccompanimentBeatCount) = Sz(kAccompanimentBeatCount) + 1;
  const int b = S(kAccompanimentBeatCount);
  Sz(kPreviousBeat) = static_cast<Single>(b - 1);
  Sz(kCurrentBeat) = static_cast<Single>(b);
  const int k = std::clamp(S(kAccompanimentBeats), 1, 4);
  // The beat before the first is the last one of the bar. In a three-beat bar the count runs 1, 2,
  // 3 and the previous beat 3, 1, 2; the count returns to 0 once it reaches k.
  if (b == 1) Sz(kPreviousBeat) = static_cast<Single>(k);
  if (b >= 1 && b <= k)
    Send(0x99 + drum + 65536 * static_cast<uint32_t>(S(kAccompanimentStrengthBase + 4 * k + b - 1) & 0x7F));
  if (b >= k) Sz(kAccompanimentBeatCount) = 0;
  // Done after the drum stroke was sent, so the drum keeps its pattern while melody notes take the
  // strength of beat 1 throughout.
  if (S(kFlatMelodyVelocity) == 1) {
    Sz(kPreviousBeat) = 1;
    Sz(kCurrentBeat) = 1;
  }
  const PianoEvent& last = PianoMelodyEvents.At(S(kMelodyEventCount));
  // In sound mode 0 the last melody note is ended once more than 3 seconds have passed since it
  // began. The message goes out again on later ticks until a new note is played.
  if (S(kMelodyEventCount) > 0 && static_cast<int64_t>(Now()) - last.time > 3000 && S(kKeyboardSoundMode) == 0)
    Send(0x81 + 256 * static_cast<uint32_t>(last.note & 0x7F) +
         65536 * static_cast<uint32_t>(Velocity(S(kPreviousBeat), false)));
}
