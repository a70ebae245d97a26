// Registers the gameplay component types with the field table.
#pragma once

void RegisterGameplayComponents();
