#include "qt/QtSerialPort.h"

#include <QDeadlineTimer>
#include <QSerialPortInfo>

#include "core/Text.h"

namespace molvar {
namespace {

std::vector<std::string_view> SplitCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', start)) {
    parts.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

bool ParseWhole(std::string_view text, int& value) {
  if (text.empty() || text.size() > 7) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

bool ApplySerialSettings(QSerialPort& port, std::string_view settings) {
  const std::vector<std::string_view> parts = SplitCommas(settings);
  int speed = 0, dataBits = 0, stopBits = 0;
  if (parts.size() != 4 || !ParseWhole(parts[0], speed) || !ParseWhole(parts[2], dataBits) ||
      !ParseWhole(parts[3], stopBits) || parts[1].size() != 1 || dataBits < 5 || dataBits > 8 ||
      (stopBits != 1 && stopBits != 2) || speed == 0)
    return false;
  QSerialPort::Parity parity = QSerialPort::NoParity;
  switch (parts[1][0]) {
    case 'N': case 'n': parity = QSerialPort::NoParity; break;
    case 'E': case 'e': parity = QSerialPort::EvenParity; break;
    case 'O': case 'o': parity = QSerialPort::OddParity; break;
    case 'M': case 'm': parity = QSerialPort::MarkParity; break;
    case 'S': case 's': parity = QSerialPort::SpaceParity; break;
    default: return false;
  }
  return port.setBaudRate(speed) && port.setParity(parity) &&
         port.setDataBits(static_cast<QSerialPort::DataBits>(dataBits)) &&
         port.setStopBits(stopBits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop) &&
         port.setFlowControl(QSerialPort::NoFlowControl);
}

QtSerialPort::QtSerialPort(QObject* parent) : QObject(parent) {
  connect(&port_, &QSerialPort::readyRead, this, &QtSerialPort::Deliver);
  connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::Failed);
}

std::string QtSerialPort::Open(const std::string& device, std::string_view settings) {
  if (port_.isOpen()) port_.close();
  port_.setPortName(QString::fromStdString(device));
  if (!port_.open(QIODevice::ReadWrite)) return port_.errorString().toStdString();
  if (!ApplySerialSettings(port_, settings)) {
    const std::string reason = "cannot set " + std::string(settings) + " (" + port_.errorString().toStdString() + ")";
    port_.close();
    return reason;
  }
  return {};
}

void QtSerialPort::Write(std::string_view bytes) {
  if (!port_.isOpen()) return;
  port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void QtSerialPort::Close() {
  if (!port_.isOpen()) return;
  constexpr int kFlushMs = 500;  // a frame of 8 bytes takes 8 ms at 9600 baud
  // write() only buffers: send what is still waiting (a power-off command, the last acknowledge)
  // before the device goes, for a bounded time. Quiet meanwhile: no byte received now reaches
  // a handler in the middle of closing.
  const QSignalBlocker quiet(port_);
  const QDeadlineTimer deadline(kFlushMs);
  while (port_.bytesToWrite() > 0 && port_.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
  }
  port_.close();
}

bool QtSerialPort::IsOpen() const { return port_.isOpen(); }

std::vector<SerialDevice> QtSerialPort::Devices() const {
  std::vector<SerialDevice> devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    devices.push_back({info.systemLocation().toStdString(), info.description().toStdString()});
  return devices;
}

void QtSerialPort::Deliver() {
  const QByteArray bytes = port_.readAll();
  for (char c : bytes) {
    // A handler may close the port (the watchdog, the end of a download): the rest is not read.
    if (!port_.isOpen()) break;
    if (onReceive) onReceive(c);
  }
  if (onDelivered) onDelivered();
}

void QtSerialPort::Failed(QSerialPort::SerialPortError error) {
  // An unplugged USB receiver gives a resource error; a pseudo-terminal whose other side closed
  // gives read errors, again and again while the port stays open.
  const bool gone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
  if (!gone || !port_.isOpen()) return;
  const std::string reason = port_.errorString().toStdString();
  port_.close();
  if (onVanished) onVanished(reason);
  if (onDelivered) onDelivered();
}

}  // namespace molvar
