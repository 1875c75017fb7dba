/*
 * Turns a picture into the bytes of a GIF87a file with one frame and a 256-colour palette, and
 * writes them to disk. SaveGif has the picture reduced to palette indices, GifFileBytes writes
 * header and palette, and GifLzwEncode adds the compressed frame through LzwState. The codes pass
 * through a bit accumulator into sub-blocks of at most 255 bytes. PowersOfTwo must be filled
 * before LzwState is used, which GifLzwEncode sees to. A failed encoding gives an empty byte
 * vector, and the target file is then not touched.
 */
#include "dialogs/gif_writer.h"

#include <QFile>
#include <algorithm>
#include <QImage>

namespace {

std::array<uint32_t, 32> PowersOfTwo{};
bool TablesBuilt = false;

constexpr int kMaxWidth = 12;
// One more than the 4096 codes of 12 bits: Add still enters code 4096 before it clears the table,
// so that index must exist.
constexpr int kTableSize = 4097;

void Put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// The state of one encoding: the string trie, the bit accumulator and the
// data sub-block being filled (byte 0 its length).
struct LzwState {
  // Children of a code form a list: FirstChild leads to the first, NextSibling to the next. 0 can
  // mean none because codes below 258 are not entered as children.
  std::vector<uint16_t> FirstChild = std::vector<uint16_t>(kTableSize);
  std::vector<uint16_t> NextSibling = std::vector<uint16_t>(kTableSize);
  std::vector<uint8_t> Suffix = std::vector<uint8_t>(kTableSize);
  uint32_t Accumulator = 0;
  int Pending = 0;
  int Width = 9;
  int MinCodeSize = 8;
  int NextCode = 258;
  int Limit = 512;
  std::array<uint8_t, 256> Block{};
  std::vector<uint8_t>* Out = nullptr;

  int ClearCode() const { return static_cast<int>(PowersOfTwo[static_cast<size_t>(MinCodeSize)]); }
  int EndCode() const { return ClearCode() + 1; }

  void FlushBlock() {
    // A sub-block of length 0 would be read as the end of the image data.
    if (Block[0] == 0) return;
    Out->insert(Out->end(), Block.begin(), Block.begin() + Block[0] + 1);
    Block[0] = 0;
  }

  void AppendByte(uint8_t b) {
    Block[static_cast<size_t>(Block[0]) + 1] = b;
    ++Block[0];
    if (Block[0] == 255) FlushBlock();
  }

  // Packs codes lowest bit first. The clear code 256 at 9 bits gives byte 0x00 and leaves one bit,
  // 1; code 5 then makes 5 * 2 + 1 = 11, so byte 0x0B follows and two bits wait. At most 7 + 12
  // bits are held, which fits the accumulator.
  void Emit(int code) {
    Accumulator |= static_cast<uint32_t>(code) * PowersOfTwo[static_cast<size_t>(Pending)];
    Pending += Width;
    while (Pending >= 8) {
      AppendByte(static_cast<uint8_t>(Accumulator & 0xFF));
      Accumulator >>= 8;
      Pending -= 8;
    }
  }

  void Clear() {
    // Goes out at the old width, which the decoder still uses; resetting Width first would put the
    // two out of step.
    Emit(ClearCode());
    Width = MinCodeSize + 1;
    NextCode = EndCode() + 1;
    Limit = static_cast<int>(PowersOfTwo[static_cast<size_t>(Width)]);
    std::fill(FirstChild.begin(), FirstChild.end(), 0);
    std::fill(NextSibling.begin(), NextSibling.end(), 0);
    std::fill(Suffix.begin(), Suffix.end(), 0);
  }

  // The child of prefix whose suffix is c, 0 for none.
  int Find(int prefix, uint8_t c) const {
    for (int code = FirstChild[static_cast<size_t>(prefix)]; code != 0;
         code = NextSibling[static_cast<size_t>(code)])
      if (Suffix[static_cast<size_t>(code)] == c) return code;
    return 0;
  }

  // Expects that Find has just returned 0 for the same pair, since it does not look for
  // duplicates.
  void Add(int prefix, uint8_t c) {
    const int code = NextCode;
    Suffix[static_cast<size_t>(code)] = c;
    int child = FirstChild[static_cast<size_t>(prefix)];
    if (child == 0) {
      FirstChild[static_cast<size_t>(prefix)] = static_cast<uint16_t>(code);
    } else {
      while (NextSibling[static_cast<size_t>(child)] != 0) child = NextSibling[static_cast<size_t>(child)];
      NextSibling[static_cast<size_t>(child)] = static_cast<uint16_t>(code);
    }
    ++NextCode;
    // The width grows only after code 512 has been entered, not 511, because the decoder's table
    // runs one entry behind. Past code 4096 the width cannot grow, so the table starts afresh.
    if (NextCode > Limit) {
      if (Width < kMaxWidth) {
        ++Width;
        Limit = static_cast<int>(PowersOfTwo[static_cast<size_t>(Width)]);
      } else {
        Clear();
      }
    }
  }
};

}  // namespace

void GifInitTables() {
  if (TablesBuilt) return;
  for (size_t i = 0; i <= 30; ++i) PowersOfTwo[i] = 1u << i;
  PowersOfTwo[31] = 0x80000000u;
  TablesBuilt = true;
}

bool GifLzwEncode(const GifImage& image, std::vector<uint8_t>& out) {
  GifInitTables();
  // Checked before anything is appended, so a refused image leaves out unchanged. An image without
  // pixels passes and yields just the clear and end codes.
  if (image.BitsPerPixel != 8 || image.Width < 0 || image.Height < 0 || image.Width > 0xFFFF ||
      image.Height > 0xFFFF ||
      image.Indices.size() != static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height))
    return false;
  // The image descriptor: left, top, width, height, flags.
  out.push_back(0x2C);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, image.Width);
  Put16(out, image.Height);
  out.push_back(0);
  const int m = image.BitsPerPixel == 1 ? 2 : image.BitsPerPixel;
  out.push_back(static_cast<uint8_t>(m));

  LzwState s;
  s.Out = &out;
  s.MinCodeSize = m;
  s.Width = m + 1;
  // Out, MinCodeSize and Width must be set by now, as Clear already emits a code.
  s.Clear();
  if (!image.Indices.empty()) {
    // prefix is the code of the longest string matched so far. For pixels 7, 7, 7 the second finds
    // no child, so 7 is emitted and 258 entered for the pair; the third then matches, and 258 goes
    // out after the loop.
    int prefix = image.Indices[0];
    for (size_t i = 1; i < image.Indices.size(); ++i) {
      const uint8_t c = image.Indices[i];
      const int found = s.Find(prefix, c);
      if (found != 0) {
        prefix = found;
        continue;
      }
      s.Emit(prefix);
      s.Add(prefix, c);
      prefix = c;
    }
    s.Emit(prefix);
  }
  s.Emit(s.EndCode());
  // Fewer than 8 bits are left here; they go out as a last byte filled up with zero bits.
  if (s.Pending > 0) s.AppendByte(static_cast<uint8_t>(s.Accumulator & 0xFF));
  s.FlushBlock();
  out.push_back(0x00);
  return true;
}

std::vector<uint8_t> GifFileBytes(const GifImage& image) {
  std::vector<uint8_t> out;
  const int b = image.BitsPerPixel;
  out.insert(out.end(), {'G', 'I', 'F', '8', '7', 'a'});
  Put16(out, image.Width & 0xFFFF);
  Put16(out, image.Height & 0xFFFF);
  // For 8 bits this is 0x80 | 0x77 = 0xF7: a global colour table is present, with 8 bits per
  // primary and 256 entries.
  out.push_back(static_cast<uint8_t>(0x80 | ((b - 1) * 0x11)));
  out.push_back(0);
  out.push_back(0);
  const int entries = 1 << std::clamp(b, 1, 8);
  for (int i = 0; i < entries; ++i) {
    const uint32_t rgb = image.Palette[static_cast<size_t>(i)];
    out.push_back(static_cast<uint8_t>((rgb >> 16) & 0xFF));
    out.push_back(static_cast<uint8_t>((rgb >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(rgb & 0xFF));
  }
  // The separator belongs to the frame; the encoder writes it first.
  if (!GifLzwEncode(image, out)) return {};
  out.push_back(0x3B);
  return out;
}

GifImage GifImageFromPicture(const QImage& picture) {
  GifImage g;
  if (picture.isNull()) return g;
  // An indexed picture keeps its own palette. Others pass through RGB32, which drops transparency,
  // and are then reduced with dithering avoided.
  QImage indexed = picture.format() == QImage::Format_Indexed8
                       ? picture
                       : picture.convertToFormat(QImage::Format_RGB32)
                             .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  g.Width = indexed.width();
  g.Height = indexed.height();
  const QList<QRgb> table = indexed.colorTable();
  for (int i = 0; i < 256 && i < table.size(); ++i) g.Palette[static_cast<size_t>(i)] = table[i] & 0xFFFFFF;
  g.Indices.resize(static_cast<size_t>(g.Width) * static_cast<size_t>(g.Height));
  for (int y = 0; y < g.Height; ++y) {
    // Copied row by row because QImage pads its scan lines to 4 bytes: a row 5 pixels wide
    // occupies 8.
    const uchar* row = indexed.constScanLine(y);
    std::copy(row, row + g.Width, g.Indices.begin() + static_cast<std::ptrdiff_t>(y) * g.Width);
  }
  return g;
}

WriteFault SaveGif(const QImage& picture, const std::string& path) {
  if (picture.isNull()) return WriteFault::WriteError;
  const std::vector<uint8_t> bytes = GifFileBytes(GifImageFromPicture(picture));
  // Reached for example when a side exceeds 65535 pixels; returning here keeps an existing file at
  // path as it was.
  if (bytes.empty()) return WriteFault::WriteError;
  return ReplaceFileContents(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
