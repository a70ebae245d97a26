// On lamp, torch and flashlight objects: keeps the first renderer's own material in the object's tree.
#pragma once

#include <memory>
#include <string_view>

#include "runtime/object/object.h"

namespace rt {
struct Material;
}

class ObjectLamp : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "ObjectLamp";

  // The own material of the first renderer under `root`, depth first (the object itself, then each
  // child's tree in child order); none when no object of the tree has a renderer.
  static std::shared_ptr<rt::Material> FindMaterial(rt::Object& root);

  const std::shared_ptr<rt::Material>& material() const { return material_; }

  void OnCreate() override;

 private:
  std::shared_ptr<rt::Material> material_;
};
