// The work queue's slots as chunks build their meshes, failing jobs, and chunks that go while they build.
#include "altworld/work_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "altworld/altworld_fixture.h"
#include "runtime/async/run_on_pool.h"

namespace {

using altworld_test::AltWorld;

int SlotsInUse() {
  const rt::AsyncSemaphore& s = Chunk::queue().semaphore;
  return s.maximumCount() - s.count();
}

// Steps until every chunk is listed, checking at every frame that no more builds run than there are slots.
void FillCheckingSlots(AltWorld& w, int slots) {
  int mostAtOnce = 0;
  ASSERT_TRUE(rt::testing_support::StepUntil(w.runtime, [&] {
    EXPECT_LE(w.MeshingCount(), slots);
    EXPECT_LE(SlotsInUse(), slots);
    mostAtOnce = std::max(mostAtOnce, w.MeshingCount());
    return Chunk::ListedChunks().size() == 9;
  }));
  EXPECT_EQ(mostAtOnce, slots);
  EXPECT_EQ(SlotsInUse(), 0);
}

// Every pool thread waits at the gate, so the first scans cannot end before the test looks.
void HoldThePool(AltWorld& w, rt::testing_support::Gate& gate, int threads) {
  for (int i = 0; i < threads; ++i) w.runtime.background().pool().Submit([&gate] { gate.Pass(); });
  ASSERT_TRUE(gate.AwaitArrivals(threads));
}

TEST(WorkQueue, ChunksBuildNoMoreMeshesAtOnceThanThereAreProcessors) {
  struct Case {
    int processors;
    std::size_t waiting;
  };
  for (const Case c : {Case{1, 8}, Case{4, 5}}) {
    AltWorld w(c.processors);
    rt::testing_support::Gate gate;
    HoldThePool(w, gate, c.processors);
    w.MakeWorld(glm::vec3(0));
    w.Step();  // the world makes its nine chunks
    w.Step();  // they start: as many builds as slots begin, the rest wait
    EXPECT_EQ(w.MeshingCount(), c.processors);
    EXPECT_EQ(Chunk::queue().semaphore.waitingCount(), c.waiting);
    gate.Open();
    FillCheckingSlots(w, c.processors);
  }
}

// The world makes its cells x outer, z inner; the slots go to the chunks in that order, so with one slot
// they also join the list in it.
TEST(WorkQueue, WithOneProcessorChunksJoinInTheOrderTheWorldMadeThem) {
  AltWorld w(1);
  w.MakeWorld(glm::vec3(0));
  ASSERT_TRUE(w.StepUntilListed(9));
  std::vector<std::pair<int, int>> joined;
  for (Chunk* c : Chunk::ListedChunks()) joined.emplace_back(int(c->cachedPosition.x), int(c->cachedPosition.z));
  const std::vector<std::pair<int, int>> made = {{-40, -40}, {-40, -20}, {-40, 0}, {-20, -40}, {-20, -20},
                                                 {-20, 0},   {0, -40},   {0, -20}, {0, 0}};
  EXPECT_EQ(joined, made);
}

// A host for tasks awaiting a queue directly.
struct Host : rt::Component {};

rt::Task EnqueueCatching(WorkQueue& queue, std::function<rt::Task()> job, std::string& caught) {
  try {
    rt::Task enqueued = queue.Enqueue(std::move(job));
    co_await enqueued;
  } catch (const std::exception& e) {
    caught = e.what();
  }
}

rt::Task FailsOnThePool() {
  auto scan = rt::RunOnPool([]() -> int { throw std::runtime_error("failed in its task"); });
  co_await scan;
}

TEST(WorkQueue, AFailingJobReleasesItsSlotAndTheNextJobStarts) {
  struct Case {
    const char* what;
    std::function<rt::Task()> job;
  };
  const Case cases[] = {
      {"failed before its task", []() -> rt::Task { throw std::runtime_error("failed before its task"); }},
      {"failed in its task", [] { return FailsOnThePool(); }},
  };
  for (const Case& c : cases) {
    WorkQueue queue(1);
    rt::TestRuntime runtime(altworld_test::Processors(1));
    Host& host = runtime.CreateObject("host").AddComponent<Host>();
    std::string caught, next;
    bool nextRan = false;
    host.StartTask(EnqueueCatching(queue, c.job, caught));
    host.StartTask(EnqueueCatching(
        queue,
        [&nextRan]() -> rt::Task {
          nextRan = true;
          co_return;
        },
        next));
    ASSERT_TRUE(rt::testing_support::StepUntil(runtime, [&] { return nextRan; })) << c.what;
    EXPECT_EQ(caught, c.what);
    EXPECT_EQ(queue.semaphore.count(), 1) << c.what;
  }
}

TEST(WorkQueue, AChunkDestroyedWhileItBuildsNeverJoinsAndItsSlotGoesOn) {
  AltWorld w(1);
  rt::testing_support::Gate gate;
  w.runtime.background().pool().Submit([&] { gate.Pass(); });  // the scan waits behind this job
  ASSERT_TRUE(gate.AwaitArrivals(1));
  w.MakeWorld(glm::vec3(0));
  w.Step();
  w.Step();
  Chunk* building = nullptr;
  for (Chunk* c : w.ChunkObjects())
    if (c->meshing()) building = c;
  ASSERT_NE(building, nullptr);
  const rt::Handle<Chunk> gone(building);
  const glm::vec3 cell = building->cachedPosition;
  w.runtime.Destroy(building->object());
  w.Step();
  EXPECT_FALSE(gone);
  w.Step();
  EXPECT_EQ(w.MeshingCount(), 1);  // the next chunk holds the slot
  EXPECT_EQ(SlotsInUse(), 1);
  gate.Open();
  ASSERT_TRUE(w.StepUntilListed(9));  // the freed cell got a new chunk
  for (Chunk* c : Chunk::ListedChunks()) EXPECT_NE(c, gone.get());
  EXPECT_NE(Chunk::FindChunk(cell), nullptr);
  EXPECT_EQ(w.runtime.logger().Count(rt::LogLevel::Error), 0);
}

TEST(WorkQueue, AChunkWhoseStartFailsLogsFreesItsMapAndGoes) {
  AltWorld w(2);
  w.MakeWorld(glm::vec3(1000, 0, 1000), [](World& f) { f.loadRange = 0; });  // a world that loads nothing
  rt::Object& broken = w.MakeTemplate("broken", false);
  const rt::Handle<Chunk> chunk(w.runtime.Instantiate(broken, glm::vec3(0)).GetComponent<Chunk>());
  ASSERT_TRUE(rt::testing_support::StepUntil(w.runtime, [&] { return !chunk; }));
  EXPECT_TRUE(w.runtime.logger().Contains(rt::LogLevel::Error,
                                          "Chunk at (0, 0, 0) did not start: the chunk has no MeshFilter"));
  EXPECT_TRUE(Chunk::ListedChunks().empty());
  EXPECT_EQ(SlotsInUse(), 0);
}

}  // namespace
