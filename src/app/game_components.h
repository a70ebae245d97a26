// Layer: app, the top; it uses every folder.
//
// Registers every component type of the game with the runtime's field table, so scenes and templates can
// name them: the runtime's and each game folder's, one call per folder. Called once at program start.
#pragma once

void RegisterGameComponents();
