/*
 * Brings the mirror into line with the source's selection in two passes, first adding what is
 * missing, then removing what is no longer selected. With B and C selected and A and B mirrored, C
 * is added and A removed. B is left alone, so a name changed in the source does not reach a row
 * already mirrored.
 */
#include "listview/selected_database_controller.h"

#include <unordered_set>

#include "listview/list_view_errors.h"

using Quorlix::ListView::ListViewManager;

namespace {

const rt::Value& NameOf(const ListViewManager& list, const rt::Guid& guid) {
  const Quorlix::ListView::RowFields* fields = list.listData.Find(guid);
  const rt::Value* name = fields ? fields->Find("Name") : nullptr;
  if (!name) throw Quorlix::ListView::KeyNotFoundError("The source list view has no column Name.");
  return *name;
}

}  // namespace

void SelectedDatabaseController::OnStart() {
  mirrorListView = GetComponent<ListViewManager>();
  subscription_ =
      ListViewManager::SelectionChangeEvent->Subscribe([self = rt::Handle<SelectedDatabaseController>(this)] {
        if (self) self->OnSelectionChange();
      });
}

void SelectedDatabaseController::OnDestroy() {
  if (subscription_) ListViewManager::SelectionChangeEvent->Unsubscribe(*subscription_);
}

void SelectedDatabaseController::OnSelectionChange() {
  if (!listViewManager || !mirrorListView) return;
  std::unordered_set<rt::Guid> noted;
  for (const rt::Guid& guid : listViewManager->Selected()) {
    noted.insert(guid);
    if (!mirrorListView->listData.Contains(guid)) mirrorListView->AddRow({NameOf(*listViewManager, guid)}, guid);
  }
  // The Guids are collected first because removing a row while walking listData could invalidate
  // the iterator in use.
  std::vector<rt::Guid> stale;
  for (const auto& [guid, fields] : mirrorListView->listData)
    if (!noted.count(guid)) stale.push_back(guid);
  for (const rt::Guid& guid : stale) mirrorListView->Remove(guid);
}
