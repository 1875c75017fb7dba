// The settings file "musj.ini" and the recent-file list "savefilew.ini".
#pragma once

#include <string>

// Writes "musj.ini" with the running flag 0.
void Saveini();
// Writes "musj.ini" with the running flag 1.
void Saveini1();
// Reads "musj.ini" over the values in place.
void Loadini();
// Reads "savefilew.ini" into RecentFiles and the recent-file menu.
void Savefilelist();
// Puts path first in the recent list, rewrites the file and the menu.
void Savefilechange(std::string& path);
