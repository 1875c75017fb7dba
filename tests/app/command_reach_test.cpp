// Every menu item, toolbar and palette button, tab and line button of the
// window that main builds reaches a command of the program's own table.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "editing/tool_state.h"
#include "mainwindow/window_controls.h"
#include "model/score_grid.h"

namespace {

// Controls whose commands another open issue builds, with what owns each.
// Wire yours in InstallCommandTable and remove its entries here: the test
// fails while a listed control already reaches a command.
const std::map<std::string, std::string>& NotYetWired() {
  static const std::map<std::string, std::string> list = [] {
    std::map<std::string, std::string> l;
    auto add = [&l](std::initializer_list<std::string> names, const std::string& owner) {
      for (const std::string& n : names) l[n] = owner;
    };
    (void)add;  // every control is wired now
    return l;
  }();
  return list;
}

// Items that have no Click event in the window's design: they stay without
// a command.
const std::set<std::string> kNoClickEvent = {"qhyy",  "zhwrtf",    "zlyq",      "zidon", "soudo",
                                             "wanquanfh", "jianluefh", "yw", "调五线谱"};

bool IsLeaf(const MenuItemDesign& item) {
  if (item.DesignCaption == "-") return false;
  for (const MenuItemDesign& other : MainMenuTree())
    if (other.Parent == item.Name) return false;
  return true;
}

// Runs trigger with the command watch set; true when it reached at least
// one route and every route it reached has a command.
bool Reaches(const std::function<void()>& trigger) {
  int routes = 0;
  bool allFound = true;
  SetCommandWatch([&](const std::string&, const std::string&, int, bool found) {
    ++routes;
    allFound = allFound && found;
  });
  trigger();
  SetCommandWatch(nullptr);
  return routes > 0 && allFound;
}

class CommandReachTest : public EditorTest {};

TEST_F(CommandReachTest, EveryControlReachesACommandOrIsListedWithItsOwner) {
  MainWindow& w = Start();
  std::map<std::string, bool> reached;

  for (const MenuItemDesign& item : MainMenuTree()) {
    if (!IsLeaf(item) || kNoClickEvent.count(item.Name)) continue;
    QAction* action = w.MenuAction(item.Name);
    ASSERT_NE(action, nullptr) << item.Name;
    reached[item.Name] = Reaches([action] {
      action->setEnabled(true);  // hidden and disabled items keep their command
      action->trigger();
    });
  }

  int toolbar1Buttons = 0;
  for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 30, 31})
    for (QAction* action : w.Toolbar(k)->actions()) {
      const std::string key = action->objectName().toStdString();
      if (key.empty() || key[0] != 'a') continue;
      ++toolbar1Buttons;
      reached[key] = Reaches([action] {
        action->setEnabled(true);
        action->trigger();
      });
    }
  EXPECT_EQ(toolbar1Buttons, 30 + 29 + 33 + 12 * 20 + 10 + 10);

  for (int n = 0; n <= 9; ++n)
    reached["Toolbar4 a" + std::to_string(n)] = Reaches([&w, n] { w.NoteHeadAction(n)->trigger(); });
  for (QAction* action : w.CursorToolbar()->actions())
    reached["Toolbar2 " + action->objectName().toStdString()] = Reaches([action] { action->trigger(); });
  for (int t = 0; t < w.Tabs()->count(); ++t)
    reached["TabStrip1 " + w.Tabs()->tabText(t).toStdString()] = Reaches([&w, t] {
      QTest::mouseClick(w.Tabs(), Qt::LeftButton, {}, w.Tabs()->tabRect(t).center());
    });
  for (int i = 0; i <= 6; ++i)
    reached["Command1(" + std::to_string(i) + ")"] = Reaches([&w, i] { w.LineButtonWidget(i)->click(); });

  for (const auto& [control, hasCommand] : reached) {
    auto listed = NotYetWired().find(control);
    if (listed == NotYetWired().end())
      EXPECT_TRUE(hasCommand) << control << " reaches no command";
    else
      EXPECT_FALSE(hasCommand) << control << " is wired now: remove it from the list (" << listed->second << ")";
  }
  for (const auto& [control, owner] : NotYetWired())
    EXPECT_EQ(reached.count(control), 1u) << "the list names no control: " << control << " (" << owner << ")";
}

TEST_F(CommandReachTest, TopMenusThatRefreshTheirItemsReachTheirCommands) {
  MainWindow& w = Start();
  for (const char* menu : {"XXSZ", "M4", "nxzh", "xtxx"})
    EXPECT_TRUE(Reaches([&w, menu] { emit w.TopMenu(menu)->aboutToShow(); })) << menu;
}

// The link buttons have their own handler in the window.
TEST_F(CommandReachTest, LinkToolbarChoosesItsTool) {
  MainWindow& w = Start();
  const char* keys[] = {"弧线", "直线"};
  const int tools[] = {30, 31};
  for (int k = 0; k < 2; ++k) {
    QAction* action = nullptr;
    for (QToolBar* bar : w.findChildren<QToolBar*>())
      if (bar->objectName() == "Toolbar3")
        for (QAction* a : bar->actions())
          if (a->objectName() == keys[k]) action = a;
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_EQ(CurrentTool, tools[k]);
    EXPECT_EQ(Sz(1250 + tools[k]), 2);
  }
}

// Every shortcut of the menu tree is on its item, or on the window for a
// hidden item.
TEST_F(CommandReachTest, ShortcutsStayWithTheirItems) {
  MainWindow& w = Start();
  std::set<std::string> windowShortcuts;
  for (QShortcut* s : w.findChildren<QShortcut*>()) windowShortcuts.insert(s->key().toString().toStdString());
  for (const MenuItemDesign& item : MainMenuTree()) {
    if (item.Shortcut.empty()) continue;
    EXPECT_EQ(w.MenuAction(item.Name)->shortcut().toString().toStdString(), item.Shortcut) << item.Name;
    if (item.Hidden) {
      EXPECT_EQ(windowShortcuts.count(item.Shortcut), 1u) << item.Name;
    }
  }
}

}  // namespace
