/*
 * Enters the runtime's own component types in the ComponentRegistry, which AssetStore searches by
 * type name when it applies the "components" of an object. It must therefore run before a scene or
 * template that uses these types is built; until then their entries are reported as unknown
 * component types and skipped.
 */
#include "runtime/runtime_components.h"

#include "runtime/anim/animation.h"
#include "runtime/anim/animator.h"
#include "runtime/net/network.h"
#include "runtime/object/component_registry.h"
#include "runtime/physics/box_collider.h"
#include "runtime/physics/capsule_collider.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/physics/rigidbody.h"
#include "runtime/physics/sphere_collider.h"
#include "runtime/render/camera.h"
#include "runtime/render/light.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/ui/button.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/image.h"
#include "runtime/ui/layout_element.h"
#include "runtime/ui/layout_group.h"
#include "runtime/ui/rect_mask.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/scroll_rect.h"
#include "runtime/ui/text.h"
#include "runtime/ui/toggle.h"

namespace rt {

// A new runtime component needs its header included above and a line here before scene files can
// name it. MeshRenderer shows what such a type supplies: a kTypeName, which is the name to write
// in the file, and a Describe that lists the fields a file may set.
void RegisterRuntimeComponents() {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  registry.Register<MeshFilter>();
  registry.Register<MeshRenderer>();
  registry.Register<Light>();
  registry.Register<Camera>();
  registry.Register<BoxCollider>();
  registry.Register<SphereCollider>();
  registry.Register<CapsuleCollider>();
  registry.Register<MeshCollider>();
  registry.Register<Rigidbody>();
  registry.Register<Animator>();
  registry.Register<Animation>();
  registry.Register<NetworkView>();
  registry.Register<Canvas>();
  registry.Register<RectTransform>();
  registry.Register<Image>();
  registry.Register<Text>();
  registry.Register<Button>();
  registry.Register<Toggle>();
  registry.Register<LayoutElement>();
  registry.Register<HorizontalLayoutGroup>();
  registry.Register<VerticalLayoutGroup>();
  registry.Register<GridLayoutGroup>();
  registry.Register<ScrollRect>();
  registry.Register<RectMask2D>();
}

}  // namespace rt
