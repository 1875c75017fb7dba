// The GIF writer of the page picture: GIF87a, one image, a global colour
// table of 2^b entries and LZW-compressed pixels in data sub-blocks. The
// encoder is a pure function from an 8-bit palettized image to bytes; SaveGif
// turns a picture into such an image and writes the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_replace.h"

class QImage;

// An 8-bit palettized image: one colour index per pixel, rows from the top,
// Width bytes to a row, and its colour table.
struct GifImage {
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 8;                 // the encoder takes 8 only
  std::vector<uint8_t> Indices;         // Width x Height
  std::array<uint32_t, 256> Palette{};  // 0x00RRGGBB
};

// Builds the table of powers of two used for bit packing, once per run.
void GifInitTables();

// Appends the image descriptor (left 0, top 0, width, height, flags 0), the
// LZW minimum code size, the data sub-blocks and the block terminator to out.
// False, with nothing appended, when the image is not 8 bits per pixel or
// its size and pixel count disagree.
bool GifLzwEncode(const GifImage& image, std::vector<uint8_t>& out);

// The whole file: signature, logical screen descriptor, global colour table,
// image separator, the encoded image and the trailer. Empty when the encoder
// refuses the image.
std::vector<uint8_t> GifFileBytes(const GifImage& image);

// The picture reduced to 256 colours (its own colours when it has no more).
GifImage GifImageFromPicture(const QImage& picture);

// Writes the picture as a GIF file through a temporary file: None when the
// whole file was written; an older file of that name stays as it was when
// the write fails, and the answer says why.
WriteFault SaveGif(const QImage& picture, const std::string& path);
