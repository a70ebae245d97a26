/*
 * Finds the text and the list view once at start, then rewrites the text whenever the selection
 * event is raised. The event carries no arguments, so the handler reads the selection afresh from
 * its own list view.
 */
#include "listview/preview_window_controller.h"

#include <fmt/format.h>

#include "listview/list_view_errors.h"
#include "runtime/locale/format.h"
#include "runtime/loop/runtime.h"
#include "runtime/ui/text.h"

using Quorlix::ListView::ListViewManager;

namespace {

// The sibling of `self` named `name` (a scene root when `self` is one).
rt::Object* Sibling(const rt::Object& self, std::string_view name) {
  if (self.parent()) return self.parent()->Find(name);
  for (const auto& root : self.runtime().roots())
    if (root->name == name) return root.get();
  return nullptr;
}

}  // namespace

void PreviewWindowController::OnStart() {
  const rt::Object* text = object().Find("Text");
  previewText = text ? text->GetComponent<rt::Text>() : nullptr;
  const rt::Object* list = Sibling(object(), "LoadList_ListView");
  loadListView = list ? list->GetComponent<ListViewManager>() : nullptr;
  // A raise walks the handler list it read at its start, so this handler can still be called after
  // OnDestroy has unsubscribed it; hence the check of the handle.
  subscription_ = ListViewManager::SelectionChangeEvent->Subscribe([self = rt::Handle<PreviewWindowController>(this)] {
    if (self) self->OnSelectionChange();
  });
}

void PreviewWindowController::OnDestroy() {
  if (subscription_) ListViewManager::SelectionChangeEvent->Unsubscribe(*subscription_);
}

void PreviewWindowController::OnSelectionChange() {
  if (!loadListView || !previewText) return;
  // Starts empty, so an empty selection clears the preview. Each selected row overwrites the one
  // before, and the text element is written only after the loop, so a throw leaves the old preview
  // standing.
  std::string text;
  for (const rt::Guid& guid : loadListView->Selected()) {
    const Quorlix::ListView::RowFields* fields = loadListView->listData.Find(guid);
    const rt::Value* name = fields ? fields->Find("Name") : nullptr;
    if (!name) throw Quorlix::ListView::KeyNotFoundError("The load list view has no column Name.");
    text = fmt::format("Loading {}...", rt::DefaultText(*name));
  }
  previewText->text = text;
}
