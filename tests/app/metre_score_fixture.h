// A new score made with a metre in the window that main builds: "开始新曲",
// the wizard's "设定音色及节拍" with the metre set on the arrows of its
// bars, "返回主系统" and the wizard's "确定"; keys to the window's focus,
// toolbar buttons clicked, "检测错误" from its menu.
#pragma once

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dialog_controls.h"
#include "dialogs/dialog_windows.h"
#include "model/score_tables.h"
#include "page_input_fixture.h"
#include "scripted_dialogs.h"


inline std::vector<int> BarColumns(int line) {
  std::vector<int> out;
  for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c)
    if (Cells.Read(c, 45, line).符号类别 != 0) out.push_back(c);
  return out;
}

// The wizard's "确定", the bar-line box chosen first when asked.
inline std::function<void(QDialog&)> AcceptWizard(int barRule = -1) {
  return [barRule](QDialog& d) {
    if (barRule >= 0) {
      auto* rule = Child<QComboBox>(d, "Combo1");
      rule->setCurrentIndex(barRule);
      emit rule->activated(barRule);
    }
    auto* title = Child<QLineEdit>(d, "Text4");
    title->selectAll();
    Type(title, "拍子");
    Click(d, "OKButton");
  };
}

// The wizard's "设定音色及节拍": the wizard hides and the playback settings
// open, modeless.
inline void HandOverToTheSettings(QDialog& d) { Click(d, "Command1"); }

// Clicks an arrow of the scroll bar until it shows the value.
inline void StepTo(QScrollBar* bar, int value) {
  ASSERT_NE(bar, nullptr);
  const QPoint top(bar->width() / 2, 4), bottom(bar->width() / 2, bar->height() - 4);
  QPoint arrow = bottom;
  for (int clicks = 0; clicks < 40 && bar->value() != value; ++clicks) {
    const int before = bar->value();
    QTest::mouseClick(bar, Qt::LeftButton, {}, arrow);
    if (std::abs(bar->value() - value) > std::abs(before - value)) arrow = arrow == top ? bottom : top;
  }
  ASSERT_EQ(bar->value(), value);
}

// In the playback settings that the wizard handed over to: the metre set
// with the arrows of its two bars, then "返回主系统", which shows the wizard
// again.
inline void SetMetreAndReturn(int numerator, int denominator) {
  QWidget* settings = PlaybackSettingsWindow();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->isVisible());
  StepTo(Child<QScrollBar>(*settings, "VScroll6"), numerator);
  StepTo(Child<QScrollBar>(*settings, "VScroll2"), denominator);
  Click(*settings, "Command1");
  EXPECT_FALSE(settings->isVisible());
}

class MetreBarsTest : public PageInputTest {
 protected:
  void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == w ? focus : w, key, modifiers);
  }
  void Activate() {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
  // "开始新曲" with the metre set in the wizard's playback settings and the
  // wizard's bar-line box at barRule (-1: left as it was).
  void NewScoreWithMetre(int numerator, int denominator, int barRule = -1) {
    Sz(793) = 0;
    Activate();
    QueueDialogScript(HandOverToTheSettings);
    QueueDialogScript(AcceptWizard(barRule));
    KeyToFocus(Qt::Key_N, Qt::ControlModifier);
    SetMetreAndReturn(numerator, denominator);
    ASSERT_EQ(ScoreTitle, "拍子");
    ASSERT_EQ(ChangeMarkTable(0).MetreNum, numerator);
    ASSERT_EQ(ChangeMarkTable(0).MetreDen, denominator);
  }
  void ClickButton(const std::string& key) {
    QAction* action = w->ButtonAction(key);
    ASSERT_NE(action, nullptr) << key;
    for (QToolBar* bar : w->findChildren<QToolBar*>())
      if (QWidget* button = bar->widgetForAction(action)) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    ADD_FAILURE() << "no button for " << key;
  }
  // "检测错误" from its menu: the compiler's verdict on every bar.
  void CheckErrors() {
    emit w->TopMenu("M4")->aboutToShow();
    QAction* item = w->MenuAction("jccw");
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
  }
};
