// What the hand shows: the held block's mesh, the hand items that T steps through, and which of them a
// swing and its end show.
#include <gtest/gtest.h>

#include "gameplay/player_fixture.h"
#include "meshing/cube_face.h"

namespace {

using Voxaria::CharControl;

// Each test begins with a world, a player with three hand items and one frame already run, so the
// controller has started.
class HandTest : public PlayerFixture {
 protected:
  void SetUp() override {
    MakeWorld();
    MakePlayer(glm::vec3(100.0f), 3);
    Frame();
  }
  const rt::Mesh* HeldMesh() const {
    // Looked up on each call, because changing the block replaces the object; a pointer kept from
    // before would be to the old one.
    const rt::Object* held = controller->lastObjectOnHand.get();
    return held ? held->GetComponent<rt::MeshFilter>()->sharedMesh.get() : nullptr;
  }
  bool HeldShown() const {
    const rt::Object* held = controller->lastObjectOnHand.get();
    // False both when nothing is held and when the held block is hidden, so a test that tells them
    // apart must also look at the object.
    return held && held->GetComponent<rt::MeshRenderer>()->enabled();
  }
  std::vector<bool> ItemsShown() const {
    std::vector<bool> shown;
    for (const auto& item : controller->ItemInHand) shown.push_back(item->enabled());
    return shown;
  }
};

TEST_F(HandTest, TheHeldBlockIsATexturedCubeUnderHandBuiltAfreshEachTime) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Null if nothing was held yet, which is why the check below is conditional.
    const rt::Object* before = controller->lastObjectOnHand.get();
    controller->ChangeBlockOnHand(2);
    const rt::Mesh* mesh = HeldMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name, "ScriptedMesh");
    // Four corners for each of six faces, since faces do not share vertices, and two triangles a
    // face: 6 * 6 = 36 indices.
    EXPECT_EQ(mesh->VertexCount(), 24u);
    EXPECT_EQ(mesh->uv().size(), 24u);
    EXPECT_EQ(mesh->IndexCount(), 36u);
    EXPECT_EQ(controller->heldMeshVertexCount, 24);
    if (before) {
      // Asked before the next frame, while the old object still exists to be read.
      EXPECT_TRUE(before->destroyPending()) << "the previous held block goes";
    }
    Frame();
  }
  EXPECT_EQ(controller->lastIDBlock, 2);
  const rt::Object& held = *controller->lastObjectOnHand.get();
  EXPECT_EQ(held.name, "Block");
  EXPECT_EQ(held.parent(), hand);
  EXPECT_EQ(held.transform().localScale(), glm::vec3(5.0f));
  EXPECT_EQ(held.transform().localPosition(), glm::vec3(-0.43f, -1.27f, -1.62f));
  // Block 2's cell is (2, 1) of a 4-cell atlas: the up face shows it corner by corner, as a chunk face does.
  const auto expected = Voxaria::CubeFaceUVs(glm::vec2(2.0f, 1.0f), 0.25f, 0.0f);
  // The first four vertices belong to the up face, so their index is also the corner's index.
  for (int corner = 0; corner < 4; ++corner) {
    EXPECT_EQ(HeldMesh()->uv()[std::size_t(corner)], expected[std::size_t(corner)]);
    EXPECT_EQ(HeldMesh()->vertices()[std::size_t(corner)], Voxaria::kCubeFaceCorners[0][std::size_t(corner)]);
  }
  const auto& material = held.GetComponent<rt::MeshRenderer>()->sharedMaterials;
  ASSERT_EQ(material.size(), 1u);
  EXPECT_EQ(material[0]->shader, "Mobile/Diffuse");
}

TEST_F(HandTest, AnIdWithoutABlockTypeKeepsTheHandAsItIs) {
  controller->ChangeBlockOnHand(1);
  const rt::Object* held = controller->lastObjectOnHand.get();
  controller->ChangeBlockOnHand(999);
  EXPECT_EQ(controller->lastObjectOnHand.get(), held);
  EXPECT_FALSE(held->destroyPending());
  // The id must stay along with the object, or the hand would show one block and remember another.
  EXPECT_EQ(controller->lastIDBlock, 1);
  EXPECT_TRUE(Logged(rt::LogLevel::Warning, "Voxaria: Block 999 has no block type; the hand keeps what it holds."));
}

TEST_F(HandTest, ChangeItemStepsThroughTheItemsAndWrapsAround) {
  struct Case {
    int items;
    std::vector<int> steps;
  };
  for (const Case& c : {Case{3, {1, 2, 0, 1}}, Case{1, {0, 0}}}) {
    SCOPED_TRACE(c.items);
    // The longer list comes first: shrinking drops items, while growing again would add empty
    // entries that the checks dereference.
    controller->ItemInHand.resize(std::size_t(c.items));
    controller->currentItem = 0;
    for (const int expected : c.steps) {
      controller->ChangeItem();
      EXPECT_EQ(controller->currentItem, expected);
      // With a single item the old and the new one are the same, so it must end up shown even
      // though the step also hides the old item.
      EXPECT_TRUE(controller->ItemInHand[std::size_t(expected)]->enabled());
    }
  }
}

TEST_F(HandTest, TheHeldBlockAndTheCurrentItemTakeTurnsInTheHand) {
  GiveTheHandASwing();
  controller->ChangeBlockOnHand(1);
  EXPECT_TRUE(HeldShown());
  EXPECT_EQ(ItemsShown(), (std::vector<bool>{false, false, false}));
  controller->ChangeItem();
  EXPECT_FALSE(HeldShown());
  EXPECT_EQ(ItemsShown(), (std::vector<bool>{false, true, false}));
  controller->ChangeBlockOnHand(2);
  // The swing shows item 1, where the earlier step left the index, in place of the block.
  controller->PlayAttackAnimation(true, 3);
  EXPECT_FALSE(HeldShown());
  EXPECT_EQ(ItemsShown(), (std::vector<bool>{false, true, false}));
  // The swing's end brings back block 2 without another call to ChangeBlockOnHand.
  controller->OnSwing();
  EXPECT_TRUE(HeldShown());
  EXPECT_EQ(ItemsShown(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(controller->lastIDBlock, 2) << "hiding the held block keeps what a tap places";
}

}  // namespace
