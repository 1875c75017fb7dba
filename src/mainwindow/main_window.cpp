#include "mainwindow/main_window.h"

#include "platform/plain_file.h"

#include <cstdio>
#include <functional>
#include <stdexcept>

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "editing/cell_popup_menu.h"
#include "editing/hover_sprite.h"
#include "editing/tool_state.h"
#include "engraving/redraw_score.h"
#include "model/editor_modes.h"
#include "platform/file_dialogs.h"
#include "platform/surfaces.h"
#include "mainwindow/control_state.h"
#include "mainwindow/image_lists.h"
#include "mainwindow/main_window_texts.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/window_lifecycle.h"
#include "model/option_defaults.h"
#include "model/window_hooks.h"
#include "mainwindow/palette_sets.h"
#include "mainwindow/pointer_input.h"
#include "mainwindow/toolbar_pictures.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/keyboard_entry.h"
#include "platform/key_codes.h"
#include "mainwindow/window_layout.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "platform/text_box_guard.h"

namespace {

constexpr int kTwips = 15;  // twips per pixel

int Px(int twips) { return twips / kTwips; }

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Colours are kept as 0x00BBGGRR numbers.
QColor FromBgr(int32_t colour) { return QColor(colour & 255, (colour >> 8) & 255, (colour >> 16) & 255); }

// The buttons of the command toolbars in the order they stand.
const std::vector<int> kToolbar0 = {1,  2,  20, 84, 3,  4,  5,  6,  18, 19, 24, 55, 8,  7,  9,
                                    10, 56, 14, 15, 16, 17, 38, 77, 74, 75, 76, 73, 43, 44, 85};
const std::vector<int> kToolbar1 = {25, 26, 27, 28, 40, 29, 42, 83, 41, 87, 37, 31, 32, 33, 34,
                                    35, 36, 30, 39, 11, 12, 13, 78, 79, 48, 45, 46, 47, 86};
const std::vector<int> kToolbar2 = {49, 50, 51, 52, 60, 53, 54, 57, 58, 59, 23, 22, 21, 82, 67, 68, 61,
                                    62, 63, 64, 65, 66, 80, 81, 72, 69, 70, 71, 96, 97, 98, 99, 100};
const std::vector<int> kToolbar30 = {0, -1, -2, -3, -4, -5, -6, -7, -8, -9};
const std::vector<int> kToolbar31 = {-13, -14, -15, -16, -10, -11, -12, -17, -18, -19};
const char* const kCursorKeys[] = {"暂停", "回头", "向后", "大回头", "大向后",
                                   "上一行", "下一行", "打开节拍器", "停止节拍器", "输入音符间距方式"};
const char* const kTabKeys[] = {"打印乐曲", "屏幕设置", "排版效果"};

// "KSLQM(3)" -> ("KSLQM", 3); a plain name -> (name, -1).
std::pair<std::string, int> SplitArrayName(const std::string& name) {
  const auto open = name.find('(');
  if (open == std::string::npos || name.back() != ')') return {name, -1};
  return {name.substr(0, open), std::stoi(name.substr(open + 1, name.size() - open - 2))};
}

// A transparent 16 x 16 picture: a button whose image list has no picture
// for it shows nothing, at the size of a picture.
QIcon BlankIcon() {
  QPixmap blank(16, 16);
  blank.fill(Qt::transparent);
  return QIcon(blank);
}

}  // namespace

const QImage& MainWindowPicture() { return MainPicture.Image(); }

// The client area of the form: the page pictures, the scroll bar, the
// palettes, the controls beside the lines and the bottom frame.
// Start-up timing: with TONVALE_REPORT_FIRST_PAINT set, the first page shown
// after the start routine has ended (so with the score it opened) writes
// "painted" on standard output.
static bool g_startEnded = false;
static std::vector<std::function<void()>> g_afterFirstPage;

void RunAfterFirstPage(std::function<void()> step) { g_afterFirstPage.push_back(std::move(step)); }

static void ReportFirstPaint() {
  if (g_startEnded && !g_afterFirstPage.empty()) {
    // After this paint has reached the screen, in the order they were kept.
    QTimer::singleShot(0, [steps = std::move(g_afterFirstPage)] {
      for (const auto& step : steps) step();
    });
    g_afterFirstPage.clear();
  }
  static bool reported = false;
  if (reported || !g_startEnded || !qEnvironmentVariableIsSet("TONVALE_REPORT_FIRST_PAINT")) return;
  reported = true;
  std::fputs("painted\n", stdout);
  std::fflush(stdout);
}

class PageArea : public QWidget {
 public:
  explicit PageArea(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
    setMouseTracking(true);
  }
  std::function<void()> Resized;
  // Runs after every pointer event (the window mirrors the state it left).
  std::function<void()> AfterPointer;

 protected:
  // The form's client area changes also when a toolbar shows or hides.
  void resizeEvent(QResizeEvent*) override {
    if (Resized) Resized();
  }

  // A screen of another pixel density lays the page out again.
  void showEvent(QShowEvent*) override {
    QWindow* handle = window()->windowHandle();
    if (handle == nullptr || handle == watchedWindow_) return;
    watchedWindow_ = handle;
    connect(handle, &QWindow::screenChanged, this, [this] {
      if (Resized) Resized();
    });
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), FromBgr(BackgroundColour));
    if (!Form1.Picture.isNull()) p.drawImage(0, 0, Form1.Picture);
    const QImage& picture = MainWindowPicture();
    if (!picture.isNull()) p.drawImage(0, 0, picture);
    // The hover sprite over the page, until the page is drawn anew.
    if (Sz(kHoverStale) == 0 && !HoverPatch.Empty()) {
      p.setCompositionMode(QPainter::CompositionMode_Multiply);
      const QRectF patch(HoverPatch.Left, HoverPatch.Top, HoverPatch.Width, HoverPatch.Height);
      const double ratio = HoverOverlay.PixelRatio();
      p.drawImage(patch, HoverOverlay.Image(),
                  QRectF(patch.x() * ratio, patch.y() * ratio, patch.width() * ratio, patch.height() * ratio));
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    p.setPen(QPen(QColor(0, 0, 255), 2));
    for (const CursorLineState& line : Form1.Line1)
      if (line.Visible)
        p.drawLine(Px(line.X1), Px(line.Y1), Px(line.X2), Px(line.Y2));
    if (!picture.isNull()) ReportFirstPaint();
  }

  // Pointer events go to the window's handlers in twips of the page.
  static int Button(Qt::MouseButton b) {
    switch (b) {
      case Qt::LeftButton: return 1;
      case Qt::RightButton: return 2;
      case Qt::MiddleButton: return 4;
      default: return 0;
    }
  }
  static int Buttons(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
  }
  static int Shift(Qt::KeyboardModifiers m) { return ShiftMask(m); }
  void After() {
    setCursor(Dragging ? Qt::ClosedHandCursor : Qt::ArrowCursor);
    if (AfterPointer) AfterPointer();
    update();
  }
  void mousePressEvent(QMouseEvent* e) override {
    Form1_MouseDown(Button(e->button()), Shift(e->modifiers()), e->position().x() * kTwips,
                    e->position().y() * kTwips);
    After();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const double x = e->position().x() * kTwips, y = e->position().y() * kTwips;
    if (Dragging && e->button() == Qt::LeftButton) Form1_DragDrop(x, y);
    Form1_MouseUp(Button(e->button()), Shift(e->modifiers()), x, y);
    After();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    Form1_MouseMove(Buttons(e->buttons()), Shift(e->modifiers()), e->position().x() * kTwips,
                    e->position().y() * kTwips);
    After();
  }
  // The second press of a double click.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) Form1_DblClick();
    After();
  }

 private:
  QWindow* watchedWindow_ = nullptr;
};

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("Form1");
  g_startEnded = false;  // until the start routine that builds it has ended
  // The background picture's dialog, through the same file dialogs as the
  // file commands.
  ShowOpenDialog = [](const std::string& title, const std::string& filter, std::string& path) {
    FileDialogRequest request;
    request.Title = title;
    request.Filter = filter;
    const std::optional<std::string> chosen = ShowFileDialog(request);
    if (!chosen) return false;
    path = *chosen;
    return true;
  };
  BuildMenus();
  BuildToolbars();
  BuildForm();
  timer1_ = new QTimer(this);
  connect(timer1_, &QTimer::timeout, this, [this] {
    Timer1_Timer();
    Refresh();
  });
  poll_ = new QTimer(this);
  poll_->setInterval(40);
  connect(poll_, &QTimer::timeout, this, [this] { Refresh(); });
  poll_->start();
  // The window sees every key before the control that has the focus.
  qApp->installEventFilter(this);
  // The icon is read as every picture is: only a plain file of a picture's
  // size.
  QImage icon;
  if (!MainWindowIconPath.empty() && ReadPictureFile(MainWindowIconPath, icon) == PictureRead::Read)
    setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  resize(1180, 860);
  LayoutForm();
  Refresh(true);
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  WindowHooks.CellMenuOpened = nullptr;
  MovePointerTo = nullptr;
  ShowOpenDialog = [](const std::string&, const std::string&, std::string&) { return false; };
}

void MainWindow::StartEnded() {
  g_startEnded = true;
  page_->update();
}

void MainWindow::BuildMenus() {
  for (const MenuItemDesign& item : MainMenuTree()) {
    bool hasChildren = false;
    for (const MenuItemDesign& other : MainMenuTree())
      if (other.Parent == item.Name) {
        hasChildren = true;
        break;
      }
    QMenu* parentMenu = item.Parent.empty() ? nullptr : menus_.at(item.Parent);
    if (item.DesignCaption == "-") {
      QAction* separator = parentMenu->addSeparator();
      menuActions_[item.Name] = separator;
      continue;
    }
    if (hasChildren) {
      QMenu* menu = parentMenu ? parentMenu->addMenu(Q(item.DesignCaption))
                               : menuBar()->addMenu(Q(item.DesignCaption));
      menu->setObjectName(Q(item.Name));
      menus_[item.Name] = menu;
      menuActions_[item.Name] = menu->menuAction();
      const std::string name = item.Name;
      connect(menu, &QMenu::aboutToShow, this, [this, name] {
        OpenMenu(name);
        Refresh();
      });
      continue;
    }
    QAction* action = parentMenu ? parentMenu->addAction(Q(item.DesignCaption))
                                 : menuBar()->addAction(Q(item.DesignCaption));
    action->setObjectName(Q(item.Name));
    if (!item.Shortcut.empty()) action->setShortcut(QKeySequence(Q(item.Shortcut)));
    menuActions_[item.Name] = action;
    // Plain copies: clang lets no lambda capture a structured binding.
    const std::pair<std::string, int> split = SplitArrayName(item.Name);
    const std::string name = split.first;
    const int index = split.second;
    connect(action, &QAction::triggered, this, [this, name, index] {
      RunMenuCommand(name, index);
      AfterEvent();
    });
    // A hidden item keeps its shortcut while it is enabled.
    if (item.Hidden && !item.Shortcut.empty()) {
      auto* shortcut = new QShortcut(QKeySequence(Q(item.Shortcut)), this);
      const std::string itemName = item.Name;
      connect(shortcut, &QShortcut::activated, this, [this, itemName, name, index] {
        auto enabled = Controls.MenuEnabled.find(itemName);
        if (enabled != Controls.MenuEnabled.end() && !enabled->second) return;
        RunMenuCommand(name, index);
        AfterEvent();
      });
    }
  }
}

QToolBar* MainWindow::MakeToolbar(int index, const std::vector<int>& codes, Qt::Orientation orientation) {
  auto* bar = new QToolBar(this);
  bar->setObjectName(QString("Toolbar1(%1)").arg(index));
  bar->setOrientation(orientation);
  bar->setIconSize(QSize(16, 16));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->installEventFilter(this);
  for (int code : codes) {
    const std::string key = "a" + std::to_string(code);
    // The picture comes with the first mirroring of the control state; until
    // then a blank one keeps the button its size (a button without a
    // picture would show its text).
    QAction* action = bar->addAction(BlankIcon(), Q(key));
    action->setObjectName(Q(key));
    action->setCheckable(true);
    buttons_[key] = action;
    buttonToolbar_[key] = index;
    buttonPictures_[key] = PictureStamp{"", -1, -1, 0};
    connect(action, &QAction::triggered, this, [this, index, key] {
      Toolbar1_ButtonClick(index, key);
      AfterEvent();
    });
  }
  toolbars_[index] = bar;
  return bar;
}

void MainWindow::BuildToolbars() {
  // The three command toolbars, the speed slider and the start-line box.
  QToolBar* bar0 = MakeToolbar(0, kToolbar0, Qt::Horizontal);
  addToolBar(Qt::TopToolBarArea, bar0);
  bar0->addSeparator();
  slider_ = new QSlider(Qt::Horizontal, bar0);
  slider_->setObjectName("Slider1");
  slider_->setRange(1, 20);
  slider_->setFixedWidth(90);
  bar0->addWidget(slider_);
  text2_ = new QLineEdit(bar0);
  text2_->setObjectName("Text2");
  text2_->setReadOnly(true);
  text2_->setFixedWidth(62);
  bar0->addWidget(text2_);
  startLine_ = new QLineEdit(bar0);
  startLine_->setObjectName("Text1(7)");
  startLine_->setMaxLength(4);
  KeepOnOneLine(startLine_);
  startLine_->setFixedWidth(40);
  bar0->addWidget(startLine_);
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (refreshing_) return;
    Controls.SpeedValue = value;
    Controls.Changed();
    Slider1_Change();
    AfterEvent();
  });
  connect(startLine_, &QLineEdit::textEdited, this, [](const QString& text) {
    Form1.Text1[7].Text = text.toStdString();
    Form1.Changed();
  });
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, MakeToolbar(1, kToolbar1, Qt::Horizontal));
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, MakeToolbar(2, kToolbar2, Qt::Horizontal));

  // The cursor-control toolbar, shown by the keyboard input modes.
  toolbar2_ = new QToolBar(this);
  toolbar2_->setObjectName("Toolbar2");
  toolbar2_->setIconSize(QSize(16, 16));
  toolbar2_->setMovable(false);
  for (const char* k : kCursorKeys) {
    const std::string key = k;
    QAction* action = toolbar2_->addAction(QIcon(QPixmap::fromImage(CursorToolbarPicture(key))), Q(key));
    action->setObjectName(Q(key));
    cursorButtons_[key] = action;
    connect(action, &QAction::triggered, this, [this, key] {
      Toolbar2_ButtonClick(key);
      AfterEvent();
    });
  }
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, toolbar2_);

  // The note values and melody buttons, the note heads and the link tools.
  addToolBar(Qt::LeftToolBarArea, MakeToolbar(30, kToolbar30, Qt::Vertical));
  addToolBar(Qt::LeftToolBarArea, MakeToolbar(31, kToolbar31, Qt::Vertical));
  toolbar4_ = new QToolBar(this);
  toolbar4_->setObjectName("Toolbar4");
  toolbar4_->setOrientation(Qt::Vertical);
  toolbar4_->setIconSize(QSize(16, 16));
  toolbar4_->setMovable(false);
  for (int n = 0; n <= 9; ++n) {
    const std::string key = "a" + std::to_string(n);
    QAction* action = toolbar4_->addAction(QIcon(QPixmap::fromImage(NoteHeadPicture(n))), Q(key));
    action->setObjectName(Q(key));
    action->setCheckable(true);
    noteHeads_[n] = action;
    connect(action, &QAction::triggered, this, [this, key] {
      Toolbar4_ButtonClick(key);
      AfterEvent();
    });
  }
  addToolBarBreak(Qt::LeftToolBarArea);
  addToolBar(Qt::LeftToolBarArea, toolbar4_);
  toolbar3_ = new QToolBar(this);
  toolbar3_->setObjectName("Toolbar3");
  toolbar3_->setIconSize(QSize(16, 16));
  for (const char* k : {"弧线", "直线"}) {
    const std::string key = k;
    QAction* action = toolbar3_->addAction(QIcon(QPixmap::fromImage(LinkToolbarPicture(key))), Q(key));
    action->setObjectName(Q(key));
    action->setCheckable(true);
    linkButtons_[key] = action;
    connect(action, &QAction::triggered, this, [this, key] {
      Toolbar3_ButtonClick(key);
      AfterEvent();
    });
  }
  addToolBar(Qt::LeftToolBarArea, toolbar3_);
}

void MainWindow::BuildForm() {
  page_ = new PageArea(this);
  page_->setObjectName("PageArea");
  page_->setMinimumSize(200, 200);
  page_->Resized = [this] { LayoutForm(); };
  page_->AfterPointer = [this] { Refresh(); };
  MovePointerTo = [this](int x, int y) { QCursor::setPos(page_->mapToGlobal(QPoint(x, y))); };
  WindowHooks.CellMenuOpened = [this] {
    Refresh(true);
    menus_.at("tccd")->exec(QCursor::pos());
    Refresh(true);
  };
  setCentralWidget(page_);

  vscroll_ = new QScrollBar(Qt::Vertical, page_);
  vscroll_->setObjectName("VScroll1");
  connect(vscroll_, &QScrollBar::valueChanged, this, [this](int value) {
    if (refreshing_) return;
    SetVScroll1Value(value);
    AfterEvent();
  });

  // The twelve palettes stand inside the form, placed by the layout.
  for (int k = 3; k <= 14; ++k) {
    std::vector<int> codes;
    for (int n = 101 + (k - 3) * 20; n <= 120 + (k - 3) * 20; ++n) codes.push_back(n);
    QToolBar* bar = MakeToolbar(k, codes, Qt::Vertical);
    bar->setParent(page_);
    bar->setAutoFillBackground(true);
    bar->adjustSize();
  }

  for (int i = 0; i <= 6; ++i) {
    auto* box = new QPlainTextEdit(page_);
    box->setObjectName(QString("Text1(%1)").arg(i));
    box->setVisible(false);
    RefuseCharactersFilesCannotHold(box);
    connect(box, &QPlainTextEdit::textChanged, this, [this, i, box] {
      if (refreshing_) return;
      // A verse per line of the box, kept as the page splits verses.
      Form1.Text1[i].Text = TextOfBox(*box);
    });
    lyricBoxes_.push_back(box);
    auto* button = new QPushButton("行设置", page_);
    button->setObjectName(QString("Command1(%1)").arg(i));
    button->setVisible(false);
    connect(button, &QPushButton::clicked, this, [this, i] {
      Command1_Click(i);
      AfterEvent();
    });
    lineButtons_.push_back(button);
  }
  marker_ = new QLabel(page_);
  marker_->setObjectName("Label1");
  marker_->setStyleSheet("color: red; font-weight: bold;");
  marker_->setVisible(false);

  // The bottom frame: status panels and the tab strip.
  frame2_ = new QFrame(page_);
  frame2_->setObjectName("Frame2");
  frame2_->setFrameShape(QFrame::StyledPanel);
  frame2_->setAutoFillBackground(true);
  auto* row = new QHBoxLayout(frame2_);
  row->setContentsMargins(2, 1, 2, 1);
  row->setSpacing(2);
  panels_.push_back(nullptr);  // panels are numbered from 1
  for (int i = 1; i <= 6; ++i) {
    auto* panel = new QLabel(frame2_);
    panel->setObjectName(QString("StatusBar1.Panel(%1)").arg(i));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->installEventFilter(this);
    row->addWidget(panel, i == 1 ? 4 : 1);
    panels_.push_back(panel);
  }
  tabs_ = new QTabBar(frame2_);
  tabs_->setObjectName("TabStrip1");
  for (int t = 1; t <= 3; ++t) tabs_->addTab(QString());
  row->addWidget(tabs_);
  connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
    if (index >= 0 && index < 3) TabStrip1_Click(kTabKeys[index]);
    AfterEvent();
  });
  frame2_->adjustSize();
  Form1.Frame2Height = frame2_->sizeHint().height() * kTwips;
  Form1.VScrollWidth = vscroll_->sizeHint().width() * kTwips;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayoutForm();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  int16_t cancel = 0;
  if (!ProgramEnding) MainWindowQueryUnload(cancel, 0);
  if (cancel != 0) {
    event->ignore();
    return;
  }
  if (!ProgramEnding) MainWindowUnload(cancel);
  event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    MainWindowActivate();
    Refresh(true);
  }
}

void MainWindow::LayoutForm() {
  if (!page_ || !frame2_ || !timer1_ || laying_) return;
  laying_ = true;
  Form1.ScaleWidth = page_->width() * kTwips;
  Form1.ScaleHeight = page_->height() * kTwips;
  Form1.Height = height() * kTwips;
  for (auto& [k, bar] : toolbars_)
    if (k >= 3 && k <= 14) Form1.Toolbar1[k].Width = bar->sizeHint().width() * kTwips;
  try {
    LayoutMainWindow();
  } catch (const std::invalid_argument&) {
    // A window too low for the scroll bar: the controls not yet placed keep
    // their places.
  }
  // The page picture covers the page area at the screen's pixel density;
  // the renderer draws on it, and the glyph atlas it copies from follows its
  // density.
  const double ratio = page_->devicePixelRatioF();
  if (ratio != MainPicture.PixelRatio()) {
    MainPicture.SetPixelRatio(ratio);
    BuildGlyphAtlas(0);
  }
  // The palette pictures follow the density of the screen too.
  RedrawPalettePictures(ratio);
  if (MainPicture.WidthPixels() != page_->width() || MainPicture.HeightPixels() != page_->height())
    MainPicture.Resize(page_->width(), page_->height());
  // Every resize ends with a whole-page redraw.
  int32_t a = 0, b = 0, d = 0, column = 0;
  RedrawScore(a, b, d, column);
  Refresh(true);
  laying_ = false;
}

bool MainWindow::MenuShortcutEnabled(const QKeyEvent& key) const {
  const QKeySequence pressed(key.keyCombination());
  for (const MenuItemDesign& item : MainMenuTree()) {
    if (item.Shortcut.empty() || QKeySequence(Q(item.Shortcut)) != pressed) continue;
    auto enabled = Controls.MenuEnabled.find(item.Name);
    if (enabled == Controls.MenuEnabled.end() || enabled->second) return true;
  }
  return false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // A shortcut that a menu shows belongs to its item wherever the focus is
    // in the window: a box (the speed or the start-line box, which has the
    // focus during numbered entry) does not keep Ctrl+A or Ctrl+Z for itself
    // while the item is enabled.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this && MenuShortcutEnabled(*static_cast<QKeyEvent*>(event))) {
      event->ignore();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    // Only the event's first receiver counts (the control with the focus, or
    // the window when none of its controls has it): an event that a control
    // passes on to its parents is not seen twice.
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    const bool first = widget && (widget == focus || (widget == this && (!focus || focus->window() != this)));
    if (!first || widget->window() != this || !Form1.KeyPreview) return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int code = VirtualKeyCode(*key);
    const int shift = ShiftMask(key->modifiers());
    const bool taken = event->type() == QEvent::KeyPress ? Form1_KeyDown(code, shift, key->isAutoRepeat())
                                                         : Form1_KeyUp(code, shift, key->isAutoRepeat());
    Refresh();
    if (taken) return true;
    return QMainWindow::eventFilter(watched, event);
  }
  if (event->type() == QEvent::Enter || event->type() == QEvent::HoverMove) {
    for (auto& [k, bar] : toolbars_)
      if (bar == watched) {
        Toolbar1_MouseMove(k);
        Refresh();
        break;
      }
  }
  if (event->type() == QEvent::MouseButtonRelease && panels_.size() > 6 && watched == panels_[6]) {
    StatusBar1_PanelClick("TOTALPAGE");
    AfterEvent();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Qt toggles a checkable button or item by itself; the logic decides.
void MainWindow::AfterEvent() { Refresh(true); }

void MainWindow::Refresh(bool force) {
  if (!force && seenControls_ == Controls.Revision && seenForm_ == Form1.Revision) {
    if (seenCursorLines_ != Form1.CursorLinesRevision) RepaintCursorLines();
    return;
  }
  seenControls_ = Controls.Revision;
  seenForm_ = Form1.Revision;
  seenCursorLines_ = Form1.CursorLinesRevision;
  shownCursorLines_ = Form1.Line1;
  refreshing_ = true;

  setWindowTitle(Q(Controls.Caption));

  // Menus: captions, visibility, enabled states and check marks.
  for (const MenuItemDesign& item : MainMenuTree()) {
    QAction* action = menuActions_.at(item.Name);
    if (item.DesignCaption != "-") action->setText(Q(MenuCaption(item.Name)));
    auto visible = Controls.MenuVisible.find(item.Name);
    action->setVisible(visible == Controls.MenuVisible.end() || visible->second);
    auto enabled = Controls.MenuEnabled.find(item.Name);
    action->setEnabled(enabled == Controls.MenuEnabled.end() || enabled->second);
    auto checked = Controls.MenuChecked.find(item.Name);
    const bool on = checked != Controls.MenuChecked.end() && checked->second;
    if (!menus_.count(item.Name)) {
      action->setCheckable(on);
      action->setChecked(on);
    }
  }

  // Toolbar buttons, with the pictures of their toolbar's image list.
  const double ratio = devicePixelRatioF();
  for (auto& [key, action] : buttons_) {
    auto it = Controls.Buttons.find(key);
    const ToolbarButtonState state = it == Controls.Buttons.end() ? ToolbarButtonState{} : it->second;
    if (state.Style == kButtonCheck) action->setCheckable(true);
    action->setChecked(state.Pressed);
    action->setEnabled(state.Enabled);
    action->setVisible(state.Visible);
    action->setToolTip(state.ToolTip.empty() ? QString() : Q(state.ToolTip));
    auto place = Form1.Toolbar1.find(buttonToolbar_[key]);
    const std::string list = place == Form1.Toolbar1.end() ? std::string("ImageList1") : place->second.ImageList;
    const PictureStamp stamp{list, state.Picture, list == "ImageList2" ? ImageList2.Revision : 0, ratio};
    if (!(buttonPictures_[key] == stamp)) {
      buttonPictures_[key] = stamp;
      QIcon icon = BlankIcon();
      if (list == "ImageList2") {
        if (const QImage* picture = ImageList2.Picture(state.Picture))
          icon = QIcon(QPixmap::fromImage(MaskedPicture(*picture, ImageList2.MaskColour)));
      } else if (list == "ImageList1") {
        icon = QIcon(QPixmap::fromImage(ToolbarPicture(key, state.Picture, ratio)));
      }
      action->setIcon(icon);
    }
  }
  for (int n = 0; n <= 9; ++n) {
    noteHeads_[n]->setChecked(Form1.Toolbar4Buttons[n].Pressed);
    noteHeads_[n]->setEnabled(Form1.Toolbar4Buttons[n].Enabled);
    noteHeads_[n]->setToolTip(Q(Form1.Toolbar4Buttons[n].ToolTip));
  }
  for (auto& [key, action] : cursorButtons_) {
    auto tip = MainWindowTexts.CursorToolTips.find(key);
    action->setToolTip(tip == MainWindowTexts.CursorToolTips.end() ? Q(key) : Q(tip->second));
  }
  for (auto& [key, action] : linkButtons_) action->setChecked(Form1.Toolbar3Pressed[key]);
  toolbar2_->setVisible(Form1.Toolbar2Visible);
  toolbar3_->setVisible(Form1.Toolbar3Visible);
  toolbar4_->setVisible(Form1.Toolbar4Visible);

  // Toolbar members: visibility; the palettes also their places.
  for (auto& [k, bar] : toolbars_) {
    const ToolbarPlace& place = Form1.Toolbar1[k];
    bar->setVisible(place.Visible);
    if (k >= 3 && k <= 14) {
      bar->move(Px(place.Left), Px(place.Top));
      bar->raise();
    }
  }

  // Scroll bar, slider and its box, start-line box.
  vscroll_->setRange(0, std::max(0, Controls.ScrollMax));
  vscroll_->setPageStep(Form1.VScrollLargeChange);
  vscroll_->setValue(Controls.ScrollValue);
  vscroll_->setGeometry(Px(Form1.VScrollLeft), Px(Form1.VScrollTop), Px(Form1.VScrollWidth),
                        std::max(0, Px(Form1.VScrollHeight)));
  slider_->setValue(Controls.SpeedValue);
  if (seenSliderFocus_ != Form1.Slider1FocusRequests) {
    seenSliderFocus_ = Form1.Slider1FocusRequests;
    slider_->setEnabled(true);
    slider_->setFocus();
  }
  slider_->setEnabled(Form1.Slider1Enabled);
  text2_->setText(Q(Form1.Text2));
  if (startLine_->text() != Q(Form1.Text1[7].Text)) startLine_->setText(Q(Form1.Text1[7].Text));

  // Status panels and tabs.
  for (int i = 1; i <= 6; ++i) {
    panels_[i]->setText(Q(Controls.StatusPanels[i]));
    panels_[i]->setToolTip(Q(MainWindowTexts.PanelToolTips(i)));
  }
  for (int t = 1; t <= 3; ++t) tabs_->setTabText(t - 1, Q(MainWindowTexts.TabCaptions(t)));
  frame2_->setGeometry(0, Px(Form1.Frame2Top), page_->width() - Px(Form1.VScrollWidth), Px(Form1.Frame2Height));
  frame2_->raise();

  // The controls beside the lines.
  for (int i = 0; i <= 6; ++i) {
    const LineTextBox& box = Form1.Text1[i];
    QPlainTextEdit* edit = lyricBoxes_[i];
    ShowTextInBox(*edit, box.Text);
    edit->setGeometry(Px(box.Left), Px(box.Top), Px(box.Width), Px(box.Height) + 6);
    edit->setVisible(box.Visible);
    edit->setEnabled(box.Enabled);
    QPushButton* button = lineButtons_[i];
    button->move(Px(Form1.Command1[i].Left), Px(Form1.Command1[i].Top));
    button->setVisible(Form1.Command1[i].Visible);
  }
  marker_->setText(Q(Form1.Label1.Caption));
  marker_->move(Px(Form1.Label1.Left), Px(Form1.Label1.Top));
  marker_->setVisible(Form1.Label1.Visible);

  // Timer1.
  if (Form1.Timer1Enabled) {
    if (!timer1_->isActive() || timer1_->interval() != Form1.Timer1Interval) timer1_->start(Form1.Timer1Interval);
  } else if (timer1_->isActive()) {
    timer1_->stop();
  }

  refreshing_ = false;
  page_->update();
}

void MainWindow::RepaintCursorLines() {
  seenCursorLines_ = Form1.CursorLinesRevision;
  // A line's stretch with its pen (two pixels wide) and a pixel more.
  auto stretch = [](const CursorLineState& line) {
    return QRect(QPoint(Px(line.X1), Px(line.Y1)), QPoint(Px(line.X2), Px(line.Y2))).normalized().adjusted(-2, -2, 2, 2);
  };
  QRegion dirty;
  for (size_t i = 0; i < Form1.Line1.size(); ++i) {
    const CursorLineState& was = shownCursorLines_[i];
    const CursorLineState& now = Form1.Line1[i];
    if (was.X1 == now.X1 && was.X2 == now.X2 && was.Y1 == now.Y1 && was.Y2 == now.Y2 && was.Visible == now.Visible)
      continue;
    if (was.Visible) dirty += stretch(was);
    if (now.Visible) dirty += stretch(now);
  }
  shownCursorLines_ = Form1.Line1;
  if (!dirty.isEmpty()) page_->update(dirty);
}

QMenu* MainWindow::TopMenu(const std::string& name) const {
  auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

QAction* MainWindow::MenuAction(const std::string& name) const {
  auto it = menuActions_.find(name);
  return it == menuActions_.end() ? nullptr : it->second;
}

QToolBar* MainWindow::Toolbar(int index) const {
  auto it = toolbars_.find(index);
  return it == toolbars_.end() ? nullptr : it->second;
}

QAction* MainWindow::ButtonAction(const std::string& key) const {
  auto it = buttons_.find(key);
  return it == buttons_.end() ? nullptr : it->second;
}

QAction* MainWindow::NoteHeadAction(int style) const { return style >= 0 && style <= 9 ? noteHeads_[style] : nullptr; }

QAction* MainWindow::CursorAction(const std::string& key) const {
  auto it = cursorButtons_.find(key);
  return it == cursorButtons_.end() ? nullptr : it->second;
}

QLabel* MainWindow::StatusPanel(int i) const { return i >= 1 && i <= 6 ? panels_[i] : nullptr; }

QWidget* MainWindow::Page() const { return page_; }
