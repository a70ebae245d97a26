/*
 * Looks component types up by name or C++ type, calls named operations on an object's components,
 * and turns the references in scene and template JSON into objects. ResolveReference answers
 * template references at once but hands paths back as text; the Handle codec queues those in the
 * LoadContext, and ResolvePath answers them later.
 */
#include "runtime/object/component_registry.h"

#include "runtime/loop/runtime.h"
#include "runtime/object/object.h"
#include "runtime/scene/asset_store.h"

namespace rt {

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  const auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second.get();
}

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const OperationInfo* ComponentType::FindOperation(std::string_view operationName) const {
  for (const OperationInfo& o : operations)
    if (o.name == operationName) return &o;
  return nullptr;
}

int CallOperation(Object& object, std::string_view name) {
  // A copy: an operation may add or remove components of its own object.
  std::vector<Handle<Component>> targets;
  for (const auto& c : object.components())
    if (c->type().FindOperation(name)) targets.emplace_back(c.get());
  int called = 0;
  for (const Handle<Component>& target : targets) {
    Component* c = target.get();
    // An earlier operation in this loop may have freed this component's slot; its handle then
    // reads null, and it is neither called nor counted.
    if (!c) continue;
    try {
      c->type().FindOperation(name)->call(*c);
    } catch (const std::exception& e) {
      Log::Error("{}.{} on \"{}\" failed: {}", c->type().name, name, object.name, e.what());
    }
    ++called;
  }
  return called;
}

void LoadContext::Error(const std::string& what) {
  ++errors;
  Log::Error("{}: {}", source, what);
}

Object* LoadContext::ResolvePath(std::string_view path) const {
  // In a template, names start at the root's children, so the root's own name is not part of the
  // path.
  if (root) return path.empty() || path == "." ? root : root->Find(path);
  if (!runtime) return nullptr;
  // In a scene the first name is a root object.
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  // The first root with a matching name decides: for "A/B/C" the rest, "B/C", is sought under it
  // alone, even if a later root is also called "A".
  for (const auto& r : runtime->roots())
    if (r->name == first) return slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
  return nullptr;
}

Object* LoadContext::ResolveTemplate(std::string_view name) const {
  return runtime ? runtime->assets().Template(name) : nullptr;
}

// A null result has three meanings: with `ok` false the JSON has no known shape, with `deferred`
// true `path` is still to be resolved, and otherwise the reference is empty or its template is
// missing, which is already logged.
Object* ResolveReference(const Json& j, LoadContext& ctx, bool& ok, bool& deferred, std::string& path) {
  ok = true;
  deferred = false;
  if (j.is_null()) return nullptr;
  if (j.is_string()) {
    path = j.get<std::string>();
    deferred = true;
    return nullptr;
  }
  if (j.is_object() && j.contains("path") && j["path"].is_string()) {
    path = j["path"].get<std::string>();
    deferred = true;
    return nullptr;
  }
  if (j.is_object() && j.contains("template") && j["template"].is_string()) {
    const std::string name = j["template"].get<std::string>();
    Object* t = ctx.ResolveTemplate(name);
    if (!t) ctx.Error("missing template \"" + name + "\"");
    return t;
  }
  ok = false;
  return nullptr;
}

}  // namespace rt
