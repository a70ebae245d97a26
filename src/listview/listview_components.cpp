/*
 * Adds seven component types to the one shared registry in a single call: the four that make up a
 * list view (manager, header element, row, cell) and the three demonstration components that live
 * outside the Quorlix::ListView namespace.
 */
#include "listview/listview_components.h"

#include "listview/header_element.h"
#include "listview/list_view_example.h"
#include "listview/list_view_manager.h"
#include "listview/preview_window_controller.h"
#include "listview/row.h"
#include "listview/row_element.h"
#include "listview/selected_database_controller.h"
#include "runtime/object/component_registry.h"

void RegisterListviewComponents() {
  rt::ComponentRegistry& registry = rt::ComponentRegistry::Instance();
  registry.Register<Quorlix::ListView::ListViewManager>();
  registry.Register<Quorlix::ListView::HeaderElement>();
  registry.Register<Quorlix::ListView::Row>();
  registry.Register<Quorlix::ListView::RowElement>();
  registry.Register<ListViewExample>();
  registry.Register<SelectedDatabaseController>();
  registry.Register<PreviewWindowController>();
}
