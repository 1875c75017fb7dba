// The tip texts scrolled through the window caption (fetched at start-up).
#pragma once

#include <optional>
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
// characters, format characters (direction overrides and marks, zero-width
// characters), line or paragraph separators and characters the installed
// fonts do not draw (private-use ones among them) are removed, and each piece
// is cut to kTipMaxChars. Sz(kMarqueeRequest) becomes 1 once a piece is
// stored; Sz(kMarqueeTipLength) takes the length of TipTexts(0). Entries
// 36..38 of a text of enough pieces are also the menu switches
// (TipSwitchesMenu).
void SplitTipText(const std::string& text);
// The text of an answer of the tip address, as UTF-8: the bytes in UTF-8
// (an incomplete character at their end, where a capped answer was cut, is
// left out), else in GBK. Bytes that are no text (a zero byte, or valid in
// neither encoding) give nullopt.
std::optional<std::string> TipTextOfAnswer(const std::string& bytes);
// True when the third character of a tip text is "y": entries 36, 37 and 38
// switch menus of the main window on.
bool TipSwitchesMenu(const std::string& tip);
