// Meshes as small text files under assets/meshes, for shapes that are not generated in code (the game's
// plants and torch).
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
// where and why, so whatever names it draws nothing rather than something broken.
//
// A component field of type std::shared_ptr<Mesh> loads from a template as the file's path under the
// assets folder ("meshes/cross.obj"); copies share the mesh.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/object/component_registry.h"
#include "runtime/render/mesh.h"

namespace rt {

class AssetStore;

// The mesh described by `text`; null (logged, naming `source`) when the text breaks a rule above.
std::shared_ptr<Mesh> ParseMeshFile(std::string_view text, const std::string& source);

// The mesh file `relativePath` under the assets folder ("meshes/cross.obj"), read and checked once per
// runtime and then shared by everything that names it. Null (logged) when it is missing or broken.
std::shared_ptr<Mesh> LoadMeshFile(AssetStore& assets, const std::string& relativePath);

template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
  // A path that cannot be read or parsed is logged by the loader and leaves no mesh; the template loads.
  static bool Load(const Json& j, std::shared_ptr<Mesh>& out, LoadContext& ctx);
  static void Copy(const std::shared_ptr<Mesh>& src, std::shared_ptr<Mesh>& dst, CloneContext&) { dst = src; }
};

}  // namespace rt
