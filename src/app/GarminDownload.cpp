/*
 * Runs the Garmin exchange over the serial link. A complete frame from the assembler enters
 * GarminPacketReceived. There it is unstuffed and classified, then dispatched by ReceiverDownload.
 * Each handled packet is acknowledged through SendGarminPacket. That call clears the receive state
 * and restarts TrkTimer with a timeout suited to the next expected packet. When TrkTimer fires it
 * calls FinishDownload, as do transfer-complete and a disconnect. The record count, segment count,
 * carried altitude and layout in m.Garmin hold across packets of one download and are zeroed by
 * ResetGarminExchange.
 */
#include "app/GarminDownload.h"

#include <cmath>

#include "app/FileChoice.h"
#include "app/GpsLink.h"
#include "app/TestBox.h"
#include "core/DateTime.h"
#include "core/Numbers.h"
#include "output/Dispatch.h"
#include "platform/SerialPort.h"
#include "state/Molvar.h"
#include "state/TrackPasses.h"

namespace molvar {
namespace {

// Test-box listing of points and commands stops once the track's PointCount reaches this.
constexpr int32_t kTestBoxPointLimit = 500;
constexpr int32_t kHexDumpRecordLimit = 500;
// Seconds of all ones mean the record carries no time.
constexpr uint32_t kNoGarminTime = 0xFFFFFFFF;

void Write(Molvar& m, std::string_view bytes) {
  // With no serial object, or a closed port, the bytes are dropped without error.
  if (m.links.serial != nullptr && m.links.serial->IsOpen()) m.links.serial->Write(bytes);
}

// Whole metres; an altitude the receiver does not know (1.0e25) or cannot be one is 0.
int32_t RecordAltitude(const GarminTrackRecord& r) {
  if (!r.altitude || !std::isfinite(*r.altitude)) return 0;
  return RoundToInt32Or(*r.altitude, 0);
}

// Local time of the record; empty when the receiver sent none (0 or all ones) or it is out of range.
std::string RecordTime(Molvar& m, std::string_view packet, const GarminTrackRecord& r) {
  if (r.seconds == 0 || r.seconds == kNoGarminTime) return {};
  try {
    return GarminRecordTime(packet, m.GmtMinutes);
  } catch (const RuntimeError&) {
    return {};
  }
}

void TrackPointReceived(Molvar& m, std::string_view packet) {
  GarminState& g = m.Garmin;
  MainForm& f = m.frmMain;
  const std::optional<GarminTrackRecord> record = DecodeTrackRecord(packet);
  // An undecodable record gets no acknowledgement, so the reply timer left by the previous
  // acknowledgement ends the download with the points received so far.
  if (!record) {
    g.RecordLayout = 0;
    m.platform.MsgBox(
        "Can't determine gps protocol.\r\nSend me a note and I'll take a look.\r\nNo guarantee I can fix it, though.  :-(",
        " Oh-oh...", MsgButtons::OK, MsgIcon::Information);
    return;
  }
  g.RecordLayout = record->layout;
  // Only layout 2 is read for altitude; other layouts give 0, which the carrying rule below then
  // replaces.
  const int32_t altitude = record->layout == 2 ? RecordAltitude(*record) : 0;
  // A record flagged as starting a segment counts one more; a track whose first and tenth records
  // are flagged reports "(2 segments)".
  if (record->newSegment == 1) g.SegmentCount += 1;
  g.ReceivedRecords += 1;
  f.Gauge.Value = g.ReceivedRecords;

  TrackStore& track = m.Track;
  // Points are stored from index 1: the first record goes to track.at(1).
  const int32_t n = g.ReceivedRecords;
  // More records than announced still find their place.
  if (n > track.Bound()) track.GrowTrackStore(n);
  // A fresh point: the store keeps what an earlier track left there (speed, colour band, text).
  TrackPoint& p = track.at(n);
  p = TrackPoint{};
  p.Latitude = record->latitude;
  p.Longitude = record->longitude;
  p.Flag = record->newSegment;
  // A 0 altitude takes the last one: 120, 0, 0 are stored as 120, 120, 120; a track starting with
  // 0 keeps 0 until a real altitude comes.
  p.Altitude = altitude == 0 && g.LastAltitude != 0 ? g.LastAltitude : altitude;
  g.LastAltitude = p.Altitude;
  p.DateTime = RecordTime(m, packet, *record);
  // Called once position, altitude and time of point n are in place.
  CalcSpeedDistance(m, n);

  std::string info = " " + IntToText(n) + " trackpoints received.";
  if (g.SegmentCount > 1) info += " (" + IntToText(g.SegmentCount) + " segments)";
  info += "  ";
  info += p.DateTime.view();
  f.txtInfo.Text = std::move(info);
  // PointCount holds the announced count during a download, so a track announced with 600 points
  // lists none here.
  if (m.TestMode == kTestModeOn && track.PointCount < kTestBoxPointLimit) {
    AppendToTestBox(m, "Trackpoint " + FormatPattern(n, "0000") + ":  Lat: " + DoubleToText(p.Latitude) +
                           " Lon: " + DoubleToText(p.Longitude) + " Alt: " + IntToText(p.Altitude) +
                           " Time: " + std::string(p.DateTime.view()) + " Flag: " + IntToText(p.Flag));
  }
  // The next record must come within 500 ms, or TrkTimer ends the download.
  SendGarminPacket(m, kPidAck, kPidTrackPoint, 500);
}

void RecordsAnnounced(Molvar& m, std::string_view packet) {
  // The announced count sets PointCount, the gauge's maximum and the store size before any point
  // arrives.
  const int32_t count = GarminDataWord(packet);
  m.Track.PointCount = count;
  m.frmMain.Gauge.Max = count;
  m.Garmin.ReceivedRecords = 0;
  m.Garmin.SegmentCount = 0;
  m.Track.GrowTrackStore(count);
  // The first record gets 2000 ms, longer than the 500 ms allowed between later records.
  SendGarminPacket(m, kPidAck, kPidRecords, 2000);
}

void ProductDataReceived(Molvar& m, std::string_view packet) {
  GarminState& g = m.Garmin;
  g.ProductIdText = GarminProductIdText(packet);
  g.ProductDescription = GarminProductDescription(packet);
  g.MapList = GarminMapList(g.ProductDescription);
  // A timeout of 0 leaves TrkTimer stopped, so the 1000 ms inquiry timer from GetGarminId no
  // longer runs.
  SendGarminPacket(m, kPidAck, kPidProductData, 0);
}

void CapabilitiesReceived(Molvar& m, std::string_view packet) {
  GarminState& g = m.Garmin;
  g.ProtocolList = GarminProtocolList(packet);
  SendGarminPacket(m, kPidAck, kPidCapabilities, 0);
  // The capabilities are the last reply of the inquiry, so the port closes here.
  if (m.links.serial != nullptr && m.links.serial->IsOpen()) m.links.serial->Close();
  m.frmMain.txtComStatus(0).Text = " COM port closed";
  // The product description is cut at its first NUL for the message title.
  const std::string title = g.ProductDescription.substr(0, g.ProductDescription.find('\0'));
  m.platform.MsgBox("Garmin product number " + g.ProductIdText + "\r\n\r\nMaps: " + g.MapList +
                        "\r\n\r\nProtocols available:\r\n" + g.ProtocolList,
                    title, MsgButtons::OK, MsgIcon::Information);
}

}  // namespace

void ResetGarminExchange(Molvar& m) {
  m.Gps.RxState = 0;
  m.Gps.RxBuffer.clear();
  GarminState& g = m.Garmin;
  g.ReceivedRecords = 0;
  g.SegmentCount = 0;
  g.LastAltitude = 0;
  g.RecordLayout = 0;
}

void SendGarminPacket(Molvar& m, uint8_t id, uint16_t word, int timeoutMs) {
  const std::string frame = GarminCommandFrame(id, word);
  // The receive state is emptied before writing so the reply is assembled from its first byte.
  m.Gps.RxState = 0;
  m.Gps.RxBuffer.clear();
  // Stopped before writing and started only for a nonzero timeout, so a timeout of 0 leaves no
  // timer running.
  m.frmMain.TrkTimer.Enabled = false;
  Write(m, frame);
  if (timeoutMs != 0) m.frmMain.TrkTimer.Start(timeoutMs);
  if (m.TestMode == kTestModeOn) {
    HexDumpToTest(m, "T", frame);
    if (m.Track.PointCount < kTestBoxPointLimit)
      AppendToTestBox(m, "COM output... Link: " + IntToText(id) + "  App: " + IntToText(word));
  }
}

void HexDumpToTest(Molvar& m, std::string_view tag, std::string_view bytes) {
  // After 500 received records no more frames are dumped.
  if (m.Garmin.ReceivedRecords > kHexDumpRecordLimit) return;
  AppendToTestBox(m, GarminHexDump(tag, bytes));
}

void GarminPacketReceived(Molvar& m, std::string_view frame) {
  if (m.TestMode == kTestModeOn) HexDumpToTest(m, "R", frame);
  const std::string packet = UnstuffGarminFrame(frame);
  // The frame has been handed over whole, so the buffer starts empty for the next one.
  m.Gps.RxBuffer.clear();
  const GarminClass packetClass = ClassifyGarminPacket(packet);
  // An unrecognised packet gets no acknowledgement and changes no state.
  if (packetClass == GarminClass::None) {
    if (m.TestMode == kTestModeOn) HexDumpToTest(m, "?", frame);
    return;
  }
  ReceiverDownload(m, packetClass, packet);
}

void ReceiverDownload(Molvar& m, GarminClass packetClass, std::string_view packet) {
  try {
    switch (packetClass) {
      case GarminClass::Records:
        RecordsAnnounced(m, packet);
        break;
      case GarminClass::TrackPoint:
        TrackPointReceived(m, packet);
        break;
      case GarminClass::TransferComplete:
        SendGarminPacket(m, kPidAck, kPidTransferComplete, 0);
        m.frmMain.Gauge.Value = 0;
        FinishDownload(m);
        break;
      case GarminClass::ProductData:
        ProductDataReceived(m, packet);
        break;
      case GarminClass::Capabilities:
        CapabilitiesReceived(m, packet);
        break;
      case GarminClass::TrackHeader:
        SendGarminPacket(m, kPidAck, kPidTrackHeader, 0);
        break;
      case GarminClass::Nak:
        // Packet id 0 with word 0 and timeout 0, which also leaves TrkTimer stopped.
        SendGarminPacket(m, 0, 0, 0);
        m.platform.MsgBox("GPS Receiver could not perform the function requested", " Whoa! An error!",
                          MsgButtons::OK, MsgIcon::Critical);
        break;
      default:  // the acknowledges need nothing
        break;
    }
  } catch (const std::exception& e) {
    SendGarminPacket(m, 0, 0, 0);
    m.platform.MsgBox("Receiver download snag " + IntToText(ErrorNumberOf(e)) +
                          " Code: " + IntToText(static_cast<int>(packetClass)),
                      " Whoa! An error!", MsgButtons::OK, MsgIcon::Critical);
  }
}

void FinishDownload(Molvar& m) {
  CloseCom(m);
  TrackStore& track = m.Track;
  // The count becomes what actually came: 300 announced and 280 received gives 280.
  track.PointCount = m.Garmin.ReceivedRecords;
  // The arrays end where the track does, as after a file read (fewer records than announced).
  track.GrowTrackStore(track.PointCount);
  if (track.PointCount == 0) {
    if (m.TestMode == kTestModeOn) HexDumpToTest(m, "X", std::string_view("\0", 1));
    // Nothing received, as when the receiver never answered, is reported without a save dialog.
    m.frmMain.txtGpsTrkInfo.Text = kNotResponding;
    return;
  }
  // A preset Garmin.OutputPath is taken without a dialog; a refusal there counts as a cancel, as
  // does ChooseOutputFile returning 1.
  const bool cancelled =
      m.Garmin.OutputPath.empty() ? ChooseOutputFile(m) == 1 : !TakeOutputFile(m, m.Garmin.OutputPath);
  if (cancelled) {
    m.frmMain.txtInfo.Text = " File write cancelled. No data processed.";
    // No point of the cancelled download is kept.
    track.PointCount = 0;
    return;
  }
  // The KML offer comes only after a successful write in KML format.
  if (WriteOutputFile(m) && m.OutputFormat == kFormatKml) OfferKmlOutput(m);
}

void GetGarminId(Molvar& m) {
  try {
    ResetGarminExchange(m);
    m.frmMain.txtInfo.Text = " Getting Garmin identifier...";
    // If the receiver stays silent, this timer calls FinishDownload, which finds 0 records and
    // shows the not-responding text.
    m.frmMain.TrkTimer.Start(1000);
    OpenSerialPort(m, kSerialGarminSettings);
    m.frmMain.txtComStatus(0).Text = " COM port open";
    const std::string frame = GarminProductRequestFrame();
    // Written directly rather than through SendGarminPacket, so the 1000 ms timer keeps running.
    Write(m, frame);
    if (m.TestMode == kTestModeOn) HexDumpToTest(m, "T", frame);
  } catch (const std::exception& e) {
    // A failed open stops the timer so no FinishDownload follows the message.
    m.frmMain.TrkTimer.Enabled = false;
    m.platform.MsgBox("GetGarminId snag " + IntToText(ErrorNumberOf(e)) + " " + ErrorDescription(e),
                      " Whoa! An error!", MsgButtons::OK, MsgIcon::Critical);
  }
}

void TurnOffGps(Molvar& m) {
  try {
    ResetGarminExchange(m);
    m.frmMain.txtInfo.Text = " Turning off GPS...";
    OpenSerialPort(m, kSerialGarminSettings);
    // No reply is awaited: timeout 0 and the port is closed right after.
    SendGarminPacket(m, kPidCommand, kCmdTurnOff, 0);
    CloseCom(m);
  } catch (const std::exception& e) {
    m.platform.MsgBox("TurnOffGps snag " + IntToText(ErrorNumberOf(e)) + " " + ErrorDescription(e),
                      " Whoa! An error!", MsgButtons::OK, MsgIcon::Critical);
  }
}

}  // namespace molvar
