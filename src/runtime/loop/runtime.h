// One running copy of the game: its objects, its frame loop, its time, log, tasks and services.
//
// One frame (Step), in this order:
//   1. services' BeginFrame: poll input, deliver network events and remote calls
//   2. fixed steps (0..n at the physics rate): fixed-step hooks, then services' FixedStep (physics, events)
//   3. services' UiEvents (retained-UI hit-tests and clicks)
//   4. every per-frame hook
//   5. repeating timers, then the main-thread dispatcher (tasks whose background work or semaphore wait
//      ended), then tasks waiting for a later frame, a time or a condition (FIFO)
//   6. every after-frame hook
//   7. immediate-GUI hooks, then services' Draw
//   8. tasks waiting for the end of the frame
//   9. deferred destructions (destroy hooks, owned tasks cancelled), a requested scene load (which waits for
//      the background jobs still running once the old scene's tasks are cancelled), services' EndFrame
// A component's start hook runs before its first fixed-step or per-frame hook, in the same frame, for all
// new components at once. Within a phase components run in creation order.
//
// A phase calls only the components that may do something in it: each phase has its own list (creation
// order), and a component leaves a phase's list once its first call there ran the default body, that is,
// once its type is known not to override that hook, or while it says it has nothing to do there
// (Component::SetHookActive). Components still waiting for their start hook have a list of their own, so
// a loaded world of thousands of quiet components costs a frame next to nothing.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "runtime/async/background_work.h"
#include "runtime/log/log.h"
#include "runtime/object/object.h"
#include "runtime/platform/screen.h"
#include "runtime/tasks/task_scheduler.h"
#include "runtime/time/clock.h"
#include "runtime/time/random.h"
#include "runtime/time/time.h"

namespace rt {

class Service;
class AssetStore;
class Prefs;
class LayerTable;
struct QualitySettings;

struct RuntimeConfig {
  std::filesystem::path assetsDir;  // empty: the build's assets folder
  std::filesystem::path dataDir;    // empty: the platform's persistent data folder
  // Advance game and real time by this much per frame instead of reading the clock.
  std::optional<double> fixedFrameSeconds;
  // "Object/Component.field=value" overrides applied to every scene this runtime loads.
  std::vector<std::string> fieldOverrides;
  bool echoLog = true;
  // Input (scripted until a window replaces the backend), physics, the immediate-mode GUI and the
  // retained user interface. Off only for tests that measure the bare frame.
  bool standardServices = true;
  // Processors the background work may use at once (the thread pool's size); 0: the device's count.
  int processorCount = 0;
  // Each frame waits for the pool's jobs before bringing their results back, so that what a frame shows
  // depends on the frame count alone, not on how fast the machine is (reproducible runs).
  bool finishJobsEachFrame = false;
};

class Runtime {
 public:
  explicit Runtime(RuntimeConfig config = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime this thread works for. Stepping a runtime makes it current.
  static Runtime& Current();
  static Runtime* CurrentOrNull();
  void MakeCurrent();

  // ---- objects ----
  Object& CreateObject(std::string name, Object* parent = nullptr);
  // A live copy of `original` (a template or a scene object) with every component's fields; references
  // inside the copied tree point into the copy. Create hooks run before this returns.
  Object& Instantiate(const Object& original, std::optional<glm::vec3> position = std::nullopt,
                      std::optional<glm::quat> rotation = std::nullopt, Object* parent = nullptr);
  // Destruction takes effect at the end of the frame; until then the object is still there.
  void Destroy(Object& object);
  void Destroy(Object& object, float delaySeconds);
  void DontDestroyOnLoad(Object& object);

  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  // An active object by name, anywhere in the scene.
  Object* Find(std::string_view name) const;
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;

  // ---- scenes and assets ----
  void LoadScene(int number);  // at the end of this frame
  bool LoadSceneNow(int number);
  int activeScene() const { return activeScene_; }
  AssetStore& assets() { return *assets_; }
  const RuntimeConfig& config() const { return config_; }
  const std::filesystem::path& persistentDataPath() const { return dataDir_; }

  // ---- the frame ----
  void Step();
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  Time& time() { return time_; }
  Logger& logger() { return logger_; }
  const Logger& logger() const { return logger_; }
  Random& random() { return random_; }
  TaskScheduler& tasks() { return tasks_; }
  BackgroundWork& background() { return background_; }
  Prefs& prefs() { return *prefs_; }
  LayerTable& layers() { return *layers_; }
  QualitySettings& quality() { return *quality_; }
  Screen& screen() { return screen_; }

  // The frame clock drives Time; the work clock drives budget stopwatches. Tests replace either.
  void SetFrameClock(std::shared_ptr<Clock> clock);
  void SetWorkClock(std::shared_ptr<Clock> clock) { workClock_ = std::move(clock); }
  const Clock& workClock() const { return *workClock_; }
  // The next frame lasts exactly this long, whatever the clock says.
  void SetNextFrameSeconds(double seconds) { nextFrameSeconds_ = seconds; }

  // ---- services ----
  template <class S>
  S& AddService(std::unique_ptr<S> service);
  template <class S>
  S* GetService() const;

  // ---- per-runtime state (see PerRuntime) ----
  template <class T>
  T& StateSlot(std::size_t key, const T& initial);

  // ---- for the object model ----
  void RegisterComponent(Component& component);          // joins the frame; runs its create hook if active
  void ActivateTree(Object& object);                     // create hooks of components that waited for activation
  void Leave(Component& component, ComponentList hook);  // see Component::SetHookActive
  // Changed objects (Object::NoteChanged) are listed only once something asked to track them.
  void TrackChanges() { trackChanges_ = true; }
  bool NoteChanged(Object& object);
  // The objects noted since the last call (each once; some may be gone since: their handles read null).
  std::vector<Handle<Object>> TakeChangedObjects();
  void Rejoin(Component& component, ComponentList hook);
  void InvokeRepeating(Component& owner, std::function<void()> action, float delay, float period);
  void CancelInvokes(const Component& owner);
  // Instantiates a parsed object description as part of the current scene.
  void AdoptRoot(std::unique_ptr<Object> object);
  std::unique_ptr<Object> DetachRoot(Object& object);
  // Moves a root object to `index` among the roots (past the end: last); see Object::SetSiblingIndex.
  void MoveRoot(Object& object, std::size_t index);
  SlotTable& slots() { return slots_; }
  void RegisterTrees(const std::vector<Object*>& roots);
  // A copy of a tree, not yet part of the scene: no slot in the frame, no hooks.
  std::unique_ptr<Object> CloneTree(const Object& original);

 private:
  void AdvanceTime();
  void RunFixedSteps();
  void RunStarts();
  void RunPhase(ComponentList phase, void (Component::*hook)(), const char* hookName);
  void RunTimers();
  void RunDestructions();
  void DestroyTree(Object& object);
  void UnloadScene();
  void Enlist(Component& component);
  void Unlist(Component& component, ComponentList list);
  void UnlistEverywhere(Component& component);
  void CompactComponents();
  void MergeRejoined(ComponentList list);
  template <class Call>
  bool Invoke(Component& component, const char* hookName, const Call& call);
  std::vector<Component*>& List(ComponentList list) { return lists_[static_cast<std::size_t>(list)]; }
  const std::vector<Component*>& live() const { return lists_[static_cast<std::size_t>(ComponentList::Live)]; }

  RuntimeConfig config_;
  std::filesystem::path dataDir_;
  SlotTable slots_;  // first: outlives every object and component
  Logger logger_;
  Time time_;
  Random random_;
  TaskScheduler tasks_{time_};
  BackgroundWork background_{config_.processorCount};
  std::shared_ptr<Clock> frameClock_;
  std::shared_ptr<Clock> workClock_;
  double lastFrameClock_ = 0.0;
  std::optional<double> nextFrameSeconds_;
  double fixedAccumulator_ = 0.0;

  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<LayerTable> layers_;
  std::unique_ptr<QualitySettings> quality_;
  Screen screen_;
  std::vector<std::shared_ptr<void>> state_;

  std::vector<std::unique_ptr<Object>> roots_;
  // Creation order; null where one left (compacted at the end of each frame).
  std::array<std::vector<Component*>, kComponentListCount> lists_;
  // The lowest slot of each list left empty since it was last compacted (kNoGap: none). Compacting starts
  // there, so a copy made and destroyed every frame (the newest, at the end) costs nothing like the world.
  static constexpr std::size_t kNoGap = SIZE_MAX;
  std::array<std::size_t, kComponentListCount> firstGap_ = MakeNoGaps();
  static constexpr std::array<std::size_t, kComponentListCount> MakeNoGaps() {
    std::array<std::size_t, kComponentListCount> gaps{};
    gaps.fill(kNoGap);
    return gaps;
  }
  // Components coming back to a phase they had left, waiting to be merged into its list in creation order.
  std::array<std::vector<Component*>, kComponentListCount> rejoining_;
  std::uint64_t nextSerial_ = 1;
  int runningPhase_ = -1;  // the list RunPhase walks now, if any
  bool trackChanges_ = false;
  std::vector<Handle<Object>> changedObjects_;
  std::vector<Handle<Object>> pendingDestroy_;
  struct DelayedDestroy {
    Handle<Object> object;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroy_;
  struct Timer {
    Handle<Component> owner;
    std::function<void()> action;
    double nextAt;
    double period;
  };
  std::vector<Timer> timers_;
  std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
  std::unique_ptr<AssetStore> assets_;
  int activeScene_ = -1;
  std::optional<int> pendingScene_;
  bool quitRequested_ = false;
  bool tearingDown_ = false;
};

// ---- templates ----

template <class T>
T* Runtime::FindObjectOfType() const {
  for (Component* c : live())
    if (c && c->object().activeInHierarchy() && !c->object().destroyPending())
      if (T* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Runtime::FindObjectsOfType() const {
  std::vector<T*> found;
  for (Component* c : live())
    if (c && c->object().activeInHierarchy() && !c->object().destroyPending())
      if (T* t = dynamic_cast<T*>(c)) found.push_back(t);
  return found;
}

template <class S>
S& Runtime::AddService(std::unique_ptr<S> service) {
  S& ref = *service;
  services_.emplace_back(std::type_index(typeid(S)), std::move(service));
  return ref;
}

template <class S>
S* Runtime::GetService() const {
  for (const auto& [type, service] : services_)
    if (S* s = dynamic_cast<S*>(service.get())) return s;
  return nullptr;
}

template <class T>
T& Runtime::StateSlot(std::size_t key, const T& initial) {
  if (key >= state_.size()) state_.resize(key + 1);
  if (!state_[key]) state_[key] = std::make_shared<T>(initial);
  return *static_cast<T*>(state_[key].get());
}

}  // namespace rt
