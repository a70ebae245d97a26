/*
 * Turns an encoded picture into RGBA pixels through checks that run from cheap to costly: the byte
 * count, the header, the claimed size, then the decoding itself. The first check that fails
 * returns a picture holding only an error text, which is what makes ok() false.
 */
#include "runtime/web/picture_decoder.h"

#include <fmt/format.h>
#include <stb/stb_image.h>

#include <climits>
#include <memory>

namespace rt {

namespace {

constexpr int kChannels = 4;

DecodedPicture Refused(std::string error) {
  DecodedPicture picture;
  picture.error = std::move(error);
  return picture;
}

// Files hold the top row first; textures the bottom row first.
std::vector<std::uint8_t> BottomRowFirst(const stbi_uc* pixels, int width, int height) {
  const std::size_t rowBytes = std::size_t(width) * kChannels;
  std::vector<std::uint8_t> rgba;
  rgba.reserve(rowBytes * std::size_t(height));
  // Copies whole rows from the last to the first. For 2 x 3 pixels a row is 8 bytes, and the
  // copies start at offsets 16, 8 and 0.
  for (int row = height - 1; row >= 0; --row) {
    const stbi_uc* start = pixels + std::size_t(row) * rowBytes;
    rgba.insert(rgba.end(), start, start + rowBytes);
  }
  return rgba;
}

bool Fits(int width, int height, int maxSide) {
  return width > 0 && height > 0 && width <= maxSide && height <= maxSide;
}

DecodedPicture TooLarge(int width, int height, int maxSide) {
  return Refused(fmt::format("a picture of {} x {} pixels is larger than {} x {}", width, height, maxSide, maxSide));
}

}  // namespace

DecodedPicture DecodePicture(std::span<const std::uint8_t> encoded, int maxSide) {
  // stb_image takes the length as an int, so a larger size must be refused before the cast below.
  if (encoded.empty() || encoded.size() > std::size_t(INT_MAX))
    return Refused(fmt::format("{} bytes cannot be a picture", encoded.size()));
  const int length = int(encoded.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(encoded.data(), length, &width, &height, &channels))
    return Refused(fmt::format("not a picture ({})", stbi_failure_reason()));
  if (!Fits(width, height, maxSide)) return TooLarge(width, height, maxSide);
  // Asking for kChannels makes stb_image return four bytes per pixel whatever the file holds,
  // while `channels` receives the file's own count. BottomRowFirst depends on those four. The
  // pointer frees stb's buffer on every return.
  const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(encoded.data(), length, &width, &height, &channels, kChannels), &stbi_image_free);
  if (!pixels) return Refused(fmt::format("the picture cannot be decoded ({})", stbi_failure_reason()));
  // The decoder read the header again; it must still agree with what was checked.
  if (!Fits(width, height, maxSide)) return TooLarge(width, height, maxSide);
  DecodedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba = BottomRowFirst(pixels.get(), width, height);
  return picture;
}

}  // namespace rt
