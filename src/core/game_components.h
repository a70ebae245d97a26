// Registers every component type of the game with the runtime's field table, so scenes and templates can
// name them. Called once at program start and by test fixtures.
#pragma once

void RegisterGameComponents();
