#pragma once
// What the program knows of each file format, one row each: the track and waypoint input types
// (in the order of the type list and the settings file) and the output formats. Adding a track
// format is a row here, its line reader in input/ and its entry in the reader list there.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace molvar {

enum OutputFormats : int16_t { kFormatKml = 0, kFormatGpx = 1, kFormatOzi = 2 };

enum TrackFileTypes : int16_t {
  kTypeOzi = 0,
  kTypeGpx = 1,
  kTypeXml = 2,
  kTypeNmea = 3,
  kTypeCsv1 = 4,
  kTypeCsv2 = 5,
  kTypeKml = 6,
  kTypeAprs = 7,
  kTypeKel = 8,
};

enum WaypointFileTypes : int16_t { kWptOzi = 0, kWptGpx = 1 };

struct TrackFormat {
  std::string_view name;           // the converter's --type name
  std::string_view caption;        // the entry of the type list
  std::string_view filter;         // the open dialog's "description|pattern"
  std::string_view extension;      // lower case, without the dot
  std::string_view dropExtension;  // upper case; empty: cannot be dropped
  bool impliedByExtension;         // the extension names this type alone
  int headerLines;                 // skipped before the first point
  bool noStartFinishMarks;         // the start/finish and fastest-point marks are turned off
  bool longLinesInPieces;          // a line past the reader's limit is read on in pieces, not cut
  bool carriesSpeed;               // the file's speed is kept, not computed
  bool readsMarkup;                // tags found ahead on a second thread; speed bands set by the reader
  bool sentences;                  // NMEA: each accepted sentence is a point
  bool bandIsIconColour;           // the colour band is the file's icon colour
  bool bandIsGpsQuality;           // the colour band is the fix quality in the details
  std::optional<OutputFormats> refusedOutput;  // the format this input cannot be written to
  std::string_view refusal;                    // and why
};

inline constexpr std::array<TrackFormat, 9> kTrackFormats = {{
    {"ozi", " Ozi Explorer", "Ozi track Files (*.plt)|*.plt", "plt", "PLT", true, 6, false, false, false, false,
     false, false, true, std::nullopt, ""},
    {"gpx", " GPX", "GPX track Files (*.gpx)|*.gpx", "gpx", "GPX", true, 0, false, false, false, true, false, false,
     true, kFormatGpx, "You cannot write an output GPX track file when the input file is GPX."},
    {"xml", " XML", "XML track Files (*.xml)|*.xml", "xml", "XML", true, 0, false, false, false, true, false, false,
     true, std::nullopt, ""},
    {"nmea", " NMEA (text file)", "Text Files - NMEA only! (*.txt)|*.txt", "txt", "TXT", false, 0, false, false,
     false, false, true, false, true, std::nullopt, ""},
    {"csv1", " CSV (Orion Tracker - see help)", "Text Files - CSV type 1 only! (*.csv)|*.csv", "csv", "CSV", false,
     1, false, false, true, false, false, true, true, std::nullopt, ""},
    {"csv2", " CSV (type 2 - see help)", "Text Files - CSV type 2 only! (*.csv)|*.csv", "csv", "CSV", false, 1,
     false, false, true, false, false, false, true, std::nullopt, ""},
    {"kml", " KML (modify existing files)", "KML Files - track only! (*.kml)|*.kml", "kml", "", true, 0, true, true,
     false, false, false, false, true, std::nullopt, ""},
    {"aprs", " APRS (text file)", "Text Files - APRS only! (*.txt)|*.txt", "txt", "TXT", false, 0, false, false,
     false, false, false, false, true, std::nullopt, ""},
    {"kel", " KEL (custom format)", "Text Files - custom (*.txt)|*.txt", "txt", "TXT", false, 1, false, false,
     false, false, false, false, false, std::nullopt, ""},
}};

inline constexpr int kTrackFileTypeCount = static_cast<int>(kTrackFormats.size());

struct WaypointFormat {
  std::string_view name;
  std::string_view filter;
  std::string_view extension;
  std::string_view dropExtension;
  bool impliedByExtension;
  int headerLines;
  OutputFormats refusedOutput;
  std::string_view refusal;
};

inline constexpr std::array<WaypointFormat, 2> kWaypointFormats = {{
    {"ozi-wpt", "Ozi Waypoint Files (*.wpt)|*.wpt", "wpt", "WPT", true, 4, kFormatOzi,
     "You cannot write an output OZI waypoint file when the input file is OZI."},
    {"gpx-wpt", "GPX Waypoint Files (*.gpx)|*.gpx", "gpx", "GPX", false, 0, kFormatGpx,
     "You cannot write an output GPX waypoint file when the input file is GPX."},
}};

struct OutputFormatRow {
  OutputFormats format;
  std::string_view extensions[2];  // lower case, without the dot; the first is the one offered
};

inline constexpr std::array<OutputFormatRow, 3> kOutputFormats = {{
    {kFormatKml, {"kml", ""}},
    {kFormatGpx, {"gpx", ""}},
    {kFormatOzi, {"plt", "wpt"}},
}};

// The row of a track type; nullptr outside the table.
inline const TrackFormat* TrackFormatOf(int type) {
  return type >= 0 && type < kTrackFileTypeCount ? &kTrackFormats[static_cast<std::size_t>(type)] : nullptr;
}
// Waypoint types other than GPX read as Ozi, as the waypoint type buttons allow no other.
inline const WaypointFormat& WaypointFormatOf(int type) { return kWaypointFormats[type == kWptGpx ? 1 : 0]; }

}  // namespace molvar
