/*
 * Decodes pictures into RGBA pixels and guards every later change to them. LoadPng reads the file
 * and passes its bytes to DecodeImage, which decodes, flips the rows and stores the result through
 * SetPixels. SetPixels and SetFilter both raise the version, which is how a reader learns that its
 * copy is out of date.
 */
#include "runtime/render/texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>

#include "runtime/files/files.h"
#include "runtime/log/log.h"

namespace rt {

namespace {

constexpr int kChannels = 4;
// Far above the block atlas and any picture the game ships or downloads.
constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t(64) << 20;

// Files store the top row first; ours keep the bottom row first.
void FlipRows(std::vector<std::uint8_t>& rgba, int width, int height) {
  const auto rowBytes = static_cast<std::size_t>(width) * kChannels;
  // The two indices meet in the middle, so an odd height leaves its centre row in place: with 3
  // rows, only 0 and 2 change places.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    auto a = rgba.begin() + static_cast<std::ptrdiff_t>(top * rowBytes);
    auto b = rgba.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes);
    std::swap_ranges(a, a + static_cast<std::ptrdiff_t>(rowBytes), b);
  }
}

}  // namespace

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& path) {
  const files::ReadResult read = files::ReadWholeFile(path, kMaxPictureFileBytes);
  if (read.status != files::ReadStatus::Ok) {
    Log::Error("Texture: {}", read.error);
    return nullptr;
  }
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(read.bytes.data()),
                                            read.bytes.size());
  // The name is the file name without folder or extension: "textures/atlas.png" becomes "atlas".
  return DecodeImage(bytes, path.stem().string());
}

std::shared_ptr<Texture> Texture::DecodeImage(std::span<const std::uint8_t> encoded, std::string name) {
  // stb_image takes the length as an int, so a larger buffer must be refused before the cast
  // below.
  if (encoded.empty() || encoded.size() > static_cast<std::size_t>(INT_MAX)) {
    Log::Error("Texture '{}': {} bytes is not a picture", name, encoded.size());
    return nullptr;
  }
  int width = 0, height = 0, channelsInFile = 0;
  // Asking for kChannels makes stb_image expand grey or RGB pictures to four channels, so the size
  // computed below holds whatever channelsInFile says.
  stbi_uc* pixels = stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &width, &height,
                                          &channelsInFile, kChannels);
  if (pixels == nullptr) {
    Log::Error("Texture '{}': cannot decode: {}", name, stbi_failure_reason());
    return nullptr;
  }
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels;
  std::vector<std::uint8_t> rgba(pixels, pixels + size);
  // The decoder's buffer is freed by hand, so it is copied into the vector first.
  stbi_image_free(pixels);
  FlipRows(rgba, width, height);

  auto texture = std::make_shared<Texture>();
  texture->name = std::move(name);
  texture->SetPixels(width, height, std::move(rgba));
  return texture;
}

bool Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  // The signs are tested before the casts, because a negative int would turn into a huge size_t. A
  // 0 x 0 picture with no bytes is accepted.
  const bool sane = width >= 0 && height >= 0 &&
                    rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels;
  if (!sane) {
    Log::Error("Texture '{}': {} bytes do not make a {}x{} RGBA picture; pixels kept", name, rgba.size(), width,
               height);
    return false;
  }
  width_ = width;
  height_ = height;
  rgba_ = std::move(rgba);
  ++version_;
  return true;
}

void Texture::SetFilter(Filter filter) {
  filter_ = filter;
  // Counts as a change even if the filter is the same as before.
  ++version_;
}

}  // namespace rt
