// The GIF writer: the exact bytes of a small picture, the data sub-blocks at
// the 255-byte edge, the code widths up to 12 bits and the clear that
// follows, and pictures that Qt's GIF reader decodes back to their indices.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cstdint>
#include <vector>

#include "dialogs/gif_writer.h"

namespace {

GifImage Picture(int width, int height, const std::vector<uint8_t>& indices) {
  GifImage g;
  g.Width = width;
  g.Height = height;
  g.Indices = indices;
  for (int i = 0; i < 256; ++i)
    g.Palette[static_cast<size_t>(i)] = static_cast<uint32_t>((i << 16) | ((255 - i) << 8) | ((i * 7) & 255));
  return g;
}

// The code stream of a file written for a 256-colour picture: the data
// sub-blocks joined.
std::vector<uint8_t> CodeStream(const std::vector<uint8_t>& file, size_t& blocks) {
  size_t at = 13 + 768 + 10 + 1;
  std::vector<uint8_t> stream;
  blocks = 0;
  while (at < file.size() && file[at] != 0) {
    const size_t n = file[at];
    stream.insert(stream.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 1),
                  file.begin() + static_cast<std::ptrdiff_t>(at + 1 + n));
    at += n + 1;
    ++blocks;
  }
  return stream;
}

// Reads the code stream as a GIF decoder does (minimum code size 8) and
// answers each code with the width it was read at.
std::vector<std::pair<int, int>> ReadCodes(const std::vector<uint8_t>& stream) {
  std::vector<std::pair<int, int>> codes;
  size_t bit = 0;
  int width = 9, next = 258;
  bool first = true;
  while (bit + static_cast<size_t>(width) <= stream.size() * 8) {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit)
      if (stream[bit / 8] & (1 << (bit % 8))) code |= 1 << i;
    codes.push_back({code, width});
    if (code == 257) break;
    if (code == 256) {
      width = 9;
      next = 258;
      first = true;
      continue;
    }
    if (!first && next < 4096) {
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    first = false;
  }
  return codes;
}

TEST(GifWriterTest, TwoByTwoOfOneColourIsExactly801Bytes) {
  const std::vector<uint8_t> file = GifFileBytes(Picture(2, 2, {0, 0, 0, 0}));
  ASSERT_EQ(file.size(), 801u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 13),
            (std::vector<uint8_t>{'G', 'I', 'F', '8', '7', 'a', 2, 0, 2, 0, 0xF7, 0, 0}));
  // The colour table in red, green, blue order.
  EXPECT_EQ(file[13 + 3 * 200], 200);
  EXPECT_EQ(file[13 + 3 * 200 + 1], 55);
  EXPECT_EQ(file[13 + 3 * 200 + 2], (200 * 7) & 255);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 781, file.end()),
            (std::vector<uint8_t>{0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 8, 6, 0x00, 0x01, 0x08, 0x04, 0x10, 0x10, 0,
                                  0x3B}));
}

// 224 different indices in a row: clear, 224 codes and end, all 9 bits wide,
// are 2034 bits, the 255 bytes of exactly one full block.
TEST(GifWriterTest, A255ByteStreamIsOneFullBlockAndTheTerminator) {
  std::vector<uint8_t> row;
  for (int i = 0; i < 224; ++i) row.push_back(static_cast<uint8_t>(i));
  const std::vector<uint8_t> file = GifFileBytes(Picture(224, 1, row));
  const size_t data = 13 + 768 + 10 + 1;
  ASSERT_EQ(file.size(), data + 1 + 255 + 1 + 1);
  EXPECT_EQ(file[data], 255);
  EXPECT_EQ(file[data + 256], 0);
  EXPECT_EQ(file.back(), 0x3B);
}

TEST(GifWriterTest, AVariedPictureWidensTo12BitsThenClearsBackTo9) {
  std::vector<uint8_t> pixels;
  uint32_t seed = 12345;
  for (int i = 0; i < 200 * 100; ++i) {
    seed = seed * 1103515245u + 12345u;
    pixels.push_back(static_cast<uint8_t>((seed >> 16) & 0xFF));
  }
  size_t blocks = 0;
  const std::vector<uint8_t> file = GifFileBytes(Picture(200, 100, pixels));
  const auto codes = ReadCodes(CodeStream(file, blocks));
  ASSERT_GT(codes.size(), 4000u);
  EXPECT_EQ(codes.front(), (std::pair<int, int>{256, 9}));
  size_t clearAt12 = 0;
  for (size_t i = 1; i < codes.size(); ++i)
    if (codes[i].first == 256 && codes[i].second == 12) {
      clearAt12 = i;
      break;
    }
  ASSERT_NE(clearAt12, 0u) << "no clear code at 12 bits";
  for (int w = 10; w <= 12; ++w) {
    bool seen = false;
    for (size_t i = 0; i < clearAt12; ++i) seen = seen || codes[i].second == w;
    EXPECT_TRUE(seen) << w;
  }
  EXPECT_EQ(codes[clearAt12 + 1].second, 9);
  EXPECT_EQ(codes.back().first, 257);
  // Every block but the last is full.
  size_t at = 13 + 768 + 10 + 1;
  for (size_t b = 0; b + 1 < blocks; ++b) {
    EXPECT_EQ(file[at], 255);
    at += file[at] + 1u;
  }
}

TEST(GifWriterTest, QtReadsSmallPicturesBackToTheirIndices) {
  struct Case {
    int width, height;
    std::vector<uint8_t> indices;
  };
  std::vector<uint8_t> ramp, stripes, big;
  for (int i = 0; i < 300; ++i) ramp.push_back(static_cast<uint8_t>(i % 256));
  for (int i = 0; i < 64 * 40; ++i) stripes.push_back(static_cast<uint8_t>((i / 3) % 5 == 0 ? 255 : i % 7));
  uint32_t seed = 7;
  for (int i = 0; i < 160 * 120; ++i) {
    seed = seed * 1664525u + 1013904223u;
    big.push_back(static_cast<uint8_t>(seed >> 24));
  }
  const Case cases[] = {{1, 1, {9}}, {3, 2, {1, 2, 3, 3, 2, 1}}, {300, 1, ramp}, {64, 40, stripes}, {160, 120, big}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> file = GifFileBytes(Picture(c.width, c.height, c.indices));
    QByteArray bytes(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "gif");
    QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << c.width << "x" << c.height << ": " << reader.errorString().toStdString();
    image = image.convertToFormat(QImage::Format_Indexed8);
    ASSERT_EQ(image.width(), c.width);
    ASSERT_EQ(image.height(), c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const QRgb expected = Picture(1, 1, {0}).Palette[c.indices[static_cast<size_t>(y * c.width + x)]];
        if ((image.pixel(x, y) & 0xFFFFFF) != expected) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << c.width << "x" << c.height;
  }
}

TEST(GifWriterTest, AnImageThatIsNot8BitsGivesNothing) {
  GifImage g = Picture(2, 2, {0, 0, 0, 0});
  g.BitsPerPixel = 4;
  EXPECT_TRUE(GifFileBytes(g).empty());
  EXPECT_TRUE(GifFileBytes(Picture(3, 3, {0, 1})).empty());
}

}  // namespace
