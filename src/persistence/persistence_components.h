// Layer: persistence; it uses core/ and runtime/.
//
// Registers the save files' component type with the runtime's field table and installs them as the
// world's storage (core/chunk_storage.h).
#pragma once

void RegisterPersistenceComponents();
