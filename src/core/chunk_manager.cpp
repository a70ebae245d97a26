#include "core/chunk_manager.h"

namespace Voxaria {

void ChunkManager::Describe(rt::FieldTable<ChunkManager>& f) { f.Field("ChunkObject", &ChunkManager::ChunkObject); }

}  // namespace Voxaria
