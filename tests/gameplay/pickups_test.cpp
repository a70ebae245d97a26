/*
 * Drives food and potions through real trigger contacts and checks what they restore, when they
 * vanish, how they spin and how long their holders last. A typical test places an item with the
 * player far away, steps a frame so that physics sees them apart, then moves the player onto the
 * item and steps again to cause the entry. The results are read from the character's Hunger and
 * Health, while handles taken beforehand tell whether the item and its holder still exist.
 */
#include "gameplay/pickups.h"

#include <glm/gtc/quaternion.hpp>

#include "runtime/physics/box_collider.h"
#include "runtime/physics/rigidbody.h"
#include "survival_fixture.h"

namespace {

// The survival fixture with real physics: the player is a kinematic body that the test moves, and each
// pick-up a trigger box under a holder object.
class PickUpTest : public SurvivalTest {
 protected:
  static constexpr double kFrame = 0.02;  // one physics step per frame

  PickUpTest() {
    // The physics step equals the frame time, so a body moved before Frames(1) has its contact
    // handled within that frame.
    runtime.time().fixedDeltaTime = float(kFrame);
    playerObject->tag = "Player";
    playerObject->transform().localPosition = kAway;
    auto& body = playerObject->AddComponent<rt::Rigidbody>();
    body.isKinematic = true;
    playerObject->AddComponent<rt::BoxCollider>();
  }

  // The item sits at the holder's origin, as a separate child, so that collecting it can destroy
  // the item and leave the holder. The name matters to the test that expects it in a log message.
  template <class T>
  T& PickUpAt(glm::vec3 at, const std::string& name = "item") {
    rt::Object& holder = runtime.CreateObject(name + " holder");
    holder.transform().localPosition = at;
    rt::Object& item = runtime.CreateObject(name, &holder);
    item.AddComponent<rt::BoxCollider>().isTrigger = true;
    return item.AddComponent<T>();
  }
  void MoveTo(rt::Object& o, glm::vec3 at) { o.transform().localPosition = at; }
  void Frames(int n) { runtime.StepFrames(n, kFrame); }

  static constexpr glm::vec3 kAway{-20.0f, 0.0f, 0.0f};
  static constexpr glm::vec3 kSpot{5.0f, 0.0f, 0.0f};
};

TEST_F(PickUpTest, FoodAndPotionRestoreAndVanishAtTheEndOfTheFrame) {
  struct Case {
    const char* what;
    bool food;
    int restore;
    int hungerAfter;
    int healthAfter;
  };
  const Case cases[] = {
      {"food", true, 3, 13, 10},
      {"food with Restore 5", true, 5, 15, 10},
      {"potion", false, 0, 10, 13},
  };
  for (const Case& c : cases) {
    // Reset on each pass so that the gains of earlier items do not add up.
    character->Hunger = 10;
    character->Health = 10;
    PickUp* item = nullptr;
    if (c.food) {
      Food& food = PickUpAt<Food>(kSpot, c.what);
      food.Restore = c.restore;
      item = &food;
    } else {
      item = &PickUpAt<HealthPotion>(kSpot, c.what);
    }
    const rt::Handle<rt::Object> picked(&item->object());
    const rt::Handle<rt::Object> holder(item->object().parent());
    Frames(2);
    MoveTo(*playerObject, kSpot);
    Frames(1);
    EXPECT_EQ(character->Hunger, c.hungerAfter) << c.what;
    EXPECT_EQ(character->Health, c.healthAfter) << c.what;
    EXPECT_FALSE(picked) << c.what << " is gone at the end of the frame it was collected in";
    EXPECT_TRUE(holder) << c.what << ": the holder stays until its time is up";
    // The next item appears at the same spot, so the player has to leave first; otherwise it would
    // start out inside the new trigger.
    MoveTo(*playerObject, kAway);
    Frames(1);
  }
}

// Hunger is left at the fixture's starting value. The food's points do not raise it above 20, yet
// the item is used up.
TEST_F(PickUpTest, FoodAtFullHungerIsStillConsumed) {
  const rt::Handle<rt::Object> food(&PickUpAt<Food>(kSpot).object());
  Frames(1);
  MoveTo(*playerObject, kSpot);
  Frames(1);
  EXPECT_EQ(character->Hunger, 20);
  EXPECT_FALSE(food);
}

TEST_F(PickUpTest, AColliderWithoutThePlayerTagDoesNothing) {
  const rt::Handle<rt::Object> food(&PickUpAt<Food>(kSpot).object());
  character->Hunger = 10;
  rt::Object& creature = runtime.CreateObject("creature");
  creature.transform().localPosition = kAway;
  // The creature has a body and a collider like the player's, so the missing tag is the difference
  // under test.
  creature.AddComponent<rt::Rigidbody>().isKinematic = true;
  creature.AddComponent<rt::BoxCollider>();
  Frames(1);
  MoveTo(creature, kSpot);
  Frames(3);
  EXPECT_EQ(character->Hunger, 10);
  EXPECT_TRUE(food);
}

// The two half-unit boxes at -0.3 and 0.3 enter in the same physics step, along with the player's
// own collider. One collection makes 10 into 13; a second would make it 16.
TEST_F(PickUpTest, TwoPlayerCollidersEnteringInOneFrameCollectOnce) {
  for (const float x : {-0.3f, 0.3f}) {
    rt::Object& part = runtime.CreateObject("player part", playerObject);
    part.tag = "Player";
    part.transform().localPosition = {x, 0.0f, 0.0f};
    part.AddComponent<rt::BoxCollider>().size = glm::vec3(0.5f);
  }
  character->Hunger = 10;
  const rt::Handle<rt::Object> food(&PickUpAt<Food>(kSpot).object());
  Frames(1);
  MoveTo(*playerObject, kSpot);
  Frames(1);
  EXPECT_FALSE(food);
  EXPECT_EQ(character->Hunger, 13);
}

TEST_F(PickUpTest, TheHolderGoesAfterTwoMinutesCollectedOrNot) {
  const rt::Handle<rt::Object> eatenHolder(PickUpAt<Food>(kSpot, "eaten").object().parent());
  const rt::Handle<rt::Object> leftHolder(PickUpAt<HealthPotion>({5.0f, 0.0f, 30.0f}, "left").object().parent());
  Frames(1);
  MoveTo(*playerObject, kSpot);
  Frames(1);
  // Raised so that the single step of almost two minutes is not cut short. Two frames have passed
  // already, which makes about 119.94 seconds; the five frames after it add 0.1 and cross 120.
  runtime.time().maximumDeltaTime = 1000.0f;
  runtime.Step(PickUp::kHolderLifeSeconds - 0.1);  // just short of two minutes after creation
  EXPECT_TRUE(eatenHolder);
  EXPECT_TRUE(leftHolder);
  Frames(5);
  EXPECT_FALSE(eatenHolder);
  EXPECT_FALSE(leftHolder);
}

TEST_F(PickUpTest, SpinsTwentyDegreesPerSecondOfGameTimeAndThePauseSlowsIt) {
  Food& food = PickUpAt<Food>(kAway + glm::vec3(0, 0, 40));
  const auto yaw = [&] { return food.transform().eulerAngles().y; };
  Frames(50);  // one second
  EXPECT_NEAR(yaw(), 20.0f, 0.05f);
  runtime.time().timeScale = 0.0001f;
  // Ten seconds of frames at this scale are 0.001 seconds of game time, a turn of 0.02 degrees,
  // which stays within the tolerance.
  Frames(500);
  EXPECT_NEAR(yaw(), 20.0f, 0.05f);
  EXPECT_EQ(food.transform().up(), glm::vec3(0, 1, 0));
}

TEST_F(PickUpTest, WithoutACharacterCollectingGivesNothingAndIsLogged) {
  // The Character goes with the player object, and the frame after this completes the removal. The
  // walker then carries the tag, so the item is still collected, but there is no one to restore.
  runtime.Destroy(*playerObject);
  Frames(1);
  rt::Object& walker = runtime.CreateObject("walker");
  walker.tag = "Player";
  walker.transform().localPosition = kAway;
  walker.AddComponent<rt::Rigidbody>().isKinematic = true;
  walker.AddComponent<rt::BoxCollider>();
  const rt::Handle<rt::Object> food(&PickUpAt<Food>(kSpot).object());
  Frames(1);
  MoveTo(walker, kSpot);
  Frames(1);
  EXPECT_FALSE(food);
  EXPECT_TRUE(runtime.logger().Contains(
      rt::LogLevel::Warning, "Food on \"item\" found no Character in the scene: collecting it gives nothing"));
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 0);
}

}  // namespace
