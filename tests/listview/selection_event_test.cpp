/*
 * Checks the event that reports selection changes and the enumerator over selected rows. The event
 * hands out a token for each subscription, which is what Unsubscribe takes, and a raise works on
 * the handlers present when it starts. The enumerator takes its snapshot from a callback at the
 * first MoveNext and then ignores later changes. No list is needed for either.
 */
#include "listview/selection_event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "listview/list_view_errors.h"
#include "listview/selected_rows.h"
#include "runtime/testing/test_runtime.h"

namespace Quorlix::ListView {
namespace {

TEST(SelectionEventTest, HandlersRunInSubscriptionOrderAndAThrowingOneIsLogged) {
  rt::TestRuntime runtime;
  // The failure message goes to the current runtime's log, so this runtime has to be current
  // before the event is raised.
  runtime.MakeCurrent();
  SelectionEvent event;
  std::vector<int> calls;
  event.Subscribe([&] { calls.push_back(1); });
  // The exception must not leave Raise or stop the handler after it: the calls recorded are 1 and
  // 3.
  event.Subscribe([] { throw std::runtime_error("boom"); });
  event.Subscribe([&] { calls.push_back(3); });
  event.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  EXPECT_TRUE(runtime.logger().Contains(rt::LogLevel::Error, "ListView: a selection-change handler failed: boom"));
}

TEST(SelectionEventTest, UnsubscribeRemovesOnlyItsOwnSubscription) {
  SelectionEvent event;
  int a = 0, b = 0;
  const auto tokenA = event.Subscribe([&] { ++a; });
  event.Subscribe([&] { ++b; });
  // Does the same as the first handler but has a token of its own, so removing tokenA leaves this
  // one running and a reaches 1, not 2 or 0.
  const auto tokenA2 = event.Subscribe([&] { ++a; });
  EXPECT_TRUE(event.Unsubscribe(tokenA));
  // A token is good for one removal. Using it again does nothing and returns false.
  EXPECT_FALSE(event.Unsubscribe(tokenA));
  event.Raise();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(event.Unsubscribe(tokenA2));
  EXPECT_EQ(event.handlerCount(), 1u);
}

TEST(SelectionEventTest, AHandlerThatUnsubscribesWhileRaisedStillCompletesThisRaise) {
  SelectionEvent event;
  int later = 0;
  // Captured by reference, because the token is known only after the first handler has been
  // subscribed.
  SelectionEvent::Token second = 0;
  event.Subscribe([&] { event.Unsubscribe(second); });
  second = event.Subscribe([&] { ++later; });
  event.Raise();  // the list was read once, before the first handler ran
  EXPECT_EQ(later, 1);
  event.Raise();
  // The removal takes effect from the second raise on, so the count stays at 1.
  EXPECT_EQ(later, 1);
}

TEST(SelectionEventTest, ConcurrentSubscriptionsAreAllKept) {
  SelectionEvent event;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // Each pass adds and removes one handler and then adds one that stays. Four threads of 250
      // passes leave 1000, and an update lost between threads would change that number.
      for (int i = 0; i < 250; ++i) event.Unsubscribe(event.Subscribe([] {})), event.Subscribe([] {});
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(event.handlerCount(), 1000u);
}

TEST(SelectedRowsTest, TheSnapshotIsTakenAtTheFirstAdvance) {
  const rt::Guid a = rt::Guid::NewGuid(), b = rt::Guid::NewGuid(), c = rt::Guid::NewGuid();
  std::vector<rt::Guid> selected = {a, b};
  // The callback reads the vector when it is called, not when the enumerator is made. The snapshot
  // is therefore {a}, without b and without the later c.
  SelectedRows rows([&] { return selected; });
  selected.pop_back();  // before the first advance: left out
  ASSERT_TRUE(rows.MoveNext());
  EXPECT_EQ(rows.Current(), a);
  selected.push_back(c);  // after it: no effect
  EXPECT_FALSE(rows.MoveNext());
  EXPECT_THROW(rows.Reset(), NotSupportedError);
}

TEST(SelectedRowsTest, RangeForAndDispose) {
  const std::vector<rt::Guid> selected = {rt::Guid::NewGuid(), rt::Guid::NewGuid(), rt::Guid::NewGuid()};
  std::vector<rt::Guid> seen;
  for (const rt::Guid& g : SelectedRows([&] { return selected; })) seen.push_back(g);
  EXPECT_EQ(seen, selected);
  SelectedRows disposed([&] { return selected; });
  ASSERT_TRUE(disposed.MoveNext());
  // Two of the three rows were still to come, and disposing drops them.
  disposed.Dispose();
  EXPECT_FALSE(disposed.MoveNext());
}

}  // namespace
}  // namespace Quorlix::ListView
