// The field table: how each component type's editor-set fields are read from scene and template files
// and copied when an object is instantiated.
//
// A component type registers once with its name (the name scene files use) and its fields:
//
//   struct Spinner : rt::Component {
//     static constexpr std::string_view kTypeName = "Spinner";
//     static void Describe(rt::FieldTable<Spinner>& f) { f.Field("speed", &Spinner::speed); }
//     float speed = 0;
//   };
//
// Field kinds come from FieldCodec specialisations: numbers, truth values, texts, vectors, enumerations,
// arrays, and references to templates or objects (Handle<Object>, Handle<SomeComponent>). Other runtime
// modules add their own (meshes, materials) next to their types.
//
// A type may also name public operations without arguments, so that data (an animation event, a button's
// binding) can call them by name:
//
//   static void Describe(rt::FieldTable<Hand>& f) { f.Operation("OnSwing", &Hand::OnSwing); }
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/object/handle.h"

namespace rt {

class Object;
class Component;
class Runtime;
using Json = nlohmann::json;

// State of one load of a scene or template: where references resolve and what went wrong.
struct LoadContext {
  Runtime* runtime = nullptr;
  std::string source;      // file name, for messages
  Object* root = nullptr;  // the template's root object, or null in a scene (paths start at the scene roots)
  std::vector<std::function<void()>> deferred;  // object references, resolved once the whole tree exists
  int errors = 0;
  void Error(const std::string& what);
  Object* ResolvePath(std::string_view path) const;
  Object* ResolveTemplate(std::string_view name) const;
};

// Maps the objects and components of a template to those of its copy, so references inside it follow.
struct CloneContext {
  std::unordered_map<const Object*, Object*> objects;
  std::unordered_map<const Component*, Component*> components;
  template <class T>
  T* Map(T* source) const;
};

template <class T, class Enable = void>
struct FieldCodec;

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static bool Load(const Json& j, T& out, LoadContext&) {
    if (!j.is_number()) return false;
    if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer() && !j.is_number_unsigned()) return false;
      const auto v = j.get<long long>();
      if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
          (v > 0 &&
           static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
        return false;
      out = static_cast<T>(v);
    } else {
      out = j.get<T>();
    }
    return true;
  }
  static void Copy(const T& src, T& dst, CloneContext&) { dst = src; }
};

template <>
struct FieldCodec<bool> {
  static bool Load(const Json& j, bool& out, LoadContext&) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
  }
  static void Copy(const bool& src, bool& dst, CloneContext&) { dst = src; }
};

template <>
struct FieldCodec<std::string> {
  static bool Load(const Json& j, std::string& out, LoadContext&) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
  }
  static void Copy(const std::string& src, std::string& dst, CloneContext&) { dst = src; }
};

template <class V>
struct VectorCodec {
  static bool Load(const Json& j, V& out, LoadContext&) {
    if (!j.is_array() || j.size() != std::size_t(V::length())) return false;
    for (int i = 0; i < V::length(); ++i) {
      if (!j[i].is_number()) return false;
      out[i] = j[i].get<float>();
    }
    return true;
  }
  static void Copy(const V& src, V& dst, CloneContext&) { dst = src; }
};
template <>
struct FieldCodec<glm::vec2> : VectorCodec<glm::vec2> {};
template <>
struct FieldCodec<glm::vec3> : VectorCodec<glm::vec3> {};
template <>
struct FieldCodec<glm::vec4> : VectorCodec<glm::vec4> {};

// Enumerations are written as their number.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Load(const Json& j, E& out, LoadContext& ctx) {
    std::underlying_type_t<E> v{};
    if (!FieldCodec<std::underlying_type_t<E>>::Load(j, v, ctx)) return false;
    out = static_cast<E>(v);
    return true;
  }
  static void Copy(const E& src, E& dst, CloneContext&) { dst = src; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Load(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) return false;
    out.clear();
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
      if (!FieldCodec<T>::Load(j[i], out[i], ctx)) return false;
    return true;
  }
  static void Copy(const std::vector<T>& src, std::vector<T>& dst, CloneContext& ctx) {
    dst.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) FieldCodec<T>::Copy(src[i], dst[i], ctx);
  }
};

// References: null, {"template": "name"} for a template's root, or {"path": "A/B"} (also a plain text
// "A/B") for an object of the scene, or of the template being loaded. A component reference names the
// object that carries it.
Object* ResolveReference(const Json& j, LoadContext& ctx, bool& ok, bool& deferred, std::string& path);

template <class T>
T* ReferenceTarget(Object* o);

template <class T>
struct FieldCodec<Handle<T>> {
  static bool Load(const Json& j, Handle<T>& out, LoadContext& ctx) {
    bool ok = true, deferred = false;
    std::string path;
    Object* target = ResolveReference(j, ctx, ok, deferred, path);
    if (!ok) return false;
    out = Handle<T>();
    if (deferred) {
      ctx.deferred.push_back([&out, &ctx, path] {
        Object* o = ctx.ResolvePath(path);
        if (!o) ctx.Error("no object at path \"" + path + "\"");
        out = Handle<T>(o ? ReferenceTarget<T>(o) : nullptr);
      });
    } else if (target) {
      out = Handle<T>(ReferenceTarget<T>(target));
      if (!out) ctx.Error("referenced object has no component of the field's type");
    }
    return true;
  }
  static void Copy(const Handle<T>& src, Handle<T>& dst, CloneContext& ctx) { dst = Handle<T>(ctx.Map(src.get())); }
};

struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const Json&, LoadContext&)> load;
  std::function<void(const Component&, Component&, CloneContext&)> copy;
};

struct OperationInfo {
  std::string name;
  std::function<void(Component&)> call;
};

class ComponentType {
 public:
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* FindField(std::string_view fieldName) const;
  const OperationInfo* FindOperation(std::string_view operationName) const;
};

template <class C>
class FieldTable {
 public:
  explicit FieldTable(ComponentType& type) : type_(type) {}

  // The member may be declared in a base of C.
  template <class M, class B>
  requires std::is_base_of_v<B, C> FieldTable& Field(std::string name, M B::*member) {
    type_.fields.push_back(FieldInfo{std::move(name),
                                     [member](Component& c, const Json& j, LoadContext& ctx) {
                                       return FieldCodec<M>::Load(j, static_cast<C&>(c).*member, ctx);
                                     },
                                     [member](const Component& src, Component& dst, CloneContext& ctx) {
                                       FieldCodec<M>::Copy(static_cast<const C&>(src).*member,
                                                           static_cast<C&>(dst).*member, ctx);
                                     }});
    return *this;
  }

  FieldTable& Operation(std::string name, void (C::*operation)()) {
    type_.operations.push_back(
        OperationInfo{std::move(name), [operation](Component& c) { (static_cast<C&>(c).*operation)(); }});
    return *this;
  }

 private:
  ComponentType& type_;
};

// Process-wide and immutable once the program has registered its types: it describes code, not state.
class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  // Registers C on first use: C::kTypeName if it has one, and C::Describe if it has fields.
  template <class C>
  const ComponentType& Get();
  template <class C>
  void Register() {
    Get<C>();
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;

 private:
  std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> byType_;
  std::map<std::string, ComponentType*, std::less<>> byName_;
};

template <class C>
const ComponentType& ComponentRegistry::Get() {
  const std::type_index key(typeid(C));
  if (auto it = byType_.find(key); it != byType_.end()) return *it->second;
  auto type = std::make_unique<ComponentType>();
  type->type = key;
  if constexpr (requires { C::kTypeName; })
    type->name = std::string(C::kTypeName);
  else
    type->name = typeid(C).name();
  if constexpr (std::is_default_constructible_v<C>) type->create = [] { return std::make_unique<C>(); };
  if constexpr (requires(FieldTable<C> & f) { C::Describe(f); }) {
    FieldTable<C> table(*type);
    C::Describe(table);
  }
  ComponentType& ref = *type;
  byName_[ref.name] = &ref;
  byType_.emplace(key, std::move(type));
  return ref;
}

// Calls the operation `name` on every component of `object` whose type names one, in component order;
// returns how many were called. A call that throws is logged and the others still run.
int CallOperation(Object& object, std::string_view name);

}  // namespace rt
