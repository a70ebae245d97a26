// Registers the player's and the world's gameplay component types with the field table.
#pragma once

void RegisterGameplayComponents();
