// Linked groups: the straight link line under a run of linked notes (codes
// -5 first, -3 between, -2 last), its second and third lines, stubs and the
// stems up to the notes. Drawn on the main window only.
#pragma once

#include <cstdint>

// Draws the group that ends at the cell (Sz(34), Sz(35)) of grid line
// `line`; the renderer calls it at the group's last note.
void DrawSlopedLinks(int32_t line);
