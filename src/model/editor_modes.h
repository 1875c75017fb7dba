// Indices in Sz of the editor's modes and marks that the model and the page
// pass read as well as the editing code.
#pragma once

inline constexpr int kHoverStale = 25;          // 1: the page was redrawn since the hover sprite was drawn
inline constexpr int kBlockMarked = 1004;       // 1 while a copied block is marked
inline constexpr int kLyricInputMode = 1223;    // 1 while lyric input is on
inline constexpr int kLineSettingsMode = 1237;  // 1 while line-settings mode is on (hidden lines stay in the line map)
