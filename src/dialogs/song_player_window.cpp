#include "dialogs/song_player_window.h"

#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <memory>

#include "dialogs/dialog_texts.h"
#include "dialogs/song_player_state.h"
#include "model/score_grid.h"
#include "platform/font_substitution.h"
#include "platform/midi_file_player.h"
#include "platform/midi_out.h"
#include "platform/midi_out_fluidsynth.h"
#include "platform/modal_dialog.h"

std::string CoverWebAddress;

namespace {

constexpr int kTwips = 15;  // twips per pixel
constexpr const char* kSongMime = "application/x-tonvale-song";

QString Q(const std::string& s) { return QString::fromStdString(s); }
QRect Twips(int left, int top, int width, int height) {
  return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

// The disc picture: a record, its label turned by a quarter in the second.
QPixmap DiscPicture(bool turned) {
  QPixmap p(32, 32);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(QColor(20, 20, 20));
  g.setPen(QColor(120, 120, 120));
  g.drawEllipse(1, 1, 30, 30);
  g.setPen(QColor(70, 70, 70));
  g.drawEllipse(5, 5, 22, 22);
  g.setBrush(turned ? QColor(220, 160, 40) : QColor(200, 50, 40));
  g.setPen(Qt::NoPen);
  g.drawPie(10, 10, 12, 12, turned ? 90 * 16 : 0, 270 * 16);
  g.setBrush(Qt::white);
  g.drawEllipse(15, 15, 2, 2);
  return p;
}

// The folders of the folder list; a folder's full path is its tooltip, so
// a name cut by the list's edge can still be read.
class FolderModel : public QFileSystemModel {
 public:
  using QFileSystemModel::QFileSystemModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::ToolTipRole && index.isValid()) return QDir::toNativeSeparators(filePath(index));
    return QFileSystemModel::data(index, role);
  }
};

// A control that takes the song being dragged.
template <class Control>
class SongDropTarget : public Control {
 public:
  SongDropTarget(QWidget* parent, std::function<void()> dropped) : Control(parent), dropped_(std::move(dropped)) {
    this->setAcceptDrops(true);
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->mimeData()->hasFormat(kSongMime)) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    e->acceptProposedAction();
    dropped_();
  }

 private:
  std::function<void()> dropped_;
};

using DropLabel = SongDropTarget<QLabel>;

// The title button: a drop target that also reports which button was released.
class TitleButton : public SongDropTarget<QPushButton> {
 public:
  TitleButton(QWidget* parent, std::function<void()> dropped, std::function<void(bool)> released)
      : SongDropTarget<QPushButton>(parent, std::move(dropped)), released_(std::move(released)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QPushButton::mouseReleaseEvent(e);
    released_(e->button() == Qt::LeftButton);
  }

 private:
  std::function<void(bool)> released_;
};

class SongButtonWidget : public QPushButton {
 public:
  SongButtonWidget(QWidget* parent, int index) : QPushButton(parent), index_(index) {}
  std::function<void()> changed;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) {
      if (!Form2::mnusounds_MouseDown(index_, false)) return;
      auto* drag = new QDrag(this);
      auto* data = new QMimeData;
      data->setData(kSongMime, QByteArray::number(index_));
      drag->setMimeData(data);
      drag->setPixmap(DiscPicture(false));
      drag->exec(Qt::CopyAction);
      if (changed) changed();
      return;
    }
    QPushButton::mousePressEvent(e);
  }

 private:
  int index_;
};

class SongPlayer : public QWidget {
 public:
  SongPlayer() : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                                      Qt::WindowMinimizeButtonHint) {
    setObjectName("Form2");
    setFixedSize(Form2::kWidth / kTwips, Form2::kHeight / kTwips);
    setMouseTracking(true);
    setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    for (int box = 0; box <= 1; ++box) {
      boxes_[box] = new QLabel(this);
      boxes_[box]->setObjectName(QString("Picture1(%1)").arg(box));
      boxes_[box]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    title_ = new TitleButton(this, [this] { Run(Form2::SSCommand4_DragDrop); },
                             [this](bool left) { Run([left] { Form2::SSCommand4_MouseUp(left); }); });
    title_->setObjectName("SSCommand4");
    title_->setGeometry(Twips(2565, 285, 2205, 345));
    const int columns[] = {375, 1755, 3135, 4515, 5865};
    for (int b = 0; b < Form2::kButtons; ++b) {
      auto* button = new SongButtonWidget(this, b);
      button->setObjectName(QString("mnusounds(%1)").arg(b));
      button->setGeometry(Twips(columns[b % 5], 840 + 480 * (b / 5), 1095, 315));
      button->setFocusPolicy(Qt::NoFocus);
      button->changed = [this] { Sync(); };
      connect(button, &QPushButton::clicked, this, [this, b] { Run([b] { Form2::mnusounds_Click(b); }); });
      songs_[b] = button;
    }
    bar_ = new QWidget(this);
    bar_->setObjectName("Picture2");
    bar_->setGeometry(Twips(1700, 5730, 3990, 500));
    bar_->setAutoFillBackground(true);
    QPalette black = bar_->palette();
    black.setColor(QPalette::Window, Qt::black);
    bar_->setPalette(black);
    auto* media = new QWidget(bar_);
    media->setObjectName("MMControl1");
    media->setGeometry(Twips(0, 0, 2250, 495));
    auto* playSong = new QToolButton(media);
    playSong->setObjectName("MMControl1 play");
    playSong->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    playSong->setGeometry(2, 2, 46, 29);
    connect(playSong, &QToolButton::clicked, this, [this] {
      if (Form2::MMControl1) Form2::MMControl1->Play();
      Sync();
    });
    auto* stopSong = new QToolButton(media);
    stopSong->setObjectName("MMControl1 stop");
    stopSong->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    stopSong->setGeometry(50, 2, 46, 29);
    connect(stopSong, &QToolButton::clicked, this, [this] {
      if (Form2::MMControl1) Form2::MMControl1->Stop();
      Sync();
    });
    loop_ = BarButton("SSCommand5", Twips(2225, 15, 450, 470), Form2::SSCommand5_Click);
    loop_->setCheckable(true);
    auto* next = BarButton("SSCommand2", Twips(2660, 15, 450, 465), Form2::SSCommand2_Click);
    next->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    auto* marker = BarButton("SSCommand3", Twips(3090, 15, 450, 465), Form2::SSCommand3_Click);
    marker->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    BarButton("SSCommand1", Twips(3530, 15, 450, 465), [] {});
    // What each small button does.
    playSong->setToolTip("播放单击的乐曲");
    stopSong->setToolTip("停止");
    loop_->setToolTip("循环：一首接一首地播放");
    next->setToolTip("下页：后50首（最后一页之后回到第一页）");
    marker->setToolTip("移动曲目标记：循环播放从标记的乐曲接着播放");
    connect(findChild<QPushButton*>("SSCommand1"), &QPushButton::clicked, this, [this] { close(); });
    findChild<QPushButton*>("SSCommand1")->setToolTip("退出");

    for (int k = 0; k <= 1; ++k) {
      discs_[k] = new DropLabel(this, [this] { Run(Form2::Image_DragDrop); });
      discs_[k]->setObjectName(k == 0 ? "Image1" : "Image2");
      discs_[k]->setGeometry(Twips(6360, 5730, 480, 480));
      discs_[k]->setPixmap(DiscPicture(k == 1));
    }

    folders_ = new FolderModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setRootPath("/");
    tree_ = new QTreeView(this);
    tree_->setObjectName("Dir1");
    tree_->setModel(folders_);
    for (int c = 1; c < folders_->columnCount(); ++c) tree_->hideColumn(c);
    tree_->header()->hide();
    // The names keep their full width; a long path scrolls sideways.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Revealed at the lower left corner, the list rises over the board,
    // large enough to read and reach the folders.
    tree_->setGeometry(Twips(0, 2790, 3465, 3900));
    tree_->setMouseTracking(true);
    // A folder loaded later (the model reads folders in the background)
    // may be the one to show.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this] { ShowFolderInList(); });
    // The model adds and sorts the entries of a folder after it reports the
    // folder loaded, which moves the listed folder out of view (a busy /tmp
    // pushes it far down). Until the user scrolls or clicks, the list keeps
    // it in view as entries arrive.
    connect(folders_, &QAbstractItemModel::layoutChanged, this, [this] { FollowFolder(); });
    connect(folders_, &QAbstractItemModel::rowsInserted, this, [this] { FollowFolder(); });
    connect(tree_->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { follow_ = false; });
    connect(tree_, &QTreeView::pressed, this, [this] { follow_ = false; });
    connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
      Form2::Dir1Path = folders_->filePath(index).toStdString();
      Run(Form2::Dir1_Change);
    });

    chooser_ = new QScrollBar(Qt::Vertical, this);
    chooser_->setObjectName("VScroll1");
    chooser_->setRange(0, 9);
    chooser_->setGeometry(Twips(6975, 5670, 315, 885));
    connect(chooser_, &QScrollBar::valueChanged, this, [this](int v) {
      if (syncing_) return;
      Form2::VScroll1Value = v;
      Run(Form2::VScroll1_Change);
    });
    panel_ = new QLabel(this);
    panel_->setObjectName("SSPanel1");
    panel_->setGeometry(Twips(6285, 6330, 630, 255));
    panel_->setAlignment(Qt::AlignCenter);
    panel_->setStyleSheet("background: #c0c0c0; color: black; border: 1px solid gray;");
    for (int k = 0; k <= 1; ++k) {
      speed_[k] = new QPushButton(this);
      speed_[k]->setObjectName(QString("Label1(%1)").arg(k));
      speed_[k]->setFlat(true);
      speed_[k]->setGeometry(k == 0 ? Twips(0, 15, 630, 210) : Twips(6645, 0, 630, 210));
      connect(speed_[k], &QPushButton::clicked, this, [this, k] { Run([k] { Form2::Label1_Click(k); }); });
    }
    for (const ControlText& t : SetJukeboxTexts()) {
      if (t.control == "Caption") continue;
      if (auto* b = findChild<QAbstractButton*>(Q(t.control))) b->setText(Q(t.text));
    }
    // The key preview: the window sees every key first.
    for (QWidget* child : findChildren<QWidget*>()) {
      child->installEventFilter(this);
      child->setMouseTracking(true);
    }

    // The poll is the window's own, found by its name.
    poll_.setParent(this);
    poll_.setObjectName("Timer1");
    poll_.setInterval(Form2::kPollMs);
    connect(&poll_, &QTimer::timeout, this, [this] { Run(Form2::Timer1_Timer); });
    slide_.setInterval(Form2::kSlideMs);
    connect(&slide_, &QTimer::timeout, this, [this] { Run(Form2::Timer2_Timer); });
  }

  void Sync() {
    synced_ = Form2::Revision;
    syncing_ = true;
    if (!Form2::Loaded) {
      syncing_ = false;
      hide();
      return;
    }
    setWindowTitle(Q(Form2::Caption));
    for (int b = 0; b < Form2::kButtons; ++b) {
      const Form2::SongButton& s = Form2::mnusounds[static_cast<size_t>(b)];
      QFont f = songs_[b]->font();
      f.setUnderline(s.Underline);
      songs_[b]->setFont(f);
      // A name longer than its button keeps its start and ends in "…"; the
      // whole name is the button's tooltip.
      songs_[b]->setText(QFontMetrics(f).elidedText(Q(s.Caption), Qt::ElideRight, songs_[b]->width() - 8));
      songs_[b]->setToolTip(Q(s.Caption));
      songs_[b]->setVisible(Form2::BoardVisible);
    }
    title_->setVisible(Form2::BoardVisible);
    bar_->setVisible(Form2::BoardVisible);
    loop_->setChecked(Form2::ContinuousPressed);
    const bool revealed = Form2::Dir1Visible && !tree_->isVisible();
    tree_->setVisible(Form2::Dir1Visible);
    if (Form2::Dir1Visible) tree_->raise();
    if (revealed) follow_ = true;
    if (revealed || tree_->currentIndex() != folders_->index(Q(Form2::Dir1Path))) ShowFolderInList();
    chooser_->setVisible(Form2::ChooserVisible);
    chooser_->setValue(Form2::VScroll1Value);
    panel_->setVisible(Form2::ChooserVisible);
    panel_->setText(Q(Form2::SSPanel1Caption));
    for (int k = 0; k <= 1; ++k) speed_[k]->setVisible(Form2::SpeedZonesVisible);
    discs_[0]->setVisible(Form2::Image1Visible);
    discs_[1]->setVisible(Form2::Image2Visible);
    for (int box = 0; box <= 1; ++box) {
      const Form2::SlideBox& s = Form2::Picture1[static_cast<size_t>(box)];
      boxes_[box]->setPixmap(s.Picture.isNull() ? QPixmap() : QPixmap::fromImage(s.Picture));
      boxes_[box]->setGeometry(s.Left / kTwips, s.Top / kTwips, s.Picture.width(), s.Picture.height());
      boxes_[box]->setVisible(Form2::SlideBoxesVisible && !s.Picture.isNull());
      boxes_[box]->lower();
    }
    if (Form2::Maximised != isMaximized()) {
      if (Form2::Maximised) {
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        showMaximized();
      } else {
        showNormal();
        setFixedSize(Form2::kWidth / kTwips, Form2::kHeight / kTwips);
      }
    }
    update();
    syncing_ = false;
  }

  // Runs an event handler; the window mirrors the state when it changed
  // (the timers' ticks mostly change nothing).
  void Run(const std::function<void()>& handler) {
    const int before = Form2::Revision;
    handler();
    if (Form2::Revision != before || Form2::Revision != synced_) Sync();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(18, 30, 70));
    sky.setColorAt(1, QColor(70, 20, 60));
    p.fillRect(rect(), sky);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint at = e->position().toPoint();
    // Over the folder list (its scroll bars too) the pointer is not over
    // the window's own surface: the list stays while it is used.
    if (tree_->isVisible() && tree_->geometry().contains(at)) return;
    Run([at] { Form2::Form_MouseMove(at.x() * kTwips, at.y() * kTwips); });
  }
  void keyPressEvent(QKeyEvent* e) override { Key(e); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      // The window sees the key first. Keys that the controls use go on to
      // them (seen twice they only clear the count twice); the others stop
      // here, so that they do not come back to the window.
      auto* key = static_cast<QKeyEvent*>(e);
      Key(key);
      switch (key->key()) {
        case Qt::Key_Space: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Tab: case Qt::Key_Backtab:
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
        case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
          return false;
        default:
          return true;
      }
    }
    if (e->type() == QEvent::MouseMove && watched != tree_->viewport()) {
      // Over a child the pointer is not over the window's own surface.
      return false;
    }
    return QWidget::eventFilter(watched, e);
  }
  // Both timers run whenever the window is loaded.
  void showEvent(QShowEvent* e) override {
    poll_.start();
    slide_.start();
    QWidget::showEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    poll_.stop();
    slide_.stop();
    Form2::Unload();
    QWidget::closeEvent(e);
  }

 private:
  // The folder listed is the list's current entry, opened and in view.
  void ShowFolderInList() {
    const QModelIndex shown = folders_->index(Q(Form2::Dir1Path));
    if (!shown.isValid()) return;
    if (tree_->currentIndex() != shown) tree_->setCurrentIndex(shown);
    tree_->scrollTo(shown, QAbstractItemView::PositionAtCenter);
    tree_->horizontalScrollBar()->setValue(0);
  }
  // Entries arriving later: the folder stays in view while the list shows
  // and the user has not moved it. Queued, so that the view has laid out
  // the new rows before it scrolls.
  void FollowFolder() {
    if (!follow_ || !tree_->isVisible() || follow_queued_) return;
    follow_queued_ = true;
    QTimer::singleShot(0, this, [this] {
      follow_queued_ = false;
      if (follow_ && tree_->isVisible()) ShowFolderInList();
    });
  }
  void Key(QKeyEvent* e) {
    const int key = e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9 ? '0' + (e->key() - Qt::Key_0) : e->key();
    Run([key] { Form2::Form_KeyDown(key); });
  }
  QPushButton* BarButton(const char* name, QRect r, void (*handler)()) {
    auto* b = new QPushButton(bar_);
    b->setObjectName(name);
    b->setGeometry(r);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, handler] { Run(handler); });
    return b;
  }

  std::array<SongButtonWidget*, Form2::kButtons> songs_{};
  std::array<QLabel*, 2> boxes_{};
  std::array<DropLabel*, 2> discs_{};
  std::array<QPushButton*, 2> speed_{};
  TitleButton* title_ = nullptr;
  QWidget* bar_ = nullptr;
  QPushButton* loop_ = nullptr;
  QFileSystemModel* folders_ = nullptr;
  QTreeView* tree_ = nullptr;
  QScrollBar* chooser_ = nullptr;
  QLabel* panel_ = nullptr;
  QTimer poll_, slide_;
  bool syncing_ = false;
  bool follow_ = true;          // keep the listed folder in view as entries arrive
  bool follow_queued_ = false;  // a follow is waiting for the event loop
  int synced_ = -1;  // the state's revision the window shows
};

std::unique_ptr<SongPlayer> ThePlayer;
std::unique_ptr<FluidSongDevice> ControlDevice, AliasDevice;

// The cover: a picture with the product's name and its publication texts.
class Cover : public QDialog {
 public:
  Cover() : QDialog(nullptr, Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName("frmAbout");
    setFixedSize(5640 / kTwips, 5280 / kTwips);
    auto label = [this](const char* name, QRect r, const char* face, double points, bool bold) {
      auto* l = new QLabel(this);
      l->setObjectName(name);
      l->setGeometry(r);
      l->setFont(MakeTextFont(face, points, bold, false));
      l->setAttribute(Qt::WA_TranslucentBackground);
      l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      l->setStyleSheet("color: #1e326e; background: transparent;");
      return l;
    };
    label("Label6", Twips(1110, 1020, 4005, 1035), "宋体", 42.75, true);
    label("Label7", Twips(1170, 2040, 3555, 645), "宋体", 21.75, false);
    label("Label14", Twips(2280, 3030, 1185, 435), "宋体", 14.25, false)->setText("版本 1.0");
    label("Label10", Twips(720, 330, 2115, 225), "楷体_GB2312", 12, true);
    label("Label13", Twips(3600, 300, 1965, 315), "宋体", 12, false)->setText(Q(CoverWebAddress));
    label("Label11", Twips(870, 4140, 2955, 345), "楷体_GB2312", 12, false);
    label("Label9", Twips(3870, 4170, 1395, 225), "宋体", 9, false);
    // Lying outside the window, never seen.
    for (const char* name : {"Label2", "Label5", "Label8", "lblTitle", "lblVersion"})
      label(name, QRect(-400, -400, 10, 10), "宋体", 9, false);
    for (const ControlText& t : SetAboutTexts()) {
      if (t.control == "Caption") setWindowTitle(Q(t.text));
      else if (auto* l = findChild<QLabel*>(Q(t.control))) l->setText(Q(t.text));
    }
    // Label6 and Label7 close the window as the window's own surface does;
    // the other texts take the click and do nothing.
    for (QLabel* l : findChildren<QLabel*>()) {
      const QString name = l->objectName();
      if (name == "Label6" || name == "Label7") l->setAttribute(Qt::WA_TransparentForMouseEvents);
      else l->installEventFilter(this);
    }
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect();
    move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient paper(0, 0, width(), height());
    paper.setColorAt(0, QColor(252, 248, 236));
    paper.setColorAt(1, QColor(228, 218, 196));
    p.fillRect(rect(), paper);
    // A staff across the lower half with a few notes.
    p.setPen(QPen(QColor(120, 110, 90), 1));
    for (int k = 0; k < 5; ++k) p.drawLine(30, 230 + k * 8, width() - 30, 230 + k * 8);
    p.setBrush(QColor(120, 110, 90));
    const int steps[] = {0, 2, 4, 3, 5, 7};
    for (int n = 0; n < 6; ++n) p.drawEllipse(QPointF(70 + n * 45, 262 - steps[n] * 4), 5, 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 50, 110), 2));
    p.drawRect(QRectF(1, 1, width() - 2, height() - 2));
  }
  void mousePressEvent(QMouseEvent*) override { accept(); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) return true;
    return QDialog::eventFilter(watched, e);
  }
};

std::unique_ptr<Cover> StartCover;

}  // namespace

void ShowSongPlayer() {
  if (!Form2::MMControl1 || !Form2::MidiAlias) {
    const std::string font = FindGeneralMidiSoundFont();
    // Where the program's output only records (tests), the songs are not
    // heard either; they keep the clock's time all the same.
    const SongOutput output =
        std::dynamic_pointer_cast<RecordingMidiOut>(MidiOutBackend()) ? SongOutput::Silent : SongOutput::Audio;
    ControlDevice = std::make_unique<FluidSongDevice>(font, output);
    AliasDevice = std::make_unique<FluidSongDevice>(font, output);
    Form2::MMControl1 = ControlDevice.get();
    Form2::MidiAlias = AliasDevice.get();
  }
  if (!Form2::Loaded) Form2::Form_Load();
  if (!ThePlayer) ThePlayer = std::make_unique<SongPlayer>();
  ThePlayer->Sync();
  if (QScreen* screen = QApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    ThePlayer->move(r.x() + (r.width() - ThePlayer->width()) / 2, r.y() + (r.height() - ThePlayer->height()) / 2);
  }
  ThePlayer->show();
  ThePlayer->raise();
  ThePlayer->activateWindow();
}

QWidget* SongPlayerWindow() { return ThePlayer && Form2::Loaded ? ThePlayer.get() : nullptr; }

void CloseSongPlayerWindow() {
  if (Form2::Loaded) Form2::Unload();
  ThePlayer.reset();
  if (Form2::MMControl1 == ControlDevice.get()) Form2::MMControl1 = nullptr;
  if (Form2::MidiAlias == AliasDevice.get()) Form2::MidiAlias = nullptr;
  ControlDevice.reset();
  AliasDevice.reset();
}

void ShowAboutModal() {
  Cover cover;
  RunModal(cover);
}

QWidget* ShowStartCover() {
  StartCover = std::make_unique<Cover>();
  // The cover stands while the program starts; the main window takes the
  // keyboard when it comes up.
  StartCover->setAttribute(Qt::WA_ShowWithoutActivating);
  StartCover->show();
  return StartCover.get();
}

void CloseStartCover() { StartCover.reset(); }
