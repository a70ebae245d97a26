/*
 * Runs clicks and toggle changes: the operations bound in data go first, then the handlers
 * subscribed in code. A toggle stores and shows its new state before either, so they see the new
 * value.
 */
#include "runtime/ui/button.h"

#include "runtime/ui/toggle.h"

namespace rt {

void Selectable::Click() {
  if (interactable && isActiveAndEnabled()) OnClick();
}

void Button::OnClick() {
  // A copy: an operation may destroy this button, or change its bindings.
  const std::vector<OperationBinding> bindings = onClick;
  for (const OperationBinding& binding : bindings) binding.Invoke();
  handlers_.Raise("click");
}

void Toggle::SetIsOn(bool on) {
  // Setting the current value again notifies nobody, which also ends recursion from a handler that
  // does so.
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  const std::vector<OperationBinding> bindings = onValueChanged;
  for (const OperationBinding& binding : bindings) binding.Invoke();
  handlers_.Raise("toggle", on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() const {
  if (Object* g = graphic.get()) g->SetActive(isOn_);
}

}  // namespace rt
