// Interim: the tool state lands with the toolbar command dispatcher.
#include "mainwindow/tool_state.h"

int32_t CurrentTool = 0;
int32_t DegreeBit = 0;
int32_t CurrentGlyph = 0;
int32_t NoteValueCode = 0;
CursorSpriteState CursorSprite;
LastToolRecord LastTool;
