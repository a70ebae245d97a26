/*
 * Resolves a component type and its operation by name twice: while loading, to report bad names
 * early, and again at each call. Malformed JSON or a target its own codec rejects makes loading
 * fail, while an unknown name is only reported to the load context and the binding is kept. Invoke
 * therefore has to cope with names and targets that lead nowhere.
 */
#include "runtime/ui/operation_binding.h"

#include <exception>

#include "runtime/log/log.h"
#include "runtime/object/object.h"

namespace rt {

namespace {

Component* FindComponentOfType(const Object& object, const ComponentType& type) {
  // Types are compared by address, so only the exact registered type matches, and the first match
  // wins.
  for (const auto& c : object.components())
    if (&c->type() == &type) return c.get();
  return nullptr;
}

}  // namespace

void OperationBinding::Invoke() const {
  Object* object = target.get();
  const ComponentType* type = ComponentRegistry::Instance().Find(component);
  const auto* call = type ? type->FindOperation(operation) : nullptr;
  Component* receiver = object && type ? FindComponentOfType(*object, *type) : nullptr;
  if (!receiver || !call) {
    Log::Error("UI: cannot call {}.{}: {}", component, operation,
               !object ? "its target object is gone"
               : !call ? "no such operation"
                       : "the target has no such component");
    return;
  }
  try {
    call->call(*receiver);
  } catch (const std::exception& e) {
    Log::Error("UI: {}.{} failed: {}", component, operation, e.what());
  }
}

bool FieldCodec<OperationBinding>::Load(const Json& j, OperationBinding& out, LoadContext& ctx) {
  if (!j.is_object() || !j.contains("target") || !j.value("component", Json()).is_string() ||
      !j.value("operation", Json()).is_string())
    return false;
  // The names are written before the target is read, so a failed load can leave `out` partly
  // filled.
  out.component = j["component"].get<std::string>();
  out.operation = j["operation"].get<std::string>();
  const ComponentType* type = ComponentRegistry::Instance().Find(out.component);
  if (!type) {
    ctx.Error("a binding names the unknown component type \"" + out.component + "\"");
  } else if (!type->FindOperation(out.operation)) {
    ctx.Error("a binding names \"" + out.operation + "\", which " + out.component + " has no operation of");
  }
  if (!FieldCodec<Handle<Object>>::Load(j["target"], out.target, ctx)) return false;
  // The target is known once the whole tree exists: check then that it carries the component.
  if (type)
    ctx.deferred.push_back([&out, &ctx, type] {
      // `out` is captured by reference: the binding must stay at its address until the deferred
      // checks run. An empty target passes without an error.
      if (out.target && !FindComponentOfType(*out.target, *type))
        ctx.Error("a binding's target \"" + out.target->name + "\" has no " + type->name);
    });
  return true;
}

void FieldCodec<OperationBinding>::Copy(const OperationBinding& src, OperationBinding& dst, CloneContext& ctx) {
  FieldCodec<Handle<Object>>::Copy(src.target, dst.target, ctx);
  dst.component = src.component;
  dst.operation = src.operation;
}

}  // namespace rt
