/*
 * Keeps the layer names and the collision masks, and checks layer numbers before they index either
 * array. A bad number is logged, then answered with a neutral result: an empty name, false, an
 * empty mask or no change. PhysicsWorld copies the masks whenever it syncs, so a change made here
 * takes effect at its next sync.
 */
#include "runtime/physics/layers.h"

#include <utility>

#include "runtime/log/log.h"

namespace rt {

namespace {

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

bool IsLayer(int layer) { return layer >= 0 && layer < LayerTable::kLayerCount; }

// Logs the offending number so a wrong layer in a scene file is easy to find.
bool CheckLayer(int layer, std::string_view operation) {
  if (IsLayer(layer)) return true;
  Log::Error("Layers: {}: layer {} is out of range (0 to {})", operation, layer, LayerTable::kLayerCount - 1);
  return false;
}

// Unsigned, so layer 31 gives 0x80000000 without touching a sign bit; callers check the range
// first, as shifting by 32 or more is undefined.
std::uint32_t Bit(int layer) { return std::uint32_t{1} << layer; }

}  // namespace

LayerTable::LayerTable() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
  masks_.fill(kAllLayers);
}

const std::string& LayerTable::LayerToName(int layer) const {
  // Static because a reference to it is returned and must outlive the call.
  static const std::string kNoName;
  return CheckLayer(layer, "LayerToName") ? names_[layer] : kNoName;
}

int LayerTable::NameToLayer(std::string_view name) const {
  if (name.empty()) return -1;  // unnamed layers are not a name
  for (int layer = 0; layer < kLayerCount; ++layer)
    if (names_[layer] == name) return layer;
  return -1;
}

void LayerTable::SetLayerName(int layer, std::string name) {
  if (CheckLayer(layer, "SetLayerName")) names_[layer] = std::move(name);
}

void LayerTable::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!CheckLayer(a, "IgnoreLayerCollision") || !CheckLayer(b, "IgnoreLayerCollision")) return;
  if (ignore) {
    // Ignoring 4 and 5 clears bit 5 in row 4 and bit 4 in row 5.
    masks_[a] &= ~Bit(b);
    masks_[b] &= ~Bit(a);
  } else {
    masks_[a] |= Bit(b);
    masks_[b] |= Bit(a);
  }
}

bool LayerTable::GetIgnoreLayerCollision(int a, int b) const {
  if (!CheckLayer(a, "GetIgnoreLayerCollision") || !CheckLayer(b, "GetIgnoreLayerCollision")) return false;
  return (masks_[a] & Bit(b)) == 0;
}

std::uint32_t LayerTable::CollisionMask(int layer) const {
  return CheckLayer(layer, "CollisionMask") ? masks_[layer] : 0;
}

}  // namespace rt
