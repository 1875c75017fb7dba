// Indices in Sz of the page settings, saved with the score and set by the
// page set-up (its check boxes 0..12 are on while their value is 0), and of
// the print run's state.
#pragma once

inline constexpr int kHideLyrics = 1119;            // not 0: the lyric lines are not drawn (a copy of kPageHideLyrics)
inline constexpr int kPrintRunning = 1121;          // 1 while the print run lays out its pages
inline constexpr int kPageSettingsBase = 1180;      // + k (0..39): the page settings saved with the score
inline constexpr int kPageHideLyrics = 1180;        // box 0 ("显示歌词"): 0 shows the lyrics
inline constexpr int kHideLineLabels = 1181;        // box 1 ("显示行数"): 0 shows the line labels on the window
inline constexpr int kHideInstrumentNames = 1182;   // box 2 and "不显示音色": not 0 hides the line starts' instrument names
inline constexpr int kHideBarNumbers = 1183;        // box 3: 0 shows the bar numbers
inline constexpr int kHidePageNumbers = 1185;       // box 5 ("打印页码"): 0 prints the page numbers
inline constexpr int kHideTitle = 1186;             // box 6 ("显示曲名"): 0 shows the title and the author lines
inline constexpr int kHideAuthors = 1187;           // box 7 ("显示词曲作者"): 0 shows the author lines on the window
inline constexpr int kHideTempoMark = 1188;         // box 8 ("显示速度"): 0 shows the tempo mark
inline constexpr int kPrintEmptyLines = 1190;       // box 10: 1 prints the lines marked empty too
inline constexpr int kPageShowMetreChanges = 1191;  // box 11: 0 draws no metre change inside the score
inline constexpr int kPlainPrintedStaff = 1192;     // box 12 ("打印时加粗五线"): 0 prints staff lines and stems bold
// The page setting "歌词纵横调整": how far the lyrics stand from their
// place, in twips; the first verse hangs Sz(kLyricDown) below the bottom
// staff line and starts Sz(kLyricAcross) right of the first lyric box's
// place. Each further verse hangs Sz(kLyricSpacing) below the one before.
inline constexpr int kLyricDown = 1194;             // lyric offset down, twips
inline constexpr int kLyricAcross = 1195;           // lyric offset to the right, twips
inline constexpr int kTitleOffsetY = 1196;          // heading offset down, twips
inline constexpr int kTitleOffsetX = 1197;          // heading offset to the right, twips
inline constexpr int kPageOffsetY = 1198;           // whole-page offset down, twips
inline constexpr int kPageOffsetX = 1199;           // whole-page offset to the right, twips
inline constexpr int kLineSpacingAdjust = 1200;     // added to the base line spacing, twips
inline constexpr int kLyricSpacing = 1201;          // lyric verse spacing, also the heading's vertical offset, twips
inline constexpr int kNoteSpacing = 1202;           // note spacing, -30..30
inline constexpr int kDashSpacing = 1203;           // spacing of the duration dashes, -10..10
inline constexpr int kLinesPerPage = 1204;          // lines per printed page (8, 12 or 16; 0 not chosen)
inline constexpr int kPaper16K = 1211;              // paper: 0 A4, 1 16K
inline constexpr int kPageBoxesFilling = 1221;      // 1 while the page set-up fills its controls
inline constexpr int kPreviewRefresh = 1222;        // 1 while the page set-up asks for a new preview layout only
