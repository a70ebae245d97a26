// Layer: core, the bottom game layer; it uses runtime/ only. It reaches the mesher and the save files
// above it only through the interfaces it defines (chunk_mesh_builder.h, chunk_storage.h).
//
// Registers core's component types with the runtime's field table, so scenes and templates can name them.
// The program calls it once at start (app/game_components.cpp); tests call it with the other layers'
// registrations they need.
#pragma once

void RegisterCoreComponents();
