/*
 * Test helpers for KML output. One reads a golden file and one drives the program's own passes to
 * write a whole track. One captures what a single writer puts into a file as CR LF lines, two
 * check recorded message boxes, and one has xmllint, gpsbabel and ogrinfo read a written file. The
 * peer check reduces every geometry to text with Canonical, so points from either tool compare
 * exactly at 7 decimals.
 */
#include "support/KmlTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <regex>

#include "core/OutputFile.h"
#include "core/Text.h"
#include "output/Dispatch.h"
#include "output/kml/KmlFrame.h"
#include "output/kml/Segments.h"
#include "state/TrackPasses.h"

namespace molvar::testing {
namespace {

std::vector<std::string> SplitOn(const std::string& s, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = s.find(separator, from);
    // There is always at least one part: "" gives one empty part, and "a,,b" gives "a", "" and
    // "b".
    parts.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

// Shell single quoting turns each ' into '\'' (close, escaped quote, reopen), so it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& path) { return "'" + Replace(path, "'", "'\\''") + "'"; }

// A geometry as comparable text, 7 decimals (what every peer keeps of our coordinates).
std::string Canonical(const std::vector<Coord>& coords) {
  std::string s;
  std::array<char, 96> buf{};
  for (const Coord& c : coords) {
    // A point without altitude prints 0.000, so it matches a point whose altitude is given as 0.
    std::snprintf(buf.data(), buf.size(), "(%.7f %.7f %.3f)", c.lon, c.lat, c.alt);
    s += buf.data();
  }
  return s;
}

std::vector<Coord> ParseOgrCoords(const std::string& inside) {
  std::vector<Coord> coords;
  for (const std::string& tuple : SplitOn(inside, ',')) {
    Coord c;
    const int n = std::sscanf(tuple.c_str(), "%lf %lf %lf", &c.lon, &c.lat, &c.alt);
    // sscanf returns how many fields it converted. A tuple with only lon and lat keeps altitude 0,
    // and one with fewer numbers is dropped.
    if (n >= 2) coords.push_back(c);
  }
  return coords;
}

}  // namespace

std::string KmlGolden(const std::string& name, const std::string& folder) {
  return Replace(ReadFile(std::string(MOLVAR_GOLDEN_DIR) + "/kml/" + name), "{FOLDER}", folder);
}

void WriteTrack(TestProgram& t, const std::string& name) {
  Molvar& m = *t;
  m.OutputPath = t.folder.File(name);
  m.OutputName = name;
  // The marking passes and the fastest-point search run before anything is written, as in a
  // conversion, and leave their results in m for the writers.
  MarkDays(m);
  MarkSegments(m);
  m.Speed.FastestIndex = FindFastestPoint(m);
  m.Kml.SegmentCount = 1;
  OutputFile out;
  // ASSERT in a void function returns at once on failure, so no segments or footer follow a failed
  // header.
  ASSERT_EQ(WriteKmlHeader(m, out, m.OutputPath), 0);
  WriteKmlSegments(m, out);
  // The file is offered only when the footer reports success.
  if (WriteKmlFooter(m, out)) OfferKmlOutput(m);
}

std::vector<std::string> WrittenLines(TestProgram& t, const std::function<void(Molvar&, OutputFile&)>& write) {
  const std::string path = t.folder.File("part.txt");
  OutputFile out;
  out.Open(path);
  write(*t, out);
  out.Close();
  std::string text = ReadFile(path);
  std::vector<std::string> lines;
  std::size_t from = 0;
  // Splits only at CR LF: a lone LF stays inside its line, a last line without CR LF is kept, and
  // "a\r\nb\r\n" gives just "a" and "b".
  while (from < text.size()) {
    const std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

void ExpectBox(const RecordedCall& box, const std::string& text, const std::string& title, MsgButtons buttons,
               MsgIcon icon) {
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.title, title);
  EXPECT_EQ(box.buttons, buttons);
  EXPECT_EQ(box.icon, icon);
}

void ExpectBugBox(const RecordedCall& box, const std::string& start) {
  // Only the prefix is checked, which leaves the reason free.
  EXPECT_TRUE(StartsWith(box.text, start)) << box.text;
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.buttons, MsgButtons::OK);
  EXPECT_EQ(box.icon, MsgIcon::Exclamation);
}

void ExpectPeersRead(const std::string& path, const std::vector<Coord>& points, const std::vector<LineCoords>& lines) {
  ExpectWellFormedXml(path);

  int rc = -1;
  // stderr is joined to the GPX on stdout, so any gpsbabel message shows up in the failure output.
  const std::string babel = RunCommand("gpsbabel -w -r -t -i kml -f " + Quoted(path) + " -o gpx -F - 2>&1", &rc);
  EXPECT_EQ(rc, 0) << babel;
  std::vector<Coord> wpts, trkpts;
  // Within each tag the regex expects lat before lon. Coord takes lon first, hence group 3 before
  // group 2 below, and a missing ele becomes 0.
  static const std::regex point(R"re(<(wpt|trkpt) lat="([-0-9.]+)" lon="([-0-9.]+)">\s*(?:<ele>([-0-9.]+)</ele>)?)re");
  for (auto it = std::sregex_iterator(babel.begin(), babel.end(), point); it != std::sregex_iterator(); ++it) {
    Coord c{std::stod((*it)[3]), std::stod((*it)[2]), (*it)[4].matched ? std::stod((*it)[4]) : 0.0};
    ((*it)[1] == "wpt" ? wpts : trkpts).push_back(c);
  }
  LineCoords allLinePoints;
  // gpsbabel gives every line's points as one run of trkpts, so the expected lines are joined in
  // order into a single list.
  for (const auto& line : lines) allLinePoints.insert(allLinePoints.end(), line.begin(), line.end());
  EXPECT_EQ(Canonical(wpts), Canonical(points)) << babel;
  EXPECT_EQ(Canonical(trkpts), Canonical(allLinePoints)) << babel;

  const std::string ogr = RunCommand("ogrinfo -ro -al " + Quoted(path) + " 2>&1", &rc);
  EXPECT_EQ(rc, 0) << ogr;
  std::vector<std::string> ogrPoints, ogrLines, wantPoints, wantLines;
  static const std::regex geometry(R"re(^\s*(POINT|LINESTRING)(?: Z)? \(([^)]*)\))re");
  for (const std::string& row : SplitOn(ogr, '\n')) {
    std::smatch g;
    if (!std::regex_search(row, g, geometry)) continue;
    (g[1] == "POINT" ? ogrPoints : ogrLines).push_back(Canonical(ParseOgrCoords(g[2])));
  }
  for (const Coord& c : points) wantPoints.push_back(Canonical({c}));
  for (const auto& line : lines) wantLines.push_back(Canonical(line));
  // GDAL's order follows folders rather than the document, so both sides are sorted and compared
  // as collections of whole geometries.
  for (auto* v : {&ogrPoints, &ogrLines, &wantPoints, &wantLines}) std::sort(v->begin(), v->end());
  EXPECT_EQ(ogrPoints, wantPoints) << ogr;
  EXPECT_EQ(ogrLines, wantLines) << ogr;
}

}  // namespace molvar::testing
