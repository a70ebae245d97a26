/*
 * Carries out the menu's button presses: two load the world scene, two store the terrain choice
 * without leaving the menu.
 */
#include "shell/menu_manager.h"

#include "runtime/loop/runtime.h"
#include "runtime/prefs/prefs.h"

void MenuManager::NewGame() { runtime().LoadScene(kWorldScene); }

void MenuManager::LoadingGame() { runtime().LoadScene(kWorldScene); }

void MenuManager::SelectSurvival() { runtime().prefs().SetInt(kWorldTypeKey, kSurvivalWorld); }

void MenuManager::SelectFlat() { runtime().prefs().SetInt(kWorldTypeKey, kFlatWorld); }
