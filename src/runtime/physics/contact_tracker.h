// Turns the pairs of colliders that touch in each physics step into enter, stay and exit events.
//
// A pair that touches in a step and did not in the one before gets an enter event; a trigger pair that
// goes on touching gets a stay event in every further step; a pair that stopped touching gets an exit.
// Events go to every component of both colliders' objects, and of the objects of the bodies they belong
// to where those differ; pairs go in a fixed order (by the ids the world gives its colliders), so runs are
// reproducible. A collider that left the world (disabled, its object
// deactivated) or is about to be deleted gets nothing; only the other side hears that they parted.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <map>
#include <utility>
#include <vector>

namespace rt {

class Collider;
class Object;

class ContactTracker {
 public:
  enum class Phase { Enter, Stay, Exit };

  struct Contact {
    Collider* a = nullptr;
    std::uint64_t idA = 0;
    Collider* b = nullptr;
    std::uint64_t idB = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // from b towards a
  };

  // The pairs touching after this step; `inWorld` tells whether a collider still takes part in physics.
  void Update(std::vector<Contact> touching, const std::function<bool(const Collider&)>& inWorld);
  // `gone` is about to be deleted: the other side of each of its pairs gets its exit now.
  void Forget(const Collider& gone);

  std::size_t PairCount() const { return pairs_.size(); }

 private:
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  struct Pair {
    Contact contact;
    bool trigger = false;
  };

  static std::map<Key, Pair> ByKey(std::vector<Contact> touching);
  static void Send(const Pair& pair, Phase phase, bool toA, bool toB);

  std::map<Key, Pair> pairs_;
};

}  // namespace rt
