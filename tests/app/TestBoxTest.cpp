/*
 * Checks the test-mode panel of the main form and its text box. Switching test mode on enlarges
 * the window and shows the box, and switching it off restores the earlier size and empties the
 * box. AppendToTestBox adds a CR LF to each line and drops whole lines from the front to stay
 * within kTestBoxLimit. The track listing writes a header, then rows with fixed digit patterns for
 * at most 500 points. Point grows the 1-based track store by one and hands back the new point for
 * a test to fill.
 */
#include "app/TestBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "app/AppTesting.h"

namespace molvar {
namespace {

using namespace testing;

// The header line plus an empty line, so it holds two CR LF pairs.
const std::string kHeader =
    "Ctr        Latitude            Longitude               Date/Time           Alt(m) Spd(kph)  Dist(km)  Flag  "
    "SegCtr   DayCtr\r\n\r\n";

TrackPoint& Point(TestProgram& t) {
  auto& track = t->Track;
  // The count is raised before growing so that index PointCount exists when at() looks it up.
  track.PointCount += 1;
  track.GrowTrackStore(track.PointCount);
  return track.at(track.PointCount);
}

TEST(TestModeSwitch, OnGrowsTheWindowOffRestoresAndEmpties) {
  TestProgram t;
  MainForm& f = t->frmMain;
  // This size differs from the test-mode size, so the restore can be told apart.
  f.window.Width = 9000;
  f.window.Height = 6000;
  EXPECT_EQ(f.txtTest.Text, "Test data appears here");
  EXPECT_FALSE(f.txtTest.Visible);

  mnuTestItem_Click(*t);
  EXPECT_EQ(std::tuple(f.mnuTestItem.Checked, t->TestMode, f.window.Width, f.window.Height), std::tuple(true, 1, 11320, 12380));
  EXPECT_EQ(std::tuple(f.txtTest.Left, f.txtTest.Top, f.txtTest.Width, f.txtTest.Height, f.txtTest.Visible),
            std::tuple(120, 6360, 11000, 5320, true));
  EXPECT_EQ(f.lblTest.Caption,
            "You are in test mode. All input data is sent to the textbox below.\r\n"
            "Select the text, copy it, and email it to me if there is a problem.\r\n"
            "Also email the source and output files, if applicable.\r\n\r\n"
            "Note: Only the first 500 data points are shown!");
  cmdClearTestBox_Click(*t);
  EXPECT_EQ(f.txtTest.Text, "");

  // Text is put in the box before switching off, to show that switching off empties it.
  AppendToTestBox(*t, "$GPGGA,1");
  mnuTestItem_Click(*t);
  EXPECT_EQ(std::tuple(f.mnuTestItem.Checked, t->TestMode, f.window.Width, f.window.Height, f.txtTest.Visible, f.txtTest.Text),
            std::tuple(false, 0, 9000, 6000, false, ""));
  // Turned on again, the placeholder text does not come back, and the window grows again.
  mnuTestItem_Click(*t);
  EXPECT_EQ(f.txtTest.Text, "");
  EXPECT_EQ(f.window.Height, 12380);
}

TEST(AppendToTestBox, AddsLineEndAndKeepsTheNewestMebibyte) {
  TestProgram t;
  std::string& box = t->frmMain.txtTest.Text;
  box.clear();
  AppendToTestBox(*t, "first");
  AppendToTestBox(*t, "");
  // An empty line still adds its CR LF.
  EXPECT_EQ(box, "first\r\n\r\n");

  // 1024 lines of 1024 characters with their CR LF fill the box exactly.
  box.clear();
  for (int i = 0; i < 1024; ++i) {
    std::string line = "L" + std::to_string(1000 + i);
    // 1022 characters plus CR LF make 1024 bytes, and 1024 such lines fill 1048576 bytes exactly.
    line.resize(1022, '.');
    AppendToTestBox(*t, line);
  }
  ASSERT_EQ(box.size(), kTestBoxLimit);
  EXPECT_EQ(box.substr(0, 5), "L1000");

  AppendToTestBox(*t, "x");
  // Adding 3 bytes to a full box drops the oldest 1024-byte line.
  EXPECT_EQ(box.size(), kTestBoxLimit - 1024 + 3);
  EXPECT_EQ(box.substr(0, 5), "L1001");
  EXPECT_EQ(box.substr(box.size() - 3), "x\r\n");

  // A long line pushes out as many whole lines as it needs.
  AppendToTestBox(*t, std::string(3000, 'y'));
  EXPECT_LE(box.size(), kTestBoxLimit);
  EXPECT_EQ(box.substr(0, 5), "L1003");
  EXPECT_EQ(box.substr(box.size() - 5), "yyy\r\n");
}

TEST(DisplayTrackArray, RowsUseTheDigitPatternsInStoredUnits) {
  TestProgram t;
  t->UnitFactor = 0.6213712;  // listing ignores the unit menus
  TrackPoint& a = Point(t);
  std::tie(a.Latitude, a.Longitude, a.Altitude, a.Speed, a.Distance, a.Flag, a.SegCtr, a.DayCtr) =
      std::tuple(-45.5, 170.25, 12, 7.6, 0.04, 3, 1, 2);
  a.DateTime = "12/01/2026 10:00:00";
  TrackPoint& b = Point(t);
  std::tie(b.Latitude, b.Longitude, b.Altitude, b.Speed, b.Distance, b.Flag, b.SegCtr, b.DayCtr) =
      std::tuple(0.1234567890126, -0.5, -5, 1234.4, 1234.56, -1, 12345, 0);
  // In stored units, speed 7.6 shows as 008 and distance 0.04 as 000.0. Latitude rounds to 12
  // decimals, so 0.1234567890126 gives 0.123456789013. Point b has no date, so that column is
  // blank.
  cmdDisplayArray_Click(*t);
  EXPECT_EQ(t->frmMain.txtTest.Text,
            kHeader +
                "001     -45.500000000000     170.250000000000     12/01/2026 10:00:00     0012     008     000.0     "
                "3     0001     0002\r\n"
                "002     0.123456789013     -0.500000000000          -0005     1234     1234.6     -1     12345     "
                "0000\r\n");
}

// The header alone for an empty store; at most 500 rows, and from 500 points on the note with
// the count after them.
TEST(DisplayTrackArray, ListsAtMostFiveHundredRowsWithANote) {
  for (const int points : {0, 499, 500, 502}) {
    SCOPED_TRACE(points);
    TestProgram t;
    t->frmMain.txtTest.Text = "old";
    for (int i = 0; i < points; ++i) Point(t);
    DisplayTrackArray(*t);
    const std::string& box = t->frmMain.txtTest.Text;
    const std::string note = points < 500 ? "" : "\r\nNote: There are " + std::to_string(points) +
                                                      " trackpoints. Only the first 500 data points are shown!\r\n";
    EXPECT_TRUE(points == 0 ? box == kHeader : box.starts_with(kHeader));
    EXPECT_TRUE(box.ends_with(note));
    // Two CR LF for the header, one per row up to 500, and two more when the note is added.
    EXPECT_EQ(CountOf(box, "\r\n"), 2u + static_cast<std::size_t>(std::min(points, 500)) + (note.empty() ? 0u : 2u));
    EXPECT_EQ(CountOf(box, "Note:"), note.empty() ? 0u : 1u);
    // Row 500 of default points has latitude zero, and there is never a row 501.
    EXPECT_EQ(CountOf(box, "\r\n500     0.000000000000"), points < 500 ? 0u : 1u);
    EXPECT_EQ(CountOf(box, "\r\n501     "), 0u);
  }
}

}  // namespace
}  // namespace molvar
