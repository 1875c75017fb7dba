// The shortcuts the menus show, pressed where the running window's focus
// really is after a click on the page: with the keys going through the
// window's key preview as in staff entry, and with the numbered-entry key
// map taking the keys (the focus then rests in the start-line box).
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "editing/entry_cursor.h"
#include "mainwindow/control_state.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/window_controls.h"
#include "page_input_fixture.h"

namespace {

class ShortcutsTest : public PageInputTest {
 protected:
  void SetUp() override {
    PageInputTest::SetUp();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // A click on the page beside the staves, as a user gives the page the
    // focus before typing.
    QTest::mouseClick(w->Page(), Qt::LeftButton, {}, QPoint(2, At(20, 21, 1).y()));
  }
  QWidget* Focus() {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == w ? focus : w;
  }
  void Keys(const QKeySequence& keys) { QTest::keySequence(Focus(), keys); }
  void NumberedModeOn() {
    Keys(QKeySequence("Ctrl+Shift+F7"));
    ASSERT_EQ(JianpuInputMode, 1);
  }
  // Every item whose shortcut a menu shows, or that keeps its shortcut while
  // hidden: pressed with the item enabled, the key reaches the item's command.
  void ExpectEveryShortcutReachesItsItem(const char* mode) {
    for (const MenuItemDesign& item : MainMenuTree()) {
      if (item.Shortcut.empty() || !ShortcutShown(item)) continue;
      Controls.MenuEnabled[item.Name] = true;
      w->Refresh(true);
      std::vector<std::string> reached;
      SetCommandWatch([&](const std::string& name, const std::string&, int, bool) { reached.push_back(name); });
      Keys(QKeySequence(QString::fromStdString(item.Shortcut)));
      SetCommandWatch(nullptr);
      const std::string command = item.Name.substr(0, item.Name.find('('));
      EXPECT_EQ(reached, std::vector<std::string>{command})
          << mode << ": " << item.Shortcut << " for " << item.Name << " with the focus on "
          << Focus()->objectName().toStdString();
    }
  }
  // Shown on its item in the menus, or kept by a hidden item of a shown menu.
  static bool ShortcutShown(const MenuItemDesign& item) {
    for (std::string parent = item.Parent; !parent.empty();) {
      const MenuItemDesign* p = nullptr;
      for (const MenuItemDesign& m : MainMenuTree())
        if (m.Name == parent) p = &m;
      if (!p || p->Hidden) return false;
      parent = p->Parent;
    }
    return true;
  }
};

TEST_F(ShortcutsTest, EveryMenuShortcutReachesItsCommandWhereTheFocusIs) {
  ExpectEveryShortcutReachesItsItem("staff entry");
  NumberedModeOn();
  ExpectEveryShortcutReachesItsItem("numbered entry");
}

// In numbered entry the start-line box holds the focus: Ctrl+Z and Ctrl+A
// undo and redo the typed digit there too, and Ctrl+A with nothing to redo
// enters no "do" (A alone is the key of degree 1).
TEST_F(ShortcutsTest, UndoAndRedoKeysDuringNumberedEntry) {
  NumberedModeOn();
  Keys(QKeySequence("5"));
  const int column = FirstNoteColumn + 1;
  ASSERT_EQ(Cell(column, 23, 0).符号类别, -1);
  Keys(QKeySequence("Ctrl+Z"));
  EXPECT_EQ(Cell(column, 23, 0).符号类别, 0);
  Keys(QKeySequence("Ctrl+A"));
  EXPECT_EQ(Cell(column, 23, 0).符号类别, -1);
  ASSERT_FALSE(w->MenuAction("redofh")->isEnabled());
  const int cursor = CursorColumn;
  Keys(QKeySequence("Ctrl+A"));
  EXPECT_EQ(CursorColumn, cursor);
  for (int c = FirstNoteColumn; c < ColumnsPerRow; ++c)
    if (c != column) EXPECT_EQ(Cell(c, 23, 0).符号类别, 0) << c;
}

}  // namespace
