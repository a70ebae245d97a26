// Cost of a big table: adding 1,000 to 10,000 rows to a list view, then sorting them by a text column and
// by a number column. Each figure is also given per row ("per_row"): it should stay flat as the table
// grows, since adding a row costs the same whatever is there already, and a sort costs n log n in
// comparisons (of collation keys, made once per distinct text) and one pass to put the rows in place.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "listview/list_view_manager.h"
#include "listview/listview_components.h"
#include "runtime/locale/locale.h"
#include "runtime/runtime_components.h"
#include "runtime/scene/asset_store.h"
#include "runtime/testing/test_runtime.h"
#include "runtime/ui/rect_transform.h"

namespace {

using Quorlix::ListView::ColumnDataType;
using Quorlix::ListView::FieldData;
using Quorlix::ListView::HeaderElementInfo;
using Quorlix::ListView::ListViewManager;

// Two columns, a name and a score written with group separators, built as a scene builds a list view.
ListViewManager& MakeList(rt::TestRuntime& runtime) {
  rt::Object& root = runtime.CreateObject("ListView");
  root.SetActive(false);
  root.AddComponent<rt::RectTransform>();
  rt::Object& header = runtime.CreateObject("Header", &root);
  for (int i = 0; i < 2; ++i)
    runtime.Instantiate(*runtime.assets().Template("listview_header_element"), std::nullopt, std::nullopt, &header);
  rt::Object& list = runtime.CreateObject("List", &root);
  runtime.CreateObject("ListPanel", &list).AddComponent<rt::RectTransform>();
  auto& view = root.AddComponent<ListViewManager>();
  HeaderElementInfo name, score;
  name.text = "Name";
  score.text = "Score";
  score.dataType = ColumnDataType::Int;
  score.formatString = "N0";
  view.headerElementInfo = {name, score};
  view.RowPrefab = runtime.assets().Template("listview_row");
  view.RowElementPrefab = runtime.assets().Template("listview_cell");
  root.SetActive(true);
  return view;
}

// Rows with distinct random names of eight letters and scores with repeats, the same in every run.
std::vector<FieldData> MakeRows(int count) {
  std::vector<FieldData> rows;
  std::uint32_t state = 12345;
  const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  for (int i = 0; i < count; ++i) {
    std::string name;
    for (int c = 0; c < 8; ++c) name += static_cast<char>((c == 0 ? 'A' : 'a') + next() % 26);
    rows.push_back({rt::Value(name + std::to_string(i)), rt::Value(static_cast<int>(next() % 1000))});
  }
  return rows;
}

struct Table {
  Table() : runtime(Options()) {
    runtime.MakeCurrent();
    view = &MakeList(runtime);
  }
  static rt::TestRuntimeOptions Options() {
    rt::RegisterRuntimeComponents();
    RegisterListviewComponents();
    return {};
  }
  rt::TestRuntime runtime;
  ListViewManager* view = nullptr;
};

void PerRow(benchmark::State& state) {
  state.counters["per_row"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AddRows(benchmark::State& state) {
  rt::ScopedLocale english("en_US");
  const std::vector<FieldData> rows = MakeRows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto table = std::make_unique<Table>();
    state.ResumeTiming();
    for (const FieldData& row : rows) table->view->AddRow(row);
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  PerRow(state);
}

void Sort(benchmark::State& state, const char* column) {
  rt::ScopedLocale english("en_US");
  Table table;
  for (const FieldData& row : MakeRows(static_cast<int>(state.range(0)))) table.view->AddRow(row);
  bool ascending = true;
  for (auto _ : state) {
    table.view->Sort(column, ascending);
    ascending = !ascending;
  }
  PerRow(state);
}

void BM_SortByText(benchmark::State& state) { Sort(state, "Name"); }
void BM_SortByNumber(benchmark::State& state) { Sort(state, "Score"); }

BENCHMARK(BM_AddRows)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByText)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByNumber)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
