// The system's warning beep.
#pragma once

// Sounds the system beep once.
void SystemBeep();
// Number of beeps sounded since start (tests read it).
extern int SystemBeepCount;
