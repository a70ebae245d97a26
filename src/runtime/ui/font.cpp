/*
 * Finds and loads the font, then measures and wraps UTF-8 text by adding up character advances.
 * Default passes the path from DefaultPath to Load and turns to Fallback on failure, so its cache
 * entry is built from a real font object either way. BreakLines splits at line breaks and hands
 * lines that are too wide to WrapLine, which measures the growing line again with LineWidth. A
 * Font without a face_ uses fixed metrics, a case that Advance alone has to handle.
 */
#include "runtime/ui/font.h"

#include <stb/stb_truetype.h>

#include <algorithm>

#include "runtime/files/files.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/scene/asset_store.h"

namespace rt {

namespace {

constexpr std::string_view kShippedFont = "fonts/ui.ttf";
constexpr std::string_view kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFallbackAdvance = 0.55f;
constexpr std::uintmax_t kLargestFontFile = 64u << 20;

// One code point from the front of `text`; a malformed byte reads as U+FFFD and is skipped alone.
std::uint32_t NextCodepoint(std::string_view& text) {
  // The text must not be empty. The cast keeps bytes from 0x80 up positive where char is signed.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  // A stray continuation byte, or a sequence cut off by the end of the text, uses up one byte, so
  // each call shortens the text and loops over it end.
  if (length == 0 || length > text.size()) {
    text.remove_prefix(1);
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload: for the bytes C3 A9 it is 0x1F, so 3 shifted left by 6
  // bits and joined with 0x29 gives U+00E9.
  std::uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  text.remove_prefix(length);
  return cp;
}

// Words keep their spaces before them, so a line's text is its words joined as they stood.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  // Cuts where a run of spaces begins: "a b" becomes "a" and " b", and an empty line yields no
  // words.
  for (std::size_t i = 1; i <= line.size(); ++i)
    if (i == line.size() || (line[i] == ' ' && line[i - 1] != ' ')) {
      words.push_back(line.substr(start, i - start));
      start = i;
    }
  return words;
}

}  // namespace

struct Font::Face {
  stbtt_fontinfo info{};
};

// Defaulted here because destroying the unique_ptr needs the complete Face, which the header only
// declares.
Font::Font() = default;
Font::~Font() = default;

std::filesystem::path Font::DefaultPath(const Runtime& runtime) {
  Runtime& r = const_cast<Runtime&>(runtime);
  const std::filesystem::path shipped = r.assets().PathOf(kShippedFont);
  std::error_code ec;
  if (std::filesystem::is_regular_file(shipped, ec)) return shipped;
  if (std::filesystem::is_regular_file(kSystemFont, ec)) return std::filesystem::path(kSystemFont);
  return {};
}

std::shared_ptr<const Font> Font::Default(Runtime& runtime) {
  // The cache holds mutable assets; the font is never changed after loading.
  return runtime.assets().Cached<Font>("font:ui", [&] {
    const std::filesystem::path path = DefaultPath(runtime);
    std::shared_ptr<const Font> font = path.empty() ? nullptr : Load(path);
    if (!font) {
      Log::Error("UI: no font file found ({} or {}): text is measured with fixed metrics", kShippedFont, kSystemFont);
      font = Fallback();
    }
    return std::const_pointer_cast<Font>(font);
  });
}

std::shared_ptr<const Font> Font::Load(const std::filesystem::path& path) {
  const files::ReadResult read = files::ReadWholeFile(path, kLargestFontFile);
  if (read.status != files::ReadStatus::Ok) {
    Log::Error("UI: cannot read the font {}: {}", path.string(), read.error);
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font());
  // The bytes must stay in place for the font's lifetime, since stbtt_fontinfo keeps a pointer to
  // them and no copy.
  font->data_.assign(read.bytes.begin(), read.bytes.end());
  font->face_ = std::make_unique<Face>();
  const int offset = stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font->face_->info, font->data_.data(), offset)) {
    Log::Error("UI: {} is not a TrueType font", path.string());
    return nullptr;
  }
  return font;
}

std::shared_ptr<const Font> Font::Fallback() {
  static const std::shared_ptr<const Font> fallback(new Font());
  return fallback;
}

float Font::Advance(std::uint32_t codepoint, float pixelSize) const {
  if (!face_) return pixelSize * kFallbackAdvance;
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&face_->info, static_cast<int>(codepoint), &advance, &bearing);
  // The advance is in the font's own units; this scale makes ascent minus descent equal pixelSize.
  return float(advance) * stbtt_ScaleForPixelHeight(&face_->info, pixelSize);
}

float Font::LineWidth(std::string_view line, float pixelSize) const {
  float width = 0.0f;
  while (!line.empty()) width += Advance(NextCodepoint(line), pixelSize);
  return width;
}

void Font::WrapLine(std::string_view line, float pixelSize, float maxWidth, std::vector<std::string>& out) const {
  std::string current;
  for (std::string_view word : SplitWords(line)) {
    // With fixed metrics at size 20 and maxWidth 40, "ab cde" measures 66, so "ab" goes out and
    // "cde", 33 wide, starts the next line.
    if (!current.empty() && LineWidth(current + std::string(word), pixelSize) > maxWidth) {
      out.push_back(std::move(current));
      current.clear();
      while (!word.empty() && word.front() == ' ') word.remove_prefix(1);  // a broken line drops its space
    }
    // Character by character: only a word too wide for a line of its own is cut here.
    while (!word.empty()) {
      std::string_view rest = word;
      NextCodepoint(rest);
      const std::string_view character = word.substr(0, word.size() - rest.size());
      // An empty line accepts any character, so one wider than maxWidth gets a line of its own
      // with no empty line before it.
      if (!current.empty() && LineWidth(current + std::string(character), pixelSize) > maxWidth) {
        out.push_back(std::move(current));
        current.clear();
      }
      current += character;
      word = rest;
    }
  }
  out.push_back(std::move(current));
}

std::vector<std::string> Font::BreakLines(std::string_view text, float pixelSize, float maxWidth) const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    // Text ending in a line break gives a last empty line, and empty text gives one empty line.
    const std::size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (maxWidth <= 0.0f || LineWidth(line, pixelSize) <= maxWidth)
      lines.emplace_back(line);
    else
      WrapLine(line, pixelSize, maxWidth, lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace rt
