// A clip player component: plays its default clip when it starts (unless told not to) and any of its clips
// by name, and answers whether a clip is playing. Clips advance in game time in the after-frame step.
//
//   {"type": "Animation", "fields": {"clip": "animations/walk.json", "clips": ["animations/bite.json"]}}
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/anim/animation_clip.h"
#include "runtime/object/object.h"

namespace rt {

class Animation : public Component {
 public:
  static constexpr std::string_view kTypeName = "Animation";
  static void Describe(FieldTable<Animation>& f) {
    f.Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically);
  }

  std::shared_ptr<AnimationClip> clip;  // the default clip
  std::vector<std::shared_ptr<AnimationClip>> clips;
  bool playAutomatically = true;

  // The default clip from its start; false (nothing changes) without one.
  bool Play();
  // The clip of that name (its file's name without ".json"), the default clip included; false (logged)
  // when there is none.
  bool Play(std::string_view name);
  void Stop() { player_.Stop(); }
  bool isPlaying() const { return player_.playing(); }
  bool IsPlaying(std::string_view name) const;

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  std::shared_ptr<AnimationClip> Find(std::string_view name) const;

  ClipPlayer player_;
};

}  // namespace rt
