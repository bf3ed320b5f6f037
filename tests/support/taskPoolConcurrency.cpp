// TaskPool and TaskGroup under real threads. Labelled `concurrency`, so the
// ThreadSanitizer build runs these: a missing lock or a group that returns
// before its tasks end shows up as a race report there.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "support/taskPool.h"

namespace mw {
namespace {

// Wait returns only after every task's effects are visible, for pools of
// one worker (everything queued behind one thread, the waiter helping) and
// of several, and for groups that are reused after a Wait.
TEST(TaskGroup, WaitSeesEveryTaskOfTheGroup) {
  for (unsigned threads : {1u, 2u, 4u}) {
    SCOPED_TRACE(threads);
    TaskPool pool(threads);
    EXPECT_EQ(pool.size(), threads);
    TaskGroup group(&pool);
    for (int round = 0; round < 3; round++) {
      std::vector<int> slots(500, 0);  // written without a lock: one task each
      for (size_t i = 0; i < slots.size(); i++) {
        group.Run([&slots, i] { slots[i] = static_cast<int>(i) + 1; });
      }
      group.Wait();
      for (size_t i = 0; i < slots.size(); i++) {
        ASSERT_EQ(slots[i], static_cast<int>(i) + 1) << "round " << round;
      }
    }
  }
}

// A task that starts a group and waits for it must not deadlock even when
// every worker is such a task: the waiters run queued work themselves.
TEST(TaskGroup, NestedWaitsOnABusyPoolFinish) {
  TaskPool pool(2);
  std::atomic<int> leaves{0};
  TaskGroup outer(&pool);
  for (int i = 0; i < 8; i++) {
    outer.Run([&] {
      TaskGroup inner(&pool);
      for (int j = 0; j < 16; j++) inner.Run([&] { leaves++; });
      inner.Wait();
    });
  }
  outer.Wait();
  EXPECT_EQ(leaves.load(), 8 * 16);
}

// Workers get the large stack parsing needs, and tasks really run on more
// than one thread.
TEST(TaskPool, WorkersHaveLargeStacksAndRunInParallel) {
  TaskPool pool(2);
  std::mutex mu;
  std::set<pthread_t> threads;
  std::vector<size_t> stack_sizes;
  std::atomic<int> arrived{0};
  TaskGroup group(&pool);
  for (int i = 0; i < 2; i++) {
    group.Run([&] {
      // Both tasks must be running at once to get past this point.
      arrived++;
      while (arrived.load() < 2) {
      }
      pthread_attr_t attr;
      size_t size = 0;
      if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
      }
      std::lock_guard<std::mutex> lock(mu);
      threads.insert(pthread_self());
      stack_sizes.push_back(size);
    });
  }
  group.Wait();
  EXPECT_EQ(threads.size(), 2u);
  for (size_t size : stack_sizes) EXPECT_GE(size, TaskPool::kWorkerStackBytes);
}

// Destroying the pool runs what is still queued and joins the workers: no
// task is lost and none runs after the destructor returns.
TEST(TaskPool, ShutdownRunsQueuedTasks) {
  auto count = std::make_shared<std::atomic<int>>(0);
  {
    TaskPool pool(1);
    for (int i = 0; i < 100; i++) pool.Submit([count] { (*count)++; });
  }
  EXPECT_EQ(count->load(), 100);
}

// The default pool is one object, sized to the machine.
TEST(TaskPool, DefaultIsSharedAndHasWorkers) {
  EXPECT_EQ(&TaskPool::Default(), &TaskPool::Default());
  EXPECT_GE(TaskPool::Default().size(), 1u);
  std::atomic<bool> ran{false};
  TaskGroup group(&TaskPool::Default());
  group.Run([&] { ran = true; });
  group.Wait();
  EXPECT_TRUE(ran.load());
}

#ifdef __linux__
// A pool sized by default counts the processors the process may run on, not
// those the machine has: under taskset -c 0 it has one worker.
TEST(TaskPool, DefaultSizeFollowsTheAffinityMask) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  // A cgroup CPU quota may lower the count further.
  EXPECT_LE(TaskPool().size(), static_cast<unsigned>(CPU_COUNT(&saved)));

  int first = 0;
  while (!CPU_ISSET(first, &saved)) first++;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  unsigned size = TaskPool().size();
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(size, 1u);
}
#endif

}  // namespace
}  // namespace mw
