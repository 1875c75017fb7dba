// Every button of the window that main builds tells the user in Chinese what
// it is: no tooltip shows an internal key ("a0", "a-13", "a101"), in either
// symbol set and with either note heads.
#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <set>
#include <string>

#include "editor_fixture.h"
#include "mainwindow/main_window.h"

namespace {

// The tooltip of every tool button of the window, by toolbar and key.
std::map<std::string, QString> ButtonTips(MainWindow& w) {
  std::map<std::string, QString> tips;
  for (QToolBar* bar : w.findChildren<QToolBar*>())
    for (QAction* a : bar->actions()) {
      auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
      if (!button) continue;  // the slider and the boxes of the first toolbar
      tips[bar->objectName().toStdString() + " " + a->objectName().toStdString()] = button->toolTip();
    }
  return tips;
}

// Empty, a key of the design (its own "aN" key or any other alone), or no
// Chinese in it. ("两人齐奏(a2)" names the music, not a key; the cursor
// toolbar's keys are Chinese words and its tooltips.)
std::string Fault(const QString& tip, const QString& ownKey) {
  static const QRegularExpression key("^a-?\\d+$");
  static const QRegularExpression han("[\\x{4E00}-\\x{9FFF}]");
  if (tip.trimmed().isEmpty()) return "no tooltip";
  if (key.match(tip.trimmed()).hasMatch() || (key.match(ownKey).hasMatch() && tip.contains(ownKey)))
    return "an internal key";
  if (!han.match(tip).hasMatch()) return "no Chinese";
  return {};
}

void ExpectNamed(MainWindow& w, const char* when) {
  const auto tips = ButtonTips(w);
  EXPECT_GE(tips.size(), 370u) << when;
  for (const auto& [button, tip] : tips) {
    const std::string fault = Fault(tip, QString::fromStdString(button.substr(button.find(' ') + 1)));
    EXPECT_TRUE(fault.empty()) << when << ": " << button << " shows " << fault << " [" << tip.toStdString() << "]";
  }
}

class ButtonNamesTest : public EditorTest {};

TEST_F(ButtonNamesTest, EveryToolbarAndPaletteButtonHasAChineseNameAndNoKey) {
  MainWindow& w = Start();
  w.show();
  QApplication::processEvents();
  ExpectNamed(w, "Chinese set");
  const auto chinese = ButtonTips(w);

  struct Case {
    const char* button;
    const char* tip;
  } const cases[] = {
      {"Toolbar1(0) a85", "拖动符号:按下后把一个符号拖到新位置"},
      {"Toolbar1(0) a75", "停顿记号"},
      {"Toolbar1(1) a31", "简谱1(do)"},
      {"Toolbar1(1) a30", "简谱7(si)"},
      {"Toolbar1(30) a-3", "四分音符"},
      {"Toolbar1(31) a-13", "旋律0:单一旋律"},
      {"Toolbar4 a2", "休止符(五线谱):之后选择的时值输入休止符"},
      {"Toolbar1(3) a101", "弱(p)"},
      {"Toolbar1(4) a121", "延长记号"},
      {"Toolbar1(14) a340", "叫板"},
  };
  for (const Case& c : cases) EXPECT_EQ(chinese.at(c.button).toStdString(), c.tip) << c.button;

  // The Western set names its own symbols on the same buttons.
  QTest::mouseClick(w.Toolbar(1)->widgetForAction(w.ButtonAction("a86")), Qt::LeftButton);
  ExpectNamed(w, "Western set");
  const auto western = ButtonTips(w);
  EXPECT_EQ(western.at("Toolbar1(4) a121").toStdString(), "跳音记号(·)");
  EXPECT_EQ(western.at("Toolbar1(14) a340").toStdString(), "特强(sffz)");
  EXPECT_EQ(western.at("Toolbar1(3) a101"), chinese.at("Toolbar1(3) a101"));

  // With the rest head the note values name the rests they enter.
  QTest::mouseClick(w.NoteHeadToolbar()->widgetForAction(w.NoteHeadAction(2)), Qt::LeftButton);
  ExpectNamed(w, "rest head");
  EXPECT_EQ(ButtonTips(w).at("Toolbar1(30) a-3").toStdString(), "四分休止符");
  QTest::mouseClick(w.NoteHeadToolbar()->widgetForAction(w.NoteHeadAction(1)), Qt::LeftButton);
  EXPECT_EQ(ButtonTips(w).at("Toolbar1(30) a-3").toStdString(), "四分音符");
}

}  // namespace
