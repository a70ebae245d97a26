// Block meshes as small text files under assets/meshes: the shapes of blocks that are not drawn as cubes
// (plants as crossed quads, the torch).
//
// The format is a subset of Wavefront OBJ in which a vertex and its texture coordinate always go
// together, as a mesh of ours keeps them:
//
//   # a comment
//   v  x y z        a vertex, in the block's own space (the voxel's centre is the origin)
//   vt u v          the texture coordinate of the vertex of the same rank (the atlas, addressed directly)
//   f  a b c [d]    a triangle or a quad of 1-based vertex numbers; "a/a" is accepted too
//
// A face (a, b, c) shows towards cross(b - a, c - a); a quad (a, b, c, d) is the triangles a, b, c and
// a, c, d. A file is checked whole before anything is made of it: as many texture coordinates as vertices,
// every number in range, nothing unreadable. A file that fails gives no mesh and one log line saying
// where and why, so the block that names it draws nothing rather than something broken.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/render/mesh.h"

namespace rt {
class AssetStore;
}

namespace Voxaria {

// The mesh described by `text`; null (logged, naming `source`) when the text breaks a rule above.
std::shared_ptr<rt::Mesh> ParseBlockMesh(std::string_view text, const std::string& source);

// The mesh file `relativePath` under the assets folder ("meshes/cross.obj"), read and checked once per
// runtime and then shared by every block that names it. Null (logged) when it is missing or broken.
std::shared_ptr<rt::Mesh> LoadBlockMeshFile(rt::AssetStore& assets, const std::string& relativePath);

}  // namespace Voxaria
