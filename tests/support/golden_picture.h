// Comparison of a drawn picture with the kept one in tests/fixtures. Set
// TONVALE_REGENERATE_GOLDENS=1 to rewrite the kept pictures on purpose.
#pragma once

#include <QImage>

// Fails the test when more than `tolerance` pixels differ in grey by more
// than a quarter of the range (a few anti-aliased pixels may differ; a moved
// glyph changes hundreds).
void ExpectLikeKeptPicture(const QImage& drawn, const char* name, int tolerance = 60);
