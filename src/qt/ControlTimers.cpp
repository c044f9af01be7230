#include "qt/ControlTimers.h"

namespace molvar {
namespace {

// The model changes only inside handlers, so a look every few milliseconds sees every change
// soon enough for intervals of a second or more.
constexpr int kLookMs = 20;

}  // namespace

ControlTimers::ControlTimers(QObject* parent) : QObject(parent) {
  connect(&poll_, &QTimer::timeout, this, &ControlTimers::Look);
  poll_.start(kLookMs);
}

void ControlTimers::Watch(Timer& timer, std::function<void()> handler) {
  entries_.push_back(Entry{&timer, std::move(handler), false, 0, QElapsedTimer{}});
}

void ControlTimers::Look() {
  for (Entry& e : entries_) {
    const Timer& t = *e.timer;
    if (!t.Enabled) {
      e.running = false;
      continue;
    }
    if (!e.running || e.starts != t.Starts) {
      e.running = true;
      e.starts = t.Starts;
      e.since.start();
      continue;
    }
    if (e.since.elapsed() >= t.Interval) {
      e.since.start();
      e.handler();
    }
  }
}

}  // namespace molvar
