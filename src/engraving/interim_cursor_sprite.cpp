// Interim: the entry tool state lands with the main window and the cell drawing.
#include "engraving/cursor_sprite.h"

CursorSpriteState CursorSprite;
