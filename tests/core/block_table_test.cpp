/*
 * Checks how a voxel id is turned into a block type, a template and an atlas cell, and how a block
 * type reads its id from its template's name. The fixture fills a table of four entries, two of
 * them faulty, starts the world and clears the log, so a test sees only its own messages. A failed
 * look-up does not throw: it gives null or a fallback and logs a line, so the tests check results
 * and log together. Some tests change the stone block's textures or a template's name in place,
 * and the next look-up sees the change.
 */
#include <string>

#include "engine_fixture.h"

using Voxaria::Engine;
using Voxaria::FaceSide;

namespace {
constexpr FaceSide kAllSides[] = {FaceSide::up,   FaceSide::down,    FaceSide::right,
                                  FaceSide::left, FaceSide::forward, FaceSide::back};
}

// Table: 0 empty block, 1 stone, 2 (none), 3 a template without a block type.
class BlockTableTest : public EngineFixture {
 protected:
  BlockTableTest() {
    empty = &Block(0, Voxaria::Transparency::semiTransparent);
    stone = &Block(1);
    typeless = &BlockWithoutType(3);
    // The position in the list is the id, so the null entry makes id 2 a gap and 4 is the first id
    // past the end.
    settings->lBlocks = {empty, stone, nullptr, typeless};
    StartWorld();
    // Drops whatever starting the world logged, since tests count lines.
    runtime.logger().ClearLines();
  }
  // Needs a template that has a block type; calling it with typeless would dereference null.
  static Voxaria::Voxel& TypeOf(rt::Object* block) { return *block->GetComponent<Voxaria::Voxel>(); }

  rt::Object* empty = nullptr;
  rt::Object* stone = nullptr;
  rt::Object* typeless = nullptr;
};

TEST_F(BlockTableTest, TheUnloadedVoxelReadsAsTheEmptyBlockWithoutAMessage) {
  EXPECT_EQ(Engine::GetVoxelType(Voxaria::kUnloadedVoxel), &TypeOf(empty));
  EXPECT_EQ(Engine::GetVoxelObject(Voxaria::kUnloadedVoxel), empty);
  EXPECT_EQ(Engine::GetVoxelType(1), &TypeOf(stone));
  EXPECT_EQ(Engine::GetVoxelObject(1), stone);
  EXPECT_TRUE(runtime.logger().Lines().empty());
}

TEST_F(BlockTableTest, BadIdsAreReportedAndFallBackToNothingOrTheEmptyBlock) {
  struct Case {
    std::uint16_t id;
    std::string error;
  };
  // The ids cover one past the end, a null entry, a far value and a template without a type.
  for (const Case& c : {Case{4, "Voxaria: Invalid voxel id: 4"}, Case{2, "Voxaria: Invalid voxel id: 2"},
                        Case{65534, "Voxaria: Invalid voxel id: 65534"},
                        Case{3, "Voxaria: Voxel id 3 does not have the Voxel component attached!"}}) {
    SCOPED_TRACE(c.id);
    runtime.logger().ClearLines();
    EXPECT_EQ(Engine::GetVoxelType(c.id), nullptr);
    // Holds for id 3 too: its template exists, but without a type the empty block is returned
    // instead.
    EXPECT_EQ(Engine::GetVoxelObject(c.id), empty);
    // Each of the two look-ups reports the bad id once.
    EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 2);
    EXPECT_TRUE(Logged(rt::LogLevel::Error, c.error));
  }
}

TEST_F(BlockTableTest, CustomSidesPickACellPerFace) {
  Voxaria::Voxel& type = TypeOf(stone);
  type.VTexture = {{1, 0}, {2, 0}, {3, 0}};
  type.VCustomSides = false;
  for (const FaceSide side : kAllSides) EXPECT_EQ(Engine::GetTextureOffset(1, side), glm::vec2(1, 0));

  type.VCustomSides = true;
  // With three cells, up takes the first, down the second, and the four remaining sides share the
  // third.
  EXPECT_EQ(Engine::GetTextureOffset(1, FaceSide::up), glm::vec2(1, 0));
  EXPECT_EQ(Engine::GetTextureOffset(1, FaceSide::down), glm::vec2(2, 0));
  for (const FaceSide side : {FaceSide::right, FaceSide::left, FaceSide::forward, FaceSide::back})
    EXPECT_EQ(Engine::GetTextureOffset(1, side), glm::vec2(3, 0));

  type.VTexture = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
  // With six cells the side's numeric value is the index: a side of value 2 takes the third cell,
  // {3, 0}.
  for (const FaceSide side : kAllSides)
    EXPECT_EQ(Engine::GetTextureOffset(1, side), glm::vec2(float(int(side) + 1), 0));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(BlockTableTest, FacesWithoutACellUseTheFirstAtlasCell) {
  TypeOf(stone).VTexture.clear();
  EXPECT_EQ(Engine::GetTextureOffset(1, FaceSide::up), glm::vec2(0, 0));
  EXPECT_TRUE(Logged(rt::LogLevel::Warning, "Voxaria: Block 1 has no defined textures! Using default texture."));

  // An id without a block type: the look-up reports it and the face still gets a cell.
  EXPECT_EQ(Engine::GetTextureOffset(3, FaceSide::up), glm::vec2(0, 0));
  EXPECT_EQ(Engine::GetTextureOffset(9, FaceSide::up), glm::vec2(0, 0));
  EXPECT_TRUE(Logged(rt::LogLevel::Error, "Voxaria: Voxel id 3 does not have the Voxel component attached!"));
  EXPECT_TRUE(Logged(rt::LogLevel::Error, "Voxaria: Invalid voxel id: 9"));
}

TEST_F(BlockTableTest, TheIdComesFromTheTemplateName) {
  rt::Object& block = Block(12);
  Voxaria::Voxel& type = TypeOf(&block);
  EXPECT_EQ(type.GetID(), 12);
  // The number ends at the next underscore, so "block_7_lamp" is 7. 65535 is the largest id that
  // fits in 16 bits.
  for (const auto& [name, id] : std::initializer_list<std::pair<const char*, int>>{
           {"block_0", 0}, {"block_65535", 65535}, {"block_7_lamp", 7}}) {
    block.name = name;
    EXPECT_EQ(type.GetID(), id) << name;
  }
  // The name is where the id is kept, so setting it renames the template.
  type.SetID(233);
  EXPECT_EQ(block.name, "block_233");
  EXPECT_EQ(type.GetID(), 233);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(BlockTableTest, ANameWithoutAnIdGivesTheEmptyBlock) {
  rt::Object& block = Block(5);
  Voxaria::Voxel& type = TypeOf(&block);
  // No number, no digits, one above the 16-bit range, a sign, a space and a trailing letter: the
  // part after the underscore must be digits throughout.
  for (const char* name : {"block", "block_", "block_x", "block_65536", "block_-1", "block_ 5", "block_5x"}) {
    SCOPED_TRACE(name);
    runtime.logger().ClearLines();
    block.name = name;
    EXPECT_EQ(type.GetID(), 0);
    // 0 is also a valid id, so the logged error is what tells a bad name from "block_0".
    EXPECT_EQ(Errors(), 1);
  }
}
