// Pictures of rendered frames: reading the current framebuffer back and writing it as a PNG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace rt {

// 4 bytes a pixel (RGBA), top row first, as picture files and screen coordinates have it.
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // An out-of-range pixel reads as all zeros.
  std::uint32_t PixelAt(int x, int y) const;  // 0xRRGGBBAA
};

// The read framebuffer of the current GL context, `width` by `height` from its bottom-left corner.
FrameImage ReadFramebuffer(int width, int height);

// Written whole to a temporary file beside `path` and renamed over it. Logs and returns false on failure.
bool SavePng(const FrameImage& image, const std::filesystem::path& path);

}  // namespace rt
