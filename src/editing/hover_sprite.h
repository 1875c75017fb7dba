// The hover sprite: the glyph of the current tool (with the ledger lines its
// row needs) that follows the pointer over the page, snapped to the grid cell
// under it. It is kept in an overlay apart from the page picture, so that it
// never spoils the page: the window paints the overlay's sprite patch over
// the picture, combined by AND (white leaves the page as it is).
#pragma once

#include <cstdint>
#include <string>

#include "platform/image_surface.h"

// The overlay, as large as the main window's picture; white where nothing is drawn.
extern ImageSurface HoverOverlay;

// The patch of the overlay that holds the sprite, in pixels; empty while no
// sprite shows.
struct HoverPatchRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Empty() const { return Width <= 0 || Height <= 0; }
};
extern HoverPatchRect HoverPatch;
// Bumped whenever the sprite changes, so that the window repaints.
extern int32_t HoverRevision;

// Takes the sprite off the page (the page under it shows again).
void HideHoverSprite();
// Draws the sprite of the current tool centred on pixel (hx, hy) with the
// ledger lines of the row at the column, replacing the sprite that showed
// before. A tool that enters a symbol shows its glyph (the staff note tool
// its note or rest of the chosen value and head); a tool that marks places
// shows the plain cross with its name beside it.
void ShowHoverSprite(int32_t hx, int32_t hy, int32_t column, int32_t row, int32_t line, int32_t position);
// The name shown beside the plain cross for the tools that mark places;
// empty for the others.
std::string HoverToolCaption();
