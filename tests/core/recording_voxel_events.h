// A block event handler for tests: every event it hears goes into the runtime's HeardEvents, with what
// the world held at the voxel at that moment, so tests can check the order of events against the writes.
//
// Handlers mostly run on temporary template copies that are gone a frame later, so the record lives in
// per-runtime state rather than on the handler. Its own life (create, start, per-frame) is counted too,
// and a started one publishes itself as `Started`, the way the player's controller publishes itself.
#pragma once

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/index.h"
#include "core/voxel_events.h"
#include "core/voxel_info.h"
#include "runtime/loop/per_runtime.h"

struct HeardEvent {
  std::string name;
  Index index;
  std::uint16_t voxelThen = 0;  // the id at the voxel when the handler heard the event
  int button = -1;              // pointer events only
  int sender = -1;              // multiplayer events only
  std::string object;           // enter and stay events: the object that entered or stays

  bool operator==(const HeardEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const HeardEvent& e) {
  return out << e.name << " at " << e.index.ToString() << " holding " << e.voxelThen << " button " << e.button
             << " sender " << e.sender << " object \"" << e.object << "\"";
}

struct HandlerLife {
  int creates = 0;
  int starts = 0;
  int updates = 0;
};

class RecordingVoxelEvents : public Voxaria::VoxelEvents {
 public:
  static constexpr std::string_view kTypeName = "RecordingVoxelEvents";
  static inline rt::PerRuntime<std::vector<HeardEvent>> Heard;
  static inline rt::PerRuntime<HandlerLife> Life;
  static inline rt::PerRuntime<rt::Handle<RecordingVoxelEvents>> Started;

  // Set to make the next event throw, as a faulty handler would.
  static inline rt::PerRuntime<bool> ThrowOnEvent;

  void OnCreate() override { ++Life->creates; }
  void OnStart() override {
    ++Life->starts;
    Started = this;
  }
  void OnUpdate() override { ++Life->updates; }

  void OnBlockStay(rt::Object& staying, const VoxelInfo& info) override { Hear("OnBlockStay", info, -1, -1, &staying); }
  void OnMouseUp(int button, const VoxelInfo& info) override { Hear("OnMouseUp", info, button); }
  void OnLook(const VoxelInfo& info) override { Hear("OnLook", info); }
  void OnBlockChangeMultiplayer(const VoxelInfo& info, const Voxaria::NetworkPlayer& sender) override {
    Hear("OnBlockChangeMultiplayer", info, -1, sender.id);
  }
  void OnBlockPlaceMultiplayer(const VoxelInfo& info, const Voxaria::NetworkPlayer& sender) override {
    Hear("OnBlockPlaceMultiplayer", info, -1, sender.id);
  }
  void OnBlockEnter(rt::Object& entering, const VoxelInfo& info) override {
    Hear("OnBlockEnter", info, -1, -1, &entering);
  }
  void OnMouseDown(int button, const VoxelInfo& info) override { Hear("OnMouseDown", info, button); }
  void OnBlockDestroy(const VoxelInfo& info) override { Hear("OnBlockDestroy", info); }
  void OnBlockChange(const VoxelInfo& info) override { Hear("OnBlockChange", info); }
  void OnBlockPlace(const VoxelInfo& info) override { Hear("OnBlockPlace", info); }
  void OnMouseHold(int button, const VoxelInfo& info) override { Hear("OnMouseHold", info, button); }
  void OnBlockDestroyMultiplayer(const VoxelInfo& info, const Voxaria::NetworkPlayer& sender) override {
    Hear("OnBlockDestroyMultiplayer", info, -1, sender.id);
  }

 private:
  void Hear(std::string name, const VoxelInfo& info, int button = -1, int sender = -1,
            const rt::Object* other = nullptr) {
    Heard->push_back({std::move(name), info.index, info.GetVoxel(), button, sender, other ? other->name : ""});
    if (ThrowOnEvent) throw std::runtime_error("handler failed");
  }
};

// The names of the events heard so far, in order.
inline std::vector<std::string> HeardNames() {
  std::vector<std::string> names;
  for (const HeardEvent& e : RecordingVoxelEvents::Heard.get()) names.push_back(e.name);
  return names;
}
