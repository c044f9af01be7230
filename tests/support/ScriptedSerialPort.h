#pragma once
// A serial port for tests: records what is opened and written, and delivers bytes the test feeds
// through the receive callback, as the event loop would.
#include <string>
#include <string_view>
#include <vector>

#include "platform/SerialPort.h"

namespace molvar::testing {

class ScriptedSerialPort : public SerialPort {
 public:
  std::vector<SerialDevice> devices = {{"/dev/ttyUSB0", "GNSS receiver"}};
  std::string refuseWith;  // an open fails with this reason when not empty
  std::string openedDevice, openedSettings;
  int opens = 0;
  std::string written;
  // Called after every write: a scripted receiver answers here.
  std::function<void(std::string_view)> onWrite;

  std::string Open(const std::string& device, std::string_view settings) override {
    if (!refuseWith.empty()) return refuseWith;
    open_ = true;
    ++opens;
    openedDevice = device;
    openedSettings = settings;
    return {};
  }
  void Write(std::string_view bytes) override {
    written.append(bytes);
    if (onWrite) onWrite(bytes);
  }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  std::vector<SerialDevice> Devices() const override { return devices; }

  // The receiver sends `bytes`, one receive event per character while the port is open, then
  // the end of the batch, as the event loop delivers them.
  void Receive(std::string_view bytes) {
    for (char c : bytes) {
      if (!open_) break;
      onReceive(c);
    }
    if (onDelivered) onDelivered();
  }
  void Vanish(const std::string& reason) {
    open_ = false;
    onVanished(reason);
    if (onDelivered) onDelivered();
  }

 private:
  bool open_ = false;
};

}  // namespace molvar::testing
