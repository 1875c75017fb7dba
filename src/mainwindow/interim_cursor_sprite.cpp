// Interim: the entry tool state lands with the main window.
#include "mainwindow/cursor_sprite.h"

CursorSpriteType CursorSprite;
