/*
 * Turns the character's health and hunger numbers into container sprites. At the start the
 * container images are switched on or off, then the sprites are filled in; later updates touch
 * only the sprites. Both stats travel through the same drawing code as a Row, and ContainerSprite
 * does the arithmetic for a single container.
 */
#include "gameplay/hud.h"

#include <fmt/format.h>

#include "gameplay/character.h"
#include "runtime/log/log.h"

namespace {

// One bit per problem in reported_. Both updates share kNoCharacter, so a missing character is
// logged once, not once per stat.
enum Problem : unsigned {
  kNoCharacter = 1u << 0,
  kShortHealthImages = 1u << 1,
  kShortHungerImages = 1u << 2,
  kNoHealthSprites = 1u << 3,
  kNoHungerSprites = 1u << 4,
};

}  // namespace

// With 2 points and 3 sprites, a value of 5 gives containers 0 and 1 the last sprite, container 2
// has r = 1 and shows sprite 1 * 2 / 2 = 1, and container 3 has r = -1 and shows sprite 0. Needs
// at least one sprite and a positive pointsPerContainer; the updates return early on an empty
// sprite array.
std::size_t ContainerSprite(long long value, std::size_t k, int pointsPerContainer, std::size_t spriteCount) {
  const long long p = pointsPerContainer;
  const long long last = static_cast<long long>(spriteCount) - 1;
  if (value >= p * static_cast<long long>(k + 1)) return static_cast<std::size_t>(last);
  const long long r = value - p * static_cast<long long>(k);
  if (r <= 0) return 0;
  return static_cast<std::size_t>(r * last / p);  // below `last`, since r < p
}

void HUD::OnStart() {
  ShowContainers();
  UpdateHealth();
  UpdateHunger();
}

// The Row refers to this object's own vectors, so it must not outlive the HUD.
HUD::Row HUD::HealthRow() const {
  return {"health", HealthImage, HealthSprite, maxHealthContainers_, healthContainers_};
}

HUD::Row HUD::HungerRow() const {
  return {"hunger", HungerImage, HungerSprite, maxHungerContainers_, hungerContainers_};
}

void HUD::UpdateHealth() {
  const Character* stats = character.get();
  if (!stats) return ReportOnce(kNoCharacter, "has no Character: nothing to show");
  if (HealthSprite.empty()) return ReportOnce(kNoHealthSprites, "has no health sprites");
  RefreshRow(HealthRow(), stats->Health);
}

void HUD::UpdateHunger() {
  const Character* stats = character.get();
  if (!stats) return ReportOnce(kNoCharacter, "has no Character: nothing to show");
  if (HungerSprite.empty()) return ReportOnce(kNoHungerSprites, "has no hunger sprites");
  RefreshRow(HungerRow(), stats->Hunger);
}

void HUD::AddHealthContainer() {
  healthContainers_ = ClampedSum(healthContainers_, 1, 0, maxHealthContainers_);
  UpdateHealth();
}

void HUD::AddHungerContainer() {
  hungerContainers_ = ClampedSum(hungerContainers_, 1, 0, maxHungerContainers_);
  UpdateHunger();
}

void HUD::ShowContainers() {
  const Row health = HealthRow();
  const Row hunger = HungerRow();
  if (health.images.size() < std::size_t(health.maxContainers))
    ReportOnce(kShortHealthImages,
               fmt::format("has {} health images for {} containers", health.images.size(), health.maxContainers));
  if (hunger.images.size() < std::size_t(hunger.maxContainers))
    ReportOnce(kShortHungerImages,
               fmt::format("has {} hunger images for {} containers", hunger.images.size(), hunger.maxContainers));
  ShowRow(health);
  ShowRow(hunger);
}

void HUD::ShowRow(const Row& row) {
  // A negative maximum counts as 0, because the cast to std::size_t would turn it into a huge
  // number. Images beyond the maximum keep their state.
  const std::size_t n = std::min(row.images.size(), std::size_t(std::max(row.maxContainers, 0)));
  for (std::size_t i = 0; i < n; ++i)
    if (rt::Image* image = row.images[i].get()) image->SetEnabled(static_cast<int>(i) < row.shown);
}

// Every image of the row is refreshed, shown or not, so a container shown later is already right.
void HUD::RefreshRow(const Row& row, int value) {
  for (std::size_t k = 0; k < row.images.size(); ++k)
    if (rt::Image* image = row.images[k].get())
      image->sprite = row.sprites[ContainerSprite(value, k, pointsPerContainer_, row.sprites.size())];
}

void HUD::ReportOnce(unsigned problem, std::string_view text) {
  if (reported_ & problem) return;
  reported_ |= problem;
  rt::Log::Warning("HUD on \"{}\" {}", object().name, text);
}
