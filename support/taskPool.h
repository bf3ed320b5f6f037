// TaskPool and TaskGroup: a fixed set of worker threads and a way to wait
// for the tasks one piece of work handed to them.
//
// The pool starts its workers on first use, one per hardware thread (at least
// one). Workers run on a large explicit stack because parsing and walking deep
// syntax trees recurse. There are no detached threads: the destructor lets
// the workers finish every queued task and joins them.
//
// A TaskGroup collects the tasks it submitted and Wait() returns when all of
// them have finished. A worker that waits runs queued tasks itself, so a task
// may start a group of its own and wait for it without starving the pool;
// any other thread just blocks, so every task runs on a worker's stack. A
// TaskGroup made without a pool runs each task at once on the calling thread
// (sequential mode, used for debugging): tasks then run in submission order.
//
// Threads: Submit, Run and Wait may be called from any thread, including the
// pool's own workers. A TaskGroup is owned by one thread at a time for Wait;
// Run may be called concurrently. Tasks must not throw (our code never does).

#ifndef MODELWARDEN_SUPPORT_TASKPOOL_H_
#define MODELWARDEN_SUPPORT_TASKPOOL_H_

#include <pthread.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

#include "support/threadSafety.h"

namespace mw {

class TaskPool {
 public:
  using Task = std::function<void()>;

  // Stack size of every worker thread.
  static constexpr size_t kWorkerStackBytes = size_t{64} << 20;

  // threads == 0: UsableProcessors().
  explicit TaskPool(unsigned threads = 0);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // The process-wide pool, created on first call and shut down at exit. Its
  // size is fixed when it is created.
  static TaskPool& Default();

  // Queues a task; some worker runs it later. Starts the workers on first use.
  void Submit(Task task);

  // Starts the workers now rather than on first use.
  void Start();

  // Runs one queued task on the calling thread, if there is one; returns
  // whether it did. Used by waiters so that nested waits make progress.
  bool RunOneQueued();

  // Whether the calling thread is one of this pool's workers.
  bool OnWorkerThread() const;

  // Number of worker threads (started or to be started).
  unsigned size() const { return threads_; }

 private:
  static void* workerMain(void* self);
  void startWorkers() MW_REQUIRES(mu_);
  void workerLoop();

  const unsigned threads_;
  Mutex mu_;
  CondVar cv_;  // a task was queued, or the pool stops
  std::deque<Task> queue_ MW_GUARDED_BY(mu_);
  std::vector<pthread_t> workers_ MW_GUARDED_BY(mu_);
  bool started_ MW_GUARDED_BY(mu_) = false;
  bool stopping_ MW_GUARDED_BY(mu_) = false;
};

class TaskGroup {
 public:
  // pool == nullptr: sequential mode, Run executes the task before returning.
  explicit TaskGroup(TaskPool* pool) : pool_(pool) {}
  // Waits for every task still running: a group never outlives its tasks.
  ~TaskGroup() { Wait(); }
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;

  void Run(TaskPool::Task task);

  // Returns when every task given to Run so far has finished.
  void Wait();

  bool sequential() const { return pool_ == nullptr; }

 private:
  void finishOne();

  TaskPool* pool_;
  Mutex mu_;
  CondVar done_cv_;  // pending_ reached 0
  size_t pending_ MW_GUARDED_BY(mu_) = 0;
};

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_TASKPOOL_H_
