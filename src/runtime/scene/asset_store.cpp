/*
 * Turns the JSON files under the store's root into object trees: templates, which are loaded by
 * name and kept here, and scenes, whose root objects are handed to the runtime. Both go through
 * BuildObject, which starts from a clone of a template or an empty object and then applies header,
 * components and children. Template and BuildScene run the steps gathered in the LoadContext's
 * deferred list only after building is done. Overrides are edits to the scene's JSON made before
 * it is built, so they are loaded and checked like values written in the file.
 */
#include "runtime/scene/asset_store.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "runtime/files/files.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/object/object.h"

namespace rt {

namespace {
// Far above any scene or template the game ships.
constexpr std::uint64_t kMaxJsonFileBytes = std::uint64_t(16) << 20;
}  // namespace

// Null stands for failure, already logged, so callers need no error text of their own for it. A
// file that holds just the JSON word null looks the same to them, but without a log line.
Json ReadJsonFile(const std::filesystem::path& path) {
  const files::ReadResult read = files::ReadWholeFile(path, kMaxJsonFileBytes);
  if (read.status != files::ReadStatus::Ok) {
    Log::Error(read.error);
    return nullptr;
  }
  // With exceptions off, a syntax error gives a discarded value instead of a throw.
  Json j = Json::parse(read.bytes, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    Log::Error("Malformed JSON in {}", path.string());
    return nullptr;
  }
  return j;
}

namespace {

// A missing key counts as success and leaves out as it was; only a value of the wrong shape
// returns false.
bool ReadVec3(const Json& j, const char* key, glm::vec3& out, LoadContext& ctx) {
  if (!j.contains(key)) return true;
  if (!FieldCodec<glm::vec3>::Load(j[key], out, ctx)) {
    ctx.Error(std::string("\"") + key + "\" must be an array of three numbers");
    return false;
  }
  return true;
}

// Reads into a copy, so a bad value leaves the transform untouched and a good one arrives in a
// single assignment. Unlike the overload above, it returns false for a missing key: the result
// says whether something was written.
bool ReadVec3(const Json& j, const char* key, Notified<glm::vec3, Transform>& out, LoadContext& ctx) {
  glm::vec3 value = out;
  if (!j.contains(key) || !ReadVec3(j, key, value, ctx)) return false;
  out = value;
  return true;
}

// Keys that are absent keep what the object already has, which for a template instance is the
// template's value.
void ApplyObjectHeader(Object& o, const Json& j, LoadContext& ctx) {
  if (j.contains("name") && j["name"].is_string()) o.name = j["name"].get<std::string>();
  if (j.contains("tag") && j["tag"].is_string()) o.tag = j["tag"].get<std::string>();
  int layer = o.layer;
  if (j.contains("layer") && !FieldCodec<int>::Load(j["layer"], layer, ctx)) ctx.Error("\"layer\" must be an integer");
  o.layer = layer;
  // A layer outside the range is reported and replaced, so 40 becomes 0 and the object is still
  // built.
  if (o.layer < 0 || o.layer > 31) {
    ctx.Error("layer of \"" + o.name + "\" must be 0 to 31");
    o.layer = 0;
  }
  glm::vec3 euler = o.transform().localEulerAngles();
  ReadVec3(j, "position", o.transform().localPosition, ctx);
  ReadVec3(j, "scale", o.transform().localScale, ctx);
  // The contains test is needed because ReadVec3 also returns true for a missing key; without it
  // the angles would be written back even when the file gives none.
  if (j.contains("rotation") && ReadVec3(j, "rotation", euler, ctx)) o.transform().SetLocalEulerAngles(euler);
}

// Finds a scene object description by path through "objects" and "children".
Json* FindObjectJson(Json& list, std::string_view path) {
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  if (!list.is_array()) return nullptr;
  for (Json& o : list) {
    if (!o.is_object() || !o.contains("name") || o["name"] != first) continue;
    if (slash == std::string_view::npos) return &o;
    if (!o.contains("children")) return nullptr;
    // The first object with a matching name decides: if the rest of the path is not below it, a
    // later sibling of the same name is not tried. "A/B" looks for "A" in this list, then for "B"
    // among its children.
    return FindObjectJson(o["children"], path.substr(slash + 1));
  }
  return nullptr;
}

// "Object/Component.field=value" taken apart; the value is JSON, or a bare word read as a text.
struct Override {
  std::string path;
  std::string typeName;
  std::string field;
  Json value;
};

// Splits at the first '=', then at the last '/' and last '.' before it, so object names may
// contain dots and the value may contain any of the three. "A/B/Type.field=2" gives path "A/B",
// type "Type", field "field" and the number 2.
std::optional<Override> ParseOverride(std::string_view text, std::string& error) {
  const std::size_t eq = text.find('=');
  const std::string_view target = text.substr(0, eq);
  const std::size_t slash = target.rfind('/');
  const std::size_t dot = target.rfind('.');
  if (eq == std::string_view::npos || slash == std::string_view::npos || dot == std::string_view::npos || dot < slash) {
    error = "expected Object/Component.field=value";
    return std::nullopt;
  }
  Override parsed{std::string(target.substr(0, slash)), std::string(target.substr(slash + 1, dot - slash - 1)),
                  std::string(target.substr(dot + 1)), Json()};
  const std::string valueText(text.substr(eq + 1));
  parsed.value = Json::parse(valueText, nullptr, false);
  // Text that is not valid JSON is kept as a string, so =red needs no quotes. A string that would
  // parse as something else does: =12 is a number, ="12" a text.
  if (parsed.value.is_discarded()) parsed.value = valueText;
  return parsed;
}

// Types are compared by the address of their ComponentType, not by name.
Component* ComponentOfType(const Object& object, const ComponentType& type) {
  for (const auto& c : object.components())
    if (&c->type() == &type) return c.get();
  return nullptr;
}

}  // namespace

AssetStore::AssetStore(Runtime& runtime, std::filesystem::path root) : runtime_(runtime), root_(std::move(root)) {}
AssetStore::~AssetStore() = default;

// Takes ownership and marks the whole tree as template. The returned reference stays good after
// the move, since only the pointer to the object moves; adding another template under the same
// name destroys the earlier one.
Object& AssetStore::AddTemplate(std::string name, std::unique_ptr<Object> object) {
  object->ForEachInTree([](Object& o) { o.isTemplate_ = true; });
  Object& ref = *object;
  templates_[std::move(name)] = std::move(object);
  return ref;
}

// Matches by address, so only the root of a stored template has a name; a clone or a child object
// gives an empty string.
std::string AssetStore::TemplateName(const Object& root) const {
  for (const auto& [name, object] : templates_)
    if (object.get() == &root) return name;
  return {};
}

Object* AssetStore::Template(std::string_view name) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
  // The names in loading_ are templates still being built further up the call stack. If A uses B
  // and B uses A, the second request for A ends here instead of recursing without end.
  if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
    Log::Error("Template \"{}\" refers to itself", name);
    return nullptr;
  }
  const std::filesystem::path path = root_ / "templates" / (std::string(name) + ".json");
  const Json j = ReadJsonFile(path);
  // Failures are not remembered, so the next request for this name reads the file again.
  if (j.is_null()) return nullptr;
  loading_.emplace_back(name);
  LoadContext ctx;
  ctx.runtime = &runtime_;
  ctx.source = path.filename().string();
  std::unique_ptr<Object> object = BuildObject(j, ctx, /*asTemplate=*/true);
  // The root is set before the deferred steps run, and the name stays in loading_ until they are
  // done, so a template they ask for is still checked for a cycle.
  ctx.root = object.get();
  for (auto& resolve : ctx.deferred) resolve();
  loading_.pop_back();
  if (!object) return nullptr;
  return &AddTemplate(std::string(name), std::move(object));
}

// Returns null for a description that is not an object or names a missing template; other mistakes
// are reported to ctx and building goes on. With asTemplate the finished tree is marked as
// template throughout.
std::unique_ptr<Object> AssetStore::BuildObject(const Json& j, LoadContext& ctx, bool asTemplate) {
  if (!j.is_object()) {
    ctx.Error("an object must be a JSON object");
    return nullptr;
  }
  std::unique_ptr<Object> object;
  if (j.contains("template")) {
    const Object* original = j["template"].is_string() ? Template(j["template"].get<std::string>()) : nullptr;
    if (!original) {
      ctx.Error("object refers to a missing template");
      return nullptr;
    }
    // The clone comes first, so everything applied below overrides the template. Children in the
    // description are added after those the clone brought along.
    object = runtime_.CloneTree(*original);
  } else {
    object = std::make_unique<Object>(runtime_, "Object");
  }
  object->isTemplate_ = asTemplate;
  ApplyObjectHeader(*object, j, ctx);
  if (j.contains("active") && j["active"].is_boolean()) object->activeSelf_ = j["active"].get<bool>();
  if (j.contains("components")) ApplyComponents(*object, j["components"], ctx);
  if (j.contains("children") && j["children"].is_array()) {
    for (const Json& c : j["children"]) {
      std::unique_ptr<Object> child = BuildObject(c, ctx, asTemplate);
      // A child that cannot be built is left out; its siblings are still built.
      if (!child) continue;
      child->parent_ = object.get();
      object->children_.push_back(std::move(child));
    }
  }
  if (asTemplate) object->ForEachInTree([](Object& o) { o.isTemplate_ = true; });
  // activeSelf_ and the parent links were written directly, so the derived active state is brought
  // up to date once the children are attached.
  object->RefreshActiveInTree();
  return object;
}

void AssetStore::ApplyComponents(Object& object, const Json& list, LoadContext& ctx) {
  if (!list.is_array()) {
    ctx.Error("\"components\" of \"" + object.name + "\" must be an array");
    return;
  }
  for (const Json& c : list) {
    const std::string typeName =
        c.is_object() && c.contains("type") && c["type"].is_string() ? c["type"].get<std::string>() : "";
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    if (!type || !type->create) {
      ctx.Error("unknown component type \"" + typeName + "\" on \"" + object.name + "\"");
      continue;
    }
    // An existing component of the type is reused, so an entry on a template instance changes the
    // template's component instead of adding a second one. Two entries of one type in the same
    // list therefore also end up on one component, the later values winning.
    Component* component = nullptr;
    for (const auto& existing : object.components())
      if (&existing->type() == type) component = existing.get();
    if (!component) component = &object.AddComponent(type->create(), *type);
    if (c.contains("enabled") && c["enabled"].is_boolean()) component->SetEnabled(c["enabled"].get<bool>());
    if (!c.contains("fields")) continue;
    if (!c["fields"].is_object()) {
      ctx.Error("\"fields\" of " + typeName + " must be an object");
      continue;
    }
    for (const auto& [fieldName, value] : c["fields"].items()) {
      const FieldInfo* field = type->FindField(fieldName);
      if (!field)
        ctx.Error(typeName + " has no field \"" + fieldName + "\"");
      else if (!field->load(*component, value, ctx))
        ctx.Error("bad value for " + typeName + "." + fieldName + " on \"" + object.name + "\"");
    }
  }
}

// The scene number is the position in the list, from 0: with ["menu", "world"], 1 gives "world"
// and 2 an empty string, as does an entry that is not a string.
std::string AssetStore::SceneName(int number) {
  const Json list = ReadJsonFile(root_ / "scenes" / "list.json");
  if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array()) return {};
  const Json& names = list["scenes"];
  if (number < 0 || std::size_t(number) >= names.size() || !names[std::size_t(number)].is_string()) return {};
  return names[std::size_t(number)].get<std::string>();
}

// False means that no object was built, because the number, the file or its "objects" is missing.
// A single root that fails is skipped and the result is still true.
bool AssetStore::BuildScene(int number, const std::vector<std::string>& overrides, std::vector<Object*>& newRoots) {
  const std::string name = SceneName(number);
  if (name.empty()) {
    Log::Error("No scene number {} in scenes/list.json", number);
    return false;
  }
  Json scene = ReadJsonFile(root_ / "scenes" / (name + ".json"));
  if (!scene.is_object() || !scene.contains("objects")) {
    Log::Error("Scene {} has no \"objects\"", name);
    return false;
  }
  for (const std::string& o : overrides) {
    std::string error;
    // An object of another scene: the override waits for that scene.
    const std::optional<Override> parsed = ParseOverride(o, error);
    // Only a well-formed override is passed over silently; a malformed one goes on to
    // ApplyOverride, whose error is then logged.
    if (parsed && !FindObjectJson(scene["objects"], parsed->path)) continue;
    if (!ApplyOverride(scene, o, error)) Log::Warning("Override \"{}\" not applied to scene {}: {}", o, name, error);
  }
  LoadContext ctx;
  ctx.runtime = &runtime_;
  ctx.source = name + ".json";
  for (const Json& o : scene["objects"]) {
    std::unique_ptr<Object> object = BuildObject(o, ctx, /*asTemplate=*/false);
    if (!object) continue;
    // The pointer is taken before the move: the runtime owns the object from then on, and newRoots
    // only refers to it.
    newRoots.push_back(object.get());
    runtime_.AdoptRoot(std::move(object));
  }
  // Runs after all roots have been adopted, so that a deferred step can reach objects listed later
  // in the scene.
  for (auto& resolve : ctx.deferred) resolve();
  return true;
}

bool AssetStore::ApplyOverride(Json& scene, std::string_view override, std::string& error) {
  const std::optional<Override> parsed = ParseOverride(override, error);
  if (!parsed) return false;
  Json* object = FindObjectJson(scene["objects"], parsed->path);
  if (!object) {
    error = "no object " + parsed->path;
    return false;
  }
  Json& components = (*object)["components"];
  // Indexing above creates a null entry when the object lists no components, and this turns it
  // into an empty array to add to.
  if (!components.is_array()) components = Json::array();
  for (Json& c : components)
    if (c.is_object() && c.value("type", "") == parsed->typeName) {
      c["fields"][parsed->field] = parsed->value;
      return true;
    }
  // A template instance may not list the component; the entry sets the template's one.
  components.push_back({{"type", parsed->typeName}, {"fields", {{parsed->field, parsed->value}}}});
  return true;
}

// Entries that are not strings are dropped, so a position in this result can differ from the scene
// number SceneName expects.
std::vector<std::string> AssetStore::SceneNames() {
  const Json list = ReadJsonFile(root_ / "scenes" / "list.json");
  std::vector<std::string> names;
  if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array()) return names;
  for (const Json& name : list["scenes"])
    if (name.is_string()) names.push_back(name.get<std::string>());
  return names;
}

// Tries an override without building a whole scene. The first scene that holds the object decides,
// and later ones are not looked at. It is stricter than ApplyOverride, which adds a missing
// component: here the object must already have it, either listed or from its template.
bool AssetStore::CheckOverride(std::string_view override, std::string& error) {
  const std::optional<Override> parsed = ParseOverride(override, error);
  if (!parsed) return false;
  const ComponentType* type = ComponentRegistry::Instance().Find(parsed->typeName);
  if (!type || !type->create) {
    error = "there is no component type " + parsed->typeName;
    return false;
  }
  for (const std::string& name : SceneNames()) {
    const std::filesystem::path path = root_ / "scenes" / (name + ".json");
    if (!files::Exists(path)) continue;  // a scene of the list that is not built yet holds nothing
    Json scene = ReadJsonFile(path);
    const Json* description = scene.is_object() ? FindObjectJson(scene["objects"], parsed->path) : nullptr;
    if (!description) continue;
    // Built as a template would be: a copy that runs no hooks and joins no scene, only to be looked at.
    LoadContext ctx;
    ctx.runtime = &runtime_;
    ctx.source = name + ".json";
    const std::unique_ptr<Object> object = BuildObject(*description, ctx, /*asTemplate=*/true);
    Component* component = object ? ComponentOfType(*object, *type) : nullptr;
    const FieldInfo* field = type->FindField(parsed->field);
    if (!component)
      error = "the object " + parsed->path + " of scene " + name + " has no component " + parsed->typeName;
    else if (!field)
      error = parsed->typeName + " has no field " + parsed->field;
    else if (!field->load(*component, parsed->value, ctx))
      error = parsed->value.dump() + " is not a value for " + parsed->typeName + "." + parsed->field;
    else
      return true;
    return false;
  }
  error = "no scene of the game holds an object " + parsed->path;
  return false;
}

}  // namespace rt
