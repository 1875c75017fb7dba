// The playback cursor that the page pass puts back after a redraw; there is
// no player yet, so there is no cursor to restore or move.
#include "playback/play_cursor.h"

void RestorePlayMark() {}
void MoveCursorLines() {}
