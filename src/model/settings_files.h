// The settings file "musj.ini" (one record of 39 option values), the
// recent-file list "savefilew.ini" and the autosave's note of the score's
// own path "temppath.ini", all in the per-user folder.
#pragma once

#include <string>
#include <string_view>

#include "model/option_defaults.h"


// Writes "musj.ini" with the running flag 0 (at a normal exit).
void Saveini();
// Writes "musj.ini" with the running flag 1 (at start).
void Saveini1();
// Reads "musj.ini" over the current values. Items the file lacks keep their
// values; an item that is not a number of its allowed values takes its
// default.
void Loadini();

// Reads "savefilew.ini" into RecentFiles and the recent-file menu.
void Savefilelist();
// Puts path at the top of the recent files, rewrites "savefilew.ini" and the
// menu.
void Savefilechange(const std::string& path);

// Writes "temppath.ini" beside the autosave: the path of the score the
// autosave was written for, empty for an untitled one. A failure is not
// reported (the autosave itself is what matters).
void SaveAutosaveOrigin(const std::string& scorePath);
// The path "temppath.ini" names; empty when it is missing, damaged or larger
// than a settings file may be.
std::string LoadAutosaveOrigin();
// The path an untitled score recovered from the autosave was last saved
// under, which its first save proposes; empty otherwise (NewScore clears it).
extern std::string RecoveredScorePath;

class RecordWriter;
// Writes a recent path as one record (GBK, or UTF-8 for a path that GBK
// cannot hold).
void WriteRecentPath(RecordWriter& w, const std::string& path);
// A recent path as a settings file stores it (one item, as read): GBK, or
// UTF-8 for a path that GBK cannot hold.
std::string RecentPathFromItem(std::string_view raw, bool escaped);
