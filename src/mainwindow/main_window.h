// The Qt main window. It owns no state of its own: menus, toolbars, status
// panels, the scroll bar, the speed slider, the tab strip and the controls
// beside the lines mirror Controls, MainWindowTexts and Form1 (Refresh copies
// them onto the widgets when their revision changes), and every widget event
// goes to the handlers of window_controls.h and menu_state.h. The page area
// shows the window's background picture and the main picture that the
// renderer draws on.
//
// The window's load, in this order: InitMainWindowControls, InitMenuState,
// SetMainWindowTexts, Initform, then the window is built; its timer runs
// once Form1.Timer1Enabled is set at the end of start-up.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QImage>
#include <QMainWindow>

#include "mainwindow/window_controls.h"

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class QTabBar;
class QTimer;
class QToolBar;
class QFrame;

// The main window's picture: the page the renderer draws on, kept between
// redraws and painted by the page area. Until the renderer is in it holds a
// white page.
const QImage& MainWindowPicture();

// Keeps a step to run once the page has been painted after the start routine
// ended (see MainWindow::StartEnded).
void RunAfterFirstPage(std::function<void()> step);

class PageArea;

class MainWindow : public QMainWindow {
 public:
  // Builds every control, applies the texts (SetMainWindowTexts must have
  // run) and the designed menu state, lays the window out and mirrors the
  // control state once.
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // Copies Controls, the menu captions and Form1 onto the widgets when their
  // revision changed since the last copy (always when forced).
  void Refresh(bool force = false);
  // The resize layout of the form (also called by the resize event).
  void LayoutForm();
  // Told by the start routine when it has ended: the page is painted again
  // and that paint, which shows the score start-up ends with, is the one the
  // start-up timing reports.
  void StartEnded();

  // Access for tests and the start routine.
  QMenu* TopMenu(const std::string& name) const;
  QAction* MenuAction(const std::string& name) const;
  QToolBar* Toolbar(int index) const;
  QAction* ButtonAction(const std::string& key) const;
  QAction* NoteHeadAction(int style) const;
  QAction* CursorAction(const std::string& key) const;
  QToolBar* CursorToolbar() const { return toolbar2_; }
  QToolBar* NoteHeadToolbar() const { return toolbar4_; }
  QScrollBar* ScrollBar() const { return vscroll_; }
  QSlider* SpeedSlider() const { return slider_; }
  QLineEdit* SpeedText() const { return text2_; }
  QLineEdit* StartLineBox() const { return startLine_; }
  QLabel* StatusPanel(int i) const;
  QTabBar* Tabs() const { return tabs_; }
  QPlainTextEdit* LyricBox(int i) const { return lyricBoxes_.at(i); }
  QPushButton* LineButtonWidget(int i) const { return lineButtons_.at(i); }
  QLabel* Marker() const { return marker_; }
  QWidget* Page() const;
  QTimer* Timer() const { return timer1_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Closing asks the close query (which may refuse) and then unloads.
  void closeEvent(QCloseEvent* event) override;
  // Becoming the active window redraws the whole page.
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // True when a menu item shows the key as its shortcut and is enabled.
  bool MenuShortcutEnabled(const QKeyEvent& key) const;
  void BuildMenus();
  void BuildToolbars();
  void BuildForm();
  QToolBar* MakeToolbar(int index, const std::vector<int>& codes, Qt::Orientation orientation);
  void AfterEvent();

  std::map<std::string, QMenu*> menus_;
  std::map<std::string, QAction*> menuActions_;
  std::map<int, QToolBar*> toolbars_;
  std::map<std::string, QAction*> buttons_;
  // What a button's picture was made from: image list, picture, the list's
  // revision and the device pixel ratio.
  struct PictureStamp {
    std::string list;
    int picture = 0, revision = 0;
    double ratio = 1;
    bool operator==(const PictureStamp&) const = default;
  };
  std::map<std::string, PictureStamp> buttonPictures_;
  std::map<std::string, int> buttonToolbar_;
  QAction* noteHeads_[10] = {};
  std::map<std::string, QAction*> cursorButtons_;
  std::map<std::string, QAction*> linkButtons_;
  QToolBar* toolbar2_ = nullptr;
  QToolBar* toolbar3_ = nullptr;
  QToolBar* toolbar4_ = nullptr;
  PageArea* page_ = nullptr;
  QScrollBar* vscroll_ = nullptr;
  QSlider* slider_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* startLine_ = nullptr;
  QFrame* frame2_ = nullptr;
  std::vector<QLabel*> panels_;
  QTabBar* tabs_ = nullptr;
  std::vector<QPlainTextEdit*> lyricBoxes_;
  std::vector<QPushButton*> lineButtons_;
  QLabel* marker_ = nullptr;
  QTimer* timer1_ = nullptr;
  QTimer* poll_ = nullptr;
  int seenControls_ = -1, seenForm_ = -1, seenCursorLines_ = -1;
  // The playback cursor lines as the page shows them.
  std::array<CursorLineState, 7> shownCursorLines_{};
  // Repaints the stretches of the page that the cursor lines left and reach.
  void RepaintCursorLines();
  int seenSliderFocus_ = 0;
  bool refreshing_ = false;
  bool laying_ = false;
};
