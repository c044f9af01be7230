#pragma once
// The serial port of the GPS modes on Qt SerialPort. Received bytes go to onReceive one at a
// time, on the thread of the event loop; a resource or read error (device unplugged, the other
// side of a pseudo-terminal closed) closes the port and is reported once through onVanished.
#include <QObject>
#include <QSerialPort>

#include "platform/SerialPort.h"

namespace molvar {

class QtSerialPort : public QObject, public SerialPort {
  Q_OBJECT
 public:
  explicit QtSerialPort(QObject* parent = nullptr);
  std::string Open(const std::string& device, std::string_view settings) override;
  void Write(std::string_view bytes) override;
  void Close() override;
  bool IsOpen() const override;
  std::vector<SerialDevice> Devices() const override;

 private:
  void Deliver();
  void Failed(QSerialPort::SerialPortError error);

  QSerialPort port_;
};

// "4800,N,8,1" into the port's speed, parity, data and stop bits; false when the text is not
// such a string.
bool ApplySerialSettings(QSerialPort& port, std::string_view settings);

}  // namespace molvar
