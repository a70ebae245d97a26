// Handlers of a user-interface event, added and removed by token while the event may be running.
//
// Raising the event calls the handlers present when it began, in the order they were added, and skips
// any that were removed meanwhile; a handler that throws is logged and the rest still run.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/log/log.h"

namespace rt {

using SubscriptionToken = std::uint64_t;

template <class... Args>
class Subscriptions {
 public:
  SubscriptionToken Add(std::function<void(Args...)> handler) {
    handlers_.push_back(Entry{++lastToken_, std::make_shared<std::function<void(Args...)>>(std::move(handler))});
    return lastToken_;
  }
  // False when the token names no handler (never given, or already removed).
  bool Remove(SubscriptionToken token) {
    return std::erase_if(handlers_, [token](const Entry& e) { return e.token == token; }) > 0;
  }
  std::size_t size() const { return handlers_.size(); }

  void Raise(const char* what, Args... args) {
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& entry : snapshot) {
      if (!Contains(entry.token)) continue;
      try {
        (*entry.handler)(args...);
      } catch (const std::exception& e) {
        Log::Error("UI: a {} handler failed: {}", what, e.what());
      }
    }
  }

 private:
  struct Entry {
    SubscriptionToken token;
    std::shared_ptr<std::function<void(Args...)>> handler;  // shared: the snapshot keeps it alive
  };
  bool Contains(SubscriptionToken token) const {
    for (const Entry& e : handlers_)
      if (e.token == token) return true;
    return false;
  }

  std::vector<Entry> handlers_;
  SubscriptionToken lastToken_ = 0;
};

}  // namespace rt
