#pragma once
// What the GPS receiver link keeps: the serial receive state of both serial modes, the sentence
// counter of real-time mode, the Garmin download's progress and the receiver's identity.
#include <cstdint>
#include <string>

namespace molvar {

// The "COM port number" menu's item that chooses gpsd, after the ten serial ports.
inline constexpr int kGpsdMenuItem = 11;

struct GpsState {
  std::string RxBuffer;      // the sentence (real-time) or frame (download) being assembled
  int16_t RxState = 0;       // frame assembler state of the download mode, 0 to 3
  int16_t SentenceCounter = 0;
  // A device path that replaces the COM port number (molvar-live names the device directly).
  std::string DevicePath;
  // Real-time mode reads gpsd instead of a serial port.
  bool UseGpsd = false;
  std::string GpsdHost = "localhost";
  uint16_t GpsdPort = 2947;
};

struct GarminState {
  int32_t ReceivedRecords = 0;
  int16_t RecordLayout = 0;  // 0 unknown, 1 size 13, 2 more than 20
  int32_t LastAltitude = 0;
  int32_t SegmentCount = 0;  // new-segment flags of the current download
  std::string ProductIdText;
  std::string ProductDescription;
  std::string MapList;
  std::string ProtocolList;
  // The file a download is written to without the save dialog (molvar-live names it).
  std::string OutputPath;
};

}  // namespace molvar
