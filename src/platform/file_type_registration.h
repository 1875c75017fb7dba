// The score file type ".mus" for the user's desktop: a freedesktop desktop
// entry and a MIME type, written under the user's own data folder.
#pragma once

#include <string>

// The MIME type of score files.
inline constexpr const char* kScoreMimeType = "application/x-tonvale-score";

// The marker that says the file type was registered for this user.
std::string ScoreFileTypeMarkerPath();
// Where the desktop entry and the MIME package are written.
std::string ScoreDesktopEntryPath();
std::string ScoreMimePackagePath();

// Writes the desktop entry (opening files with executable), the MIME package
// for "*.mus" and the marker; true when all three were written.
bool WriteScoreFileType(const std::string& executable, const std::string& iconPath);

// A desktop-entry Exec argument: quoted when needed, with the reserved
// characters escaped and "%" doubled.
std::string DesktopExecArgument(const std::string& arg);
