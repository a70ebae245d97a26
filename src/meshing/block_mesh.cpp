#include "meshing/block_mesh.h"

#include "core/voxel.h"
#include "meshing/block_mesh_file.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/scene/asset_store.h"

namespace rt {

namespace {

void HandToBlockType(const LoadContext& ctx, const Voxaria::BlockMeshReference& reference) {
  Voxaria::Voxel* type = ctx.root ? ctx.root->GetComponent<Voxaria::Voxel>() : nullptr;
  if (!type) {
    Log::Warning(ctx.source + ": Voxaria.BlockMesh names " + reference.file +
                 ", but the template's root has no Voxaria.Voxel to draw with it.");
    return;
  }
  type->VMesh = reference.mesh;
}

}  // namespace

bool FieldCodec<Voxaria::BlockMeshReference>::Load(const Json& j, Voxaria::BlockMeshReference& out, LoadContext& ctx) {
  if (!j.is_string() || !ctx.runtime) return false;
  out.file = j.get<std::string>();
  // A missing or broken file is reported by the loader; the template still loads, and the block type
  // keeps no mesh, which the mesher reports for each such block it meets.
  out.mesh = Voxaria::LoadBlockMeshFile(ctx.runtime->assets(), out.file);
  const Voxaria::BlockMeshReference reference = out;
  ctx.deferred.push_back([&ctx, reference] { HandToBlockType(ctx, reference); });
  return true;
}

}  // namespace rt
