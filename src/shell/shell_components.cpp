/*
 * Hands the shell's component types to the shared registry; a type left out here cannot be named
 * by scenes and templates.
 */
#include "shell/shell_components.h"

#include "runtime/object/component_registry.h"
#include "shell/menu_manager.h"
#include "shell/my_ads.h"
#include "shell/pre_load.h"
#include "shell/promo_banner.h"

void RegisterShellComponents() {
  rt::ComponentRegistry& registry = rt::ComponentRegistry::Instance();
  registry.Register<MenuManager>();
  registry.Register<myAds>();
  registry.Register<PreLoad>();
  registry.Register<PromoBanner>();
}
