// CPU-side RGBA8 picture. Row 0 is the bottom row, so texture coordinate v = 0 is the picture's bottom
// edge, as the meshes expect; files (top row first) are flipped on load.
//
// The pixels are reached through SetPixels so that Version() tells a GPU backend when to upload again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rt {

class Texture {
 public:
  enum class Filter { Nearest, Linear };

  std::string name;

  // Reads a PNG (or any picture format stb_image knows). A missing, unreadable or undecodable file is
  // logged and gives nullptr.
  static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& path);
  // The same from encoded bytes in memory (a downloaded picture); the name labels log lines.
  static std::shared_ptr<Texture> DecodeImage(std::span<const std::uint8_t> encoded, std::string name);

  int width() const { return width_; }
  int height() const { return height_; }
  // width * height * 4 bytes, bottom row first.
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  // Refused (logged, nothing changed) unless rgba holds exactly width * height * 4 bytes.
  bool SetPixels(int width, int height, std::vector<std::uint8_t> rgba);

  Filter filter() const { return filter_; }
  void SetFilter(Filter filter);

  std::uint64_t Version() const { return version_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> rgba_;
  Filter filter_ = Filter::Linear;
  std::uint64_t version_ = 0;
};

}  // namespace rt
