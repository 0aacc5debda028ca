/*
 * Checks that a task offered to the thread pool hands back its value or rethrows its exception
 * through take(), even when the pool has no free worker.
 */
#include "core/offered_task.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThread>
#include <stdexcept>

using namespace orx;

TEST(OfferedTask, GivesItsResultOrItsErrorAndNeverWaitsForABusyPool) {
  OfferedTask<int> sum([] { return 2 + 3; });
  EXPECT_EQ(sum.take(), 5);

  OfferedTask<int> failing([]() -> int { throw std::runtime_error("unreadable"); });
  EXPECT_THROW(failing.take(), std::runtime_error);

  // Every worker is held: the work is done by the one that asks for it.
  QThreadPool* pool = QThreadPool::globalInstance();
  QSemaphore release;
  const int workers = pool->maxThreadCount();
  for (int i = 0; i < workers; ++i) pool->start([&release] { release.acquire(); });
  OfferedTask<QThread*> where([] { return QThread::currentThread(); });
  EXPECT_EQ(where.take(), QThread::currentThread());
  release.release(workers);
  // The blocked jobs refer to the local semaphore, so they must end before it goes out of scope.
  pool->waitForDone();
}
