// A button: a click calls the operations bound in data (`onClick`), then the handlers subscribed in code.
//
//   rt::SubscriptionToken token = button.Subscribe([] { ... });
//   button.Unsubscribe(token);
//   button.Click();   // as the pointer's click does
//
// A handler may destroy the button's object (it goes at the end of the frame) or unsubscribe handlers
// while the click runs.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "runtime/ui/operation_binding.h"
#include "runtime/ui/selectable.h"
#include "runtime/ui/subscriptions.h"

namespace rt {

class Button : public Selectable {
 public:
  static constexpr std::string_view kTypeName = "Button";
  static void Describe(FieldTable<Button>& f) {
    f.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
  }

  std::vector<OperationBinding> onClick;

  SubscriptionToken Subscribe(std::function<void()> handler) { return handlers_.Add(std::move(handler)); }
  bool Unsubscribe(SubscriptionToken token) { return handlers_.Remove(token); }
  std::size_t subscriberCount() const { return handlers_.size(); }

 protected:
  void OnClick() override;

 private:
  Subscriptions<> handlers_;
};

}  // namespace rt
