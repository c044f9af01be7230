#pragma once
// A serial port as the GPS modes use it: open a device with a settings string such as
// "4800,N,8,1", write bytes, close. Received bytes arrive one at a time through the receive
// callback, on the user-interface thread; a port that goes away while open (a receiver unplugged)
// is reported once through the vanished callback, after which the port is closed.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace molvar {

// A serial device present on the machine, as the port menu lists it.
struct SerialDevice {
  std::string path;         // "/dev/ttyUSB0"
  std::string description;  // "u-blox GNSS receiver"; may be empty
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Opens `device` at `settings` ("speed,parity,data bits,stop bits"). An empty text when it
  // opened, else the reason.
  virtual std::string Open(const std::string& device, std::string_view settings) = 0;
  virtual void Write(std::string_view bytes) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // The serial devices present, in any order (SortSerialDevices orders them for the menu).
  virtual std::vector<SerialDevice> Devices() const = 0;

  std::function<void(char)> onReceive;
  std::function<void(const std::string& reason)> onVanished;
  // After each batch of the callbacks above: the window shows what they changed.
  std::function<void()> onDelivered;
};

}  // namespace molvar
