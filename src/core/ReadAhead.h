#pragma once
// A file read on two threads: a second thread reads the lines ahead and finds the points they
// hold, in batches, while the calling thread stores the points of the batches before. The points,
// and the errors raised on the way, reach the storing thread in the order of the lines, so what it
// stores and reports is what reading the lines one by one on one thread would give.
#include <cstddef>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "core/BatchPipe.h"

namespace molvar {

// The points of some consecutive lines, and the errors raised on the way in their places among
// them.
template <typename Point>
class ReadAheadBatch {
 public:
  static constexpr std::size_t kPoints = 4096;

  bool Full() const { return items_.size() >= kPoints; }
  void AddPoint(Point&& point) { items_.emplace_back(std::move(point)); }
  void AddSnag(std::exception_ptr e) {
    Item& item = items_.emplace_back();
    item.snag = snags_.size();
    snags_.push_back(std::move(e));
  }
  // Ends the batch and the reading: the error that stopped it, if any, is raised after its points.
  void End(std::exception_ptr e) {
    last_ = true;
    failure_ = std::move(e);
  }

  // Calls `take` with each Point or each exception_ptr in the order they were added; true when
  // the batch was the last.
  template <typename Take>
  bool Replay(const Take& take) const {
    for (const Item& item : items_) {
      if (item.snag != kNoSnag) {
        take(snags_[item.snag]);
      } else {
        take(item.point);
      }
    }
    if (failure_) std::rethrow_exception(failure_);
    return last_;
  }
  void Clear() {
    items_.clear();
    snags_.clear();
  }

 private:
  static constexpr std::size_t kNoSnag = ~std::size_t{0};
  struct Item {
    Item() = default;
    explicit Item(Point&& p) : point(std::move(p)) {}
    Point point;
    std::size_t snag = kNoSnag;  // index in snags_
  };
  std::vector<Item> items_;
  std::vector<std::exception_ptr> snags_;
  std::exception_ptr failure_;
  bool last_ = false;
};

namespace read_ahead {

// Fills batches with the points `find` finds in the remaining lines of `in`, for the storing
// thread. Runs on its own thread; a std::exception `find` raises takes its place among the points,
// any other error (a failed read included) ends the reading.
template <typename Point, typename Lines, typename Find>
void FillBatches(Lines& in, const Find& find, BatchPipe<ReadAheadBatch<Point>>& pipe) {
  ReadAheadBatch<Point>* batch = pipe.TakeEmpty();
  if (batch == nullptr) return;
  try {
    std::string_view line;
    while (in.Next(line)) {
      try {
        find(line, *batch);
      } catch (const std::exception&) {
        batch->AddSnag(std::current_exception());
      }
      if (!batch->Full()) continue;
      pipe.PutFull(batch);
      batch = pipe.TakeEmpty();
      if (batch == nullptr) return;
    }
    batch->End(nullptr);
  } catch (...) {
    batch->End(std::current_exception());
  }
  pipe.PutFull(batch);
}

// Stores what a batch holds: a std::exception raised on the way, by `find` or by `store`, is
// reported and the reading goes on.
template <typename Point, typename Store, typename Report>
struct GuardedStore {
  const Store& store;
  const Report& report;
  void operator()(const Point& point) const { Guard([&] { store(point); }); }
  void operator()(const std::exception_ptr& e) const { Guard([&] { std::rethrow_exception(e); }); }
  template <typename Step>
  void Guard(Step step) const {
    try {
      step();
    } catch (const std::exception& e) {
      report(e);
    }
  }
};

}  // namespace read_ahead

// The remaining lines of `in` (anything with `bool Next(std::string_view&)`): on a second thread,
// `find(line, batch)` adds to the batch the points each line ends, while this thread calls
// `store(point)` for each of them and `report(error)` for each std::exception raised by either,
// in the order of the lines. Any other error, and a failed read, is raised here after the points
// before it. `find` must touch nothing `store` or `report` touch.
template <typename Point, typename Lines, typename Find, typename Store, typename Report>
void ReadAhead(Lines& in, const Find& find, const Store& store, const Report& report) {
  constexpr std::size_t kBatches = 4;
  BatchPipe<ReadAheadBatch<Point>> pipe(kBatches);
  const PipeThread finder(pipe, [&] { read_ahead::FillBatches<Point>(in, find, pipe); });
  const read_ahead::GuardedStore<Point, Store, Report> take{store, report};
  for (;;) {
    ReadAheadBatch<Point>* batch = pipe.TakeFull();
    if (batch == nullptr) return;
    const bool last = batch->Replay(take);
    batch->Clear();
    pipe.PutEmpty(batch);
    if (last) return;
  }
}

}  // namespace molvar
