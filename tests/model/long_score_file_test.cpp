// The longest score through the file: its bytes are those the file has always
// had, and a load followed by a save gives them back unchanged.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "long_score.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "scripted_prompter.h"

namespace {

QByteArray ReadAll(const std::string& path) {
  QFile f(QString::fromStdString(path));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

// SHA-256 of the file the long score is saved as. It changed once, when a
// new score's first verse came to hang 330 twips below the staff (a value
// that the file's page settings carry).
constexpr const char* kLongScoreDigest = "4d382d35e8f4a9fc61e640c6c57ae19134a9d2143e137125b1eb3b93a5728f2c";

TEST(LongScoreFile, SavesTheKnownBytesAndLoadsBackToThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string first = QDir(dir.path()).filePath("long.mus").toStdString();
  const std::string second = QDir(dir.path()).filePath("again.mus").toStdString();
  BuildLongScore();
  ASSERT_TRUE(SaveScoreFile(first));
  const QByteArray bytes = ReadAll(first);
  EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(), kLongScoreDigest);

  NewScore();
  ASSERT_TRUE(LoadScoreFile(first));
  ASSERT_TRUE(SaveScoreFile(second));
  EXPECT_TRUE(ReadAll(second) == bytes);
  NewScore();
}

}  // namespace
