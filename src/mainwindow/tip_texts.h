// The tips that the caption marquee of the main window scrolls.
#pragma once

#include "model/tip_texts.h"  // TipTexts

// Fills TipTexts with the built-in tips and sets the marquee's text length.
void LoadTipTexts();
// The tip fetch at start-up: splits the fetched text into TipTexts
// (SplitTipText); nothing is fetched, so the built-in tips stay.
void Form11_Load();
