// Pictures made in memory for tests of what reads them: PNG files of a few pixels, and one whose header
// claims a picture far too large to decode.
#pragma once

#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_pictures {

// A PNG of `width` x `height` pixels, each 0xRRGGBBAA from `pixels`, top row first as files have them.
inline std::string Png(int width, int height, const std::vector<std::uint32_t>& pixels) {
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t p : pixels)
    for (int shift : {24, 16, 8, 0}) rgba.push_back(std::uint8_t(p >> shift));
  std::string file;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<char*>(data), std::size_t(size));
      },
      &file, width, height, 4, rgba.data(), width * 4);
  return file;
}

// A PNG of one colour.
inline std::string Plain(int width, int height, std::uint32_t colour) {
  return Png(width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height), colour));
}

// A small PNG whose header says `width` x `height`: decoding it would ask for width * height * 4 bytes.
inline std::string ClaimingSize(std::uint32_t width, std::uint32_t height) {
  std::string file = Plain(1, 1, 0xff0000ffu);
  // The signature (8 bytes), the IHDR chunk's length and type (8), then width and height, big-endian.
  for (int i = 0; i < 4; ++i) {
    file[std::size_t(16 + i)] = char(width >> (24 - 8 * i));
    file[std::size_t(20 + i)] = char(height >> (24 - 8 * i));
  }
  return file;
}

}  // namespace test_pictures
