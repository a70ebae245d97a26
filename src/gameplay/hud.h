// The survival display: health and hunger as rows of containers, each container holding two points.
// A full container shows the last sprite of its row's array, an empty one the first; a partly filled
// one (at most one per row) shows a sprite in between in proportion to its points, so with the looks
// empty, half and full a single point shows half (with only two looks it shows empty).
//
// Which containers are shown is decided once, when the display starts; later changes of the counts only
// refresh the sprites.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/object/component_registry.h"
#include "runtime/object/object.h"
#include "runtime/render/texture_field.h"
#include "runtime/ui/image.h"

class Character;

class HUD : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "HUD";
  static void Describe(rt::FieldTable<HUD>& f) {
    f.Field("character", &HUD::character)
        .Field("HealthImage", &HUD::HealthImage)
        .Field("HungerImage", &HUD::HungerImage)
        .Field("HealthSprite", &HUD::HealthSprite)
        .Field("HungerSprite", &HUD::HungerSprite)
        .Operation("AddHealthContainer", &HUD::AddHealthContainer)
        .Operation("AddHungerContainer", &HUD::AddHungerContainer);
  }

  static constexpr int kMaxContainers = 10;
  static constexpr int kPointsPerContainer = 2;

  rt::Handle<Character> character;
  std::vector<rt::Handle<rt::Image>> HealthImage;  // one per container, in display order
  std::vector<rt::Handle<rt::Image>> HungerImage;
  std::vector<std::shared_ptr<rt::Sprite>> HealthSprite;  // empty (first) to full (last)
  std::vector<std::shared_ptr<rt::Sprite>> HungerSprite;

  void UpdateHealth();
  void UpdateHunger();
  void AddHealthContainer();
  void AddHungerContainer();

  int healthContainers() const { return healthContainers_; }
  int hungerContainers() const { return hungerContainers_; }

  void OnStart() override;

 private:
  // What one row is made of; the names are for the log.
  struct Row {
    const char* name;
    const std::vector<rt::Handle<rt::Image>>& images;
    const std::vector<std::shared_ptr<rt::Sprite>>& sprites;
    int maxContainers;
    int shown;
  };
  Row HealthRow() const;
  Row HungerRow() const;

  void ShowContainers();
  void ShowRow(const Row& row);
  void RefreshRow(const Row& row, int value);
  // Each of these problems is reported once in the display's life.
  void ReportOnce(unsigned problem, std::string_view text);

  int maxHealthContainers_ = kMaxContainers;
  int healthContainers_ = kMaxContainers;
  int maxHungerContainers_ = kMaxContainers;
  int hungerContainers_ = kMaxContainers;
  int pointsPerContainer_ = kPointsPerContainer;
  unsigned reported_ = 0;
};

// Which of `spriteCount` looks (empty first, full last) container `k` shows for a stat of `value` with
// `pointsPerContainer` points each.
std::size_t ContainerSprite(long long value, std::size_t k, int pointsPerContainer, std::size_t spriteCount);
