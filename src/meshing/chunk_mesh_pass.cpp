#include "meshing/chunk_mesh_pass.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "core/index.h"
#include "core/voxel.h"
#include "meshing/cube_face.h"
#include "runtime/log/log.h"

namespace Voxaria {

namespace {

constexpr float kHalf = kCubeFaceHalf;
const auto& kCorners = kCubeFaceCorners;

// The collider quad of a face: the same corners lying exactly on the cube, so colliders of neighbouring
// blocks meet without overlapping.
const std::array<std::array<glm::vec3, 4>, 6> kColliderCorners = {{
    {{{-kHalf, kHalf, kHalf}, {kHalf, kHalf, kHalf}, {kHalf, kHalf, -kHalf}, {-kHalf, kHalf, -kHalf}}},      // up
    {{{-kHalf, -kHalf, -kHalf}, {kHalf, -kHalf, -kHalf}, {kHalf, -kHalf, kHalf}, {-kHalf, -kHalf, kHalf}}},  // down
    {{{kHalf, kHalf, -kHalf}, {kHalf, kHalf, kHalf}, {kHalf, -kHalf, kHalf}, {kHalf, -kHalf, -kHalf}}},      // right
    {{{-kHalf, kHalf, kHalf}, {-kHalf, kHalf, -kHalf}, {-kHalf, -kHalf, -kHalf}, {-kHalf, -kHalf, kHalf}}},  // left
    {{{kHalf, kHalf, kHalf}, {-kHalf, kHalf, kHalf}, {-kHalf, -kHalf, kHalf}, {kHalf, -kHalf, kHalf}}},      // forward
    {{{-kHalf, kHalf, -kHalf}, {kHalf, kHalf, -kHalf}, {kHalf, -kHalf, -kHalf}, {-kHalf, -kHalf, -kHalf}}},  // back
}};

// The order in which a cube's faces enter the mesh.
constexpr std::array<int, 6> kFaceOrder = {int(FaceSide::forward), int(FaceSide::back),  int(FaceSide::up),
                                           int(FaceSide::down),    int(FaceSide::right), int(FaceSide::left)};

// Appends the two triangles of the quad whose first corner is `base`. Inlined: it runs for every face.
[[gnu::always_inline]] inline void AppendQuad(std::vector<std::uint32_t>& list, std::uint32_t base) {
  for (const std::uint32_t index : {base, base + 1, base + 3, base + 1, base + 2, base + 3}) list.push_back(index);
}

// A quad's four corners as the lists hold them (four vec3 after one another) are twelve floats: three
// words of four, written with one wide move each rather than a move per coordinate.
using Float4 = float __attribute__((vector_size(16)));
using Index4 = std::uint32_t __attribute__((vector_size(16)));
struct QuadWords {
  std::array<Float4, 3> words;
};
static_assert(sizeof(glm::vec3) == 3 * sizeof(float) && sizeof(glm::vec2) == 2 * sizeof(float));
static_assert(sizeof(QuadWords) == 4 * sizeof(glm::vec3));

// Per FaceSide, the corner offsets and the normals of a face's four corners, as quad words.
const std::array<QuadWords, 6> kQuadCorners = [] {
  std::array<QuadWords, 6> corners{};
  for (std::size_t face = 0; face < 6; ++face)
    std::memcpy(&corners[face], kCubeFaceCorners[face].data(), sizeof(QuadWords));
  return corners;
}();
const std::array<QuadWords, 6> kQuadNormals = [] {
  std::array<QuadWords, 6> normals{};
  for (std::size_t face = 0; face < 6; ++face) {
    const std::array<glm::vec3, 4> four = {kCubeFaceNormals[face], kCubeFaceNormals[face], kCubeFaceNormals[face],
                                           kCubeFaceNormals[face]};
    std::memcpy(&normals[face], four.data(), sizeof(QuadWords));
  }
  return normals;
}();

// A face's corners for the cubes of one row, as quad words: x and y stay the same along the row, and z
// is added last with exact arithmetic (z·1 and z·0 are exact, and so is adding 0), so every coordinate
// is the one centre + corner gives.
struct RowCorners {
  QuadWords atZero;  // around (x, y, 0)

  void Start(float x, float y, std::size_t face) {
    const std::array<Float4, 3> centre = {Float4{x, y, 0.0f, x}, Float4{y, 0.0f, x, y}, Float4{0.0f, x, y, 0.0f}};
    for (std::size_t i = 0; i < centre.size(); ++i) atZero.words[i] = centre[i] + kQuadCorners[face].words[i];
  }
  // The z of all four corners, as quad words.
  static QuadWords Lift(float z) {
    constexpr std::array<Float4, 3> kZ = {Float4{0, 0, 1, 0}, Float4{0, 1, 0, 0}, Float4{1, 0, 0, 1}};
    const Float4 zs = {z, z, z, z};
    return {{zs * kZ[0], zs * kZ[1], zs * kZ[2]}};
  }
  QuadWords At(const QuadWords& lift) const {
    return {{atZero.words[0] + lift.words[0], atZero.words[1] + lift.words[1], atZero.words[2] + lift.words[2]}};
  }
};

// ---- the voxel loop ----
//
// The loop works on rows of bits rather than on single voxels, so that air and buried blocks cost next to
// nothing. A row is the line of voxels along z at one (x, y), cut into segments of at most kSegmentLength
// voxels. A segment keeps one 64-bit word per RowBits mask: bit 0 is the voxel just before the segment
// (z0 - 1), bits 1..n its n voxels and bit n + 1 the voxel just after, so that a shift by one bit brings
// every voxel's neighbour in z under it, across the segment's ends too. The grid holds the chunk's rows
// and the rows one step outside it in x and y, read from the neighbour chunks (their end bits stay
// unused); the end bits at z = -1 and z = S come from the neighbours behind and in front. The faces of a
// whole segment are then a few ANDs with the rows beside it, and only the set bits are visited, in the
// x, y, z order of a plain loop over every voxel.
constexpr int kSegmentLength = 62;

using RowBits = MeshPassScratch::RowBits;

// What the voxels of one id put into a row: bit i set means they belong to the i-th RowBits mask.
enum RowCode : std::uint8_t {
  kHidesOpaque = 1,
  kHidesClear = 2,
  kUnloaded = 4,
  kOpaqueCube = 8,
  kClearCube = 16,
  kVisit = 32,  // not drawable, drawn with its own mesh, or a cube that gets a no-collide collider
};
constexpr int kRowCodeCount = 64;
constexpr std::uint8_t kUnknownCode = 0xff;  // not asked yet, or (for a layer or plane) not one id

// The bits first .. first + count - 1; count stays below 64.
constexpr std::uint64_t BitRun(int first, int count) { return ((std::uint64_t(1) << count) - 1) << first; }

constexpr std::uint64_t Every(int code, RowCode mask) { return (code & mask) != 0 ? ~std::uint64_t(0) : 0; }

// Per code, every bit set in the masks it names.
constexpr std::array<RowBits, kRowCodeCount> kPatterns = [] {
  std::array<RowBits, kRowCodeCount> patterns{};
  for (int code = 0; code < kRowCodeCount; ++code)
    patterns[std::size_t(code)] = {Every(code, kHidesOpaque), Every(code, kHidesClear), Every(code, kUnloaded),
                                   Every(code, kOpaqueCube),  Every(code, kClearCube),  Every(code, kVisit)};
  return patterns;
}();

// Whether all `count` ids from `ids` on are `id`. Four ids are compared at once, and without an early
// exit: a plane of a chunk is only a few hundred ids.
bool AllEqual(const std::uint16_t* ids, int count, std::uint16_t id) {
  constexpr std::uint64_t kEveryId = 0x0001000100010001;
  const std::uint64_t four = kEveryId * id;
  std::uint64_t differ = 0;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    std::uint64_t word;
    std::memcpy(&word, ids + i, sizeof word);
    differ |= word ^ four;
  }
  for (; i < count; ++i) differ |= std::uint64_t(ids[i] ^ id);
  return differ == 0;
}

// One pass: the input's settings and the scratch buffers at hand, since the loop reads them for every voxel.
struct VoxelPass {
  VoxelPass(const ChunkMeshInput& input, BlockFaceTable& faces, MeshPassScratch& scratch, ChunkMeshLists& lists)
      : table(faces),
        out(lists),
        voxels(input.voxels.data()),
        side(input.side),
        squared(input.side * input.side),
        segments((side + kSegmentLength - 1) / kSegmentLength),
        stepY(segments),
        stepX(std::ptrdiff_t(side + 2) * segments),
        showBorderFaces(input.showBorderFaces),
        generateColliders(input.generateColliders),
        neighbours(input.neighbours),
        cubeVertices(input.cubeVertices),
        cubeIndices(input.cubeIndices),
        rows(scratch.rows),
        codes(scratch.codes),
        endCodes(scratch.endCodes),
        endBits(scratch.endBits),
        layerCodes(scratch.layerCodes),
        sharedRows(scratch.sharedRows),
        pending(scratch.pending) {}

  BlockFaceTable& table;
  ChunkMeshLists& out;
  const std::uint16_t* voxels;
  int side;
  int squared;
  int segments;          // per row
  std::ptrdiff_t stepY;  // from a segment to the same segment of the row at y + 1
  std::ptrdiff_t stepX;  // ... at x + 1
  bool showBorderFaces;
  bool generateColliders;
  // Per Direction, the layer of the neighbour that touches the chunk; no ids where it is not loaded.
  const std::array<NeighbourLayer, 6>& neighbours;
  std::span<const glm::vec3> cubeVertices;
  std::span<const std::uint32_t> cubeIndices;
  std::vector<RowBits>& rows;        // (side + 2)² rows of `segments` segments, x-major
  std::vector<std::uint8_t>& codes;  // per id with a table entry; kUnknownCode until first asked
  bool emptyIsSolid = false;         // a custom block asks whether a missing chunk encloses it
  std::uint8_t unloadedCode = 0;
  // Per segment, the codes of the planes at its two ends when each holds one id (2k: before, 2k + 1:
  // after), and the end bits those planes give every row.
  std::vector<std::uint8_t>& endCodes;
  std::vector<RowBits>& endBits;
  std::vector<std::uint8_t>& layerCodes;  // per y, the code of the layer when it holds one id
  std::vector<std::size_t>& sharedRows;
  std::array<bool, 2> missingBeside{};
  bool endsKnown = false;               // every end plane holds one id: the end bits are the same for all rows
  std::vector<std::uint64_t>& pending;  // per segment of the chunk's rows, the voxels to visit
  std::uint16_t lastId = 0;
  const BlockFaces* lastBlock = nullptr;

  // A line of voxels along z: ids[z * stride]; no ids where the chunk is not loaded.
  struct Line {
    const std::uint16_t* ids = nullptr;
    std::ptrdiff_t stride = 0;
  };

  void Run(int bound) {
    emptyIsSolid = table.Get(0).asNeighbour == Transparency::solid;
    if (side < 1) return;
    codes.assign(table.Size(), kUnknownCode);
    unloadedCode = CodeOf(kUnloadedVoxel);
    if (ShowsNothing()) return;
    BuildRows();
    FindPending(bound);
    VisitPending();
  }

  // The pending list is in x, y, z order already: one scan finds the few segments that hold anything.
  void VisitPending() {
    const auto perX = std::size_t(side) * std::size_t(segments);
    for (std::size_t i = 0; i < pending.size(); ++i)
      if (const std::uint64_t bits = pending[i]) {
        const auto x = int(i / perX);
        const auto y = int(i % perX / std::size_t(segments));
        VisitSegment(bits, x, y, int(i % std::size_t(segments)));
      }
  }

  // ---- chunks of one block ----
  //
  // Most chunks of a world are open sky or rock buried under more rock: one id throughout, and nothing
  // to draw. Such a chunk is told apart before any row is built: either its block draws nothing and
  // needs no visit, or it is a cube that hides its own kind and every voxel beside the chunk hides it too.

  bool ShowsNothing() {
    const std::uint16_t id = voxels[0];
    if (!SameThroughout(id)) return false;
    const std::uint8_t code = CodeOf(id);
    if ((code & (kOpaqueCube | kClearCube | kVisit)) == 0) return true;
    if ((code & kVisit) != 0) return false;
    const std::uint8_t hides = (code & kOpaqueCube) != 0 ? kHidesOpaque : kHidesClear;
    if ((code & hides) == 0) return false;
    for (std::size_t d = 0; d < neighbours.size(); ++d)
      if (!LayerHides(neighbours[d], hides, static_cast<Direction>(d) == Direction::up)) return false;
    return true;
  }

  // Plane by plane, so that a chunk with more than one id is found out after its first plane or so.
  bool SameThroughout(std::uint16_t id) const {
    for (int z = 0; z < side; ++z)
      if (!AllEqual(voxels + std::ptrdiff_t(z) * squared, squared, id)) return false;
    return true;
  }

  // Whether every voxel of a neighbour's layer hides the chunk's faces towards it (`hides` is the mask
  // that does); a missing chunk above never hides a face.
  bool LayerHides(const NeighbourLayer& layer, std::uint8_t hides, bool above) {
    const auto hidden = [&](std::uint8_t code) { return (code & hides) != 0 && !(above && (code & kUnloaded) != 0); };
    if (!layer.ids) return hidden(unloadedCode);
    std::uint16_t last = layer.ids[0];
    if (!hidden(CodeOf(last))) return false;
    for (int b = 0; b < side; ++b) {
      const std::uint16_t* row = layer.ids + b * layer.stepB;
      // Most layers are one id: a row that lies in a line is compared at once.
      if (layer.stepA == 1 && AllEqual(row, side, last)) continue;
      for (int a = 0; a < side; ++a) {
        const std::uint16_t id = row[a * layer.stepA];
        if (id == last) continue;
        last = id;
        if (!hidden(CodeOf(id))) return false;
      }
    }
    return true;
  }

  // ---- the row codes of block ids ----

  std::uint8_t CodeOf(std::uint16_t id) {
    if (id >= codes.size()) return ComputeCode(id);
    std::uint8_t& code = codes[id];
    if (code == kUnknownCode) code = ComputeCode(id);
    return code;
  }

  // Inside the chunk an unloaded id is left out like any voxel without a block type.
  std::uint8_t ComputeCode(std::uint16_t id) {
    if (id == kUnloadedVoxel)
      return std::uint8_t(kUnloaded | (showBorderFaces ? 0 : kHidesOpaque | kHidesClear) | kVisit);
    const BlockFaces& block = table.Get(id);
    std::uint8_t code = NeighbourCode(block.asNeighbour);
    if (id == 0) return code;
    if (!block.drawable || block.customMesh) return std::uint8_t(code | kVisit);
    code |= block.transparency == Transparency::transparent ? kClearCube : kOpaqueCube;
    // A block the player walks through still needs something for the voxel ray cast to hit.
    if (block.collider == ColliderType::none && generateColliders) code |= kVisit;
    return code;
  }

  // A solid or semi-transparent block shows every face that does not touch a solid block; a transparent
  // block shows every face that does not touch a transparent block.
  static std::uint8_t NeighbourCode(Transparency neighbour) {
    if (neighbour == Transparency::solid) return kHidesOpaque;
    return neighbour == Transparency::transparent ? kHidesClear : 0;
  }

  // ---- building the rows ----

  // The rows are kept where they differ. Behind the grid of (side + 2)² rows come one row per segment
  // for each layer that is the same across (its rows in the grid are not written) and one per segment for
  // the rows in a neighbour that is not loaded (nor are those).
  RowBits& GridRow(int x, int y, int k) { return rows[std::size_t((x + 1) * stepX + (y + 1) * stepY + k)]; }
  std::size_t GridSize() const { return std::size_t(side + 2) * std::size_t(stepX); }
  RowBits& LayerRow(int y, int k) { return rows[GridSize() + std::size_t(y * segments + k)]; }
  RowBits& MissingRow(int k) { return rows[GridSize() + std::size_t(side * segments + k)]; }

  // The row at (x, y), inside the chunk or one step outside it in x or y (not both).
  const RowBits& Row(int x, int y, int k) const {
    std::size_t shared = kOwnRows;
    if (x >= 0 && x < side)
      shared = sharedRows[std::size_t(y + 1)];
    else
      shared = missingBeside[x < 0 ? 0 : 1] ? MissingStart() : kOwnRows;
    if (shared != kOwnRows) return rows[shared + std::size_t(k)];
    return rows[std::size_t((x + 1) * stepX + (y + 1) * stepY + k)];
  }
  std::size_t MissingStart() const { return GridSize() + std::size_t(side * segments); }

  // Per layer y from -1 to side (at y + 1), where the one row that stands for all its rows inside the
  // chunk in x starts, or kOwnRows; and whether the neighbours left and right are missing.
  static constexpr std::size_t kOwnRows = ~std::size_t(0);
  void FindSharedRows() {
    sharedRows.assign(std::size_t(side + 2), kOwnRows);
    for (int y = 0; y < side; ++y)
      if (SameAcross(y)) sharedRows[std::size_t(y + 1)] = GridSize() + std::size_t(y * segments);
    if (!neighbours[std::size_t(Direction::down)].ids) sharedRows.front() = MissingStart();
    if (!neighbours[std::size_t(Direction::up)].ids) sharedRows.back() = MissingStart();
    missingBeside = {!neighbours[std::size_t(Direction::left)].ids, !neighbours[std::size_t(Direction::right)].ids};
  }

  // The neighbour that holds a row one step outside the chunk at (x, y), for x or y (not both) outside.
  Direction BesideTowards(int x, int y) const {
    if (x < 0 || x >= side) return x < 0 ? Direction::left : Direction::right;
    return y < 0 ? Direction::down : Direction::up;
  }

  int SegmentStart(int k) const { return k * kSegmentLength; }
  int SegmentSize(int k) const { return std::min(kSegmentLength, side - SegmentStart(k)); }

  // The corner rows (outside in both x and y) are never beside a voxel of the chunk and stay unset.
  void BuildRows() {
    rows.resize(GridSize() + std::size_t((side + 1) * segments));
    PrepareEnds();
    FindLayerCodes();
    for (int y = 0; y < side; ++y) {
      const std::uint8_t layer = layerCodes[std::size_t(y)];
      if (SameAcross(y))
        FillLayer(y, layer);
      else
        for (int x = 0; x < side; ++x) BuildChunkRow(x, y, layer);
    }
    for (int k = 0; k < segments; ++k) {
      MissingRow(k) = RowBits{};
      Paint(MissingRow(k), unloadedCode, BitRun(1, SegmentSize(k)));
    }
    FindSharedRows();
    for (int i = 0; i < side; ++i) {
      BuildShellRow(-1, i);
      BuildShellRow(side, i);
      BuildShellRow(i, -1);
      BuildShellRow(i, side);
    }
  }

  // Solid ground and open sky fill whole layers with one id; such a layer needs no voxel-by-voxel reading.
  // Layer y holds one id when each plane's line of it holds the id of the first plane's. A plane the same
  // as the one before it (level ground: every plane is) tells nothing new, and a layer found mixed is not
  // looked at again.
  void FindLayerCodes() {
    constexpr std::uint8_t kOneIdSoFar = 0;
    layerCodes.assign(std::size_t(side), kOneIdSoFar);
    const auto planeBytes = std::size_t(squared) * sizeof(std::uint16_t);
    for (int z = 0; z < side; ++z) {
      const std::uint16_t* plane = voxels + std::ptrdiff_t(z) * squared;
      if (z > 0 && std::memcmp(plane, plane - squared, planeBytes) == 0) continue;
      for (int y = 0; y < side; ++y) {
        std::uint8_t& layer = layerCodes[std::size_t(y)];
        if (layer == kOneIdSoFar && !AllEqual(plane + y * side, side, voxels[y * side])) layer = kUnknownCode;
      }
    }
    for (int y = 0; y < side; ++y) {
      std::uint8_t& layer = layerCodes[std::size_t(y)];
      if (layer == kOneIdSoFar) layer = CodeOf(voxels[y * side]);
    }
  }

  // Every row of layer y is the same: one id fills the layer and every end plane.
  bool SameAcross(int y) const { return endsKnown && y >= 0 && y < side && layerCodes[std::size_t(y)] != kUnknownCode; }

  // Every row of layer y (from -1 to side) is the same: a layer the same across, or a layer in a
  // neighbour that is not loaded.
  bool RowsAlike(int y) const {
    if (y >= 0 && y < side) return SameAcross(y);
    return !neighbours[std::size_t(y < 0 ? Direction::down : Direction::up)].ids;
  }

  // A layer that may hold a cube or a voxel to visit.
  bool Live(int y) const {
    const std::uint8_t layer = layerCodes[std::size_t(y)];
    return layer == kUnknownCode || (layer & (kOpaqueCube | kClearCube | kVisit)) != 0;
  }

  void PrepareEnds() {
    endsKnown = true;
    endCodes.resize(std::size_t(2 * segments));
    endBits.assign(std::size_t(segments), RowBits{});
    for (int k = 0; k < segments; ++k) {
      const std::uint8_t before = PlaneCode(SegmentStart(k) - 1);
      const std::uint8_t after = PlaneCode(SegmentStart(k) + SegmentSize(k));
      endCodes[std::size_t(2 * k)] = before;
      endCodes[std::size_t(2 * k + 1)] = after;
      endsKnown = endsKnown && before != kUnknownCode && after != kUnknownCode;
      if (before != kUnknownCode) Paint(endBits[std::size_t(k)], before, 1);
      if (after != kUnknownCode) Paint(endBits[std::size_t(k)], after, std::uint64_t(1) << (SegmentSize(k) + 1));
    }
  }

  // The code of every voxel of the plane at z (from -1 to side) when they all hold one id.
  std::uint8_t PlaneCode(int z) {
    const bool inside = z >= 0 && z < side;
    const std::uint16_t* plane = inside ? voxels + z * squared : neighbours[std::size_t(AlongZ(z))].ids;
    if (!plane) return unloadedCode;
    return AllEqual(plane, squared, plane[0]) ? CodeOf(plane[0]) : kUnknownCode;
  }

  void FillLayer(int y, std::uint8_t layer) {
    for (int k = 0; k < segments; ++k) {
      RowBits same = endBits[std::size_t(k)];
      Paint(same, layer, BitRun(1, SegmentSize(k)));
      LayerRow(y, k) = same;
    }
  }

  void BuildChunkRow(int x, int y, std::uint8_t layer) {
    const Line line{voxels + x + y * side, squared};
    RowBits* row = &GridRow(x, y, 0);
    for (int k = 0; k < segments; ++k) {
      const int z0 = SegmentStart(k);
      const int n = SegmentSize(k);
      RowBits bits = endBits[std::size_t(k)];
      if (endCodes[std::size_t(2 * k)] == kUnknownCode) Paint(bits, CodeOf(IdAlongZ(x, y, z0 - 1)), 1);
      if (endCodes[std::size_t(2 * k + 1)] == kUnknownCode)
        Paint(bits, CodeOf(IdAlongZ(x, y, z0 + n)), std::uint64_t(1) << (n + 1));
      if (layer != kUnknownCode)
        Paint(bits, layer, BitRun(1, n));
      else
        PaintLine(bits, line, z0, n);
      row[k] = bits;
    }
  }

  void BuildShellRow(int x, int y) {
    const Line line = ShellLine(x, y);
    if (!line.ids) return;  // the neighbour's missing row stands for it
    RowBits* row = &GridRow(x, y, 0);
    for (int k = 0; k < segments; ++k) {
      RowBits bits;
      PaintLine(bits, line, SegmentStart(k), SegmentSize(k));
      row[k] = bits;
    }
  }

  // The voxels z0 .. z0 + n - 1 of a line into bits 1..n. A line mostly holds one id (the ground's top,
  // a trunk through the leaves): the voxels of the first one are found without a branch and painted at
  // once, the others one run of equal ids at a time.
  void PaintLine(RowBits& row, const Line& line, int z0, int n) {
    if (!line.ids) return Paint(row, unloadedCode, BitRun(1, n));
    const std::uint16_t* ids = line.ids + std::ptrdiff_t(z0) * line.stride;
    const auto id = [&](int bit) { return ids[std::ptrdiff_t(bit - 1) * line.stride]; };
    const std::uint16_t first = ids[0];
    std::uint64_t same = 0;
    for (int bit = 1; bit <= n; ++bit) same |= std::uint64_t(id(bit) == first) << bit;
    Paint(row, CodeOf(first), same);
    for (std::uint64_t rest = BitRun(1, n) & ~same; rest != 0;) {
      const int start = std::countr_zero(rest);
      const std::uint16_t runId = id(start);
      int end = start + 1;
      while (end <= n && ((rest >> end) & 1) != 0 && id(end) == runId) ++end;
      const std::uint64_t run = BitRun(start, end - start);
      Paint(row, CodeOf(runId), run);
      rest &= ~run;
    }
  }

  void Paint(RowBits& row, std::uint8_t code, std::uint64_t bits) const {
    const RowBits& every = kPatterns[code];
    row.hidesOpaque |= every.hidesOpaque & bits;
    row.hidesClear |= every.hidesClear & bits;
    row.unloaded |= every.unloaded & bits;
    row.opaqueCubes |= every.opaqueCubes & bits;
    row.clearCubes |= every.clearCubes & bits;
    row.visit |= every.visit & bits;
  }

  // The line at (x, y) one step outside the chunk in x or y (not both), in the neighbour on that side.
  Line ShellLine(int x, int y) const {
    const bool besideInX = x < 0 || x >= side;
    const NeighbourLayer& layer = neighbours[std::size_t(BesideTowards(x, y))];
    if (!layer.ids) return {};
    return {layer.ids + std::ptrdiff_t(besideInX ? y : x) * layer.stepA, layer.stepB};
  }

  // The id at (x, y, z) for a z from -1 to side, (x, y) inside the chunk.
  std::uint16_t IdAlongZ(int x, int y, int z) const {
    if (z >= 0 && z < side) return voxels[x + y * side + z * squared];
    const NeighbourLayer& layer = neighbours[std::size_t(AlongZ(z))];
    return layer.ids ? layer.ids[x * layer.stepA + y * layer.stepB] : kUnloadedVoxel;
  }

  // The neighbour that holds z = -1 or z = side.
  static Direction AlongZ(int z) { return z < 0 ? Direction::back : Direction::forward; }

  // ---- visiting the voxels ----

  std::size_t PendingIndex(int x, int y, int k) const {
    return (std::size_t(x) * std::size_t(side) + std::size_t(y)) * std::size_t(segments) + std::size_t(k);
  }

  // One sweep over the rows, before any voxel is visited, so that it runs without calls in between. Where
  // a layer and the layers above and below it are each the same across, the rows inside the layer (away
  // from the chunk's sides in x) see the same neighbours, so one of them stands for all.
  void FindPending(int bound) {
    pending.assign(std::size_t(squared) * std::size_t(segments), 0);
    for (int k = 0; k < segments; ++k) {
      const std::uint64_t inBound = BitRun(1, std::clamp(bound - SegmentStart(k), 0, SegmentSize(k)));
      for (int y = 0; y < bound; ++y) {
        if (!Live(y)) continue;
        const bool stacked = RowsAlike(y - 1) && SameAcross(y) && RowsAlike(y + 1);
        if (!stacked) {
          for (int x = 0; x < bound; ++x) MarkPending(x, y, k, inBound);
          continue;
        }
        for (int x = 0; x < std::min(bound, 2); ++x) MarkPending(x, y, k, inBound);
        // Buried ground leaves the inner rows as they are: nothing to visit.
        const int innerEnd = std::min(bound, side - 1);
        if (const std::uint64_t inner = innerEnd > 2 ? pending[PendingIndex(1, y, k)] : 0)
          for (int x = 2; x < innerEnd; ++x) pending[PendingIndex(x, y, k)] = inner;
        for (int x = std::max(2, side - 1); x < bound; ++x) MarkPending(x, y, k, inBound);
      }
    }
  }

  void MarkPending(int x, int y, int k, std::uint64_t inBound) {
    pending[PendingIndex(x, y, k)] = (Row(x, y, k).visit | AnyFaceShown(x, y, k)) & inBound;
  }

  // The ids are read first, all together, so that their loads overlap instead of each waiting in turn.
  void VisitSegment(std::uint64_t bits, int x, int y, int k) {
    const std::array<std::uint64_t, 6> exposed = ExposedFaces(x, y, k);
    std::array<std::uint64_t, 6> faces;  // in the order the faces enter the mesh
    for (std::size_t f = 0; f < kFaceOrder.size(); ++f) faces[f] = exposed[std::size_t(kFaceOrder[f])];
    const std::uint16_t* line = voxels + x + y * side + (SegmentStart(k) - 1) * squared;
    std::array<std::uint16_t, kSegmentLength + 2> ids;
    for (std::uint64_t rest = bits; rest != 0; rest &= rest - 1) {
      const int bit = std::countr_zero(rest);
      ids[std::size_t(bit)] = line[bit * squared];
    }
    // A segment's faces add at most six quads per voxel.
    constexpr std::size_t kMostSegmentVertices = 24 * kSegmentLength;
    if ((bits & Row(x, y, k).visit) == 0 &&
        out.renderVertices.size() + kMostSegmentVertices <= ChunkMeshLists::kSpillAfterFaceAbove)
      return WriteCubeSegment(ids, bits, faces, x, y, SegmentStart(k) - 1);
    for (; bits != 0; bits &= bits - 1) {
      const int bit = std::countr_zero(bits);
      Voxel(ids[std::size_t(bit)], x, y, k, bit, FacesOf(faces, bit));
    }
  }

  // Quads waiting to be appended to the render lists, all of one material: a segment's own, on the stack,
  // where nothing else points.
  struct QuadBatch {
    static constexpr std::size_t kQuads = 64;
    std::array<glm::vec3, 4 * kQuads> vertices;
    std::array<glm::vec2, 4 * kQuads> uvs;
    std::array<glm::vec3, 4 * kQuads> normals;
    std::array<std::uint32_t, 6 * kQuads> triangles;
    std::size_t count = 0;
    int submesh = -1;

    // Writes quad number `at` and returns the count after it.
    std::size_t Add(std::size_t at, const QuadWords& corners, std::size_t face, const std::array<glm::vec2, 4>& uv,
                    std::uint32_t base) {
      std::memcpy(&vertices[4 * at], &corners, sizeof corners);
      std::memcpy(&uvs[4 * at], uv.data(), sizeof uv);
      std::memcpy(&normals[4 * at], &kQuadNormals[face], sizeof(QuadWords));
      // (0, 1, 3) and (1, 2, 3): four indices in one wide move, the last two in one narrow one.
      const Index4 first = Index4{base, base, base, base} + Index4{0, 1, 3, 1};
      const std::uint64_t last = (std::uint64_t(base + 3) << 32) | (base + 2);
      std::memcpy(&triangles[6 * at], &first, sizeof first);
      std::memcpy(&triangles[6 * at + 4], &last, sizeof last);
      return at + 1;
    }
  };

  // A segment of drawable cubes only, whose faces all fit in the render mesh without a spill. The quads
  // are put together in a small buffer of the pass's own, which nothing else points into, and appended
  // to the render lists a batch at a time (and to a triangle list whenever the material changes). The
  // order of every list is the one a face at a time would give. The bounds take, per side, the segment's
  // first and last face on it: x and y are the same along the segment, and z grows with the bit.
  void WriteCubeSegment(const std::array<std::uint16_t, kSegmentLength + 2>& ids, std::uint64_t bits,
                        const std::array<std::uint64_t, 6>& faces, int x, int y, int zBeforeBit1) {
    const unsigned sides = TakeSegmentBounds(faces, bits, x, y, zBeforeBit1);
    QuadBatch batch;
    auto base = static_cast<std::uint32_t>(out.renderVertexCount);
    if (std::has_single_bit(sides))
      WriteOneSide(ids, bits, std::size_t(kFaceOrder[std::size_t(std::countr_zero(sides))]), x, y, zBeforeBit1, batch,
                   base);
    else
      WriteEverySide(ids, bits, faces, sides, x, y, zBeforeBit1, batch, base);
    FlushQuads(batch, -1);
    out.renderVertexCount = static_cast<int>(base);
  }

  // Level ground seen from above: every cube of the segment shows the one face.
  void WriteOneSide(const std::array<std::uint16_t, kSegmentLength + 2>& ids, std::uint64_t bits, std::size_t face,
                    int x, int y, int zBeforeBit1, QuadBatch& batch, std::uint32_t& base) {
    const bool colliders = generateColliders;
    RowCorners corners;
    corners.Start(float(x), float(y), face);
    for (; bits != 0; bits &= bits - 1) {
      const int bit = std::countr_zero(bits);
      const BlockFaces& block = BlockOf(ids[std::size_t(bit)]);
      if (batch.submesh != block.submesh || batch.count == QuadBatch::kQuads) FlushQuads(batch, block.submesh);
      const float z = float(zBeforeBit1 + bit);
      batch.count = batch.Add(batch.count, corners.At(RowCorners::Lift(z)), face, block.uv[face], base);
      base += 4;
      if (block.collider == ColliderType::cube && colliders) AddColliderQuad(face, {float(x), float(y), z});
    }
  }

  void WriteEverySide(const std::array<std::uint16_t, kSegmentLength + 2>& ids, std::uint64_t bits,
                      const std::array<std::uint64_t, 6>& faces, unsigned sides, int x, int y, int zBeforeBit1,
                      QuadBatch& batch, std::uint32_t& base) {
    const bool colliders = generateColliders;
    std::array<RowCorners, 6> corners;  // per FaceSide
    for (unsigned rest = sides; rest != 0; rest &= rest - 1)
      corners[std::size_t(kFaceOrder[std::size_t(std::countr_zero(rest))])].Start(
          float(x), float(y), std::size_t(kFaceOrder[std::size_t(std::countr_zero(rest))]));
    for (; bits != 0; bits &= bits - 1) {
      const int bit = std::countr_zero(bits);
      const BlockFaces& block = BlockOf(ids[std::size_t(bit)]);
      const bool cubeCollider = block.collider == ColliderType::cube && colliders;
      const float z = float(zBeforeBit1 + bit);
      const QuadWords lift = RowCorners::Lift(z);
      if (batch.submesh != block.submesh) FlushQuads(batch, block.submesh);
      for (unsigned rest = FacesOf(faces, sides, bit); rest != 0; rest &= rest - 1) {
        const auto face = std::size_t(kFaceOrder[std::size_t(std::countr_zero(rest))]);
        if (batch.count == QuadBatch::kQuads) FlushQuads(batch, block.submesh);
        batch.count = batch.Add(batch.count, corners[face].At(lift), face, block.uv[face], base);
        base += 4;
        if (cubeCollider) AddColliderQuad(face, {float(x), float(y), z});
      }
    }
  }

  // Appends the batch and starts the next one for `submesh`.
  void FlushQuads(QuadBatch& batch, int submesh) {
    if (batch.count != 0) {
      const auto n = std::ptrdiff_t(4 * batch.count);
      out.renderVertices.insert(out.renderVertices.end(), batch.vertices.begin(), batch.vertices.begin() + n);
      out.renderUVs.insert(out.renderUVs.end(), batch.uvs.begin(), batch.uvs.begin() + n);
      out.renderNormals.insert(out.renderNormals.end(), batch.normals.begin(), batch.normals.begin() + n);
      std::vector<std::uint32_t>& list = out.submeshTriangles[std::size_t(batch.submesh)];
      list.insert(list.end(), batch.triangles.begin(), batch.triangles.begin() + std::ptrdiff_t(6 * batch.count));
    }
    batch.count = 0;
    batch.submesh = submesh;
  }

  // Returns the sides (bit f: kFaceOrder[f]) that show at least one face in the segment.
  unsigned TakeSegmentBounds(const std::array<std::uint64_t, 6>& faces, std::uint64_t bits, int x, int y,
                             int zBeforeBit1) {
    unsigned sides = 0;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      const std::uint64_t on = faces[f] & bits;
      if (on == 0) continue;
      sides |= 1u << f;
      const CubeFaceExtent& extent = kCubeFaceExtents[std::size_t(kFaceOrder[f])];
      const glm::vec3 first{float(x), float(y), float(zBeforeBit1 + std::countr_zero(on))};
      const glm::vec3 last{float(x), float(y), float(zBeforeBit1 + 63 - std::countl_zero(on))};
      out.renderBounds.Take(first + extent.low, last + extent.high);
    }
    return sides;
  }

  void AddColliderQuad(std::size_t face, glm::vec3 centre) {
    for (const glm::vec3& corner : kColliderCorners[face]) out.colliderVertices.push_back(centre + corner);
    AppendQuad(out.colliderTriangles, static_cast<std::uint32_t>(out.colliderVertexCount));
    out.colliderVertexCount += 4;
  }

  // A missing chunk above never hides a face, so that the world is never seen from above with holes in it.
  static std::uint64_t HidesOpaqueFromAbove(const RowBits& above) { return above.hidesOpaque & ~above.unloaded; }
  static std::uint64_t HidesClearFromAbove(const RowBits& above) { return above.hidesClear & ~above.unloaded; }

  // The cubes of the segment that show at least one face: most of a chunk is buried or air.
  std::uint64_t AnyFaceShown(int x, int y, int k) const {
    const RowBits* row = &Row(x, y, k);
    const RowBits& above = Row(x, y + 1, k);
    const RowBits& below = Row(x, y - 1, k);
    const RowBits& right = Row(x + 1, y, k);
    const RowBits& left = Row(x - 1, y, k);
    const std::uint64_t hidOpaque = HidesOpaqueFromAbove(above) & below.hidesOpaque & right.hidesOpaque &
                                    left.hidesOpaque & (row->hidesOpaque >> 1) & (row->hidesOpaque << 1);
    const std::uint64_t hidClear = HidesClearFromAbove(above) & below.hidesClear & right.hidesClear & left.hidesClear &
                                   (row->hidesClear >> 1) & (row->hidesClear << 1);
    return (row->opaqueCubes & ~hidOpaque) | (row->clearCubes & ~hidClear);
  }

  // Per FaceSide, the cubes of the segment whose face on that side is drawn.
  std::array<std::uint64_t, 6> ExposedFaces(int x, int y, int k) const {
    const RowBits* row = &Row(x, y, k);
    const RowBits& above = Row(x, y + 1, k);
    const RowBits& below = Row(x, y - 1, k);
    const RowBits& right = Row(x + 1, y, k);
    const RowBits& left = Row(x - 1, y, k);
    return {
        Exposed(*row, HidesOpaqueFromAbove(above), HidesClearFromAbove(above)),
        Exposed(*row, below.hidesOpaque, below.hidesClear),
        Exposed(*row, right.hidesOpaque, right.hidesClear),
        Exposed(*row, left.hidesOpaque, left.hidesClear),
        Exposed(*row, row->hidesOpaque >> 1, row->hidesClear >> 1),  // forward: the voxel at z + 1
        Exposed(*row, row->hidesOpaque << 1, row->hidesClear << 1),  // back: the voxel at z - 1
    };
  }

  static std::uint64_t Exposed(const RowBits& row, std::uint64_t hidesOpaque, std::uint64_t hidesClear) {
    return (row.opaqueCubes & ~hidesOpaque) | (row.clearCubes & ~hidesClear);
  }

  // Bit f set: the face kFaceOrder[f] of the voxel at `bit` is drawn; `faces` is in that order.
  static unsigned FacesOf(const std::array<std::uint64_t, 6>& faces, int bit) {
    unsigned shown = 0;
    for (std::size_t f = 0; f < faces.size(); ++f) shown |= unsigned((faces[f] >> bit) & 1) << f;
    return shown;
  }

  // The same, looking only at the sides (bit f: faces[f]) that show a face somewhere in the segment.
  static unsigned FacesOf(const std::array<std::uint64_t, 6>& faces, unsigned sides, int bit) {
    unsigned shown = 0;
    for (unsigned rest = sides; rest != 0; rest &= rest - 1) {
      const int f = std::countr_zero(rest);
      shown |= unsigned((faces[std::size_t(f)] >> bit) & 1) << f;
    }
    return shown;
  }

  void Voxel(std::uint16_t id, int x, int y, int k, int bit, unsigned faces) {
    const int z = SegmentStart(k) + bit - 1;
    const BlockFaces& block = BlockOf(id);
    if (!block.drawable) return Skip(id);
    if (block.customMesh) return CustomBlock(id, block, x, y, k, bit);
    if (faces != 0) AddCubeFaces(block, faces, x, y, z);
    if (block.collider == ColliderType::none && generateColliders) AddCubeColliderMesh(x, y, z, false);
  }

  // Neighbouring voxels mostly hold the same block: its entry is kept at hand.
  const BlockFaces& BlockOf(std::uint16_t id) {
    if (!lastBlock || id != lastId) {
      lastId = id;
      lastBlock = &table.Get(id);
    }
    return *lastBlock;
  }

  // A block with its own mesh is drawn whole unless solid blocks hide it on every side.
  void CustomBlock(std::uint16_t id, const BlockFaces& block, int x, int y, int k, int bit) {
    if (!Enclosed(x, y, k, bit)) AddCustomMesh(id, block, x, y, SegmentStart(k) + bit - 1);
  }

  bool Enclosed(int x, int y, int k, int bit) const {
    const std::uint64_t own = Encloses(Row(x, y, k));
    const std::uint64_t around = Encloses(Row(x, y + 1, k)) & Encloses(Row(x, y - 1, k)) & Encloses(Row(x + 1, y, k)) &
                                 Encloses(Row(x - 1, y, k)) & (own >> 1) & (own << 1);
    return ((around >> bit) & 1) != 0;
  }

  // Solid voxels; a missing neighbour chunk reads as block 0, like every other look-up of 65535.
  std::uint64_t Encloses(const RowBits& row) const {
    return (row.hidesOpaque & ~row.unloaded) | (emptyIsSolid ? row.unloaded : 0);
  }

  void Skip(std::uint16_t id) {
    ++out.skippedCount;
    std::vector<std::uint16_t>& ids = out.skippedIds;
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }

  // ---- one face ----

  void AddFaceQuad(const BlockFaces& block, int face, int x, int y, int z) {
    const glm::vec3 centre{float(x), float(y), float(z)};
    const bool cubeCollider = block.collider == ColliderType::cube && generateColliders;
    for (const glm::vec3& corner : kCorners[std::size_t(face)]) out.renderVertices.push_back(centre + corner);
    if (cubeCollider)
      for (const glm::vec3& corner : kColliderCorners[std::size_t(face)])
        out.colliderVertices.push_back(centre + corner);
    for (const glm::vec2& uv : block.uv[std::size_t(face)]) out.renderUVs.push_back(uv);
    const glm::vec3 normal = kCubeFaceNormals[std::size_t(face)];
    for (int corner = 0; corner < 4; ++corner) out.renderNormals.push_back(normal);
    AppendQuad(out.submeshTriangles[std::size_t(block.submesh)], static_cast<std::uint32_t>(out.renderVertexCount));
    if (cubeCollider) {
      AppendQuad(out.colliderTriangles, static_cast<std::uint32_t>(out.colliderVertexCount));
      out.colliderVertexCount += 4;
    }
    out.renderVertexCount += 4;
    out.renderBounds.Take(centre + kCubeFaceExtents[std::size_t(face)].low,
                          centre + kCubeFaceExtents[std::size_t(face)].high);
    if (out.renderVertices.size() > ChunkMeshLists::kSpillAfterFaceAbove) out.Spill();
  }

  void AddCubeFaces(const BlockFaces& block, unsigned faces, int x, int y, int z) {
    for (unsigned rest = faces; rest != 0; rest &= rest - 1)
      AddFaceQuad(block, kFaceOrder[std::size_t(std::countr_zero(rest))], x, y, z);
  }

  // ---- blocks with their own mesh, voxel-sized colliders ----

  void AddCustomMesh(std::uint16_t id, const BlockFaces& block, int x, int y, int z) {
    const CustomBlockMesh& mesh = block.mesh;
    if (mesh.state == CustomBlockMesh::State::missing) {
      rt::Log::Error("Voxaria: The voxel id {} uses a custom mesh, but no mesh has been assigned!", id);
      return;
    }
    // A malformed mesh was reported when the block's entry was filled for this rebuild.
    if (mesh.state != CustomBlockMesh::State::ready) return;
    // The whole mesh goes into one render mesh: when it would reach the index limit, it starts the next.
    if (!out.renderVertices.empty() &&
        out.renderVertices.size() + mesh.vertices.size() >= ChunkMeshLists::kVertexIndexLimit)
      out.Spill();
    const glm::vec3 centre{float(x), float(y), float(z)};
    const auto base = static_cast<std::uint32_t>(out.renderVertexCount);
    for (const glm::vec3& v : mesh.vertices) out.renderVertices.push_back(v + centre);
    out.renderUVs.insert(out.renderUVs.end(), mesh.uvs.begin(), mesh.uvs.end());
    out.renderNormals.insert(out.renderNormals.end(), mesh.normals.begin(), mesh.normals.end());
    std::vector<std::uint32_t>& list = out.submeshTriangles[std::size_t(block.submesh)];
    for (const std::uint32_t index : mesh.indices) list.push_back(index + base);
    out.renderVertexCount += static_cast<int>(mesh.vertices.size());
    if (!mesh.vertices.empty()) out.renderBounds.Take(centre + mesh.low, centre + mesh.high);
    if (generateColliders) AddCustomMeshCollider(block, centre, x, y, z);
  }

  void AddCustomMeshCollider(const BlockFaces& block, glm::vec3 centre, int x, int y, int z) {
    switch (block.collider) {
      case ColliderType::cube:
        return AddCubeColliderMesh(x, y, z, true);
      case ColliderType::mesh: {
        // The mesh itself is what the player stands on; the voxel cube lets the ray cast point at the block
        // between the mesh's parts.
        const auto base = static_cast<std::uint32_t>(out.colliderVertexCount);
        for (const glm::vec3& v : block.mesh.vertices) out.colliderVertices.push_back(v + centre);
        for (const std::uint32_t index : block.mesh.indices) out.colliderTriangles.push_back(index + base);
        out.colliderVertexCount += static_cast<int>(block.mesh.vertices.size());
        return AddCubeColliderMesh(x, y, z, false);
      }
      case ColliderType::none:
        return AddCubeColliderMesh(x, y, z, false);
    }
    // A collider type from a template outside the three: treated as cube, the safe choice for a block.
    AddCubeColliderMesh(x, y, z, true);
  }

  void AddCubeColliderMesh(int x, int y, int z, bool solid) {
    std::vector<glm::vec3>& vertices = solid ? out.colliderVertices : out.noCollideVertices;
    std::vector<std::uint32_t>& triangles = solid ? out.colliderTriangles : out.noCollideTriangles;
    int& counter = solid ? out.colliderVertexCount : out.noCollideVertexCount;
    const glm::vec3 centre{float(x), float(y), float(z)};
    for (const glm::vec3& v : cubeVertices) vertices.push_back(v + centre);
    for (const std::uint32_t index : cubeIndices) triangles.push_back(index + static_cast<std::uint32_t>(counter));
    counter += static_cast<int>(cubeVertices.size());
  }
};

}  // namespace

// ---- the lists ----

void ChunkMeshLists::Start(std::size_t materialCount) {
  Clear();
  spilled.clear();
  submeshTriangles.resize(materialCount);
  skippedCount = 0;
  skippedIds.clear();
}

void ChunkMeshLists::Spill() {
  const std::size_t materialCount = submeshTriangles.size();
  spilled.push_back({std::move(renderVertices), std::move(renderUVs), std::move(renderNormals),
                     std::move(submeshTriangles), renderBounds});
  // Moved-from lists are valid but unspecified: they start again empty.
  submeshTriangles.assign(materialCount, {});
  renderVertices.clear();
  renderUVs.clear();
  renderNormals.clear();
  renderBounds = CornerBounds{};
  renderVertexCount = 0;
}

void ChunkMeshLists::Clear() {
  renderVertices.clear();
  renderUVs.clear();
  renderNormals.clear();
  renderBounds = CornerBounds{};
  for (auto& list : submeshTriangles) list.clear();
  colliderVertices.clear();
  colliderTriangles.clear();
  noCollideVertices.clear();
  noCollideTriangles.clear();
  renderVertexCount = 0;
  colliderVertexCount = 0;
  noCollideVertexCount = 0;
}

// ---- the pass ----

void BuildChunkMeshLists(const ChunkMeshInput& input, BlockFaceTable& table, MeshPassScratch& scratch,
                         ChunkMeshLists& out) {
  VoxelPass pass(input, table, scratch, out);
  pass.Run(std::min(input.bound, input.side));
}

}  // namespace Voxaria
