// Interim playback services the renderer calls (replaced on merge).
#include "playback/play_cursor.h"

void RestorePlayMark() {}
void MoveCursorLines() {}
