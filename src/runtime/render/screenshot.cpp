/*
 * Reads a rendered frame back from OpenGL and stores it as a PNG. ReadFramebuffer fills a
 * FrameImage and turns it top row first, the order that PixelAt and SavePng rely on. SavePng
 * encodes the picture in memory before it touches the disk, so an encoding failure leaves an
 * existing file at the path as it was.
 */
#include "runtime/render/screenshot.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <string>

#include "runtime/files/files.h"
#include "runtime/log/log.h"

namespace rt {

namespace {

constexpr int kChannels = 4;

std::size_t RowBytes(int width) { return static_cast<std::size_t>(width) * kChannels; }

// GL hands rows bottom first; files and the screen count from the top.
void FlipRows(FrameImage& image) {
  const std::size_t row = RowBytes(image.width);
  std::vector<std::uint8_t> swap(row);
  for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = image.rgba.data() + row * static_cast<std::size_t>(top);
    std::uint8_t* b = image.rgba.data() + row * static_cast<std::size_t>(bottom);
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
}

// The callback through which stb hands over encoded bytes; context is the std::string that SavePng
// passes. Appending keeps the result right however many pieces arrive.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

std::uint32_t FrameImage::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const std::uint8_t* p =
      rgba.data() + RowBytes(width) * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) * kChannels;
  // Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would not
  // fit a signed int. Opaque red, bytes FF 00 00 FF, gives 0xFF0000FF.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

FrameImage ReadFramebuffer(int width, int height) {
  FrameImage image{width, height, std::vector<std::uint8_t>(RowBytes(width) * static_cast<std::size_t>(height))};
  // Rows must be packed without padding to fit the buffer: under an alignment of 8, a row 3 pixels
  // wide would take 16 bytes instead of 12.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  FlipRows(image);
  return image;
}

bool SavePng(const FrameImage& image, const std::filesystem::path& path) {
  // The encoder gets only a pointer and the dimensions, so a buffer of another size has to be
  // caught here. A default FrameImage, 0 by 0, is refused too.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != RowBytes(image.width) * static_cast<std::size_t>(image.height)) {
    Log::Error("no frame to write to {}", path.string());
    return false;
  }
  std::string png;
  if (!stbi_write_png_to_func(AppendBytes, &png, image.width, image.height, kChannels, image.rgba.data(),
                              static_cast<int>(RowBytes(image.width)))) {
    Log::Error("cannot encode the screenshot as PNG");
    return false;
  }
  std::string error;
  if (!files::WriteWholeFileAtomic(path, png, &error)) {
    Log::Error("cannot write the screenshot {}: {}", path.string(), error);
    return false;
  }
  return true;
}

}  // namespace rt
