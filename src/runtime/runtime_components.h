// Registers the runtime's own component types (renderers, colliders, ...) with the field table.
#pragma once

namespace rt {
void RegisterRuntimeComponents();
}
