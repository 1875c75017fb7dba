// Placement of the lyric text boxes and line buttons beside the shown lines.
#pragma once

void PlaceLineTextBoxes();
