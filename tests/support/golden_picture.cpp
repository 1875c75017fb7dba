#include "golden_picture.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>

void ExpectLikeKeptPicture(const QImage& drawn, const char* name, int tolerance) {
  const QString path = QStringLiteral(TONVALE_FIXTURES "/") + QString::fromUtf8(name);
  if (qEnvironmentVariableIsSet("TONVALE_REGENERATE_GOLDENS")) {
    ASSERT_TRUE(drawn.save(path));
  }
  QImage kept(path);
  ASSERT_FALSE(kept.isNull()) << "missing " << path.toStdString();
  kept = kept.convertToFormat(drawn.format());
  ASSERT_EQ(kept.size(), drawn.size()) << name;
  int differing = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      if (std::abs(qGray(drawn.pixel(x, y)) - qGray(kept.pixel(x, y))) > 64) ++differing;
  EXPECT_LT(differing, tolerance) << name;
}
