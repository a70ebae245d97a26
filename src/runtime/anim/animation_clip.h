// Animation clips: data under assets/ (animations/NAME.json) that move objects and call operations.
//
//   {"length": 0.5, "loop": false,
//    "events": [{"time": 0.3, "function": "OnSwing"}],
//    "tracks": [{"path": "", "position": [[0, 0, 0, 0], [0.25, 0, -0.1, 0.2]],
//                "rotation": [[0, 0, 0, 0], [0.25, 40, 0, 0]]}]}
//
// A track moves the object at `path` below the animated object ("" is the object itself): each key is
// [time, x, y, z], a local position or local Euler angles in degrees. Between keys the pose is
// interpolated (rotations along the shortest arc); before the first and after the last key it holds.
// Events name an operation that the animated object's components register (component_registry.h).
#pragma once

#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/object/component_registry.h"

namespace rt {

class Runtime;
class Object;

struct AnimationEvent {
  float time = 0.0f;
  std::string function;
};

struct Keyframe {
  float time = 0.0f;
  glm::vec3 value{0.0f};
};

struct ClipTrack {
  std::string path;
  std::vector<Keyframe> position;
  std::vector<Keyframe> rotation;  // Euler degrees
};

class AnimationClip {
 public:
  std::string name;
  float length = 0.0f;
  bool loop = false;
  std::vector<AnimationEvent> events;  // in time order
  std::vector<ClipTrack> tracks;

  // Null, with the reason in `error`, for a clip that no player could play (no positive length, an event
  // or a key outside it, a malformed key).
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, std::string name, std::string& error);
  // The clip at a path under assets/, loaded once per runtime; null (logged) when missing or malformed.
  static std::shared_ptr<AnimationClip> Load(Runtime& runtime, const std::string& path);

  // Puts every track's object of `root` in its pose at `time`.
  void Apply(Object& root, float time) const;
};

glm::vec3 SamplePosition(const std::vector<Keyframe>& keys, float time);
glm::quat SampleRotation(const std::vector<Keyframe>& keys, float time);

// A clip field: the clip's path under assets/.
template <>
struct FieldCodec<std::shared_ptr<AnimationClip>> {
  static bool Load(const Json& j, std::shared_ptr<AnimationClip>& out, LoadContext& ctx);
  static void Copy(const std::shared_ptr<AnimationClip>& src, std::shared_ptr<AnimationClip>& dst, CloneContext&) {
    dst = src;
  }
};

// Plays one clip on one object: advances in game time, poses the object and fires each event once per pass.
class ClipPlayer {
 public:
  void Start(std::shared_ptr<const AnimationClip> clip);
  void Stop() { clip_.reset(); }
  bool playing() const { return clip_ != nullptr; }
  const AnimationClip* clip() const { return clip_.get(); }
  float time() const { return time_; }

  // Moves the playhead by `dt`: events whose time the playhead passes (from the old time, included, to
  // the new one, excluded; the clip's end included when it is reached) call their operation on `root`, then
  // the pose is applied. A clip that does not loop stops at its end: Advance returns true in that call.
  bool Advance(Object& root, float dt);

 private:
  void FireEvents(Object& root, float from, float to, bool includeEnd);

  std::shared_ptr<const AnimationClip> clip_;
  float time_ = 0.0f;
};

}  // namespace rt
