// A toggle: a click flips `isOn`. Its `graphic` (a checkmark) is shown exactly while it is on; a change
// calls the operations bound in `onValueChanged`, then the handlers subscribed in code with the new value.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "runtime/object/handle.h"
#include "runtime/ui/operation_binding.h"
#include "runtime/ui/selectable.h"
#include "runtime/ui/subscriptions.h"

namespace rt {

class Toggle : public Selectable {
 public:
  static constexpr std::string_view kTypeName = "Toggle";
  static void Describe(FieldTable<Toggle>& f) {
    f.Field("interactable", &Toggle::interactable)
        .Field("isOn", &Toggle::isOn_)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged);
  }

  Handle<Object> graphic;
  std::vector<OperationBinding> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  SubscriptionToken Subscribe(std::function<void(bool)> handler) { return handlers_.Add(std::move(handler)); }
  bool Unsubscribe(SubscriptionToken token) { return handlers_.Remove(token); }

  void OnCreate() override { ShowGraphic(); }

 protected:
  void OnClick() override { SetIsOn(!isOn_); }

 private:
  void ShowGraphic() const;

  bool isOn_ = false;
  Subscriptions<bool> handlers_;
};

}  // namespace rt
