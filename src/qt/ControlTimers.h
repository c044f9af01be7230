#pragma once
// Runs the model's timer controls on the Qt event loop: a timer's handler runs each time it has
// been enabled for its interval; Timer::Start begins a fresh countdown.
#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "state/Controls.h"

namespace molvar {

class ControlTimers : public QObject {
  Q_OBJECT
 public:
  explicit ControlTimers(QObject* parent = nullptr);
  void Watch(Timer& timer, std::function<void()> handler);

 private:
  struct Entry {
    Timer* timer;
    std::function<void()> handler;
    bool running = false;
    unsigned starts = 0;
    QElapsedTimer since;
  };
  void Look();

  std::vector<Entry> entries_;
  QTimer poll_;
};

}  // namespace molvar
