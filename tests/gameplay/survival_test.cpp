/*
 * Drives a Character and its HUD through whole frames and checks the two stats and the container
 * looks they lead to. Each tick lowers hunger by one, stopping at 0, and then judges health by the
 * new hunger: 15 or more restores a point, 5 or less takes one, and anything between leaves health
 * alone. Tests that depend on ticks run one frame first, because start happens there and the tick
 * clock counts from it. A stat written directly bypasses the display, so a change through a
 * method, or a refresh, has to follow before the looks are compared.
 */
#include <climits>

#include "survival_fixture.h"

namespace {

// From full stats with no food, one row per tick: hunger and health just after it.
struct TickRow {
  // Counted from the start, not from the row before.
  int tick;
  int hunger;
  int health;
};

// Health holds at 20 until hunger reaches 5 at tick 15. The twenty ticks from 15 to 34 then take
// one point each, and later ticks leave both stats at 0.
TEST_F(SurvivalTest, StarvingFromFullStatsFollowsTheSurvivalTable) {
  const TickRow table[] = {
      {1, 19, 20}, {5, 15, 20}, {6, 14, 20}, {14, 6, 20}, {15, 5, 19}, {16, 4, 18}, {19, 1, 15},
      {20, 0, 14}, {21, 0, 13}, {33, 0, 1},  {34, 0, 0},  {35, 0, 0},  {40, 0, 0},
  };
  Frame();  // start: the first tick is 60 seconds from here
  int ticked = 0;
  for (const TickRow& row : table) {
    // The rows give absolute ticks, so just the gap is played: from row 21 to row 33 that is 12
    // ticks.
    Advance(Character::kTickSeconds * (row.tick - ticked));
    ticked = row.tick;
    EXPECT_EQ(character->Hunger, row.hunger) << "tick " << row.tick;
    EXPECT_EQ(character->Health, row.health) << "tick " << row.tick;
  }
}

TEST_F(SurvivalTest, TickRegeneratesAtFifteenAndDamagesAtFive) {
  struct Case {
    int hungerBefore;
    int healthBefore;
    int healthAfter;
  };
  const Case cases[] = {
      {16, 10, 11},  // 15 after the decrement: regenerates
      {15, 10, 10},  // 14: left alone
      {7, 10, 10},   // 6: left alone
      {6, 10, 9},    // 5: damages
      {0, 10, 9},    // stays 0 and damages
      {20, 20, 20},  // regeneration stops at the maximum
      {1, 0, 0},     // damage stops at 0
  };
  Frame();
  for (const Case& c : cases) {
    // Written right after a tick, so each case gets one whole tick of its own.
    character->Hunger = c.hungerBefore;
    character->Health = c.healthBefore;
    Advance(Character::kTickSeconds);
    EXPECT_EQ(character->Health, c.healthAfter) << "hunger before " << c.hungerBefore;
  }
}

// A negative amount reverses the change. Extreme amounts must clamp to 0..20 even where plain int
// arithmetic would overflow: 5 - INT_MIN exceeds INT_MAX, yet has to end at 20.
TEST_F(SurvivalTest, ChangesClampWithoutOverflow) {
  enum class Change { TakeDamage, RestoreHealth, RestoreHunger };
  struct Case {
    const char* what;
    int start;
    Change change;
    int amount;
    int expected;
  };
  const Case cases[] = {
      {"RestoreHunger(3) at 19", 19, Change::RestoreHunger, 3, 20},
      {"TakeDamage(30) at 20", 20, Change::TakeDamage, 30, 0},
      {"RestoreHealth(INT_MAX) at 20", 20, Change::RestoreHealth, INT_MAX, 20},
      {"RestoreHealth(INT_MIN) at 5", 5, Change::RestoreHealth, INT_MIN, 0},
      {"TakeDamage(INT_MIN) at 5", 5, Change::TakeDamage, INT_MIN, 20},
      {"TakeDamage(-3) at 10", 10, Change::TakeDamage, -3, 13},
      {"RestoreHunger(INT_MIN) at 20", 20, Change::RestoreHunger, INT_MIN, 0},
  };
  for (const Case& c : cases) {
    const bool health = c.change != Change::RestoreHunger;
    // A reference, so the check after the call reads the changed stat.
    int& stat = health ? character->Health : character->Hunger;
    stat = c.start;
    if (c.change == Change::TakeDamage) character->TakeDamage(c.amount);
    if (c.change == Change::RestoreHealth) character->RestoreHealth(c.amount);
    if (c.change == Change::RestoreHunger) character->RestoreHunger(c.amount);
    EXPECT_EQ(stat, c.expected) << c.what;
  }
}

// Seven points fill three containers with six, leave one point for a half look and nothing for the
// other six.
TEST_F(SurvivalTest, ContainersShowTheStatTwoPointsEach) {
  struct Case {
    int points;
    std::vector<std::size_t> looks;
  };
  const Case cases[] = {
      {0, {kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}},
      {7, {kFull, kFull, kFull, kHalf, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}},
      {8, {kFull, kFull, kFull, kFull, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}},
      {20, {kFull, kFull, kFull, kFull, kFull, kFull, kFull, kFull, kFull, kFull}},
  };
  Frame();
  for (const Case& c : cases) {
    // Zeroed directly, then restored through the method so that the display is told. In the 0 case
    // the amount changes nothing, yet the row must still go from full to empty.
    character->Health = 0;
    character->RestoreHealth(c.points);
    EXPECT_EQ(HealthLooks(), c.looks) << c.points << " health";
    character->Hunger = 0;
    character->RestoreHunger(c.points);
    EXPECT_EQ(HungerLooks(), c.looks) << c.points << " hunger";
  }
}

TEST(ContainerSprite, WithOnlyEmptyAndFullLooksAPartialContainerShowsEmpty) {
  // Container 3 covers points 7 and 8, so 7 points fill it half way and it shows index 0;
  // container 2, covering 5 and 6, is full and shows index 1.
  EXPECT_EQ(ContainerSprite(7, 3, 2, 2), 0u);
  EXPECT_EQ(ContainerSprite(7, 2, 2, 2), 1u);
  EXPECT_EQ(ContainerSprite(7, 3, 2, 1), 0u);  // one look: always it
  EXPECT_EQ(ContainerSprite(-4, 0, 2, 3), 0u);
}

TEST_F(SurvivalTest, DisplayStartShowsTenContainersPerRowAtFullStats) {
  // Set before the first frame, so the display's start has to pick it up: 13 points are six full,
  // one half and three empty.
  character->Health = 13;
  Frame();
  for (const auto& image : hud->HealthImage) EXPECT_TRUE(image->enabled());
  for (const auto& image : hud->HungerImage) EXPECT_TRUE(image->enabled());
  EXPECT_EQ(HealthLooks(),
            (std::vector<std::size_t>{kFull, kFull, kFull, kFull, kFull, kFull, kHalf, kEmpty, kEmpty, kEmpty}));
  EXPECT_EQ(HungerLooks(), std::vector<std::size_t>(10, kFull));
}

TEST_F(SurvivalTest, AddingAContainerAtTenOfTenOnlyRefreshes) {
  Frame();
  character->Health = 3;  // changed behind the display's back
  // The counts stay at ten, but the call redraws from the current stat, so 3 health shows as one
  // full and one half.
  hud->AddHealthContainer();
  hud->AddHungerContainer();
  EXPECT_EQ(hud->healthContainers(), 10);
  EXPECT_EQ(hud->hungerContainers(), 10);
  EXPECT_EQ(HealthLooks(),
            (std::vector<std::size_t>{kFull, kHalf, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}));
}

TEST_F(SurvivalTest, ALongFrameCatchesUpTheTicksItSpans) {
  Frame();
  // Raised so that the 185 seconds stepped next arrive as a single frame instead of being cut to
  // the usual longest one.
  runtime.time().maximumDeltaTime = 1000.0f;
  Frame(3 * Character::kTickSeconds + 5.0);
  EXPECT_EQ(character->Hunger, 17);
  Frame(Character::kTickSeconds - 5.0);  // the fourth tick keeps its place in the minute
  EXPECT_EQ(character->Hunger, 16);
}

TEST_F(SurvivalTest, ThePauseStretchesATick) {
  Frame();
  // 59 seconds here and 0.06 in the slow stretch stay short of the 60 a tick needs; the last
  // second brings 60.06.
  Advance(Character::kTickSeconds - 1.0);
  runtime.time().timeScale = 0.0001f;
  Advance(600.0);  // ten real minutes: 0.06 seconds of game time
  EXPECT_EQ(character->Hunger, 20);
  runtime.time().timeScale = 1.0f;
  Advance(1.0);
  EXPECT_EQ(character->Hunger, 19);
}

TEST_F(SurvivalTest, StatsChangeWithoutADisplayAndTheMissingOneIsLoggedOnce) {
  runtime.Destroy(*display);
  Frame();
  character->TakeDamage(4);
  // Hunger goes to 14 and the tick makes it 13, where health is left alone, so 16 health is the
  // damage's result alone.
  character->RestoreHunger(-6);
  Advance(Character::kTickSeconds);
  EXPECT_EQ(character->Health, 16);
  EXPECT_EQ(character->Hunger, 13);
  EXPECT_EQ(Warnings(), 1);
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 0);
}

TEST_F(SurvivalTest, ADisplayWithoutItsCharacterLogsOnceAndShowsNothing) {
  // The frame and both updates run with the empty handle, yet they share a single warning.
  hud->character = {};
  Frame();
  hud->UpdateHealth();
  hud->UpdateHunger();
  EXPECT_EQ(Warnings(), 1);
  for (const auto& image : hud->HealthImage) EXPECT_EQ(image->sprite, nullptr);
}

TEST_F(SurvivalTest, ShortImageAndSpriteArraysShowWhatTheyCan) {
  // Four images can show the first 8 points at most; 5 health gives two full, a half and an empty.
  hud->HealthImage.resize(4);
  hud->HungerSprite.clear();
  Frame();
  character->TakeDamage(15);  // 5 points
  character->RestoreHunger(-1);
  EXPECT_EQ(HealthLooks(), (std::vector<std::size_t>{kFull, kFull, kHalf, kEmpty}));
  for (const auto& image : hud->HungerImage) EXPECT_EQ(image->sprite, nullptr);
  EXPECT_EQ(character->Hunger, 19);
  EXPECT_EQ(Warnings(), 2);  // the short health row and the missing hunger looks, each once
}

}  // namespace
