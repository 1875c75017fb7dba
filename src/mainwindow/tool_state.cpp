// The tool state that the toolbar commands write and the editing code reads.
#include "mainwindow/tool_state.h"

int32_t CurrentTool = 0;
int32_t DegreeBit = 0;
int32_t NoteValueCode = 0;
LastToolRecord LastTool;
VbArray<int16_t, -30, 2000> ButtonToolbarTable;
