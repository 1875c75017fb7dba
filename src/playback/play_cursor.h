// The playback cursor lines and bookmarks of the main window.
#pragma once

void RestorePlayMark();
void MoveCursorLines();
