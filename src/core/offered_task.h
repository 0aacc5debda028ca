#pragma once
// Work offered to the worker threads while the caller goes on, done by the caller itself when no
// worker has begun it by the time its result is wanted: waiting never depends on a free worker.
#include <QThreadPool>
#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <memory>

namespace orx {

template <class T>
class OfferedTask {
 public:
  explicit OfferedTask(std::function<T()> work) : state_(std::make_shared<State>()) {
    state_->work = std::move(work);
    state_->result = state_->done.get_future();
    QThreadPool::globalInstance()->start([state = state_] { state->run(); });
  }

  OfferedTask(OfferedTask&&) noexcept = default;
  OfferedTask& operator=(OfferedTask&&) = delete;
  OfferedTask(const OfferedTask&) = delete;
  OfferedTask& operator=(const OfferedTask&) = delete;
  // Work whose result is never taken (the caller gave up on an error) still finishes before the
  // data it refers to is destroyed.
  ~OfferedTask() {
    if (!state_ || taken_) return;
    state_->run();
    state_->result.wait();
  }

  // The result, once; the work is done here when no worker has taken it.
  T take() {
    taken_ = true;
    state_->run();
    return state_->result.get();
  }

 private:
  struct State {
    std::function<T()> work;
    std::atomic<bool> taken{false};
    std::promise<T> done;
    std::future<T> result;
    void run() {
      if (taken.exchange(true)) return;
      try {
        done.set_value(work());
      } catch (...) {
        done.set_exception(std::current_exception());
      }
      work = nullptr;  // frees what the work captured
    }
  };
  std::shared_ptr<State> state_;
  bool taken_ = false;
};

}  // namespace orx
