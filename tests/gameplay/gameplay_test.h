// Fixture for tests of the player and the world scene: the game test runtime with the gameplay component
// types registered as well.
#pragma once

#include "gameplay/gameplay_components.h"
#include "support/game_test.h"

class GameplayTest : public GameTest {
 protected:
  GameplayTest() { RegisterGameplayComponents(); }
};
