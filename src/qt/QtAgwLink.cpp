#include "qt/QtAgwLink.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

namespace molvar {

bool QtAgwLink::Open(std::string_view host, uint16_t port, int timeoutMs) {
  Close();
  parser_.Reset();
  socket_.connectToHost(QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size())), port);
  if (socket_.waitForConnected(timeoutMs)) return true;
  socket_.abort();
  return false;
}

bool QtAgwLink::IsOpen() {
  if (socket_.state() == QAbstractSocket::ConnectedState) Drain();
  return socket_.state() == QAbstractSocket::ConnectedState;
}

bool QtAgwLink::Send(const AgwFrame& frame) {
  if (socket_.state() != QAbstractSocket::ConnectedState) return false;
  const std::string bytes = EncodeAgwFrame(frame);
  const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (socket_.write(data) != data.size()) return false;
  // Loopback takes a frame at once; the bound only stops a stuck peer from hanging the caller.
  return socket_.waitForBytesWritten(2000) || socket_.bytesToWrite() == 0;
}

void QtAgwLink::Drain() {
  // A zero wait polls the socket, so data arrives even when no event loop runs.
  socket_.waitForReadyRead(0);
  const QByteArray bytes = socket_.readAll();
  parser_.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (parser_.Broken()) {
    socket_.abort();
  } else if (socket_.state() != QAbstractSocket::ConnectedState) {
    parser_.Finish();
  }
  for (std::string& note : parser_.TakeNotes()) notes_.push_back(std::move(note));
}

std::vector<AgwFrame> QtAgwLink::Receive(int timeoutMs) {
  Drain();
  std::vector<AgwFrame> frames = parser_.TakeFrames();
  const QDeadlineTimer deadline(timeoutMs);
  // A frame may come in several reads: wait on until one is whole or the time is up.
  while (frames.empty() && socket_.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired() &&
         socket_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
    Drain();
    frames = parser_.TakeFrames();
  }
  return frames;
}

std::vector<std::string> QtAgwLink::TakeNotes() { return std::exchange(notes_, {}); }

void QtAgwLink::Close() {
  if (socket_.state() == QAbstractSocket::UnconnectedState) return;
  socket_.disconnectFromHost();
  if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.waitForDisconnected(500);
  socket_.abort();
}

}  // namespace molvar
