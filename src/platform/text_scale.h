// The width at which the painter surfaces print texts, as a share of the
// font's own width (1: as the font has them). A text so narrowed keeps its
// height and its left edge; the page pass narrows a numbered digit with it
// where its neighbours stand closer than the digit is wide.
#pragma once

extern double TextScaleX;
