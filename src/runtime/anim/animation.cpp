/*
 * Wraps one ClipPlayer: Play picks a clip and starts it, and each late update advances it on this
 * component's object. Starting a clip replaces the one being played.
 */
#include "runtime/anim/animation.h"

#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

namespace rt {

bool Animation::Play() {
  if (!clip) return false;
  player_.Start(clip);
  return true;
}

bool Animation::Play(std::string_view name) {
  std::shared_ptr<AnimationClip> found = Find(name);
  if (!found) {
    Log::Warning("Animation on \"{}\": there is no clip \"{}\"", object().name, name);
    return false;
  }
  // An unknown name returns above, so the clip being played carries on.
  player_.Start(std::move(found));
  return true;
}

bool Animation::IsPlaying(std::string_view name) const { return player_.playing() && player_.clip()->name == name; }

std::shared_ptr<AnimationClip> Animation::Find(std::string_view name) const {
  // The default clip wins over a clip of the same name in the list.
  if (clip && clip->name == name) return clip;
  for (const auto& c : clips)
    if (c && c->name == name) return c;
  return nullptr;
}

void Animation::OnStart() {
  if (playAutomatically) Play();
}

void Animation::OnLateUpdate() { player_.Advance(object(), runtime().time().deltaTime); }

}  // namespace rt
