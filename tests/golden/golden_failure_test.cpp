// What a failed comparison with a kept picture leaves behind: the drawn
// picture and a difference picture in the failure folder, named after the
// kept picture, and a message that names them; a passing comparison leaves
// nothing.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "golden_picture.h"

namespace {

class GoldenFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A regeneration would take the spoilt pictures below as the kept ones.
    if (qEnvironmentVariableIsSet("TONVALE_REGENERATE_GOLDENS")) GTEST_SKIP();
    ASSERT_TRUE(dir.isValid());
    qputenv("TONVALE_GOLDEN_FAILURES", dir.path().toLocal8Bit());
    kept = QImage(QStringLiteral(TONVALE_FIXTURES "/page_staff.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(kept.isNull());
  }
  void TearDown() override { qunsetenv("TONVALE_GOLDEN_FAILURES"); }
  QString Written(const char* name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  QImage kept;
};

TEST_F(GoldenFailureTest, AFailureLeavesTheDrawnPictureAndTheDifference) {
  QImage spoilt = kept.copy();
  {
    QPainter p(&spoilt);
    p.fillRect(100, 50, 20, 10, Qt::black);
    p.fillRect(300, 200, 10, 10, Qt::white);
  }
  EXPECT_NONFATAL_FAILURE(ExpectLikeKeptPicture(spoilt, "page_staff.png", 10), "page_staff-difference.png");
  QImage actual(Written("page_staff-actual.png"));
  ASSERT_FALSE(actual.isNull());
  EXPECT_EQ(actual.convertToFormat(QImage::Format_RGB32), spoilt);
  QImage difference(Written("page_staff-difference.png"));
  ASSERT_EQ(difference.size(), kept.size());
  // Red exactly where the grey moved by more than a quarter.
  for (int y = 0; y < kept.height(); ++y)
    for (int x = 0; x < kept.width(); ++x) {
      const bool moved = std::abs(qGray(spoilt.pixel(x, y)) - qGray(kept.pixel(x, y))) > 64;
      ASSERT_EQ(difference.pixel(x, y) == qRgb(255, 0, 0), moved) << x << "," << y;
    }
}

TEST_F(GoldenFailureTest, AnotherSizeIsAFailureWithPicturesToo) {
  const QImage smaller = kept.copy(0, 0, kept.width() - 5, kept.height());
  EXPECT_NONFATAL_FAILURE(ExpectLikeKeptPicture(smaller, "page_staff.png"), "drawn 815x420, kept 820x420");
  EXPECT_TRUE(QFile::exists(Written("page_staff-actual.png")));
  EXPECT_TRUE(QFile::exists(Written("page_staff-difference.png")));
}

TEST_F(GoldenFailureTest, APassingComparisonLeavesNothing) {
  ExpectLikeKeptPicture(kept, "page_staff.png");
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

}  // namespace
