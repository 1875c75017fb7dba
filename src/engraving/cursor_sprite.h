// The entry cursor's sprite: offsets of its hot spot and its source position
// in the sprite picture. The cell drawing sets it for the last sign drawn.
#pragma once

#include <cstdint>

struct CursorSpriteState {
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  int32_t SourceX = 0;
  int32_t SourceY = 0;
};

extern CursorSpriteState CursorSprite;
