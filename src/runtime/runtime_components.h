// Layer: runtime, the bottom of the program: it includes nothing from the game folders, and it alone
// includes the platform libraries (SDL2, OpenGL through epoxy, Bullet, Dear ImGui, ICU, ...), which it links
// privately.
//
// Registers the runtime's own component types (renderers, colliders, ...) with the field table.
#pragma once

namespace rt {
void RegisterRuntimeComponents();
}
