// The 32 physics layers: their names and which pairs of layers collide.
//
// The collision matrix is kept as one bit mask per layer and is symmetric by construction: switching a pair
// off touches both rows, so "a ignores b" and "b ignores a" can never disagree.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

class LayerTable {
 public:
  static constexpr int kLayerCount = 32;

  LayerTable();

  // Empty for an unnamed or out-of-range layer.
  const std::string& LayerToName(int layer) const;
  // The lowest layer with this name, or -1 when none has it.
  int NameToLayer(std::string_view name) const;
  void SetLayerName(int layer, std::string name);

  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  // Bit b is set when `layer` collides with layer b.
  std::uint32_t CollisionMask(int layer) const;

 private:
  std::array<std::string, kLayerCount> names_;
  std::array<std::uint32_t, kLayerCount> masks_;
};

}  // namespace rt
