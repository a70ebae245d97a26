#include "runtime/render/mesh_file.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/files/files.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/scene/asset_store.h"
#include "runtime/text/parse.h"

namespace rt {

namespace {

// Far above any block mesh the game ships: a file this large is not a model of one block.
constexpr std::uint64_t kMaxMeshFileBytes = std::uint64_t(64) << 20;

// What a file holds before it is checked: vertex numbers are kept 1-based, as written.
struct ParsedMesh {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uvs;
  std::vector<long long> corners;  // three per triangle
};

// The fault that ends a parse, with the line it was found on (0 for the whole file).
struct ParseFault {
  int line = 0;
  std::string what;
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits at spaces and tabs, dropping empty words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!(line = Trim(line)).empty()) {
    const std::size_t end = line.find_first_of(" \t");
    words.push_back(line.substr(0, end));
    line = end == std::string_view::npos ? std::string_view() : line.substr(end);
  }
  return words;
}

std::optional<float> ParseFloat(std::string_view word) {
  const std::optional<float> value = text::ParseWhole<float>(word);
  return value && std::isfinite(*value) ? value : std::nullopt;
}

// "a" or "a/a" (or "a/a/n", the normal being recomputed anyway): the texture coordinate must be the
// vertex's own, since a vertex of ours carries exactly one.
std::optional<long long> ParseCorner(std::string_view word) {
  const std::size_t slash = word.find('/');
  const std::optional<long long> vertex = text::ParseWhole<long long>(word.substr(0, slash));
  if (!vertex || slash == std::string_view::npos) return vertex;
  std::string_view rest = word.substr(slash + 1);
  const std::optional<long long> uv = text::ParseWhole<long long>(rest.substr(0, rest.find('/')));
  return uv == vertex ? vertex : std::nullopt;
}

// A word of the file between quotes, for messages. Built by appending: g++ 12 warns falsely (-Wrestrict)
// on a literal put in front of a string.
std::string Quoted(std::string_view word) {
  std::string quoted(1, '"');
  quoted += word;
  quoted += '"';
  return quoted;
}

std::optional<std::string> ParseVector(const std::vector<std::string_view>& words, std::size_t count, float* out) {
  if (words.size() != count + 1) return Quoted(words[0]) + " needs " + std::to_string(count) + " numbers";
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<float> value = ParseFloat(words[i + 1]);
    if (!value) return Quoted(words[i + 1]) + " is not a finite number";
    out[i] = *value;
  }
  return std::nullopt;
}

std::optional<std::string> ParseFace(const std::vector<std::string_view>& words, ParsedMesh& mesh) {
  if (words.size() != 4 && words.size() != 5) return "a face needs 3 or 4 corners";
  std::vector<long long> corners;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::optional<long long> corner = ParseCorner(words[i]);
    if (!corner) return Quoted(words[i]) + " is not a vertex number with its own texture coordinate";
    corners.push_back(*corner);
  }
  for (const long long c : {corners[0], corners[1], corners[2]}) mesh.corners.push_back(c);
  if (corners.size() == 4)
    for (const long long c : {corners[0], corners[2], corners[3]}) mesh.corners.push_back(c);
  return std::nullopt;
}

// Keywords that other tools write and that carry nothing we use.
bool IsIgnoredKeyword(std::string_view keyword) {
  return keyword == "vn" || keyword == "o" || keyword == "g" || keyword == "s" || keyword == "usemtl" ||
         keyword == "mtllib";
}

std::optional<std::string> ParseLine(std::string_view line, ParsedMesh& mesh) {
  const std::vector<std::string_view> words = Words(line);
  if (words.empty() || words[0].starts_with('#') || IsIgnoredKeyword(words[0])) return std::nullopt;
  if (words[0] == "v") {
    glm::vec3 v{};
    if (auto fault = ParseVector(words, 3, &v.x)) return fault;
    mesh.vertices.push_back(v);
    return std::nullopt;
  }
  if (words[0] == "vt") {
    glm::vec2 uv{};
    if (auto fault = ParseVector(words, 2, &uv.x)) return fault;
    mesh.uvs.push_back(uv);
    return std::nullopt;
  }
  if (words[0] == "f") return ParseFace(words, mesh);
  return "unknown keyword " + Quoted(words[0]);
}

std::optional<ParseFault> ParseAll(std::string_view text, ParsedMesh& mesh) {
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (auto fault = ParseLine(line, mesh)) return ParseFault{lineNumber, *fault};
  }
  return std::nullopt;
}

std::optional<ParseFault> CheckWhole(const ParsedMesh& mesh) {
  if (mesh.corners.empty()) return ParseFault{0, "it holds no faces"};
  if (mesh.uvs.size() != mesh.vertices.size())
    return ParseFault{0, "it has " + std::to_string(mesh.uvs.size()) + " texture coordinates for " +
                             std::to_string(mesh.vertices.size()) + " vertices"};
  const auto count = static_cast<long long>(mesh.vertices.size());
  for (const long long corner : mesh.corners)
    if (corner < 1 || corner > count)
      return ParseFault{0,
                        "vertex number " + std::to_string(corner) + " is not between 1 and " + std::to_string(count)};
  return std::nullopt;
}

std::shared_ptr<Mesh> MakeMesh(ParsedMesh parsed, const std::string& source) {
  std::vector<std::uint32_t> indices;
  indices.reserve(parsed.corners.size());
  for (const long long corner : parsed.corners) indices.push_back(static_cast<std::uint32_t>(corner - 1));
  auto mesh = std::make_shared<Mesh>();
  mesh->name = source;
  mesh->SetVertices(std::move(parsed.vertices));
  mesh->SetUVs(std::move(parsed.uvs));
  mesh->SetTriangles(std::move(indices), 0);
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

void ReportFault(const std::string& source, const ParseFault& fault) {
  const std::string where = fault.line > 0 ? " line " + std::to_string(fault.line) : "";
  Log::Error("The mesh file {}{}: {}. What uses it is not drawn.", source, where, fault.what);
}

}  // namespace

std::shared_ptr<Mesh> ParseMeshFile(std::string_view text, const std::string& source) {
  ParsedMesh parsed;
  std::optional<ParseFault> fault = ParseAll(text, parsed);
  if (!fault) fault = CheckWhole(parsed);
  if (fault) {
    ReportFault(source, *fault);
    return nullptr;
  }
  return MakeMesh(std::move(parsed), source);
}

std::shared_ptr<Mesh> LoadMeshFile(AssetStore& assets, const std::string& relativePath) {
  // A broken file is not cached, so each template that names it says so; a good one is read once.
  return assets.Cached<Mesh>("mesh file:" + relativePath, [&]() -> std::shared_ptr<Mesh> {
    const files::ReadResult file = files::ReadWholeFile(assets.PathOf(relativePath).string(), kMaxMeshFileBytes);
    if (file.status != files::ReadStatus::Ok) {
      Log::Error("Cannot read the mesh file {}: {}. What uses it is not drawn.", relativePath, file.error);
      return nullptr;
    }
    return ParseMeshFile(file.bytes, relativePath);
  });
}

bool FieldCodec<std::shared_ptr<Mesh>>::Load(const Json& j, std::shared_ptr<Mesh>& out, LoadContext& ctx) {
  if (!j.is_string() || !ctx.runtime) return false;
  out = LoadMeshFile(ctx.runtime->assets(), j.get<std::string>());
  return true;
}

}  // namespace rt
