/*
 * Turns clip JSON into checked, time-sorted data and plays it on an object. FromJson rejects a
 * clip as a whole at the first error, so sampling and playback can rely on ordered keys and events
 * that lie between 0 and the length. ClipPlayer::Advance moves the playhead, fires the events it
 * passes and then poses the object through Apply, which samples each track. Events can call back
 * into the player, so Advance and FireEvents check after events have run that their clip is still
 * the current one.
 */
#include "runtime/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/object/object.h"
#include "runtime/scene/asset_store.h"

namespace rt {

namespace {

// Appends the checked keys to `out`. The returns use the comma operator: they set `error` and
// yield false in one statement.
bool ReadKeys(const nlohmann::json& j, float length, std::vector<Keyframe>& out, std::string& error) {
  if (!j.is_array()) return (error = "a key list is not a list", false);
  for (const auto& key : j) {
    if (!key.is_array() || key.size() != 4) return (error = "a key is not [time, x, y, z]", false);
    for (const auto& n : key)
      if (!n.is_number() || !std::isfinite(n.get<double>())) return (error = "a key holds a non-number", false);
    const Keyframe k{key[0].get<float>(), {key[1].get<float>(), key[2].get<float>(), key[3].get<float>()}};
    if (k.time < 0.0f || k.time > length) return (error = "a key lies outside the clip", false);
    out.push_back(k);
  }
  // KeyBefore searches by halving and needs this order. The stable sort keeps keys of equal time
  // in file order, so two keys at 0.2 make a jump to the second.
  std::stable_sort(out.begin(), out.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  return true;
}

bool ReadEvents(const nlohmann::json& j, float length, std::vector<AnimationEvent>& out, std::string& error) {
  if (!j.is_array()) return (error = "\"events\" is not a list", false);
  for (const auto& e : j) {
    if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
        !e["function"].is_string())
      return (error = "an event needs a \"time\" and a \"function\"", false);
    const AnimationEvent event{e["time"].get<float>(), e["function"].get<std::string>()};
    // Written as a negated range test so that a NaN would be refused too.
    if (!(event.time >= 0.0f && event.time <= length)) return (error = "an event lies outside the clip", false);
    out.push_back(event);
  }
  // FireEvents walks the list front to back, so this order is the order of the calls; events at
  // the same time keep their file order.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  return true;
}

bool ReadTracks(const nlohmann::json& j, float length, std::vector<ClipTrack>& out, std::string& error) {
  if (!j.is_array()) return (error = "\"tracks\" is not a list", false);
  for (const auto& t : j) {
    if (!t.is_object()) return (error = "a track is not an object", false);
    ClipTrack track;
    track.path = t.value("path", "");
    if (t.contains("position") && !ReadKeys(t["position"], length, track.position, error)) return false;
    if (t.contains("rotation") && !ReadKeys(t["rotation"], length, track.rotation, error)) return false;
    out.push_back(std::move(track));
  }
  return true;
}

// The index of the last key at or before `time` (0 before the first).
std::size_t KeyBefore(const std::vector<Keyframe>& keys, float time) {
  // Finds the first key later than `time`. With keys at 0, 0.25 and 0.5 and a time of 0.3 that is
  // index 2, so the result is 1.
  const auto after =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  return after == keys.begin() ? 0 : std::size_t(after - keys.begin()) - 1;
}

// The share of the way from `a` to `b`, from 0 to 1. Keys of equal time give 1, which avoids a
// division by zero.
float Between(const Keyframe& a, const Keyframe& b, float time) {
  const float span = b.time - a.time;
  return span > 0.0f ? std::clamp((time - a.time) / span, 0.0f, 1.0f) : 1.0f;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, std::string name, std::string& error) {
  if (!j.is_object() || !j.contains("length") || !j["length"].is_number())
    return (error = "a clip needs a \"length\"", nullptr);
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->length = j["length"].get<float>();
  // Must come before events and tracks are read, as their times are checked against this length.
  if (!(clip->length > 0.0f) || !std::isfinite(clip->length)) return (error = "the length must be above 0", nullptr);
  if (j.contains("loop") && !j["loop"].is_boolean()) return (error = "\"loop\" is not true or false", nullptr);
  clip->loop = j.value("loop", false);
  if (j.contains("events") && !ReadEvents(j["events"], clip->length, clip->events, error)) return nullptr;
  if (j.contains("tracks") && !ReadTracks(j["tracks"], clip->length, clip->tracks, error)) return nullptr;
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::Load(Runtime& runtime, const std::string& path) {
  AssetStore& assets = runtime.assets();
  return assets.Cached<AnimationClip>("clip:" + path, [&]() -> std::shared_ptr<AnimationClip> {
    const nlohmann::json j = ReadJsonFile(assets.PathOf(path));
    if (j.is_null()) return nullptr;  // ReadJsonFile has said why
    std::string error;
    // The clip is named after its file: "animations/walk.json" becomes "walk", the name
    // Animation::Find compares with.
    auto clip = FromJson(j, std::filesystem::path(path).stem().string(), error);
    if (!clip) Log::Error("Animation clip {}: {}", path, error);
    return clip;
  });
}

void AnimationClip::Apply(Object& root, float time) const {
  for (const ClipTrack& track : tracks) {
    Object* target = track.path.empty() ? &root : root.Find(track.path);
    // A path that leads to no object is skipped without a message, and the other tracks still
    // apply.
    if (!target) continue;
    // The samplers index into the list, so they need at least one key. A track without position
    // keys leaves the position as it is.
    if (!track.position.empty()) target->transform().localPosition = SamplePosition(track.position, time);
    if (!track.rotation.empty()) target->transform().localRotation = SampleRotation(track.rotation, time);
  }
}

// `keys` must be sorted and not empty. With keys at 0 and 0.25, a time of 0.1 mixes them at 0.4.
glm::vec3 SamplePosition(const std::vector<Keyframe>& keys, float time) {
  const std::size_t i = KeyBefore(keys, time);
  // Covers a time at or past the last key, and one at or before the key found, which includes
  // times before the first key.
  if (i + 1 >= keys.size() || time <= keys[i].time) return keys[i].value;
  return glm::mix(keys[i].value, keys[i + 1].value, Between(keys[i], keys[i + 1], time));
}

glm::quat SampleRotation(const std::vector<Keyframe>& keys, float time) {
  const std::size_t i = KeyBefore(keys, time);
  // Angles are turned into quaternions key by key and blended afterwards, so the three Euler
  // angles are never interpolated separately.
  const glm::quat from = QuatFromEulerDegrees(keys[i].value);
  if (i + 1 >= keys.size() || time <= keys[i].time) return from;
  return glm::slerp(from, QuatFromEulerDegrees(keys[i + 1].value), Between(keys[i], keys[i + 1], time));
}

// False means only that the value has the wrong JSON type. A clip that fails to load is reported
// through `ctx` and leaves the field null, yet the result is true.
bool FieldCodec<std::shared_ptr<AnimationClip>>::Load(const Json& j, std::shared_ptr<AnimationClip>& out,
                                                      LoadContext& ctx) {
  out = nullptr;
  if (j.is_null()) return true;
  if (!j.is_string()) return false;
  out = AnimationClip::Load(*ctx.runtime, j.get<std::string>());
  if (!out) ctx.Error("cannot load animation clip \"" + j.get<std::string>() + "\"");
  return true;
}

// ---- the player ----

void ClipPlayer::Start(std::shared_ptr<const AnimationClip> clip) {
  clip_ = std::move(clip);
  time_ = 0.0f;
}

// Example for a looping clip of length 0.5 at time 0.4 with a `dt` of 0.7: `to` is 1.1, so the
// loop fires 0.4 to 0.5, then 0 to 0.5, and 0.1 remains as the new time.
bool ClipPlayer::Advance(Object& root, float dt) {
  if (!clip_) return false;
  // This copy also keeps the clip alive if an event makes the player drop it.
  const std::shared_ptr<const AnimationClip> clip = clip_;  // an event may start another clip
  float from = time_;
  // A negative `dt` counts as 0, so the playhead never runs backwards.
  float to = time_ + std::max(dt, 0.0f);
  // A looping clip fires the rest of this pass, then starts the next one (a long frame may span several).
  while (clip->loop && to >= clip->length) {
    FireEvents(root, from, clip->length, false);
    if (clip_ != clip) return false;
    to -= clip->length;
    from = 0.0f;
  }
  const bool ends = !clip->loop && to >= clip->length;
  FireEvents(root, from, ends ? clip->length : to, ends);
  // Another clip may have been started with its own time of 0; writing `time_` or posing with the
  // old clip would spoil that.
  if (clip_ != clip) return false;
  time_ = ends ? clip->length : to;
  clip->Apply(root, time_);
  // From here playing() is false, while time() keeps the clip's length and the object keeps its
  // last pose.
  if (ends) clip_.reset();
  return ends;
}

void ClipPlayer::FireEvents(Object& root, float from, float to, bool includeEnd) {
  const std::shared_ptr<const AnimationClip> clip = clip_;
  for (const AnimationEvent& e : clip->events) {
    // An event exactly at `to` is left for the next call, where that time is `from`. One at 0.3 is
    // skipped when going from 0.2 to 0.3 and fires when going from 0.3 to 0.4, so it is not called
    // twice.
    if (e.time < from || e.time > to || (e.time == to && !includeEnd)) continue;
    if (CallOperation(root, e.function) == 0)
      Log::Warning("Animation {}: no component of \"{}\" has the operation \"{}\"", clip->name, root.name, e.function);
    if (clip_ != clip) return;  // the event stopped or replaced this clip
  }
}

}  // namespace rt
