#pragma once
// The running program: the stores, the windows as data, the conversion state, the open output
// file and each module's own state. Everything the procedures share lives here; a test builds a
// fresh one with a scripted platform.
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "core/SpeedDistance.h"
#include "core/TrackStore.h"
#include "core/Units.h"
#include "platform/Platform.h"
#include "state/AgwState.h"
#include "state/AprsState.h"
#include "state/Form.h"
#include "state/Formats.h"
#include "state/FtpState.h"
#include "state/GpsState.h"
#include "state/OutputState.h"
#include "state/ReaderState.h"

namespace molvar {

enum ProgramModes : int16_t {
  kModeConvertTracks = 0,
  kModeConvertWaypoints = 1,
  kModeGarmin = 2,
  kModeRealTimeNmea = 3,
  kModeAprsWeb = 4,
  kModeAgw = 5,
};

enum OutputModes : int16_t { kOutputGoogleEarth = 0, kOutputGoogleMaps = 1 };
// comboAltitude's entries.
enum AltitudeModes : int16_t { kAltitudeClamped = 0, kAltitudeAbsolute = 1, kAltitudeExtruded = 2, kAltitudeSpeed = 3 };
// How the track's colour varies: not at all, by segment, by day or by speed band.
enum ColorVaryModes : int16_t { kColorFixed = 0, kColorBySegment = 1, kColorByDate = 2, kColorBySpeed = 3 };
enum TestModes : int16_t { kTestModeOff = 0, kTestModeOn = 1 };

inline constexpr const char* kVersionText = "17.0";

class SerialPort;
class LineSource;
class HttpClient;
class FtpClient;
class AgwLink;

// The outside links the program talks through, owned by the executable that runs it (Qt or
// libcurl implementations) or by a test (scripted ones); empty where the executable has none.
struct Transports {
  SerialPort* serial = nullptr;
  LineSource* gpsd = nullptr;
  HttpClient* http = nullptr;
  FtpClient* ftp = nullptr;
  AgwLink* agw = nullptr;
};

struct Molvar {
  Molvar(Platform& platform, std::string programFolder);
  Molvar(const Molvar&) = delete;
  Molvar& operator=(const Molvar&) = delete;

  Platform& platform;
  Transports links;
  std::string ProgramFolder;  // holds Molvar.ini, TrackData.txt, the live files and the resources
  std::string VersionText = kVersionText;

  MainForm frmMain;
  IconSelectForm frmIconSelect;
  FtpSetupForm frmFtpSetup;

  TrackStore Track;
  WaypointStore Waypoints;
  NmeaFix Nmea;

  // Conversion state
  int16_t ProgramMode = kModeConvertTracks;
  int16_t OutputMode = kOutputGoogleEarth;
  int16_t TrackFileType = 0;
  int16_t WptFileType = 0;
  int16_t OutputFormat = kFormatKml;
  int16_t ColorVaryMode = kColorFixed;
  int16_t SpeedUnits = 0;
  int16_t AltitudeUnits = 0;
  int16_t AltitudeMode = kAltitudeClamped;
  int16_t PlacemarkLabelSource = 0;
  int16_t NorthUp = 0;
  double GmtHours = 0;
  int16_t GmtMinutes = 0;
  std::string LastSourceFile;
  std::string InputName;
  std::string OutputPath;
  std::string OutputName;
  std::string InputTrackPath;
  std::string InputWaypointPath;
  std::string OutputTrackPath;
  std::string OutputPlacemarkPath;
  int16_t TestMode = kTestModeOff;
  struct {
    int SavedWidth = 0, SavedHeight = 0;  // window size before test mode grew it
  } TestBoxState;

  // Display units
  double UnitFactor = 1.0;
  std::string SpeedUnitLabel = " kph";
  std::string DistanceUnitLabel = " km";
  double AltitudeFactor = kFeetPerMetre;
  std::string AltitudeUnitLabel = " feet";

  // Track look
  std::array<std::string, 10> ColorTable{};
  std::array<long, 10> DisplayColorTable{};
  int16_t UserColorPointer = 0;
  int16_t TransparencyLevel = 255;
  int16_t SpeedGain = 8;
  int16_t IconPalette = 2;
  int16_t IconX = 192;
  int16_t IconY = 32;
  int16_t CollapseSegments = 0;
  int16_t AutoOpen = 1;
  int16_t SplitIfStopped = 0;

  // Outside programs and remembered answers
  std::string TextEditorPath;
  std::string GoogleEarthPath = "/opt/google/earth/pro/google-earth-pro";
  std::string AgwProgramPath = "C:\\Program Files\\Agw\\AGW Packet Engine.exe";
  int16_t IconHintAnswer = 0;
  int16_t ComPortNumber = 1;
  int16_t BaudRateIndex = 0;

  // FTP and e-mail settings
  std::string FtpUserName;
  std::string FtpPassword;
  std::string FtpServer;
  std::string FtpDirectory;
  std::string FtpHttpPath;
  double FtpUploadRate = 0;
  int16_t FtpReady = 0;
  std::string EmailSignature;
  // The FTP module's upload of a saved output file (the last output, or nmea.kml in real-time
  // mode): count 0 for a manual upload, else the running number of automatic uploads. The writers'
  // callers decide when; the FTP module installs it, and while it is empty there is nothing to
  // upload to.
  std::function<void(Molvar&, const std::string& path, int32_t count)> UploadLastFile;

  // agwpe.txt in the program folder, emptied at start and open until shutdown
  std::ofstream AgwpeFile;

  // Points and waypoints of the file being read that were dropped: no place has their position.
  struct {
    int32_t Skipped = 0;
    bool SegmentStartPending = false;  // a dropped point started a segment: the next kept one does
  } ImpossiblePositions;

  // Module state
  SpeedState Speed;
  OziTrackState OziTrack;
  TextReaderState TextReaders;
  MarkupReaderState GpxReader;
  MarkupReaderState XmlReader;
  KmlReaderState KmlReader;
  NmeaParserState NmeaParser;
  KmlState Kml;
  DetailState Detail;
  GpxState Gpx;
  LiveState Live;
  AprsState Aprs;
  AgwState Agw;
  FtpState Ftp;
  GpsState Gps;
  GarminState Garmin;

  // A path in the program folder.
  std::string ProgramPath(std::string_view relative) const;
};

// A trait of the selected track file type (false for a type outside the table).
inline bool TrackTypeHas(const Molvar& m, bool TrackFormat::*trait) {
  const TrackFormat* format = TrackFormatOf(m.TrackFileType);
  return format != nullptr && format->*trait;
}

// Long reads let the window repaint and show their progress once every this many points or lines.
inline constexpr int32_t kProgressStep = 1 << 16;
inline void ShowProgressAt(Molvar& m, int64_t count) {
  if (count % kProgressStep == 0) m.platform.ProcessEvents();
}

// Erases the track and the last fix; the live rewrite counts from the first new fix again, so no
// fix of the new track looks like the last one written before.
void ClearTrackData(Molvar& m);

// Procedures report caught errors through these: "<procedure> snag <description>" with the
// title " Whoa! An error!" (input side), "<procedure> bug <description>" with the title "Error"
// (output side).
void ShowSnag(Molvar& m, std::string_view procedure, const std::exception& e, MsgIcon icon = MsgIcon::Critical);
void ShowBug(Molvar& m, std::string_view procedure, const std::exception& e);

}  // namespace molvar
