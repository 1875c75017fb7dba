// Comparison of a drawn picture with the kept one in tests/fixtures. Set
// TONVALE_REGENERATE_GOLDENS=1 to rewrite the kept pictures on purpose.
#pragma once

#include <QImage>
#include <QString>

// Fails the test when more than `tolerance` pixels differ in grey by more
// than a quarter of the range (a few anti-aliased pixels may differ; a moved
// glyph changes hundreds), or when the sizes differ. A failure writes the
// drawn picture and a difference picture (differing pixels red on the faded
// kept picture) to GoldenFailureFolder(), as <name>-actual.png and
// <name>-difference.png, and names them in its message.
void ExpectLikeKeptPicture(const QImage& drawn, const char* name, int tolerance = 60);

// Where failed comparisons leave their pictures: TONVALE_GOLDEN_FAILURES, or
// the folder golden-failures in the folder the test runs in (the build
// folder under ctest).
QString GoldenFailureFolder();
