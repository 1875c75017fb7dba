// Indices in Sz and StrSz of the options: most of them are kept in the
// settings file and switched by the option menus; drawing, playback and
// editing read them.
#pragma once

inline constexpr int kSettingsFrozen = 351;      // not 0: the run's option changes are not saved at the exit ("保存状态")
inline constexpr int kGuideLine = 354;           // 1: a guide line stands before the first note column
inline constexpr int kAccentFactor = 400;        // velocity factor of the next compiled note
inline constexpr int kSettingsFirstVoice = 671;  // the voice the playback settings dialog shows first
inline constexpr int kAccentPlayFactor = 782;    // velocity factor of an accented note
inline constexpr int kFermataFactor = 783;       // length factor of a note under a fermata
inline constexpr int kHideControlSymbols = 922;  // 1: arc identifiers and control circles are not drawn
inline constexpr int kPlainGateEighths = 923;    // eighths of a plain note that sound, 1..8
inline constexpr int kPlainGateFactor = 924;     // kPlainGateEighths / 8
inline constexpr int kStaccatoEighths = 925;     // eighths of a staccato note that sound, 1..8
inline constexpr int kStaccatoFactor = 926;      // kStaccatoEighths / 8
inline constexpr int kClefAddManual = 928;       // 0: clef-zone symbols go to every line of the voice
inline constexpr int kProtectionMode = 929;      // 0: the clef zone is protected
inline constexpr int kInsertDeleteAmount = 930;  // columns that one insert or delete moves
inline constexpr int kPlainNotes = 1005;         // not 0: no staff lines, part labels or guide line ("纯粹音符")
inline constexpr int kReferenceRuler = 1006;     // 1: the reference ruler is shown
inline constexpr int kAutoStemFlip = 1007;       // 1: automatic stem flip ("自动颠倒"), kept for the settings file
inline constexpr int kArcToolRepeat = 1019;      // 1: a two-click tool stays armed after a pair
inline constexpr int kSeaBlueLinks = 1020;       // 1: beams and links are drawn sea blue
inline constexpr int kOptimiseMemory = 1021;     // 1: the playback settings dialog is unloaded when it closes
inline constexpr int kCoverSetting = 1023;       // the cover setting, kept for the settings file
inline constexpr int kHorizontalBeams = 1030;    // 1: beams and links are horizontal, 0: they follow the notes
inline constexpr int kShowBarErrors = 1126;      // 1: bars that fail the duration check are drawn red
inline constexpr int kRunningFlag = 1127;        // 1 in the settings file while the program runs
inline constexpr int kAutosaveOff = 1129;        // 0: autosave and the recovery at start are on
inline constexpr int kScrollByVoices = 1130;     // 1: the scroll bar pages by the voices per system
inline constexpr int kTidyArcEnds = 1131;        // 1: arc ends move one column inward ("美化乐谱")
inline constexpr int kBarInterval = 1136;        // automatic bar lines: -1 none, 0 three, 1 four, 2 six bars a line
inline constexpr int kChordStackMode = 1174;     // 1: a clicked digit stacks into a chord on the clicked row
inline constexpr int kHideMetreChanges = 1231;   // 1: metre changes inside the score are not drawn ("显示中途节拍变化")
inline constexpr int kBarVerdictOff = 1600;      // not 0: the bar verdict after an entry is not reported
inline constexpr int kDetectArcKind = 1601;      // "自动检测连线类型" checked while 0; nothing else reads it
// In StrSz:
inline constexpr int kBackgroundPicture = 26;  // path of the background picture, empty for none
