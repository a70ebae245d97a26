// A cell of a list-view row: a click on its button is a click on its row.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/object/object.h"
#include "runtime/ui/subscriptions.h"

namespace Quorlix::ListView {

class RowElement : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Quorlix.ListView.RowElement";

  void OnStart() override { SubscribeToRow(); }
  // Passes this cell's button clicks to the Row on the parent object; once, however often it is called.
  // The row calls it as soon as the cell is in place, so a click in the cell's first frame counts too.
  void SubscribeToRow();

 private:
  std::optional<rt::SubscriptionToken> click_;
};

}  // namespace Quorlix::ListView
