// Counts of segments and days past 32,767 keep their value in the summary line, the segment
// titles and comments and the details' segment names.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "app/TrackFiles.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::ReadFile;
using testing::TestProgram;
using testing::WriteFile;

const std::string kPltHeader =
    "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
    "0,2,255,Track,0,0,2,8421376\r\n3\r\n";

// `count` points a little apart; `segmentEach` makes every point begin a segment (all on one day),
// otherwise each point is at noon of the day after the one before.
std::string PltFile(int count, bool segmentEach) {
  std::string file = kPltHeader;
  std::array<char, 80> line{};
  for (int i = 0; i < count; ++i) {
    const double lat = 45 + i * 1e-5;
    const double days = segmentEach ? 39155.5 + i * 1e-5 : 39155.5 + i;
    std::snprintf(line.data(), line.size(), "%.5f,-75.2,%d,0,%.5f\r\n", lat, segmentEach ? 1 : 0, days);
    file += line.data();
  }
  return file;
}

TEST(Counters, SegmentsAndDaysPast32767KeepTheirNumbers) {
  struct Case {
    const char* name;
    int points;
    bool segmentEach;
    bool collapsed;
    std::string summary;
    std::vector<std::string> inOrder;  // in the KML, details first, then the track's segments
  };
  const std::vector<Case> cases = {
      {"50,000 segments", 50000, true, false, " Processed 50000 trackpoints. (50000 segments) Output: out.kml",
       {"<name>Segment #32768</name>", "<name>Segment #50000</name>", "<!--  Write segment number 32767  -->",
        "<!--  Write segment number 32768  -->", "<!--  Write segment number 50000  -->", "<name>#50000 "}},
      {"40,000 days", 40000, false, false,
       " Processed 40000 trackpoints. (40000 segments) (40000 days) Output: out.kml",
       {"<name>Segment #40000</name>", "<!--  Write segment number 40000  -->",
        "<name>#40000 12:00:00 PM (1)</name>"}},
      {"40,000 days collapsed", 40000, false, true, " Processed 40000 trackpoints. (40000 days) Output: out.kml",
       {"<name>Segment #40000</name>", "<!--  Write segment number 40000  -->",
        "<name>#40000 12:00:00 PM (1)</name>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    t->frmMain.chkAuto.Value = 0;
    t->frmMain.chkCollapse.Value = c.collapsed ? 1 : 0;
    t->TrackFileType = 0;
    WriteFile(t.folder.File("in.plt"), PltFile(c.points, c.segmentEach));
    t.platform.dialogAnswers.push_back(t.folder.File("in.plt"));
    t.platform.dialogAnswers.push_back(t.folder.File("out.kml"));
    ASSERT_TRUE(ReadTrackFile(*t, false));
    EXPECT_EQ(t->frmMain.txtInfo.Text, c.summary);
    const std::string kml = ReadFile(t.folder.File("out.kml"));
    // Each in its place, without printing the whole file when one is missing.
    std::size_t at = 0;
    for (const std::string& item : c.inOrder) {
      at = kml.find(item, at);
      ASSERT_NE(at, std::string::npos) << item;
    }
    EXPECT_EQ(kml.find("#-"), std::string::npos) << "a count wrapped below zero";
  }
}

}  // namespace
}  // namespace molvar
