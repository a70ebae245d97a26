/*
 * Turns a list of current contacts into enter, stay and exit calls on components. Update keys the
 * contacts by the two collider ids, compares them with the pairs kept in pairs_ from before, and
 * sends the exits first, then enters and stays. Forget ends the pairs of one collider at once,
 * outside that comparison. Both go through Send, which picks trigger or collision hooks and hands
 * each receiving side the other collider.
 */
#include "runtime/physics/contact_tracker.h"

#include <exception>
#include <string>

#include "runtime/log/log.h"
#include "runtime/object/object.h"
#include "runtime/physics/collider.h"
#include "runtime/physics/collision.h"
#include "runtime/physics/rigidbody.h"

namespace rt {

namespace {

// The collider's object hears of its contacts, and so does the object of the body it belongs to.
std::vector<const Object*> Receivers(const Collider& collider) {
  std::vector<const Object*> receivers{&collider.object()};
  // When the body sits on the collider's own object, listing that object again would call its
  // hooks twice.
  if (const Rigidbody* body = collider.attachedRigidbody(); body && &body->object() != &collider.object())
    receivers.push_back(&body->object());
  return receivers;
}

// A throwing handler must not stop the others, as with every other hook.
void CallEach(const Collider& receiver, const char* hookName, const std::function<void(Component&)>& call) {
  std::vector<Component*> snapshot;  // a handler may add components to the object
  for (const Object* o : Receivers(receiver))
    for (const auto& c : o->components()) snapshot.push_back(c.get());
  for (Component* c : snapshot) {
    try {
      call(*c);
    } catch (const std::exception& e) {
      Log::Error("{}.{}: {}", c->type().name, hookName, e.what());
    } catch (...) {
      Log::Error("{}.{}: unknown exception", c->type().name, hookName);
    }
  }
}

using Phase = ContactTracker::Phase;

void SendTrigger(Collider& receiver, Collider& other, Phase phase) {
  // Indexed by the phase's value, so the order here must match the enum's.
  static constexpr const char* kHooks[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  CallEach(receiver, kHooks[static_cast<int>(phase)], [&](Component& c) {
    switch (phase) {
      case Phase::Enter:
        c.OnTriggerEnter(other);
        break;
      case Phase::Stay:
        c.OnTriggerStay(other);
        break;
      case Phase::Exit:
        c.OnTriggerExit(other);
        break;
    }
  });
}

void SendCollision(Collider& receiver, const Collision& collision, bool enter) {
  CallEach(receiver, enter ? "OnCollisionEnter" : "OnCollisionExit", [&](Component& c) {
    if (enter)
      c.OnCollisionEnter(collision);
    else
      c.OnCollisionExit(collision);
  });
}

}  // namespace

std::map<ContactTracker::Key, ContactTracker::Pair> ContactTracker::ByKey(std::vector<Contact> touching) {
  std::map<Key, Pair> pairs;
  for (Contact c : touching) {
    // The smaller id goes first so that a pair has one key whichever way round it is reported: ids
    // 7 and 3 become key (3, 7). The normal points from b to a, so swapping the two reverses it.
    if (c.idA > c.idB) {
      std::swap(c.a, c.b);
      std::swap(c.idA, c.idB);
      c.normal = -c.normal;
    }
    const bool trigger = c.a->isTrigger || c.b->isTrigger;
    // A further contact of the same pair is dropped; the first one's point and normal stand.
    pairs.try_emplace(Key{c.idA, c.idB}, Pair{c, trigger});
  }
  return pairs;
}

void ContactTracker::Send(const Pair& pair, Phase phase, bool toA, bool toB) {
  Collider& a = *pair.contact.a;
  Collider& b = *pair.contact.b;
  if (pair.trigger) {
    if (toA) SendTrigger(a, b, phase);
    if (toB) SendTrigger(b, a, phase);
    return;
  }
  if (phase == Phase::Stay) return;
  const bool enter = phase == Phase::Enter;
  if (toA) SendCollision(a, Collision{&b, pair.contact.point, pair.contact.normal}, enter);
  if (toB) SendCollision(b, Collision{&a, pair.contact.point, -pair.contact.normal}, enter);
}

void ContactTracker::Update(std::vector<Contact> touching, const std::function<bool(const Collider&)>& inWorld) {
  std::map<Key, Pair> current = ByKey(std::move(touching));
  // A pair keeps the kind it started with, so a trigger flag flipped mid-contact cannot mix event kinds.
  for (auto& [key, pair] : current)
    if (const auto before = pairs_.find(key); before != pairs_.end()) pair.trigger = before->second.trigger;
  // pairs_ is replaced before any handler runs and the loops below walk local maps, so a handler
  // that leads to Forget cannot invalidate their iterators.
  const std::map<Key, Pair> previous = std::exchange(pairs_, current);
  for (const auto& [key, pair] : previous)
    if (!current.count(key)) Send(pair, Phase::Exit, inWorld(*pair.contact.a), inWorld(*pair.contact.b));
  for (const auto& [key, pair] : current) Send(pair, previous.count(key) ? Phase::Stay : Phase::Enter, true, true);
}

void ContactTracker::Forget(const Collider& gone) {
  // The pairs leave pairs_ before any handler runs, so the next Update does not send their exit a
  // second time.
  std::vector<Pair> parted;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.contact.a == &gone || it->second.contact.b == &gone) {
      parted.push_back(it->second);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  for (const Pair& pair : parted) {
    const bool toA = pair.contact.a != &gone && !pair.contact.a->object().destroyPending();
    const bool toB = pair.contact.b != &gone && !pair.contact.b->object().destroyPending();
    Send(pair, Phase::Exit, toA, toB);
  }
}

}  // namespace rt
