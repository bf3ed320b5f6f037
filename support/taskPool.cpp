#include "support/taskPool.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "support/cpuLimit.h"

namespace mw {

namespace {

// The pool whose worker the current thread is, if any.
thread_local const TaskPool* current_pool = nullptr;

// As many workers as processors this process can keep busy: under taskset,
// a container's cpuset or its CPU quota that is fewer than the machine has,
// and more workers would only take turns on the same processors.
unsigned defaultThreads() { return UsableProcessors(); }

}  // namespace

TaskPool::TaskPool(unsigned threads)
    : threads_(threads == 0 ? defaultThreads() : threads) {}

TaskPool::~TaskPool() {
  std::vector<pthread_t> workers;
  {
    MutexLock lock(mu_);
    stopping_ = true;
    workers.swap(workers_);
  }
  cv_.SignalAll();
  for (pthread_t t : workers) pthread_join(t, nullptr);
  // Tasks queued after the workers saw stopping_ (or when none was started)
  // still run: nothing submitted is lost.
  while (RunOneQueued()) {
  }
}

TaskPool& TaskPool::Default() {
  static TaskPool pool;
  return pool;
}

void TaskPool::Start() {
  MutexLock lock(mu_);
  if (!started_) startWorkers();
}

void TaskPool::Submit(Task task) {
  {
    MutexLock lock(mu_);
    if (!started_) startWorkers();
    queue_.push_back(std::move(task));
  }
  cv_.Signal();
}

bool TaskPool::RunOneQueued() {
  Task task;
  {
    MutexLock lock(mu_);
    if (queue_.empty()) return false;
    task = std::move(queue_.front());
    queue_.pop_front();
  }
  task();
  return true;
}

void TaskPool::startWorkers() {
  started_ = true;
  // std::thread cannot choose its stack size; pthreads can. Parsing and
  // walking deep trees recurse, and the default 8 MB (or less, under
  // sanitizers' own limits) is not always enough.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kWorkerStackBytes);
  for (unsigned i = 0; i < threads_; i++) {
    pthread_t t;
    const int err = pthread_create(&t, &attr, &TaskPool::workerMain, this);
    if (err != 0) {
      // Fewer workers still work; with none, waiters run the tasks.
      std::fprintf(stderr, "cannot start worker thread: %s\n",
                   std::strerror(err));
      break;
    }
    workers_.push_back(t);
  }
  pthread_attr_destroy(&attr);
}

void* TaskPool::workerMain(void* self) {
  static_cast<TaskPool*>(self)->workerLoop();
  return nullptr;
}

bool TaskPool::OnWorkerThread() const { return current_pool == this; }

void TaskPool::workerLoop() {
  current_pool = this;
  for (;;) {
    Task task;
    {
      MutexLock lock(mu_);
      while (!stopping_ && queue_.empty()) cv_.Wait(mu_);
      if (queue_.empty()) return;  // stopping, and nothing left to do
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

void TaskGroup::Run(TaskPool::Task task) {
  if (pool_ == nullptr) {
    task();
    return;
  }
  {
    MutexLock lock(mu_);
    pending_++;
  }
  pool_->Submit([this, t = std::move(task)]() mutable {
    t();
    // Drop the task's captures before the group may go away.
    t = nullptr;
    finishOne();
  });
}

void TaskGroup::finishOne() {
  // Notify while holding the lock: once pending_ reaches 0 the waiter may
  // return and destroy the group, so the condition variable must not be
  // touched after the lock is released.
  MutexLock lock(mu_);
  if (--pending_ == 0) done_cv_.SignalAll();
}

void TaskGroup::Wait() {
  if (pool_ == nullptr) return;
  for (;;) {
    {
      MutexLock lock(mu_);
      if (pending_ == 0) return;
    }
    // A worker helps instead of blocking: the queue may hold our own tasks,
    // and all workers may be waiting on groups themselves. Other threads
    // only block, so that every task runs on a worker's large stack.
    const bool helper = pool_->OnWorkerThread();
    if (helper && pool_->RunOneQueued()) continue;
    MutexLock lock(mu_);
    // Our remaining tasks are running or queued for the workers; the last
    // one signals. A worker wakes now and then to pick up work that a
    // running task queues.
    if (pending_ != 0) {
      if (helper) {
        done_cv_.WaitFor(mu_, std::chrono::milliseconds(2));
      } else {
        while (pending_ != 0) done_cv_.Wait(mu_);
      }
    }
    if (pending_ == 0) return;
  }
}

}  // namespace mw
