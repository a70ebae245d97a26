// A runtime service (input, physics, drawing, network...) joins the frame at fixed points.
#pragma once

namespace rt {

class Object;
class Component;

class Service {
 public:
  virtual ~Service() = default;
  virtual void BeginFrame() {}               // step 1: poll input, deliver network events
  virtual void FixedStep(float /*dt*/) {}    // step 2, after the fixed-step hooks: physics and its events
  virtual void UiEvents() {}                 // step 3: pointer hit-tests, clicks
  virtual void Draw() {}                     // step 7, after the immediate-GUI hooks
  virtual void EndFrame() {}                 // step 9, after destructions
  virtual void OnComponentDestroyed(Component& /*component*/) {}  // before the component is deleted
};

}  // namespace rt
