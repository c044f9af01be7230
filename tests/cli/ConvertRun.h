#pragma once
// Runs molvar-convert as a user would: a program folder of its own, arguments through the shell,
// and what it printed and returned.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/Text.h"
#include "support/Peers.h"
#include "support/TestProgram.h"

namespace molvar::testing {

struct Outcome {
  int status = -1;
  std::string out, err;
};

inline std::string Quote(const std::string& s) { return "'" + Replace(s, "'", "'\\''") + "'"; }

inline std::string Sample(const std::string& name) {
  return std::string(MOLVAR_SOURCE_DIR) + "/resources/Samples/" + name;
}

// `environment`: "NAME=value ..." put before the command.
inline Outcome RunConvert(const TempFolder& folder, const std::string& environment, const std::string& arguments) {
  Outcome r;
  const std::string out = folder.File("stdout.txt"), err = folder.File("stderr.txt");
  RunCommand(environment + " " + MOLVAR_CONVERT_EXE + " --folder " + Quote(folder.path().string()) + " " + arguments +
                 " >" + Quote(out) + " 2>" + Quote(err),
             &r.status);
  r.status = WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

// A GPX track of `points` points a line each, larger than one read at 30,000.
inline std::string LongGpx(int points) {
  std::string gpx = "<gpx><trk><trkseg>\r\n";
  for (int i = 0; i < points; ++i) {
    char line[128];
    std::snprintf(line, sizeof line,
                  "<trkpt lat=\"45.%06d\" lon=\"-75.0\"><time>2007-03-14T12:00:00Z</time></trkpt>\r\n", i);
    gpx += line;
  }
  return gpx + "</trkseg></trk></gpx>\r\n";
}

// A PLT track of `points` points a second apart, larger than one read from 18,000; `lineEnds`
// gets the offset after each point line.
inline std::string LongPlt(int points, std::vector<std::size_t>* lineEnds = nullptr) {
  std::string plt =
      "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
      "0,2,255,Track,0,0,2,8421376\r\n" + std::to_string(points) + "\r\n";
  for (int i = 0; i < points; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "45.%06d,-75.000000,0,328,%.8f,14-Mar-07,12:00:00\r\n", i, 39155.5 + i / 86400.0);
    plt += line;
    if (lineEnds) lineEnds->push_back(plt.size());
  }
  return plt;
}

// The bench generator's track of `points` points in `format` (gpx, nmea, plt) at `path`.
inline bool MakeTrack(const std::string& format, int points, const std::string& path) {
  int status = -1;
  RunCommand("python3 " + Quote(std::string(MOLVAR_SOURCE_DIR) + "/bench/make-track.py") + " " + format + " " +
                 std::to_string(points) + " " + Quote(path),
             &status);
  return status == 0;
}

}  // namespace molvar::testing
