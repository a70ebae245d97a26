// Draws the scene into the current GL context, once per frame, as seen from the main camera.
//
// Every active, enabled MeshRenderer whose object holds a MeshFilter with a mesh is drawn, one draw per
// sub-mesh with the material of the same index (a sub-mesh without a material is not drawn). Meshes and
// textures reach the GPU when first drawn and again only when they change (GlCache). Meshes whose box is
// outside the camera's view are skipped.
//
// The look: the camera's background colour behind everything (the sky), the lights of GlLights, distance fog from
// RenderSettings, and material textures sampled with nearest filtering (the block atlas is pixel art: no blur, no
// bleeding between its tiles). Faces are culled from behind: a triangle is seen from the front when it runs clockwise
// on screen, the winding the meshes are built with (see mesh.h); objects scaled into their mirror image keep their
// fronts.
//
// Add it to a runtime whose window (and context) is open, after the GUI service and before the GUI drawer
// and the window service, so that the world is drawn first, the GUI over it, and then the frame is shown.
#pragma once

#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "runtime/loop/service.h"
#include "runtime/render/gl_cache.h"
#include "runtime/render/gl_mesh.h"
#include "runtime/render/gl_shader_library.h"
#include "runtime/render/gl_texture.h"

namespace rt {

class Runtime;
class Camera;
class GlFrustum;
class MeshRenderer;
struct GlLights;
struct Material;
class Mesh;
class Texture;

class GlRenderer : public Service {
 public:
  struct FrameStats {
    int renderersDrawn = 0;
    int renderersCulled = 0;
    int drawCalls = 0;
  };

  // Needs a current OpenGL 3.3 core context, which must outlive the renderer.
  explicit GlRenderer(Runtime& runtime);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void Draw() override;
  void EndFrame() override;

  // False when the shaders did not build (logged): the renderer then only clears to the sky.
  bool ready() const { return shaders_.ready(); }
  const FrameStats& lastFrame() const { return stats_; }
  std::uint64_t meshUploads() const { return meshes_.uploads(); }
  std::uint64_t textureUploads() const { return textures_.uploads(); }

 private:
  struct View;
  struct Placement {
    glm::mat4 model;
    glm::mat3 normalMatrix;
    bool mirrored;
  };

  void ClearTo(const glm::vec3& sky);
  void DrawScene(const Camera& camera);
  void DrawRenderer(const MeshRenderer& renderer, View& view);
  static Placement PlacementOf(const MeshRenderer& renderer);
  void DrawSubMesh(const GlMesh& mesh, int subMesh, const Material& material, const Placement& placement, View& view);
  void UseProgram(const MeshProgram& shader, View& view);
  void PrepareProgram(const MeshProgram& shader, const View& view) const;
  static void SetLocalLights(const MeshProgram& shader, const GlLights& lights);
  void BindMainTexture(const Material& material);

  Runtime& runtime_;
  GlShaderLibrary shaders_;
  GlCache<Mesh, GlMesh> meshes_;
  GlCache<const Texture, GlTexture> textures_;
  GlTexture white_;
  unsigned nearestSampler_ = 0;
  const MeshProgram* currentProgram_ = nullptr;
  FrameStats stats_;
};

}  // namespace rt
