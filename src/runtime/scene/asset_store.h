// Templates and scenes as JSON files under assets/.
//
// An object is written as
//   { "name": "Engine", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 0, 0] (Euler degrees), "scale": [1, 1, 1],
//     "components": [ { "type": "Voxaria.Engine", "enabled": true, "fields": { "lChunkSideLength": 16 } } ],
//     "children": [ ... ] }
// or as an instance of a template, { "template": "player", "name": ..., "position": ..., "components": [...] },
// where each listed component sets fields of the template's component of that type (or adds one).
// assets/templates/NAME.json holds one object; assets/scenes/list.json names the scenes by number
// ({"scenes": ["menu", "world", ...]}) and assets/scenes/NAME.json holds {"objects": [ ... ]}.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Runtime;
class Object;
struct LoadContext;
using Json = nlohmann::json;

class AssetStore {
 public:
  AssetStore(Runtime& runtime, std::filesystem::path root);
  ~AssetStore();

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path PathOf(std::string_view relative) const { return root_ / std::string(relative); }

  // The template assets/templates/NAME.json, loaded on first use; null (with an error line) when it is
  // missing or broken. Templates never run hooks; Runtime::Instantiate makes live copies.
  Object* Template(std::string_view name);
  // A template made in code (tests, generated content) under a name.
  Object& AddTemplate(std::string name, std::unique_ptr<Object> object);
  // The name a loaded template's root is kept under; empty for any other object.
  std::string TemplateName(const Object& root) const;

  // A shared asset loaded once per key (a texture by its path, a mesh file...): `load` runs on first use.
  template <class T, class Load>
  std::shared_ptr<T> Cached(const std::string& key, Load&& load) {
    if (auto it = cache_.find(key); it != cache_.end()) return std::static_pointer_cast<T>(it->second);
    std::shared_ptr<T> made = load();
    if (made) cache_[key] = made;
    return made;
  }

  // Builds the scene's objects as new roots of the runtime. Returns false when the scene is unknown or broken.
  bool BuildScene(int number, const std::vector<std::string>& overrides, std::vector<Object*>& newRoots);

  // Parses and applies "Object/Component.field=value" to a scene document. False when it names nothing.
  static bool ApplyOverride(Json& scene, std::string_view override, std::string& error);
  // Whether "Object/Component.field=value" can apply to the game: some scene holds the object (the first
  // scene that does decides), the component type is registered and on that object (or its template), the
  // component has the field and the value fits the field's type. False with what is wrong otherwise.
  bool CheckOverride(std::string_view override, std::string& error);

 private:
  std::unique_ptr<Object> BuildObject(const Json& j, LoadContext& ctx, bool asTemplate);
  void ApplyComponents(Object& object, const Json& list, LoadContext& ctx);
  std::string SceneName(int number);
  std::vector<std::string> SceneNames();

  Runtime& runtime_;
  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<Object>, std::less<>> templates_;
  std::vector<std::string> loading_;  // templates being loaded, to refuse cycles
  std::map<std::string, std::shared_ptr<void>> cache_;
};

// Reads a JSON file; null with an error line when it is missing or does not parse.
Json ReadJsonFile(const std::filesystem::path& path);

}  // namespace rt
