// An animation controller: states that each play a clip, integer parameters and triggers that move between
// them, and the clips' events calling operations on the animated object's components.
//
// In a scene or template:
//   {"type": "Animator", "fields": {
//      "integers": ["shoot_type"], "triggers": ["shoot"],
//      "states": [
//        {"name": "Idle", "clip": "animations/hand_idle.json",
//         "transitions": [{"trigger": "shoot", "when": {"shoot_type": 3}, "to": "Swing"}]},
//        {"name": "Swing", "clip": "animations/hand_swing.json", "next": "Idle"}]}}
//
// The first state is where it starts. A transition is taken when its trigger is set (or it names none) and
// every integer it names has its value; taking it uses up the trigger, and a trigger that no transition
// takes stays set. A state's clip that does not loop moves on to `next` when it ends, or holds its last pose.
//
// The animator runs in the after-frame step, so everything the per-frame hooks set in a frame is seen in
// that frame; its clips advance in game time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/anim/animation_clip.h"
#include "runtime/object/object.h"

namespace rt {

struct AnimatorTransition {
  std::string trigger;              // empty: no trigger needed
  std::map<std::string, int> when;  // integer parameters and the values they must have
  std::string to;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // may be none: the state holds the pose it found
  std::string next;                     // where a clip that ends goes; empty: stay
  std::vector<AnimatorTransition> transitions;
};

template <>
struct FieldCodec<AnimatorState> {
  static bool Load(const Json& j, AnimatorState& out, LoadContext& ctx);
  static void Copy(const AnimatorState& src, AnimatorState& dst, CloneContext&) { dst = src; }
};

class Animator : public Component {
 public:
  static constexpr std::string_view kTypeName = "Animator";
  static void Describe(FieldTable<Animator>& f) {
    f.Field("integers", &Animator::integers).Field("triggers", &Animator::triggers).Field("states", &Animator::states);
  }

  std::vector<std::string> integers;  // parameter names, each 0 at start
  std::vector<std::string> triggers;
  std::vector<AnimatorState> states;

  // Unknown names are reported once each and change nothing.
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  // The state being played; "" before the first after-frame step or without states.
  const std::string& currentState() const { return current_; }
  float stateTime() const { return player_.time(); }

  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  const AnimatorState* FindState(std::string_view name) const;
  void Enter(const std::string& name);
  bool TakeTransition();
  bool Matches(const AnimatorTransition& t) const;
  bool Known(const std::vector<std::string>& names, std::string_view name, std::string_view kind) const;

  std::map<std::string, int, std::less<>> values_;
  std::map<std::string, bool, std::less<>> set_;
  std::string current_;
  ClipPlayer player_;
  mutable std::vector<std::string> reported_;
};

}  // namespace rt
