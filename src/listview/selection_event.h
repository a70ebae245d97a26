// The list views' selection-change event: handlers that take nothing and return nothing, called in the
// order they subscribed.
//
//   token = ListViewManager::SelectionChangeEvent->Subscribe([this] { OnSelectionChange(); });
//   ListViewManager::SelectionChangeEvent->Unsubscribe(token);
//
// Subscribing and unsubscribing are safe from any thread: each replaces the handler list as a whole by a
// compare-and-swap. Raising reads the list once, so a handler that subscribes or unsubscribes changes
// only later raises. A handler that throws is logged; the others still run.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Quorlix::ListView {

using SelectionChangeHandler = std::function<void()>;

class SelectionEvent {
 public:
  using Token = std::uint64_t;

  SelectionEvent() = default;
  // A copy starts with the same handlers (per-runtime state starts from a copy of its initial value).
  SelectionEvent(const SelectionEvent& other);
  SelectionEvent& operator=(const SelectionEvent&) = delete;

  Token Subscribe(SelectionChangeHandler handler);
  // Removes the one subscription the token names; false when there is none.
  bool Unsubscribe(Token token);
  std::size_t handlerCount() const;

  void Raise() const;

 private:
  struct Entry {
    Token token;
    std::shared_ptr<const SelectionChangeHandler> handler;
  };
  using List = std::vector<Entry>;
  std::atomic<std::shared_ptr<const List>> handlers_{std::make_shared<const List>()};
  std::atomic<Token> lastToken_{0};
};

}  // namespace Quorlix::ListView
