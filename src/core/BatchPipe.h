#pragma once
// Batches handed from one producer thread to one consumer thread and back again: a fixed set
// circulates, so once the batches have grown neither side allocates, and the producer can never
// run more than the set ahead of the consumer (memory stays bounded however large the input).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace molvar {

template <typename Batch>
class BatchPipe {
 public:
  explicit BatchPipe(std::size_t batches) : batches_(batches) {
    for (Batch& b : batches_) empty_.push_back(&b);
  }
  BatchPipe(const BatchPipe&) = delete;
  BatchPipe& operator=(const BatchPipe&) = delete;

  // Producer side: a batch to fill, or nullptr once the consumer has stopped.
  Batch* TakeEmpty() { return Take(empty_, emptied_); }
  void PutFull(Batch* b) { Put(full_, filled_, b); }

  // Consumer side: the next filled batch, in the order they were put.
  Batch* TakeFull() { return Take(full_, filled_); }
  void PutEmpty(Batch* b) { Put(empty_, emptied_, b); }

  // Either side gives up: every wait ends and returns nullptr.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    emptied_.notify_all();
    filled_.notify_all();
  }

 private:
  Batch* Take(std::deque<Batch*>& queue, std::condition_variable& ready) {
    std::unique_lock lock(mutex_);
    ready.wait(lock, [&] { return stopped_ || !queue.empty(); });
    if (stopped_) return nullptr;
    Batch* b = queue.front();
    queue.pop_front();
    return b;
  }

  void Put(std::deque<Batch*>& queue, std::condition_variable& ready, Batch* b) {
    {
      std::lock_guard lock(mutex_);
      queue.push_back(b);
    }
    ready.notify_one();
  }

  std::vector<Batch> batches_;
  std::mutex mutex_;
  std::condition_variable emptied_;
  std::condition_variable filled_;
  std::deque<Batch*> empty_;  // point into batches_, which never reallocates
  std::deque<Batch*> full_;
  bool stopped_ = false;
};

// A thread working on the other side of a pipe: however its owner leaves (an error included), the
// pipe is stopped, so that no wait on it is left hanging, and the thread is joined.
class PipeThread {
 public:
  template <typename Batch, typename Work>
  PipeThread(BatchPipe<Batch>& pipe, Work work) : stop_([&pipe] { pipe.Stop(); }), thread_(std::move(work)) {}
  PipeThread(const PipeThread&) = delete;
  PipeThread& operator=(const PipeThread&) = delete;
  ~PipeThread() {
    stop_();
    thread_.join();
  }

 private:
  std::function<void()> stop_;
  std::thread thread_;
};

}  // namespace molvar
