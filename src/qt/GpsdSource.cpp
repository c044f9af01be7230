/*
 * Turns a QTcpSocket into a line source: socket signals drive the onConnected, onLine and onClosed
 * callbacks, and each is followed by onDelivered. closing_ makes the end of a connection reported
 * once, and an own Close reported never.
 */
#include "qt/GpsdSource.h"

namespace molvar {
namespace {

// gpsd's lines are short; a peer that sends a longer one without a line end is not gpsd.
constexpr qint64 kLongestLine = 64 * 1024;

}  // namespace

GpsdSource::GpsdSource(QObject* parent) : QObject(parent) {
  connect(&socket_, &QTcpSocket::connected, this, [this] {
    if (onConnected) onConnected();
    if (onDelivered) onDelivered();
  });
  connect(&socket_, &QTcpSocket::readyRead, this, &GpsdSource::ReadLines);
  // Disconnection and socket errors both end in Ended; closing_ lets only the first through.
  connect(&socket_, &QTcpSocket::disconnected, this, [this] { Ended("gpsd closed the connection"); });
  connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    Ended(socket_.errorString());
  });
}

void GpsdSource::Connect(const std::string& host, uint16_t port) {
  // Cleared so that the end of the new connection can be reported.
  closing_ = false;
  socket_.connectToHost(QString::fromStdString(host), port);
}

void GpsdSource::Write(std::string_view text) {
  socket_.write(text.data(), static_cast<qint64>(text.size()));
}

void GpsdSource::Close() {
  // Set before abort, so the disconnection that abort causes does not reach onClosed.
  closing_ = true;
  socket_.abort();
}

bool GpsdSource::IsOpen() const { return socket_.state() != QAbstractSocket::UnconnectedState; }

void GpsdSource::ReadLines() {
  while (socket_.canReadLine()) {
    QByteArray line = socket_.readLine();
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r')) line.chop(1);
    if (onLine) onLine(line.toStdString());
    // An onLine handler may have closed the source; the remaining lines are left unread.
    if (closing_) break;
  }
  // More than 64 KiB buffered without a line end ends the session.
  if (!closing_ && socket_.bytesAvailable() > kLongestLine) Ended("gpsd sent a line too long");
  if (onDelivered) onDelivered();
}

void GpsdSource::Ended(const QString& reason) {
  if (closing_) return;
  closing_ = true;
  socket_.abort();
  if (onClosed) onClosed(reason.toStdString());
  if (onDelivered) onDelivered();
}

}  // namespace molvar
