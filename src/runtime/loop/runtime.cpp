/*
 * Takes game objects through creation, frames and destruction. Components join per-phase lists,
 * get their create hook once their object is active, their start hook from RunStarts, and then the
 * phase hooks that Step calls in a fixed order. The lists hold raw pointers; a component that
 * leaves puts a null in its slot, so a running walk keeps its index, and the gaps are closed
 * later. Destroy only queues an object, and RunDestructions does the work. Component hooks go
 * through Invoke, which keeps an exception from ending the frame.
 */
#include "runtime/loop/runtime.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "runtime/ads/ads.h"
#include "runtime/files/files.h"
#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/loop/service.h"
#include "runtime/physics/layers.h"
#include "runtime/physics/physics_world.h"
#include "runtime/platform/quality_settings.h"
#include "runtime/prefs/prefs.h"
#include "runtime/scene/asset_store.h"
#include "runtime/ui/gui_service.h"
#include "runtime/ui/ui_service.h"
#include "runtime/web/links.h"
#include "runtime/web/reachability.h"

namespace rt {

namespace {
// Each thread starts with none, so Current throws on a thread until a runtime was made current
// there.
thread_local Runtime* tCurrent = nullptr;
}

namespace detail {
std::size_t NextStateKey() {
  // One counter for the process: a PerRuntime has the same key in every runtime, and each runtime
  // uses it as an index into its own state_.
  static std::atomic<std::size_t> next{0};
  return next++;
}
}  // namespace detail

// A hook that throws is logged and the frame goes on.
template <class Call>
bool Runtime::Invoke(Component& component, const char* hookName, const Call& call) {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    Log::Error("{}.{}: {}", component.type().name, hookName, e.what());
  } catch (...) {
    Log::Error("{}.{}: unknown exception", component.type().name, hookName);
  }
  return false;
}

Runtime::Runtime(RuntimeConfig config) : config_(std::move(config)) {
  // Comes before the steps below, so that code they run can find this runtime through Current and
  // log to it.
  MakeCurrent();
  logger_.SetEcho(config_.echoLog);
  dataDir_ = config_.dataDir.empty() ? files::DefaultDataFolder() : config_.dataDir;
  frameClock_ = std::make_shared<SteadyClock>();
  workClock_ = std::make_shared<SteadyClock>();
  // The first frame's length is measured from here, not from the clock's own zero.
  lastFrameClock_ = frameClock_->NowSeconds();
  prefs_ = std::make_unique<Prefs>(dataDir_ / "prefs.json");
  layers_ = std::make_unique<LayerTable>();
  quality_ = std::make_unique<QualitySettings>();
  assets_ = std::make_unique<AssetStore>(
      *this, config_.assetsDir.empty() ? std::filesystem::path(VOXARIA_ASSETS_DIR) : config_.assetsDir);
  if (config_.standardServices) {
    // Input first: every later step of the frame reads this frame's input.
    AddService(std::make_unique<InputService>(*this, std::make_unique<ScriptedInput>()));
    // Each frame walks services_ from the front, so the order of these calls is the order in which
    // services run within a step.
    AddService(std::make_unique<PhysicsWorld>(*this));
    AddService(std::make_unique<GuiService>(*this));
    AddService(std::make_unique<AdsService>(std::make_unique<RecordingAds>()));
    AddService(std::make_unique<ReachabilityService>());
    AddService(std::make_unique<LinkService>(std::make_unique<RecordingLinks>()));
    AddService(std::make_unique<UiService>(*this));
  }
}

Runtime::~Runtime() {
  // Destroy hooks may ask for the current runtime, so this one is current during the teardown.
  // Another runtime that was current before is put back at the end; if it was this one, none is
  // left.
  Runtime* previous = tCurrent == this ? nullptr : tCurrent;
  MakeCurrent();
  tearingDown_ = true;
  // Roots that survive scene loads go too. This comes while tasks and services still exist,
  // because DestroyTree calls on both for every component.
  for (const auto& root : roots_) Destroy(*root);
  RunDestructions();
  tasks_.StopAll();
  background_.Shutdown();
  timers_.clear();
  services_.clear();
  assets_.reset();
  tCurrent = previous;
}

Runtime& Runtime::Current() {
  if (!tCurrent) throw std::logic_error("no runtime is current on this thread");
  return *tCurrent;
}
Runtime* Runtime::CurrentOrNull() { return tCurrent; }
void Runtime::MakeCurrent() { tCurrent = this; }

void Runtime::SetFrameClock(std::shared_ptr<Clock> clock) {
  frameClock_ = std::move(clock);
  // Starting again from the new clock's reading keeps the difference between two unrelated clocks
  // out of the next frame's length. The clock must not be null.
  lastFrameClock_ = frameClock_->NowSeconds();
}

// ---- objects ----

Object& Runtime::CreateObject(std::string name, Object* parent) {
  auto object = std::make_unique<Object>(*this, std::move(name));
  Object& ref = *object;
  // A new object has no components to enlist, so setting the flag replaces a RegisterTrees pass.
  ref.registeredTree_ = true;
  AdoptRoot(std::move(object));
  if (parent) ref.SetParent(parent, false);
  return ref;
}

std::unique_ptr<Object> Runtime::CloneTree(const Object& original) {
  // The copy is made in two passes. copyNode builds objects and fresh components depth first and
  // notes in ctx which copy belongs to which original; the field values wait in pairs until the
  // whole tree exists.
  CloneContext ctx;
  std::vector<std::pair<const Component*, Component*>> pairs;
  std::function<std::unique_ptr<Object>(const Object&, Object*)> copyNode = [&](const Object& src, Object* parent) {
    auto copy = std::make_unique<Object>(*this, src.name);
    copy->tag = src.tag;
    copy->layer = src.layer;
    copy->activeSelf_ = src.activeSelf_;
    copy->parent_ = parent;
    // Worked out from the copied parents alone: an active object copied from under an inactive
    // parent is active as the root of its copy.
    copy->chainActive_ = copy->activeSelf_ && (!parent || parent->chainActive_);
    copy->transform_.localPosition = src.transform_.localPosition();
    copy->transform_.localRotation = src.transform_.localRotation();
    copy->transform_.localScale = src.transform_.localScale();
    ctx.objects[&src] = copy.get();
    for (const auto& c : src.components_) {
      const ComponentType& type = c->type();
      if (!type.create) {
        // The rest of the tree is still copied; the skipped component gets no entry in ctx or
        // pairs.
        Log::Error("Cannot copy component {} of \"{}\": it has no default constructor", type.name, src.name);
        continue;
      }
      Component& made = copy->AddComponent(type.create(), type);
      made.enabled_ = c->enabled_;
      ctx.components[c.get()] = &made;
      pairs.emplace_back(c.get(), &made);
    }
    for (const auto& child : src.children_) copy->children_.push_back(copyNode(*child, copy.get()));
    return copy;
  };
  std::unique_ptr<Object> root = copyNode(original, nullptr);
  // Fields last, so that references into the copied tree find their copies.
  for (auto& [src, dst] : pairs)
    for (const FieldInfo& field : src->type().fields) field.copy(*src, *dst, ctx);
  return root;
}

Object& Runtime::Instantiate(const Object& original, std::optional<glm::vec3> position,
                             std::optional<glm::quat> rotation, Object* parent) {
  std::unique_ptr<Object> copy = CloneTree(original);
  Object& ref = *copy;
  AdoptRoot(std::move(copy));
  if (parent) ref.SetParent(parent, false);
  if (position) ref.transform().SetPosition(*position);
  if (rotation) ref.transform().SetRotation(*rotation);
  // Registered last, so that create hooks already see the copy with its fields, parent, position
  // and rotation.
  RegisterTrees({&ref});
  return ref;
}

void Runtime::RegisterTrees(const std::vector<Object*>& trees) {
  // Every component of every tree joins first; only then do create hooks run, so each sees the whole copy.
  for (Object* tree : trees)
    tree->ForEachInTree([this](Object& o) {
      o.registeredTree_ = true;
      for (const auto& c : o.components_) {
        c->registered_ = true;
        Enlist(*c);
      }
    });
  // A tree that is inactive here stays listed with created_ false, which also keeps RunStarts from
  // starting its components.
  for (Object* tree : trees)
    if (tree->activeInHierarchy()) ActivateTree(*tree);
}

void Runtime::RegisterComponent(Component& component) {
  component.registered_ = true;
  Enlist(component);
  if (component.object().activeInHierarchy()) {
    // Set before the call, so that a hook that throws, or that leads back to ActivateTree, does
    // not get its component created twice.
    component.created_ = true;
    Invoke(component, "OnCreate", [&] { component.OnCreate(); });
  }
}

void Runtime::ActivateTree(Object& object) {
  // Collected first and called afterwards, since a create hook may change the tree. The handles
  // drop components that are gone by then, and the second look at created_ skips those a nested
  // activation has served.
  std::vector<Handle<Component>> waiting;
  object.ForEachInTree([&](Object& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components_)
      if (c->registered_ && !c->created_) waiting.emplace_back(c.get());
  });
  for (const Handle<Component>& h : waiting) {
    Component* c = h.get();
    if (!c || c->created_) continue;
    c->created_ = true;
    Invoke(*c, "OnCreate", [c] { c->OnCreate(); });
  }
}

void Runtime::Destroy(Object& object) {
  if (object.destroyPending_ || object.isTemplate_) return;
  // The whole tree is marked, so destroying a child of a doomed object queues nothing more. A
  // child queued before its parent is destroyed first, and the parent follows with what is left.
  object.ForEachInTree([](Object& o) { o.destroyPending_ = true; });
  pendingDestroy_.emplace_back(&object);
}

void Runtime::Destroy(Object& object, float delaySeconds) {
  if (delaySeconds <= 0.0f) return Destroy(object);
  // Due in scaled game time: asked for at time 10 with a delay of 2, the object goes in the first
  // RunDestructions at time 12 or later. Until then it is not marked as pending.
  delayedDestroy_.push_back({Handle<Object>(&object), time_.time + delaySeconds});
}

void Runtime::DontDestroyOnLoad(Object& object) {
  Object* root = &object;
  while (root->parent_) root = root->parent_;
  // UnloadScene looks only at roots, so the flag goes there and the object's whole tree survives
  // with it.
  root->survivesSceneLoad_ = true;
}

Object* Runtime::Find(std::string_view name) const {
  std::function<Object*(Object&)> search = [&](Object& o) -> Object* {
    // An inactive object hides its whole subtree from the search. One that is queued for
    // destruction is still found.
    if (!o.activeInHierarchy()) return nullptr;
    if (o.name == name) return &o;
    for (const auto& child : o.children_)
      if (Object* found = search(*child)) return found;
    return nullptr;
  };
  for (const auto& root : roots_)
    if (Object* found = search(*root)) return found;
  return nullptr;
}

void Runtime::AdoptRoot(std::unique_ptr<Object> object) { roots_.push_back(std::move(object)); }

// Searched from the newest root back: short-lived objects are the ones most often taken out.
std::unique_ptr<Object> Runtime::DetachRoot(Object& object) {
  const auto found = std::find_if(roots_.rbegin(), roots_.rend(), [&](const auto& r) { return r.get() == &object; });
  if (found == roots_.rend()) return nullptr;
  // base() of a reverse iterator points one past the element it stands for: with roots A, B, C and
  // B found, base() is at C and the step back gives B.
  const auto it = std::prev(found.base());
  std::unique_ptr<Object> detached = std::move(*it);
  roots_.erase(it);
  return detached;
}

// ---- scenes ----

void Runtime::LoadScene(int number) { pendingScene_ = number; }

bool Runtime::LoadSceneNow(int number) {
  MakeCurrent();
  // The old scene goes before the new one is built. If building fails it does not come back, and
  // activeScene_ keeps its former number.
  UnloadScene();
  std::vector<Object*> newRoots;
  if (!assets_->BuildScene(number, config_.fieldOverrides, newRoots)) return false;
  activeScene_ = number;
  RegisterTrees(newRoots);
  return true;
}

void Runtime::UnloadScene() {
  for (const auto& root : roots_)
    if (!root->survivesSceneLoad_) Destroy(*root);
  // Done at once, so that the old scene's destroy hooks have run before anything of the new scene
  // is built.
  RunDestructions();
  // No job of the old scene runs on into the new one; the tasks they would resume are gone.
  background_.WaitForRunningJobs();
}

// ---- the frame ----

void Runtime::Step() {
  MakeCurrent();
  AdvanceTime();
  for (auto& [type, s] : services_) s->BeginFrame();
  RunFixedSteps();
  for (auto& [type, s] : services_) s->UiEvents();
  RunStarts();
  RunPhase(ComponentList::Update, &Component::OnUpdate, "OnUpdate");
  RunTimers();
  if (config_.finishJobsEachFrame) background_.WaitForRunningJobs();
  background_.DrainMainThread();
  tasks_.RunFrameWaits();
  RunPhase(ComponentList::LateUpdate, &Component::OnLateUpdate, "OnLateUpdate");
  RunPhase(ComponentList::Gui, &Component::OnGui, "OnGui");
  for (auto& [type, s] : services_) s->Draw();
  tasks_.RunEndOfFrameWaits();
  RunDestructions();
  if (pendingScene_) {
    // Cleared before loading, so a LoadScene call from a hook of the new scene is kept for the
    // next frame. Of several requests in one frame the last one counts.
    const int scene = *std::exchange(pendingScene_, std::nullopt);
    LoadSceneNow(scene);
  }
  for (auto& [type, s] : services_) s->EndFrame();
  CompactComponents();
}

void Runtime::AdvanceTime() {
  double dt;
  // A length set for just this frame comes before the configured fixed length, and that comes
  // before the clock.
  if (nextFrameSeconds_) {
    dt = *std::exchange(nextFrameSeconds_, std::nullopt);
  } else if (config_.fixedFrameSeconds) {
    dt = *config_.fixedFrameSeconds;
  } else {
    const double now = frameClock_->NowSeconds();
    dt = now - lastFrameClock_;
    lastFrameClock_ = now;
  }
  // Negated so that NaN, which fails every comparison, becomes 0 just as a negative length does.
  if (!(dt >= 0.0) || !std::isfinite(dt)) dt = 0.0;
  ++time_.frameCount;
  time_.unscaledDeltaTime = float(dt);
  time_.unscaledTime += dt;
  // Only game time is capped, and the cap comes before the scale. With a maximum of 0.3 and a time
  // scale of 2, a stall of 1 second adds 1 to unscaledTime but 0.6 to time.
  time_.deltaTime = std::min(float(dt), time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;
}

void Runtime::RunFixedSteps() {
  const float step = time_.fixedDeltaTime;
  // Zero, negative and NaN steps all stop here, before the division below.
  if (!(step > 0.0f)) return;
  fixedAccumulator_ += time_.deltaTime;
  // With a step of 0.125, a maximumDeltaTime of 0.5 allows 4 steps a frame. A frame of 0.3125 runs
  // 2 of them and leaves 0.0625 in the accumulator for the next frame.
  const int maxSteps = std::max(1, int(std::ceil(time_.maximumDeltaTime / step)));
  const float frameDelta = time_.deltaTime;
  for (int i = 0; i < maxSteps && fixedAccumulator_ >= step; ++i) {
    fixedAccumulator_ -= step;
    time_.inFixedStep = true;
    // Hooks read the step's length as deltaTime while the step runs; the frame's own value is put
    // back after each step.
    time_.deltaTime = step;
    // Repeated in each step, so that components made in one step are started before the hooks of
    // the next.
    RunStarts();
    RunPhase(ComponentList::FixedUpdate, &Component::OnFixedUpdate, "OnFixedUpdate");
    for (auto& [type, s] : services_) s->FixedStep(step);
    time_.fixedTime += step;
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
  }
  // Never let a long stall queue up steps for later frames.
  if (fixedAccumulator_ >= step) fixedAccumulator_ = std::fmod(fixedAccumulator_, step);
}

// Components that join while this runs (a start hook may instantiate) wait for the next call.
void Runtime::RunStarts() {
  std::vector<Component*>& waiting = List(ComponentList::Unstarted);
  const std::size_t n = waiting.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = waiting[i];
    // Those skipped stay listed and are tried again at each later call, for example once they are
    // enabled.
    if (!c || !c->created_ || !c->isActiveAndEnabled() || c->object().destroyPending_) continue;
    // Set before the hook, so a start hook that throws is not repeated and the component still
    // takes part in the phases.
    c->started_ = true;
    Unlist(*c, ComponentList::Unstarted);
    Invoke(*c, "OnStart", [c] { c->OnStart(); });
  }
}

void Runtime::RunPhase(ComponentList phase, void (Component::*hook)(), const char* hookName) {
  MergeRejoined(phase);
  std::vector<Component*>& members = List(phase);
  const std::size_t n = members.size();
  // Keeps MergeRejoined from moving the members of this list while it is walked by index.
  runningPhase_ = static_cast<int>(phase);
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = members[i];
    if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
    Invoke(*c, hookName, [c, hook] { (c->*hook)(); });
    // The default body ran: this type has nothing to do in this phase, now or later.
    if (c->IsDefault(phase)) Unlist(*c, phase);
  }
  runningPhase_ = -1;
}

bool Runtime::NoteChanged(Object& object) {
  if (!trackChanges_) return false;
  changedObjects_.emplace_back(&object);
  return true;
}

std::vector<Handle<Object>> Runtime::TakeChangedObjects() {
  std::vector<Handle<Object>> taken = std::exchange(changedObjects_, {});
  // Clearing the flag lets an object's next change be listed again.
  for (const Handle<Object>& h : taken)
    if (Object* o = h.get()) o->changeNoted_ = false;
  return taken;
}

void Runtime::Leave(Component& component, ComponentList hook) {
  Unlist(component, hook);
  // Without this, a component that came back and left again before the merge would still be put
  // into the list.
  std::erase(rejoining_[static_cast<std::size_t>(hook)], &component);
}

// The newest component goes straight to the end of the list; an older one waits to be merged into its
// place before the phase next runs. Appending while the phase runs is safe: RunPhase walks only the
// members it started with.
void Runtime::Rejoin(Component& component, ComponentList hook) {
  if (component.IsDefault(hook) || component.ListSlot(hook) != Component::kUnlisted) return;
  std::vector<Component*>& members = List(hook);
  // Gaps at the end are passed over to find the last real member. With serials 3 and 5 listed, 7
  // is appended at once, while 4 has to wait to be merged between them.
  const auto last = std::find_if(members.rbegin(), members.rend(), [](const Component* c) { return c != nullptr; });
  if (last == members.rend() || (*last)->serial_ < component.serial_) {
    component.ListSlot(hook) = static_cast<std::uint32_t>(members.size());
    members.push_back(&component);
    return;
  }
  std::vector<Component*>& waiting = rejoining_[static_cast<std::size_t>(hook)];
  if (std::find(waiting.begin(), waiting.end(), &component) == waiting.end()) waiting.push_back(&component);
}

void Runtime::MergeRejoined(ComponentList list) {
  std::vector<Component*>& waiting = rejoining_[static_cast<std::size_t>(list)];
  if (waiting.empty() || runningPhase_ == static_cast<int>(list)) return;
  const auto bySerial = [](const Component* a, const Component* b) { return a->serial_ < b->serial_; };
  std::vector<Component*>& members = List(list);
  // Gaps go first, because the merge reads the serial of every member through its pointer.
  std::erase(members, nullptr);
  std::sort(waiting.begin(), waiting.end(), bySerial);
  const std::size_t before = members.size();
  members.insert(members.end(), waiting.begin(), waiting.end());
  // Both parts are sorted by now: members 2, 5, 9 and waiting 3, 7 become 2, 3, 5, 7, 9. Any
  // member may have moved, so all slots are written anew below.
  std::inplace_merge(members.begin(), members.begin() + std::ptrdiff_t(before), members.end(), bySerial);
  waiting.clear();
  const auto i = static_cast<std::size_t>(list);
  for (std::size_t at = 0; at < members.size(); ++at) members[at]->listSlots_[i] = static_cast<std::uint32_t>(at);
  firstGap_[i] = kNoGap;
}

void Runtime::InvokeRepeating(Component& owner, std::function<void()> action, float delay, float period) {
  timers_.push_back({Handle<Component>(&owner), std::move(action), time_.time + delay, period});
}

void Runtime::CancelInvokes(const Component& owner) {
  std::erase_if(timers_, [&](const Timer& t) { return t.owner.get() == &owner; });
}

void Runtime::RunTimers() {
  // A catch-up burst is bounded so a huge jump in time cannot hang the frame.
  constexpr int kMaxCallsPerFrame = 1000;
  const std::size_t n = timers_.size();
  for (std::size_t i = 0; i < n && i < timers_.size(); ++i) {
    for (int calls = 0; calls < kMaxCallsPerFrame; ++calls) {
      Timer& t = timers_[i];
      Component* owner = t.owner.get();
      if (!owner || time_.time < t.nextAt) break;
      // Counted from the due time, not from now, so a late frame does not shift the rhythm: due at
      // 1.0 with a period of 0.5, a frame at 2.2 makes the calls for 1.0, 1.5 and 2.0 and leaves
      // 2.5. Without a period, infinity ends the calls and marks the timer for removal.
      t.nextAt = t.period > 0.0 ? t.nextAt + t.period : INFINITY;
      std::function<void()> action = t.action;  // the call may add timers and move this one
      Invoke(*owner, "timer", action);
    }
  }
  std::erase_if(timers_, [](const Timer& t) { return !t.owner || std::isinf(t.nextAt); });
}

void Runtime::RunDestructions() {
  for (auto& d : delayedDestroy_)
    if (d.object && time_.time >= d.at) {
      Destroy(*d.object);
      d.object = nullptr;
    }
  // Removes the entries handled above, and also those whose object went some other way, as their
  // handles read null.
  std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return !d.object; });
  // A destroy hook may queue more objects. They land in the fresh list while the batch is walked,
  // and the loop runs until none are left.
  while (!pendingDestroy_.empty()) {
    std::vector<Handle<Object>> batch = std::exchange(pendingDestroy_, {});
    for (const Handle<Object>& h : batch)
      if (Object* o = h.get()) DestroyTree(*o);
  }
}

void Runtime::DestroyTree(Object& object) {
  // All destroy hooks of the tree run before any of its components is unlisted or freed, so they
  // can still reach one another. A component that never had its create hook gets no destroy hook.
  std::vector<Component*> doomed;
  object.ForEachInTree([&](Object& o) {
    for (const auto& c : o.components_) doomed.push_back(c.get());
  });
  for (Component* c : doomed)
    if (c->created_) Invoke(*c, "OnDestroy", [c] { c->OnDestroy(); });
  for (Component* c : doomed) {
    tasks_.StopOwnedBy(c);
    for (auto& [type, s] : services_) s->OnComponentDestroyed(*c);
    // The lists hold raw pointers, so each component must be out of them before the tree is freed
    // below.
    UnlistEverywhere(*c);
  }
  // Takes the tree over from its parent or from roots_, so that it is freed only after that vector
  // is in order again.
  std::unique_ptr<Object> owned;
  if (Object* parent = object.parent_) {
    auto& siblings = parent->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == &object; });
    owned = std::move(*it);
    siblings.erase(it);
  } else {
    owned = DetachRoot(object);
  }
  owned.reset();  // timers of its components read as missing from here on
}

// Every list a component joins is one it may be called through; the phases it turns out not to use it
// leaves after its first call there.
void Runtime::Enlist(Component& component) {
  if (component.ListSlot(ComponentList::Live) != Component::kUnlisted) return;  // joined already
  // Serials only grow, so appending a new component keeps each list in creation order, and Rejoin
  // and MergeRejoined can restore that order later.
  component.serial_ = nextSerial_++;
  for (std::size_t i = 0; i < kComponentListCount; ++i) {
    // A hook switched off before joining leaves the component out of that list; Rejoin can add it
    // later.
    if (!component.hookActive(static_cast<ComponentList>(i))) continue;
    std::vector<Component*>& members = lists_[i];
    component.listSlots_[i] = static_cast<std::uint32_t>(members.size());
    members.push_back(&component);
  }
}

// Leaves a gap, so that a phase running over the list keeps its place; the gaps close at the frame's end.
void Runtime::Unlist(Component& component, ComponentList list) {
  std::uint32_t& slot = component.ListSlot(list);
  if (slot == Component::kUnlisted) return;
  List(list)[slot] = nullptr;
  std::size_t& firstGap = firstGap_[static_cast<std::size_t>(list)];
  firstGap = std::min(firstGap, std::size_t(slot));
  slot = Component::kUnlisted;
}

void Runtime::UnlistEverywhere(Component& component) {
  for (std::size_t i = 0; i < kComponentListCount; ++i) {
    Unlist(component, static_cast<ComponentList>(i));
    std::erase(rejoining_[i], &component);
  }
}

void Runtime::CompactComponents() {
  for (std::size_t i = 0; i < kComponentListCount; ++i) {
    // When this merges anything it closes the list's gaps too and resets firstGap_, which leaves
    // nothing to do below.
    MergeRejoined(static_cast<ComponentList>(i));
    const std::size_t from = std::exchange(firstGap_[i], kNoGap);
    std::vector<Component*>& members = lists_[i];
    // Also taken when there is no gap, since kNoGap is larger than any size.
    if (from >= members.size()) continue;
    // Members before the first gap keep their slots. With A, gap, C, gap, E and from at 1, the
    // list becomes A, C, E, and only C and E get new slots, 1 and 2.
    members.erase(std::remove(members.begin() + std::ptrdiff_t(from), members.end(), nullptr), members.end());
    for (std::size_t at = from; at < members.size(); ++at) members[at]->listSlots_[i] = static_cast<std::uint32_t>(at);
  }
}

}  // namespace rt
