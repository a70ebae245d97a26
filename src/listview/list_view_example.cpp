/*
 * Maps keys, polled in each fixed update, to calls on the list view; new rows carry a single
 * value, so the list must have exactly one column.
 */
#include "listview/list_view_example.h"

#include "runtime/input/input.h"
#include "runtime/locale/format.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

void ListViewExample::OnFixedUpdate() {
  if (!listViewManager) return;
  if (rt::Input::GetKey("space")) listViewManager->AddRow(MakeRandomRow());
  if (rt::Input::GetKeyDown("backspace")) listViewManager->RemoveSelected();
  // On an empty list position 0 does not exist, and this raises ArgumentOutOfRangeError, as does
  // the update of the first row.
  if (rt::Input::GetKeyDown("0")) listViewManager->RemoveAt(0);
  if (rt::Input::GetKeyDown("p")) LogSelectedRows();
  if (rt::Input::GetKeyDown("u")) UpdateFirstRow();
}

std::string ListViewExample::RandomLetters(int count) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
  std::string letters;
  // The valid indices are 0 to 25, so the bound of 26 has to be exclusive.
  for (int i = 0; i < count; ++i) letters += kLetters[static_cast<std::size_t>(runtime().random().Range(0, 26))];
  return letters;
}

Quorlix::ListView::FieldData ListViewExample::MakeRandomRow() { return {rt::Value(RandomLetters(4))}; }

void ListViewExample::UpdateFirstRow() { listViewManager->UpdateRow(0, MakeRandomRow()); }

void ListViewExample::LogSelectedRows() {
  for (const rt::Guid& guid : listViewManager->Selected()) {
    const Quorlix::ListView::RowFields* fields = listViewManager->listData.Find(guid);
    if (!fields) continue;
    std::string line;
    // The model also holds the selection and Guid entries, so they are logged beside the column's
    // value.
    for (const auto& [key, value] : fields->entries()) line += fmt::format("{}={}, ", key, rt::DefaultText(value));
    rt::Log::Info(line);
  }
}
