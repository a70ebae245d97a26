/*
 * Checks the table of 32 physics layers: their names, the lookup in both directions, and the
 * collision masks. A mask has one bit for each layer the given layer collides with, and ignoring a
 * pair clears a bit on both sides. The tests begin with a fresh table, change it through the
 * setters and read the masks back, including those of layers that should not have changed.
 */
#include "runtime/physics/layers.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

// All 32 bits set: a layer that collides with every layer.
constexpr std::uint32_t kAll = 0xFFFFFFFFu;

TEST(LayerTable, StartsWithTheBuiltInNames) {
  const LayerTable layers;
  const std::pair<int, std::string> names[] = {
      {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {3, ""}, {4, "Water"}, {5, "UI"}, {26, ""},
      {31, ""}};
  for (const auto& [layer, name] : names) {
    SCOPED_TRACE(layer);
    EXPECT_EQ(layers.LayerToName(layer), name);
    // Unnamed layers are left out of the way back, since looking up the empty name gives -1 and
    // not their number.
    if (!name.empty()) {
      EXPECT_EQ(layers.NameToLayer(name), layer);
    }
  }
  EXPECT_EQ(layers.NameToLayer(""), -1) << "an unnamed layer is not found by the empty name";
  // The lookup is case-sensitive: the layer is called "Water".
  EXPECT_EQ(layers.NameToLayer("water"), -1);
}

// Naming an unnamed layer and renaming a built-in one go through the same call. After the second,
// the old name "Water" must lead nowhere.
TEST(LayerTable, RenamedLayerIsFoundByItsNewNameOnly) {
  LayerTable layers;
  layers.SetLayerName(26, "VoxariaNoCollide");
  layers.SetLayerName(4, "Lava");
  EXPECT_EQ(layers.NameToLayer("VoxariaNoCollide"), 26);
  EXPECT_EQ(layers.LayerToName(26), "VoxariaNoCollide");
  EXPECT_EQ(layers.NameToLayer("Water"), -1);
  EXPECT_EQ(layers.NameToLayer("Lava"), 4);
}

TEST(LayerTable, EveryPairCollidesByDefault) {
  const LayerTable layers;
  for (int layer = 0; layer < LayerTable::kLayerCount; ++layer) EXPECT_EQ(layers.CollisionMask(layer), kAll);
  EXPECT_FALSE(layers.GetIgnoreLayerCollision(0, 31));
}

TEST(LayerTable, IgnoringAPairIsSymmetricAndReversible) {
  LayerTable layers;
  layers.IgnoreLayerCollision(3, 26);
  EXPECT_TRUE(layers.GetIgnoreLayerCollision(3, 26));
  EXPECT_TRUE(layers.GetIgnoreLayerCollision(26, 3));
  // One call clears a bit in both masks: bit 26 for layer 3 and bit 3 for layer 26.
  EXPECT_EQ(layers.CollisionMask(3), kAll & ~(1u << 26));
  EXPECT_EQ(layers.CollisionMask(26), kAll & ~(1u << 3));
  EXPECT_EQ(layers.CollisionMask(4), kAll);

  // Given in the opposite order, with false to let the pair collide again.
  layers.IgnoreLayerCollision(26, 3, false);
  EXPECT_FALSE(layers.GetIgnoreLayerCollision(3, 26));
  EXPECT_EQ(layers.CollisionMask(3), kAll);
  EXPECT_EQ(layers.CollisionMask(26), kAll);
}

// The world's set-up for chunk parts without collision: layer 26 against 0..30, itself included.
TEST(LayerTable, LayerIgnoringAllButTheLastKeepsOnlyThatBit) {
  LayerTable layers;
  // The pass with layer 26 pairs it with itself. Bits 0 to 30 of its mask are then clear, which
  // leaves bit 31.
  for (int layer = 0; layer <= 30; ++layer) layers.IgnoreLayerCollision(layer, 26);
  EXPECT_EQ(layers.CollisionMask(26), 1u << 31);
  EXPECT_TRUE(layers.GetIgnoreLayerCollision(26, 26));
  EXPECT_EQ(layers.CollisionMask(31), kAll);
  for (int layer = 0; layer <= 30; ++layer) {
    if (layer == 26) continue;
    EXPECT_EQ(layers.CollisionMask(layer), kAll & ~(1u << 26)) << layer;
  }
}

TEST(LayerTable, OutOfRangeLayersChangeNothing) {
  LayerTable layers;
  // The last value is the smallest int. It is written as a subtraction because 2147483648 does not
  // fit an int, so the plain literal would have another type.
  for (const int bad : {-1, 32, 1000, -2147483647 - 1}) {
    SCOPED_TRACE(bad);
    layers.SetLayerName(bad, "Ghost");
    layers.IgnoreLayerCollision(bad, 0);
    layers.IgnoreLayerCollision(0, bad);
    layers.IgnoreLayerCollision(bad, bad);
    EXPECT_EQ(layers.LayerToName(bad), "");
    EXPECT_FALSE(layers.GetIgnoreLayerCollision(bad, 0));
    // A layer out of range has the mask 0, so it collides with nothing, although the pair query
    // above does not report it as ignored.
    EXPECT_EQ(layers.CollisionMask(bad), 0u);
  }
  EXPECT_EQ(layers.NameToLayer("Ghost"), -1);
  // Layer 0 was the partner in the calls above, so this also shows that the valid half of a bad
  // pair was not changed.
  for (int layer = 0; layer < LayerTable::kLayerCount; ++layer) EXPECT_EQ(layers.CollisionMask(layer), kAll);
}

}  // namespace
}  // namespace rt
