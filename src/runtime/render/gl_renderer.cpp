/*
 * Draws a frame in nested steps: Draw clears, DrawScene gathers what the whole frame shares into a
 * View, DrawRenderer culls and binds one mesh, and DrawSubMesh sets the uniforms of one material
 * and draws. Uniforms that hold for the frame are set once per program, when UseProgram first
 * meets it. Draw ends by undoing its bindings and forgetting the current program, so that each
 * frame starts from a known state. EndFrame drops GPU copies whose assets are gone.
 */
#include "runtime/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/matrix.hpp>
#include <vector>

#include "runtime/loop/runtime.h"
#include "runtime/render/camera.h"
#include "runtime/render/gl_frustum.h"
#include "runtime/render/gl_lights.h"
#include "runtime/render/light.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/render/render_settings.h"

namespace rt {

namespace {

constexpr unsigned kMainTextureUnit = 0;
// Compared with texture alpha times material alpha: 0.49 is discarded, 0.5 is kept.
constexpr float kCutoutThreshold = 0.5f;

float Aspect(const Screen& screen) {
  // A screen of height 0 gets aspect 1 instead of a division by zero.
  return screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 1.0f;
}

}  // namespace

// What one frame's draws share. It is built anew in DrawScene, so the list of prepared programs
// starts empty and every program gets fresh camera, light and fog values each frame.
struct GlRenderer::View {
  glm::mat4 viewProjection;
  glm::vec3 eye;
  glm::vec3 sky;  // what fog fades to
  GlFrustum frustum;
  GlLights lights;
  std::vector<const MeshProgram*> prepared;  // programs whose per-frame uniforms are set
};

GlRenderer::GlRenderer(Runtime& runtime) : runtime_(runtime) {
  // Stands in where a material has no texture, so that the shader's texture times colour comes out
  // as the plain colour.
  white_.UploadWhite();
  glGenSamplers(1, &nearestSampler_);
  glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

GlRenderer::~GlRenderer() { glDeleteSamplers(1, &nearestSampler_); }

void GlRenderer::Draw() {
  stats_ = FrameStats{};
  const Camera* camera = Camera::main();
  // Without a camera nothing is seen: the frame is black, as in any engine.
  ClearTo(camera ? glm::vec3(camera->backgroundColor) : glm::vec3(0.0f));
  if (camera && ready()) DrawScene(*camera);
  // Unbinding matters to whatever draws next: a sampler left on the unit would override the
  // filtering of textures bound there, and a vertex array left bound could have its index buffer
  // replaced.
  glBindVertexArray(0);
  glBindSampler(kMainTextureUnit, 0);
  glUseProgram(0);
  // Must go with glUseProgram(0). A stale pointer would make UseProgram return early next frame,
  // with no program in use and the frame's uniforms not set.
  currentProgram_ = nullptr;
}

void GlRenderer::EndFrame() {
  meshes_.Sweep();
  textures_.Sweep();
}

void GlRenderer::ClearTo(const glm::vec3& sky) {
  const Screen& screen = runtime_.screen();
  glViewport(0, 0, screen.width, screen.height);
  // glClear obeys the scissor box and the depth mask, so both are reset first; otherwise parts of
  // the old picture or depth could remain.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(sky.r, sky.g, sky.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::DrawScene(const Camera& camera) {
  const glm::mat4 viewProjection = camera.ProjectionMatrix(Aspect(runtime_.screen())) * camera.ViewMatrix();
  const glm::vec3 eye = camera.transform().position();
  View view{viewProjection,
            eye,
            glm::vec3(camera.backgroundColor),
            GlFrustum(viewProjection),
            GlLights::Gather(runtime_.FindObjectsOfType<Light>(), eye, MeshProgram::kMaxLocalLights),
            {}};
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glBindSampler(kMainTextureUnit, nearestSampler_);
  for (const MeshRenderer* renderer : runtime_.FindObjectsOfType<MeshRenderer>())
    if (renderer->enabled()) DrawRenderer(*renderer, view);
}

void GlRenderer::DrawRenderer(const MeshRenderer& renderer, View& view) {
  const MeshFilter* filter = renderer.GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh || filter->sharedMesh->Empty()) return;
  // Fetched before the cull test because the box is measured during upload. A mesh outside the
  // view is therefore uploaded too.
  const GlMesh& mesh = meshes_.Get(filter->sharedMesh);
  const Placement placement = PlacementOf(renderer);
  if (!view.frustum.MayContain(TransformBounds(mesh.bounds(), placement.model))) {
    ++stats_.renderersCulled;
    return;
  }
  ++stats_.renderersDrawn;
  // A mirroring scale turns every triangle's winding round; turning the test round with it keeps the fronts.
  glFrontFace(placement.mirrored ? GL_CCW : GL_CW);
  mesh.Bind();
  // Materials and sub-meshes pair up by index and the surplus of either is ignored: 3 materials on
  // 2 sub-meshes make at most 2 draws.
  const std::size_t drawable = std::min(renderer.sharedMaterials.size(), static_cast<std::size_t>(mesh.SubMeshCount()));
  for (std::size_t s = 0; s < drawable; ++s)
    if (const Material* material = renderer.sharedMaterials[s].get())
      DrawSubMesh(mesh, static_cast<int>(s), *material, placement, view);
}

GlRenderer::Placement GlRenderer::PlacementOf(const MeshRenderer& renderer) {
  const glm::mat4 model = renderer.transform().localToWorldMatrix();
  const glm::mat3 linear(model);
  // The inverse transpose keeps normals at right angles to surfaces under uneven scale: scale (2,
  // 1, 1) gives (0.5, 1, 1). The fragment shader restores their length. A scale of (-1, 1, 1) has
  // determinant -1 and counts as mirrored.
  return Placement{model, glm::transpose(glm::inverse(linear)), glm::determinant(linear) < 0.0f};
}

void GlRenderer::DrawSubMesh(const GlMesh& mesh, int subMesh, const Material& material, const Placement& placement,
                             View& view) {
  // Find gives null only when no program was built, which is why Draw tests ready() before drawing
  // the scene.
  const MeshProgram* shader = shaders_.Find(material.shader);
  UseProgram(*shader, view);
  shader->program.Set(shader->model, placement.model);
  shader->program.Set(shader->normalMatrix, placement.normalMatrix);
  shader->program.Set(shader->color, material.color);
  shader->program.Set(shader->alphaCutoff, material.alphaCutout ? kCutoutThreshold : 0.0f);
  BindMainTexture(material);
  mesh.Draw(subMesh);
  ++stats_.drawCalls;
}

void GlRenderer::UseProgram(const MeshProgram& shader, View& view) {
  if (currentProgram_ == &shader) return;
  // Has to come before PrepareProgram, since uniforms go to the program in use. They stay with
  // their program, so returning to a prepared one needs only this call.
  shader.program.Use();
  currentProgram_ = &shader;
  if (std::find(view.prepared.begin(), view.prepared.end(), &shader) != view.prepared.end()) return;
  PrepareProgram(shader, view);
  view.prepared.push_back(&shader);
}

void GlRenderer::PrepareProgram(const MeshProgram& shader, const View& view) const {
  const RenderSettings& settings = RenderSettings::Of(runtime_);
  const GlProgram& p = shader.program;
  p.Set(shader.viewProjection, view.viewProjection);
  p.Set(shader.cameraPosition, view.eye);
  p.Set(shader.ambient, settings.ambientLight);
  p.Set(shader.sunDirection, view.lights.sunDirection);
  p.Set(shader.sunColor, view.lights.sunColor);
  p.Set(shader.mainTexture, static_cast<int>(kMainTextureUnit));
  SetLocalLights(shader, view.lights);
  // A fog distance of 0 or less gives the range (0, 0), which the shader takes as no fog.
  const float fogEnd = std::max(0.0f, settings.fogDistance);
  p.Set(shader.fogColor, view.sky);
  p.Set(shader.fogRange, glm::vec2(fogEnd * RenderSettings::kFogStart, fogEnd));
}

// Packs the lights into three parallel arrays, where index i is the same light in each. The spare
// w carries the range in the first and the cone's cosine in the third.
void GlRenderer::SetLocalLights(const MeshProgram& shader, const GlLights& lights) {
  std::vector<glm::vec4> positions, colors, spots;
  for (const GlLights::Local& local : lights.locals) {
    positions.emplace_back(local.position, local.range);
    colors.emplace_back(local.color, 1.0f);
    spots.emplace_back(local.direction, local.cosHalfAngle);
  }
  const auto count = static_cast<int>(lights.locals.size());
  shader.program.Set(shader.localLightCount, count);
  // The shader loops up to the count, so values left in the arrays from earlier frames are not
  // read.
  if (count == 0) return;
  shader.program.Set(shader.localLightPosition, positions);
  shader.program.Set(shader.localLightColor, colors);
  shader.program.Set(shader.localLightSpot, spots);
}

void GlRenderer::BindMainTexture(const Material& material) {
  const GlTexture& texture = material.mainTexture ? textures_.Get(material.mainTexture) : white_;
  texture.Bind(kMainTextureUnit);
}

}  // namespace rt
