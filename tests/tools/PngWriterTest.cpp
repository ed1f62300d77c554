/*
 * Checks png::Crc32 and png::Adler32 against fixed values, then encodes an RGB image with
 * png::EncodeRgb and parses the result back by hand. The parse checks the signature, each chunk's
 * length, type and CRC, and the IHDR size, then reads the IDAT zlib stream as stored deflate
 * blocks. The unpacked data must hold one row per image line, each a zero filter byte followed by
 * that line's input bytes, and the Adler-32 after the last block must match it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../../tools/glyphsheet/PngWriter.h"

namespace {

// Reads four bytes starting at `at` as one big-endian value, the byte order of PNG lengths, sizes
// and CRCs and of the zlib Adler-32; there is no bounds check, so at + 3 must lie inside data.
uint32_t BigEndian(const std::vector<uint8_t>& data, size_t at) {
  return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) |
         (uint32_t{data[at + 2]} << 8) | data[at + 3];
}

TEST(PngWriterTest, ChecksumsOfKnownTexts) {
  const char* iend = "IEND";
  EXPECT_EQ(png::Crc32(reinterpret_cast<const uint8_t*>(iend), 4), 0xAE426082u);
  const char* text = "Wikipedia";
  EXPECT_EQ(png::Adler32(reinterpret_cast<const uint8_t*>(text), std::strlen(text)), 0x11E60398u);
}

// Walks the chunks, checks every CRC, and unpacks the stored deflate blocks of the image data.
TEST(PngWriterTest, ImageDataSurvivesTheRoundTrip) {
  // Worked number: a row is 200 * 3 + 1 = 601 bytes, times 120 rows gives 72,120 raw bytes, above
  // the 65,535 bytes one stored block can carry.
  const uint32_t width = 200, height = 120;  // more than one stored block
  std::vector<uint8_t> rgb(width * height * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> file = png::EncodeRgb(width, height, rgb);

  ASSERT_EQ(std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  std::vector<std::string> types;
  std::vector<uint8_t> zlib;
  // A chunk is 4 length bytes, 4 type bytes, `length` data bytes and a 4-byte CRC, hence the step
  // of 12 + length.
  for (size_t at = 8; at < file.size();) {
    const uint32_t length = BigEndian(file, at);
    const std::string type(file.begin() + at + 4, file.begin() + at + 8);
    // The CRC covers the type and the data but not the length field, so it starts at at + 4 and
    // spans length + 4 bytes.
    EXPECT_EQ(png::Crc32(file.data() + at + 4, length + 4), BigEndian(file, at + 8 + length))
        << type;
    if (type == "IHDR") {
      EXPECT_EQ(BigEndian(file, at + 8), width);
      EXPECT_EQ(BigEndian(file, at + 12), height);
    }
    // Keeps only the last IDAT seen; the type list check below demands exactly one.
    if (type == "IDAT") zlib.assign(file.begin() + at + 8, file.begin() + at + 8 + length);
    types.push_back(type);
    at += 12 + length;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

  std::vector<uint8_t> raw;
  // Skips the two-byte zlib header.
  size_t at = 2;
  bool last = false;
  while (!last) {
    // Bit 0 is the final-block flag; the walk reads the block as stored, with LEN and NLEN right
    // after the header byte.
    last = zlib[at] & 1;
    const size_t length = zlib[at + 1] | (zlib[at + 2] << 8);
    // NLEN must be the ones' complement of LEN, both little-endian 16-bit values.
    EXPECT_EQ(length ^ 0xFFFF, size_t(zlib[at + 3] | (zlib[at + 4] << 8)));
    raw.insert(raw.end(), zlib.begin() + at + 5, zlib.begin() + at + 5 + length);
    at += 5 + length;
  }
  // The big-endian Adler-32 of all unpacked bytes follows the last block.
  EXPECT_EQ(png::Adler32(raw.data(), raw.size()), BigEndian(zlib, at));
  ASSERT_EQ(raw.size(), (width * 3 + 1) * height);
  for (uint32_t y = 0; y < height; ++y) {
    EXPECT_EQ(raw[y * (width * 3 + 1)], 0);
    EXPECT_EQ(std::memcmp(&raw[y * (width * 3 + 1) + 1], &rgb[y * width * 3], width * 3), 0);
  }
}

}  // namespace
