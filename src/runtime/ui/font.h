// The user interface's font: a TrueType file measured with stb_truetype, so text is laid out the same
// with and without a window; Dear ImGui draws with the same file.
//
// The font is assets/fonts/ui.ttf when the game ships one, otherwise DejaVu Sans from Debian's
// fonts-dejavu-core. Without either, text is measured with fixed metrics (a character is 0.55 of the
// size wide) and the fault is logged once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Runtime;

class Font {
 public:
  // The file this runtime's user interface uses; empty when there is none.
  static std::filesystem::path DefaultPath(const Runtime& runtime);
  // Loaded once per runtime.
  static std::shared_ptr<const Font> Default(Runtime& runtime);
  // Null (logged) when the file is missing or is no TrueType font.
  static std::shared_ptr<const Font> Load(const std::filesystem::path& path);
  // Fixed metrics, for when no font file exists.
  static std::shared_ptr<const Font> Fallback();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Width of one line of UTF-8 text at `pixelSize` (the distance from the highest ascender to the lowest
  // descender, as Dear ImGui sizes fonts).
  float LineWidth(std::string_view line, float pixelSize) const;
  // The text broken into lines: at its line breaks, and, when `maxWidth` is above 0, between words (inside
  // a word that alone is too long) so that no line is wider than `maxWidth`.
  std::vector<std::string> BreakLines(std::string_view text, float pixelSize, float maxWidth) const;

 private:
  Font();
  float Advance(std::uint32_t codepoint, float pixelSize) const;
  void WrapLine(std::string_view line, float pixelSize, float maxWidth, std::vector<std::string>& out) const;

  struct Face;
  std::vector<unsigned char> data_;
  std::unique_ptr<Face> face_;
};

}  // namespace rt
