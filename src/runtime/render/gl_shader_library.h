// The mesh shaders the renderer knows, by the names materials give them.
//
// "Mobile/Diffuse" is the one the world is drawn with: the main texture times the material's colour, lit by
// ambient light, one directional light and up to kMaxLocalLights point and spot lights, faded into the sky
// by distance fog. A material's alpha cut-out is a uniform of the same program, not another shader, so
// plants and leaves cost no program switch.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/render/gl_program.h"

namespace rt {

// A built mesh program with the locations of the uniforms the renderer sets.
struct MeshProgram {
  static constexpr int kMaxLocalLights = 8;

  explicit MeshProgram(GlProgram built);

  GlProgram program;
  // per frame
  int viewProjection, cameraPosition, ambient, sunDirection, sunColor;
  int localLightCount, localLightPosition, localLightColor, localLightSpot;
  int fogColor, fogRange;
  // per draw
  int model, normalMatrix, color, alphaCutoff, mainTexture;
};

class GlShaderLibrary {
 public:
  static constexpr std::string_view kDiffuse = "Mobile/Diffuse";

  // Builds every shader; one that fails is logged by GlProgram and left out.
  GlShaderLibrary();

  bool ready() const { return !programs_.empty(); }
  // The program a material names. An unknown name is logged once and draws with "Mobile/Diffuse", so a
  // typing mistake in a scene shows up as a log line rather than as a hole in the world.
  const MeshProgram* Find(std::string_view name);

 private:
  std::vector<MeshProgram> programs_;
  std::set<std::string, std::less<>> reported_;
};

}  // namespace rt
