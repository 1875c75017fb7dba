// The tip texts scrolled through the window caption (fetched at start-up).
#pragma once

#include <string>

#include "platform/vb_array.h"

// Indices in Sz of the caption marquee.
inline constexpr int kMarqueeOffset = 1024;     // characters of the tip already passed
inline constexpr int kMarqueeWidth = 1025;      // characters of the tip shown, up to 45
inline constexpr int kMarqueeTip = 1026;        // index of the tip shown
inline constexpr int kMarqueeTipLength = 1027;  // length of the tip shown
inline constexpr int kMarqueeStep = 1028;       // step interval in ms, 0 none (500, 200 or 0)
inline constexpr int kMarqueeRequest = 1125;    // 1: scroll a fetched tip through the caption

extern VbArray<std::string, 0, 40> TipTexts;

// The longest tip kept, in characters; longer pieces are cut.
constexpr int kTipMaxChars = 400;
// Splits a fetched text of tips at ";" into TipTexts from entry 0 up: each
// ";" ends a piece (an empty one too), at most 41 pieces are stored and the
// text after the last ";" is dropped. Pieces are plain display text: control
// characters are removed and each is cut to kTipMaxChars. Sz(kMarqueeRequest)
// becomes 1 once a piece is stored; Sz(kMarqueeTipLength) takes the length of
// TipTexts(0).
void SplitTipText(const std::string& text);
// The texts of entries 36..38 as the built-in tips set them, kept before a
// fetched text is split: the menus they switch read these.
extern std::string TipMenuSwitches[3];
