/*
 * Runs a state machine over named states whose clips are played by one ClipPlayer. Setters only
 * record parameter values; the late update reads them, takes at most one transition, advances the
 * clip and follows `next` if the clip ended. States are looked up by name each time, and a target
 * that does not exist is logged at creation and then passed over.
 */
#include "runtime/anim/animator.h"

#include <algorithm>

#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

namespace rt {

namespace {

// A value that is not an integer makes the whole condition set invalid.
bool ReadConditions(const Json& when, std::map<std::string, int>& out) {
  if (!when.is_object()) return false;
  for (auto it = when.begin(); it != when.end(); ++it) {
    if (!it.value().is_number_integer()) return false;
    out[it.key()] = it.value().get<int>();
  }
  return true;
}

}  // namespace

bool FieldCodec<AnimatorState>::Load(const Json& j, AnimatorState& out, LoadContext& ctx) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return false;
  // Starts from an empty state so that nothing of an earlier value, such as its transitions,
  // survives the load.
  out = AnimatorState{};
  out.name = j["name"].get<std::string>();
  out.next = j.value("next", "");
  if (j.contains("clip") && !FieldCodec<std::shared_ptr<AnimationClip>>::Load(j["clip"], out.clip, ctx)) return false;
  if (!j.contains("transitions")) return true;
  const Json& transitions = j["transitions"];
  if (!transitions.is_array()) return false;
  for (const Json& t : transitions) {
    if (!t.is_object() || !t.contains("to") || !t["to"].is_string()) return false;
    AnimatorTransition transition{t.value("trigger", ""), {}, t["to"].get<std::string>()};
    if (t.contains("when") && !ReadConditions(t["when"], transition.when)) return false;
    out.transitions.push_back(std::move(transition));
  }
  return true;
}

void Animator::OnCreate() {
  for (const AnimatorState& state : states) {
    if (!state.next.empty() && !FindState(state.next))
      Log::Error("Animator on \"{}\": state \"{}\" goes on to the unknown state \"{}\"", object().name, state.name,
                 state.next);
    for (const AnimatorTransition& t : state.transitions)
      if (!FindState(t.to))
        Log::Error("Animator on \"{}\": state \"{}\" has a transition to the unknown state \"{}\"", object().name,
                   state.name, t.to);
  }
}

// Reports an undeclared name once per kind, under a key such as "integer:shoot". The same name
// used wrongly as a trigger gets its own line.
bool Animator::Known(const std::vector<std::string>& names, std::string_view name, std::string_view kind) const {
  if (std::find(names.begin(), names.end(), name) != names.end()) return true;
  const std::string key = std::string(kind) + ":" + std::string(name);
  if (std::find(reported_.begin(), reported_.end(), key) == reported_.end()) {
    reported_.push_back(key);
    Log::Warning("Animator on \"{}\": there is no {} parameter \"{}\"", object().name, kind, name);
  }
  return false;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (Known(integers, name, "integer")) values_[std::string(name)] = value;
}

int Animator::GetInteger(std::string_view name) const {
  const auto it = values_.find(name);
  // A parameter that was never set reads as 0, so a condition asking for 0 holds from the start.
  return it == values_.end() ? 0 : it->second;
}

void Animator::SetTrigger(std::string_view name) {
  if (Known(triggers, name, "trigger")) set_[std::string(name)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (Known(triggers, name, "trigger")) set_[std::string(name)] = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const auto it = set_.find(name);
  return it != set_.end() && it->second;
}

// The pointer refers into `states` and is good only while that list is unchanged.
const AnimatorState* Animator::FindState(std::string_view name) const {
  for (const AnimatorState& state : states)
    if (state.name == name) return &state;
  return nullptr;
}

// Entering a state starts its clip from 0, even when it is the state already current. Without a
// clip the player stops and the object keeps its pose.
void Animator::Enter(const std::string& name) {
  current_ = name;
  const AnimatorState* state = FindState(name);
  if (state && state->clip)
    player_.Start(state->clip);
  else
    player_.Stop();
}

bool Animator::Matches(const AnimatorTransition& t) const {
  if (!t.trigger.empty() && !IsTriggerSet(t.trigger)) return false;
  // An empty `when` passes, so a transition with neither trigger nor conditions matches at once.
  return std::all_of(t.when.begin(), t.when.end(), [this](const auto& w) { return GetInteger(w.first) == w.second; });
}

// The first match in list order wins. If two transitions wait for "shoot", the first whose
// integers fit uses up the trigger and the second no longer sees it.
bool Animator::TakeTransition() {
  const AnimatorState* state = FindState(current_);
  if (!state) return false;
  for (const AnimatorTransition& t : state->transitions) {
    // A match with an unknown target is skipped before its trigger is cleared, so that trigger
    // stays set for later transitions.
    if (!Matches(t) || !FindState(t.to)) continue;
    if (!t.trigger.empty()) set_[t.trigger] = false;
    Enter(t.to);
    return true;
  }
  return false;
}

void Animator::OnLateUpdate() {
  if (states.empty()) return;
  // The first state is entered here, ahead of the transition check, so it can be left again in the
  // same step.
  if (current_.empty()) Enter(states.front().name);
  TakeTransition();
  // Remembered before Advance, whose events may call operations on this object. Parameters set by
  // those events are looked at in the next late update, as this step's transition check is over.
  const AnimatorState* state = FindState(current_);
  if (!player_.Advance(object(), runtime().time().deltaTime)) return;
  // The clip ended in this frame (its last events have fired): move on, if the state says where.
  if (state && state == FindState(current_) && !state->next.empty() && FindState(state->next)) Enter(state->next);
}

}  // namespace rt
