// Layer: meshing; it uses core/ and runtime/.
//
// Registers the mesher's and the terrain generators' component types with the runtime's field table.
#pragma once

void RegisterMeshingComponents();
