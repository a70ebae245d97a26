// Pictures that come from outside (a download): decoded only once their header says they are of a size
// worth decoding, since a small file can claim a picture of gigabytes.
//
// A pure function of its bytes, safe on any thread (a pool job decodes, the main thread makes the
// texture from the pixels).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rt {

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, bottom row first, as rt::Texture keeps them
  std::string error;               // why there is no picture; empty when there is one

  bool ok() const { return error.empty(); }
};

// Any format stb_image reads (PNG, JPEG, ...). Refused without decoding when the header is not a
// picture's or claims a side longer than `maxSide` pixels.
DecodedPicture DecodePicture(std::span<const std::uint8_t> encoded, int maxSide);

}  // namespace rt
