// The main menu (scene 0). Its buttons call the four operations: two enter the world (scene 1), two choose
// the terrain that new chunks get. The choice lives only in the preference "WorldType", so it outlasts the
// menu and restarts; the world's terrain generator reads it when it is created.
#pragma once

#include <string_view>

#include "runtime/object/component_registry.h"
#include "runtime/object/object.h"

class MenuManager : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "MenuManager";
  static void Describe(rt::FieldTable<MenuManager>& f) {
    f.Operation("NewGame", &MenuManager::NewGame)
        .Operation("LoadingGame", &MenuManager::LoadingGame)
        .Operation("SelectSurvival", &MenuManager::SelectSurvival)
        .Operation("SelectFlat", &MenuManager::SelectFlat);
  }

  static constexpr std::string_view kWorldTypeKey = "WorldType";
  static constexpr int kSurvivalWorld = 0;
  static constexpr int kFlatWorld = 1;
  static constexpr int kWorldScene = 1;

  // Both enter the current world: neither draws a new world number.
  void NewGame();
  void LoadingGame();
  void SelectSurvival();
  void SelectFlat();
};
