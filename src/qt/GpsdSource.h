#pragma once
// gpsd as a line source over TCP: connected, it gets the caller's request; each line received
// (JSON reports and, after ?WATCH with "nmea", the raw sentences) goes to onLine.
#include <QObject>
#include <QTcpSocket>

#include "platform/LineSource.h"

namespace molvar {

class GpsdSource : public QObject, public LineSource {
  Q_OBJECT
 public:
  explicit GpsdSource(QObject* parent = nullptr);
  void Connect(const std::string& host, uint16_t port) override;
  void Write(std::string_view text) override;
  void Close() override;
  bool IsOpen() const override;

 private:
  void ReadLines();
  void Ended(const QString& reason);

  QTcpSocket socket_;
  bool closing_ = false;
};

}  // namespace molvar
