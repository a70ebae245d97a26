/*
 * Holds the built-in diffuse shader's source and finds programs by name for the renderer. The
 * constructor builds the program, and MeshProgram looks up its uniform locations once so that
 * drawing need not ask the driver. Find falls back to the first program for an unknown name, so a
 * mistyped shader still draws.
 */
#include "runtime/render/gl_shader_library.h"

#include <string>
#include <utility>

#include "runtime/log/log.h"

namespace rt {

namespace {

// The three locations must agree with GlMesh's attribute slots. World position is passed on
// because local lights and fog are worked out per pixel in world space.
constexpr const char* kDiffuseVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;

uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;

out vec3 v_worldPosition;
out vec3 v_normal;
out vec2 v_uv;

void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_worldPosition = world.xyz;
  v_normal = u_normalMatrix * a_normal;
  v_uv = a_uv;
  gl_Position = u_viewProjection * world;
}
)";

// The array size here must be no smaller than MeshProgram::kMaxLocalLights, which caps the lights
// sent; a larger count would index past the arrays. Falloff at half the range gives (1 - 0.25)² =
// 0.5625. For a 60 degree spot, Cone rises from 0 at cosine 0.866 to 1 at about 0.893. With fog
// from 50 to 100, a point 75 away is half fog. Fog is mixed in after lighting, so distant surfaces
// fade to the sky colour however they are lit.
constexpr const char* kDiffuseFragment = R"(#version 330 core
const int kMaxLocalLights = 8;

in vec3 v_worldPosition;
in vec3 v_normal;
in vec2 v_uv;

uniform sampler2D u_mainTexture;
uniform vec4 u_color;
uniform float u_alphaCutoff;  // 0 keeps every pixel

uniform vec3 u_cameraPosition;
uniform vec3 u_ambient;
uniform vec3 u_sunDirection;  // the way the light travels
uniform vec3 u_sunColor;      // colour times intensity; black without a directional light
uniform int u_localLightCount;
uniform vec4 u_localLightPosition[kMaxLocalLights];  // xyz, w = range
uniform vec4 u_localLightColor[kMaxLocalLights];     // rgb = colour times intensity
uniform vec4 u_localLightSpot[kMaxLocalLights];      // xyz = direction, w = cosine of the half angle; point: w < -1
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;  // start, end; end <= start draws without fog

out vec4 fragColor;

// Full at the light, nothing at its range, with no hard edge in between.
float Falloff(float distance, float range) {
  float x = clamp(distance / max(range, 1e-4), 0.0, 1.0);
  float window = 1.0 - x * x;
  return window * window;
}

// 1 inside the cone, 0 outside it, softened over the cone's outer fifth.
float Cone(vec4 spot, vec3 towardLight) {
  if (spot.w < -1.0) return 1.0;
  float cosine = dot(-towardLight, spot.xyz);
  return smoothstep(spot.w, mix(spot.w, 1.0, 0.2), cosine);
}

vec3 LocalLight(int i, vec3 normal) {
  vec3 offset = u_localLightPosition[i].xyz - v_worldPosition;
  float distance = length(offset);
  vec3 towardLight = offset / max(distance, 1e-4);
  float facing = max(dot(normal, towardLight), 0.0);
  return u_localLightColor[i].rgb * facing * Falloff(distance, u_localLightPosition[i].w) *
         Cone(u_localLightSpot[i], towardLight);
}

void main() {
  vec4 albedo = texture(u_mainTexture, v_uv) * u_color;
  if (albedo.a < u_alphaCutoff) discard;
  // A mesh without normals is lit as if every face looked at the sun.
  float normalLength = length(v_normal);
  vec3 normal = normalLength > 1e-6 ? v_normal / normalLength : -u_sunDirection;
  vec3 light = u_ambient + u_sunColor * max(dot(normal, -u_sunDirection), 0.0);
  for (int i = 0; i < u_localLightCount; ++i) light += LocalLight(i, normal);
  vec3 color = albedo.rgb * light;
  if (u_fogRange.y > u_fogRange.x) {
    float distance = length(v_worldPosition - u_cameraPosition);
    float fog = clamp((distance - u_fogRange.x) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0);
    color = mix(color, u_fogColor, fog);
  }
  // The picture is opaque whatever the texture's alpha: screenshots must not come out see-through.
  fragColor = vec4(color, 1.0);
}
)";

}  // namespace

// The names must match the GLSL sources letter for letter. A name that does not gives -1, and GL
// then ignores every Set on it without an error.
MeshProgram::MeshProgram(GlProgram built) : program(std::move(built)) {
  viewProjection = program.Location("u_viewProjection");
  cameraPosition = program.Location("u_cameraPosition");
  ambient = program.Location("u_ambient");
  sunDirection = program.Location("u_sunDirection");
  sunColor = program.Location("u_sunColor");
  localLightCount = program.Location("u_localLightCount");
  // An array's bare name gives the location of its first element, which is where the vector
  // overload of Set starts writing.
  localLightPosition = program.Location("u_localLightPosition");
  localLightColor = program.Location("u_localLightColor");
  localLightSpot = program.Location("u_localLightSpot");
  fogColor = program.Location("u_fogColor");
  fogRange = program.Location("u_fogRange");
  model = program.Location("u_model");
  normalMatrix = program.Location("u_normalMatrix");
  color = program.Location("u_color");
  alphaCutoff = program.Location("u_alphaCutoff");
  mainTexture = program.Location("u_mainTexture");
}

GlShaderLibrary::GlShaderLibrary() {
  std::optional<GlProgram> diffuse = GlProgram::Build(std::string(kDiffuse), kDiffuseVertex, kDiffuseFragment);
  // When the build fails the list stays empty and Find has nothing to fall back on.
  if (diffuse) programs_.emplace_back(std::move(*diffuse));
}

// The renderer compares and keeps the returned address to tell programs apart, so the stored
// programs must not move while it draws. Here they are added only in the constructor.
const MeshProgram* GlShaderLibrary::Find(std::string_view name) {
  for (const MeshProgram& p : programs_)
    if (p.program.name() == name) return &p;
  // insert reports true only the first time a name goes in, so an unknown shader is logged once
  // and not at every draw.
  if (reported_.insert(std::string(name)).second)
    Log::Warning("shader \"{}\" is unknown; drawing with \"{}\"", name, kDiffuse);
  return programs_.empty() ? nullptr : &programs_.front();
}

}  // namespace rt
