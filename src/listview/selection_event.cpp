/*
 * Publishes each change to the handlers as a new list, so a list once published is never altered
 * and Raise can walk it without a lock.
 */
#include "listview/selection_event.h"

#include <exception>

#include "runtime/log/log.h"

namespace Quorlix::ListView {

// The token count is copied along with the list, so the copy's new tokens cannot clash with those
// of the handlers it took over.
SelectionEvent::SelectionEvent(const SelectionEvent& other)
    : handlers_(other.handlers_.load()), lastToken_(other.lastToken_.load()) {}

SelectionEvent::Token SelectionEvent::Subscribe(SelectionChangeHandler handler) {
  const Token token = ++lastToken_;
  // Shared, so that copying the list copies pointers and not the handlers themselves.
  const auto shared = std::make_shared<const SelectionChangeHandler>(std::move(handler));
  std::shared_ptr<const List> current = handlers_.load();
  for (;;) {
    auto next = std::make_shared<List>(*current);
    next->push_back(Entry{token, shared});
    // A failed exchange loads the list now in place into current, and the next round copies that
    // one, so no other thread's change is lost.
    if (handlers_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return token;
  }
}

bool SelectionEvent::Unsubscribe(Token token) {
  std::shared_ptr<const List> current = handlers_.load();
  for (;;) {
    auto next = std::make_shared<List>(*current);
    if (std::erase_if(*next, [token](const Entry& e) { return e.token == token; }) == 0) return false;
    if (handlers_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return true;
  }
}

std::size_t SelectionEvent::handlerCount() const { return handlers_.load()->size(); }

void SelectionEvent::Raise() const {
  // Holding the pointer keeps the list and its handlers alive even if one is unsubscribed during
  // the raise.
  const std::shared_ptr<const List> snapshot = handlers_.load();
  for (const Entry& entry : *snapshot) {
    try {
      (*entry.handler)();
    } catch (const std::exception& e) {
      rt::Log::Error("ListView: a selection-change handler failed: {}", e.what());
    }
  }
}

}  // namespace Quorlix::ListView
