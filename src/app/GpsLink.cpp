/*
 * Opens, feeds and closes the GPS link. ConnectCom starts either a Garmin download over serial or
 * a real-time NMEA link over serial or gpsd. Every received byte, including each byte of a gpsd
 * line, passes through OnCommReceive. In download mode it goes to the Garmin frame assembler. In
 * real-time mode it collects until the next "$", and RMC or GGA sentences go to
 * DealWithNmeaString. That function applies the chosen sentence type, lock and rate, then counts a
 * point and writes the live KML. m.Gps.RxState, RxBuffer and SentenceCounter are shared across
 * calls. CloseCom, OnLinkLost and CloseLinkForModeChange return the frames to idle.
 */
#include "app/GpsLink.h"

#include <algorithm>
#include <array>

#include "app/GarminDownload.h"
#include "app/TestBox.h"
#include "core/Numbers.h"
#include "gps/LiveTrack.h"
#include "gps/SerialDevices.h"
#include "input/Nmea.h"
#include "output/kml/KmlFrame.h"
#include "output/kml/LiveFiles.h"
#include "platform/LineSource.h"
#include "platform/SerialPort.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

// Error number of the RuntimeError thrown for every port or gpsd problem here.
constexpr int kErrInvalidPort = 8002;
constexpr int kNmeaWatchdogMs = 2000;
constexpr int32_t kTestBoxPointLimit = 500;
constexpr const char* kWatchCommand = "?WATCH={\"enable\":true,\"nmea\":true}\n";

bool Downloading(const Molvar& m) { return m.ProgramMode == kModeGarmin; }

// A download always uses the serial port, whatever UseGpsd says.
bool ReadsGpsd(const Molvar& m) { return m.Gps.UseGpsd && m.ProgramMode == kModeRealTimeNmea; }

SerialPort& Port(Molvar& m) {
  if (m.links.serial == nullptr) throw RuntimeError(kErrInvalidPort, "no serial port on this system");
  return *m.links.serial;
}

// An RMC or GGA sentence of any GPS or GNSS talker: the only ones the live path processes.
bool IsPositionSentence(std::string_view buffer) {
  const std::string_view type = NmeaSentenceType(buffer);
  return type == "RMC" || type == "GGA";
}

void InstallSerialCallbacks(Molvar& m, SerialPort& port) {
  // The callbacks hold m by reference, so Molvar must outlive the port's use of them.
  port.onReceive = [&m](char c) { OnCommReceive(m, c); };
  port.onVanished = [&m](const std::string& reason) { OnLinkLost(m, reason); };
}

void ConnectGpsd(Molvar& m) {
  if (m.links.gpsd == nullptr) throw RuntimeError(kErrInvalidPort, "no gpsd connection on this system");
  LineSource& gpsd = *m.links.gpsd;
  // An open gpsd connection is closed first so a reconnect starts fresh with new callbacks.
  if (gpsd.IsOpen()) gpsd.Close();
  // The watch request asking gpsd for NMEA is sent only once the connection stands.
  gpsd.onConnected = [&gpsd] { gpsd.Write(kWatchCommand); };
  gpsd.onLine = [&m](const std::string& line) { OnGpsdLine(m, line); };
  gpsd.onClosed = [&m](const std::string& reason) { OnLinkLost(m, reason); };
  gpsd.Connect(m.Gps.GpsdHost, m.Gps.GpsdPort);
}

void ConnectRealTime(Molvar& m) {
  MainForm& f = m.frmMain;
  WriteGpsLinkFile(m);
  if (ReadsGpsd(m)) {
    ConnectGpsd(m);
  } else {
    OpenSerialPort(m, NmeaSerialSettings(m.BaudRateIndex));
  }
  f.txtGpsNmeaInfo.Text = " Waiting for gps...";
  // If no position sentence arrives within 2000 ms, NmeaWatchdog closes the link.
  f.NmeaTimer.Start(kNmeaWatchdogMs);
  f.txtComStatus(1).Text = " COM port open";
  // Auto-upload checked without a server connection opens the FTP window asking for one.
  if (f.mnuAutoFtp(0).Checked && m.FtpReady == 0) {
    m.frmFtpSetup.window.Visible = true;
    m.frmFtpSetup.txtFTPinfo.Text = " Connect to a server to auto-upload a file.";
  }
}

void ConnectDownload(Molvar& m) {
  MainForm& f = m.frmMain;
  f.cmdID.Enabled = false;
  f.cmdTurnOff.Enabled = false;
  // A receiver that stays silent must not leave the count of an earlier download to be written.
  ResetGarminExchange(m);
  OpenSerialPort(m, kSerialGarminSettings);
  f.txtInfo.Text = " Waiting for gps...";
  f.Gauge.Value = 0;
  if (m.TestMode == kTestModeOn) f.txtTest.Text.clear();
  f.txtComStatus(0).Text = " COM port open";
  // The receiver has 2000 ms to announce its record count.
  SendGarminPacket(m, kPidCommand, kCmdTransferTrack, 2000);
}

// " 12 trackpoints sent to GE (8 satellites) (1.2M accuracy)" and the like.
std::string NmeaStatusText(Molvar& m) {
  const int32_t count = m.Track.PointCount;
  const int32_t limit = TextBoxInt(m.frmMain.txtTrkLimit.Text);
  std::string text;
  // With limit 0 every case reads "Current location"; 12 points with limit 5 give "Last 5 of 12
  // …", and limit 1 or 20 give "12 trackpoints sent to GE".
  if (count < 2) {
    text = limit == 0 ? " Current location sent to GE" : " First trackpoint sent to GE";
  } else if (limit == 0) {
    text = " Current location sent to GE";
  } else if (limit == 1 || limit >= count) {
    text = " " + IntToText(count) + " trackpoints sent to GE";
  } else {
    text = " Last " + IntToText(limit) + " of " + IntToText(count) + " trackpoints received sent to GE";
  }
  const NmeaFields& n = m.Nmea.Fields;
  const double satellites = Val(n.Satellites);
  // Satellites and accuracy are added only when they parse above 0.
  if (satellites > 0) text += " (" + DoubleToText(satellites) + " satellites)";
  if (Val(n.Hdop) > 0) text += " (" + n.Hdop + "M accuracy)";
  return text;
}

void ShowSatellites(Molvar& m) {
  ProgressBar& bar = m.frmMain.SatelliteBar;
  const double satellites = Val(m.Nmea.Fields.Satellites);
  // A count outside the bar's Min..Max shows at the nearer end.
  bar.Value = static_cast<int>(std::clamp(satellites, static_cast<double>(bar.Min), static_cast<double>(bar.Max)));
}

// Counts the sentence; true when it is the rate-th. The counter wraps before its 16-bit top.
bool CountSentence(Molvar& m, int32_t rate) {
  int16_t& counter = m.Gps.SentenceCounter;
  // From 32767 it wraps to 1; with rate 3 the counts 3, 6, 9 return true. DealWithNmeaString keeps
  // rate at least 1.
  counter = counter == INT16_MAX ? 1 : static_cast<int16_t>(counter + 1);
  return counter % rate == 0;
}

// The download frame at rest: no reply time-out, "Get track", the other Garmin buttons usable.
void IdleDownloadControls(MainForm& f) {
  f.TrkTimer.Enabled = false;
  f.cmdConnect(0).Caption = "Get track";
  f.txtComStatus(0).Text = " COM port closed";
  f.cmdTurnOff.Enabled = true;
  f.cmdID.Enabled = true;
  f.Gauge.Value = 0;
}

// The real-time frame at rest: no watchdog, "Connect", no reception text.
void IdleRealTimeControls(MainForm& f) {
  f.NmeaTimer.Enabled = false;
  f.cmdConnect(1).Caption = "Connect";
  f.txtComStatus(1).Text = " COM port closed";
  f.txtGpsNmeaInfo.Text.clear();
}

bool LinkOpen(const Molvar& m) {
  return (m.links.serial != nullptr && m.links.serial->IsOpen()) || (m.links.gpsd != nullptr && m.links.gpsd->IsOpen());
}

void CloseLinks(Molvar& m) {
  if (m.links.serial != nullptr && m.links.serial->IsOpen()) m.links.serial->Close();
  if (m.links.gpsd != nullptr && m.links.gpsd->IsOpen()) m.links.gpsd->Close();
}

// From the connect of a download to its end the other Garmin buttons are disabled.
bool DownloadRunning(const Molvar& m) { return !m.frmMain.cmdID.Enabled; }

void ReportSnag(Molvar& m, std::string_view procedure, const std::exception& e) {
  m.platform.MsgBox(std::string(procedure) + " snag " + IntToText(ErrorNumberOf(e)) + " " + ErrorDescription(e),
                    " Whoa! An error!", MsgButtons::OK, MsgIcon::Critical);
}

}  // namespace

std::string_view NmeaSerialSettings(int baudRateIndex) {
  static constexpr std::array<std::string_view, 6> kSettings = {"4800,N,8,1",  "9600,N,8,1",  "19200,N,8,1",
                                                                "38400,N,8,1", "57600,N,8,1", "115200,N,8,1"};
  // An index outside the table selects 4800 baud.
  if (baudRateIndex < 0 || baudRateIndex >= static_cast<int>(kSettings.size())) return kSettings[0];
  return kSettings[static_cast<std::size_t>(baudRateIndex)];
}

std::string SerialDevicePath(Molvar& m) {
  // An explicit device path wins over the COM port number.
  if (!m.Gps.DevicePath.empty()) return m.Gps.DevicePath;
  return ComPortDevice(m.ComPortNumber, SortSerialDevices(Port(m).Devices()));
}

void ListComPorts(Molvar& m) {
  if (m.links.serial == nullptr) return;
  const std::vector<SerialDevice> devices = SortSerialDevices(m.links.serial->Devices());
  for (auto& [number, item] : m.frmMain.mnuComNumber.Items()) {
    // Only items numbered up to kComPortItems are relabelled.
    if (number <= kComPortItems) item.Caption = ComPortCaption(number, devices);
  }
}

void OpenSerialPort(Molvar& m, std::string_view settings) {
  SerialPort& port = Port(m);
  if (port.IsOpen()) port.Close();
  const std::string device = SerialDevicePath(m);
  if (device.empty()) throw RuntimeError(kErrInvalidPort, "no serial device " + IntToText(m.ComPortNumber));
  // Installed before Open so the first byte already reaches OnCommReceive.
  InstallSerialCallbacks(m, port);
  if (std::string error = port.Open(device, settings); !error.empty())
    throw RuntimeError(kErrInvalidPort, device + ": " + error);
}

void ConnectCom(Molvar& m) {
  try {
    m.Gps.RxState = 0;
    m.Gps.RxBuffer.clear();
    // A real-time connect clears the track; a download keeps the old points until its records
    // overwrite them.
    if (!Downloading(m)) {
      ClearTrackData(m);
    }
    if (Downloading(m)) {
      ConnectDownload(m);
    } else {
      ConnectRealTime(m);
    }
  } catch (const std::exception& e) {
    ReportSnag(m, "ConnectCom", e);
  }
}

void CloseCom(Molvar& m) {
  MainForm& f = m.frmMain;
  // Only the current mode's frame is idled, but both links are closed.
  if (Downloading(m)) {
    IdleDownloadControls(f);
  } else {
    IdleRealTimeControls(f);
  }
  CloseLinks(m);
}

void OnCommReceive(Molvar& m, char c) {
  GpsState& g = m.Gps;
  if (Downloading(m)) {
    // RxState and RxBuffer carry a partial frame between bytes; only a complete frame is handed
    // on.
    if (auto frame = AssembleGarminFrame(g.RxState, g.RxBuffer, c)) GarminPacketReceived(m, *frame);
    return;
  }
  // A sentence is handled only when the next "$" arrives; until then its bytes, line ending
  // included, collect in the buffer.
  if (c != '$') {
    g.RxBuffer += c;
    return;
  }
  if (IsPositionSentence(g.RxBuffer)) {
    // The watchdog stops at the first position sentence.
    m.frmMain.NmeaTimer.Enabled = false;
    // The buffer is taken, not copied: it starts again with this "$".
    std::string sentence = std::move(g.RxBuffer);
    g.RxBuffer.assign(1, '$');
    DealWithNmeaString(m, std::move(sentence));
    return;
  }
  // Any other sentence type is dropped and the buffer restarts with this "$".
  g.RxBuffer.assign(1, '$');
}

void DealWithNmeaString(Molvar& m, std::string sentence) {
  try {
    MainForm& f = m.frmMain;
    ParseNMEA(m, sentence);
    if (m.TestMode == kTestModeOn && !f.mnuAutoFtp(0).Checked && m.Track.PointCount < kTestBoxPointLimit)
      AppendToTestBox(m, sentence);
    // An empty or 0 rate box means every qualifying sentence counts.
    const int32_t rate = std::max(TextBoxInt(f.txtGErefresh.Text), 1);
    const std::string_view type = NmeaSentenceType(sentence);
    const NmeaFields& n = m.Nmea.Fields;
    // GGA mode: only a GGA carrying all four position fields is counted.
    if (f.chkGPGGA.Checked()) {
      if (type != "GGA") return;
      if (n.LatitudeText.empty() || n.LatitudeHemisphere.empty() || n.LongitudeText.empty() ||
          n.LongitudeHemisphere.empty())
        return;
      if (!CountSentence(m, rate)) return;
    } else {
      if (type != "RMC") return;
      // RMC mode counts every RMC, locked or not, so with rate 2 an unlocked second sentence uses
      // up its turn.
      const bool counted = CountSentence(m, rate);
      if (n.Status == "V" && !f.mnuIgnore.Checked) f.txtGpsNmeaInfo.Text = " GPS does not have lock.";
      if (!counted) return;
      // A counted RMC still needs status A, unless Ignore is checked, and NmeaValid 1.
      if ((n.Status != "A" && !f.mnuIgnore.Checked) || m.Nmea.NmeaValid != 1) return;
    }
    // Counted here; WriteNmeaKmlFile stores the fix as this point.
    m.Track.PointCount += 1;
    f.txtInfo.Text = NmeaStatusText(m);
    ShowSatellites(m);
    WriteNmeaKmlFile(m);
  } catch (const std::exception& e) {
    ReportSnag(m, "DealWithNmeaString", e);
  }
}

void NmeaWatchdog(Molvar& m) {
  CloseCom(m);
  m.frmMain.txtGpsNmeaInfo.Text = kNotResponding;
}

void OnGpsdLine(Molvar& m, std::string_view line) {
  // JSON reports from gpsd start with "{" and are skipped.
  if (line.empty() || line.front() == '{') return;
  for (char c : line) OnCommReceive(m, c);
  // The line ending is added back so the sentence looks as it would from a serial port.
  OnCommReceive(m, '\r');
  OnCommReceive(m, '\n');
}

void OnLinkLost(Molvar& m, const std::string& reason) {
  MainForm& f = m.frmMain;
  const std::string text = " GPS receiver connection lost (" + reason + "). Track and live files are kept.";
  f.cmdConnect(0).Caption = "Get track";
  f.cmdConnect(1).Caption = "Connect";
  // A download cut off still writes the points that came; a real-time link just closes.
  if (Downloading(m)) {
    FinishDownload(m);
    f.txtGpsTrkInfo.Text = text;
  } else {
    CloseCom(m);
    f.txtGpsNmeaInfo.Text = text;
  }
  m.platform.MsgBox(text, " Whoa! An error!", MsgButtons::OK, MsgIcon::Exclamation);
}

void CloseLinkForModeChange(Molvar& m) {
  if (DownloadRunning(m)) {
    // A download cut short ends as one whose save was cancelled: no point of it is kept
    // (PointCount still holds the announced count, most of those records never came).
    m.Track.PointCount = 0;
    IdleDownloadControls(m.frmMain);
  } else if (LinkOpen(m)) {
    // A real-time link ends as a disconnect does, so its frame does not say the port is open.
    IdleRealTimeControls(m.frmMain);
  }
  CloseLinks(m);
  // Both timers stop whatever the mode, so neither fires into the next mode.
  m.frmMain.NmeaTimer.Enabled = false;
  m.frmMain.TrkTimer.Enabled = false;
  // Each button's own idle caption, so the next click connects in either mode.
  m.frmMain.cmdConnect(0).Caption = "Get track";
  m.frmMain.cmdConnect(1).Caption = "Connect";
}

}  // namespace molvar
