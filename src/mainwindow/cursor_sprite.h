// The entry cursor's sprite: offsets and source position of the picture that
// follows the pointer.
#pragma once

#include <cstdint>

struct CursorSpriteType {
  int32_t OffsetX = 0, OffsetY = 0, SourceX = 0, SourceY = 0;
};
extern CursorSpriteType CursorSprite;
