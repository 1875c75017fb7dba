/*
 * Counts each request before sounding it, so a run without a QApplication still counts.
 */
#include "platform/system_beep.h"

#include <QApplication>

int SystemBeepCount = 0;

void SystemBeep() {
  ++SystemBeepCount;
  if (QApplication::instance() != nullptr) QApplication::beep();
}
