#include "golden_picture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kGreyStep = 64;  // a pixel differs when its grey moves more than this

// The difference of two pictures over their common area: the pixels that
// differ in red, the others the kept picture's, faded, so that the place
// of a difference can be seen on the page.
QImage DifferencePicture(const QImage& drawn, const QImage& kept) {
  const int w = std::max(drawn.width(), kept.width()), h = std::max(drawn.height(), kept.height());
  QImage out(w, h, QImage::Format_RGB32);
  out.fill(QColor(255, 200, 255));  // outside one of the two pictures
  for (int y = 0; y < std::min(drawn.height(), kept.height()); ++y)
    for (int x = 0; x < std::min(drawn.width(), kept.width()); ++x) {
      const int a = qGray(drawn.pixel(x, y)), b = qGray(kept.pixel(x, y));
      if (std::abs(a - b) > kGreyStep) {
        out.setPixel(x, y, qRgb(255, 0, 0));
      } else {
        const int faded = 255 - (255 - b) / 3;
        out.setPixel(x, y, qRgb(faded, faded, faded));
      }
    }
  return out;
}

}  // namespace

QString GoldenFailureFolder() {
  const QString set = qEnvironmentVariable("TONVALE_GOLDEN_FAILURES");
  return set.isEmpty() ? QDir::current().filePath("golden-failures") : set;
}

void ExpectLikeKeptPicture(const QImage& drawn, const char* name, int tolerance) {
  const QString path = QStringLiteral(TONVALE_FIXTURES "/") + QString::fromUtf8(name);
  if (qEnvironmentVariableIsSet("TONVALE_REGENERATE_GOLDENS")) {
    ASSERT_TRUE(drawn.save(path));
  }
  QImage kept(path);
  ASSERT_FALSE(kept.isNull()) << "missing " << path.toStdString();
  kept = kept.convertToFormat(drawn.format());
  int differing = 0;
  if (kept.size() == drawn.size()) {
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x)
        if (std::abs(qGray(drawn.pixel(x, y)) - qGray(kept.pixel(x, y))) > kGreyStep) ++differing;
    if (differing < tolerance) return;
  }
  // A failure leaves the drawn picture and the difference beside the test's
  // output, named after the kept picture.
  const QString base = QDir(GoldenFailureFolder()).filePath(QString::fromUtf8(name));
  QDir().mkpath(QFileInfo(base).path());
  const QString stem = base.left(base.size() - QFileInfo(base).suffix().size() - 1);
  const QString actual = stem + "-actual.png", difference = stem + "-difference.png";
  const bool written = drawn.save(actual) && DifferencePicture(drawn, kept).save(difference);
  const std::string where = written ? "; the drawn picture is " + actual.toStdString() + ", the difference (red) " +
                                          difference.toStdString()
                                    : "; the pictures could not be written to " + GoldenFailureFolder().toStdString();
  if (kept.size() != drawn.size()) {
    ADD_FAILURE() << name << ": drawn " << drawn.width() << "x" << drawn.height() << ", kept " << kept.width() << "x"
                  << kept.height() << where;
  } else {
    ADD_FAILURE() << name << ": " << differing << " pixels differ (at most " << tolerance - 1 << " may)" << where;
  }
}
