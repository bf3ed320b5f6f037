// Sequential mode of TaskGroup: the debug mode in which actions run one after
// another on the calling thread. The threaded behaviour is tested in
// taskPoolConcurrency.cpp, which runs under ThreadSanitizer.

#include <gtest/gtest.h>
#include <pthread.h>

#include <vector>

#include "support/taskPool.h"

namespace mw {
namespace {

// Without a pool every task runs inside Run, on the caller's thread, in
// submission order, so a task sees the effects of all earlier ones. Tasks
// that start tasks of their own are run depth-first, at the point of Run.
TEST(TaskGroup, SequentialRunsInlineInOrder) {
  std::vector<int> order;
  const pthread_t caller = pthread_self();
  bool all_on_caller = true;
  TaskGroup group(nullptr);
  EXPECT_TRUE(group.sequential());
  for (int i = 0; i < 3; i++) {
    group.Run([&, i] {
      all_on_caller = all_on_caller && pthread_equal(pthread_self(), caller);
      order.push_back(i);
      if (i == 1) group.Run([&] { order.push_back(10); });
    });
    // Already done before Run returned.
    EXPECT_EQ(order.back(), i == 1 ? 10 : i);
  }
  group.Wait();
  EXPECT_TRUE(all_on_caller);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 10, 2}));
}

}  // namespace
}  // namespace mw
