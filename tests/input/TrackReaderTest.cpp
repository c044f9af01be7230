// Whole files through "Read track file": header skipping, the test-box echo, the APRS split, the
// speed bands, the drop rules and the hand-over to the dispatcher.

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "core/Text.h"
#include "input/LineReader.h"
#include "support/Faults.h"
#include "support/KmlTesting.h"
#include "support/Peers.h"
#include "ReaderChecks.h"

namespace molvar {
namespace {

using testing::ExpectTrack;
using testing::kPltHeader;
using testing::ReadFile;
using testing::WriteFile;
using Reader = testing::TrackFileReader;

TEST(ReadTrackFile, PltWithOnlyItsHeaderStoresNothingAndWritesNothing) {
  Reader r;
  r->Track.PointCount = 7;  // a previous track
  r.Read(0, kPltHeader, "in.plt");
  EXPECT_EQ(r->Track.PointCount, 0);
  EXPECT_EQ(r->frmMain.txtInfo.Text, " No track data found - no file saved.");
  EXPECT_FALSE(std::filesystem::exists(r.folder.File("out.kml")));
}

TEST(ReadTrackFile, PltPointsReachTheStoreAndTheKml) {
  Reader r;
  r.Read(0,
         std::string(kPltHeader) +
             "45.1,-75.2,1,328,39155.5,14-Mar-07,12:00:00\r\n"
             "45.2,-75.3,0,-777,39155.50069444,14-Mar-07,12:01:00\r\n"
             "45.3,-75.4,0,656,39155.50138889,14-Mar-07,12:02:00\r\n",
         "in.plt");
  // No altitude (point 2) takes the last good one.
  ExpectTrack(r->Track, {{.lat = 45.1, .alt = 100, .time = "2007-03-14 12:00:00 PM"}, {.alt = 100},
                         {.lon = -75.4, .alt = 200}});
  EXPECT_EQ(r->frmMain.txtInfo.Text, " Processed 3 trackpoints. (1 segments) Output: out.kml");
  const std::string kml = ReadFile(r.folder.File("out.kml"));
  EXPECT_NE(kml.find("-75.2,45.1,"), std::string::npos);
  EXPECT_NE(kml.find("-75.4,45.3,"), std::string::npos);
}

TEST(ReadTrackFile, ViewSettingsAreMadeValidBeforeReading) {
  Reader r;
  r->frmMain.txtEyeAlt.Text = "5";
  r->frmMain.txtTilt.Text = "120";
  r->frmMain.txtHeading.Text = "400";
  r.Read(0, kPltHeader + "45.1,-75.2,1,0,39155.5\r\n", "in.plt");
  EXPECT_EQ(r->frmMain.txtEyeAlt.Text + " " + r->frmMain.txtTilt.Text + " " + r->frmMain.txtHeading.Text, "100 45 0");
}

TEST(ReadTrackFile, KmlWithoutLineStringReadsNothingAndDropsStartFinishAndFastest) {
  Reader r;
  r.Read(6, "<kml>\n<Placemark><Point><coordinates>-75.2,45.1,0</coordinates></Point></Placemark>\n</kml>\n",
         "in.kml", "out2.kml");
  EXPECT_EQ(r->Track.PointCount, 0);
  EXPECT_EQ(r->frmMain.chkStartFinish.Value, 0);
  EXPECT_EQ(r->frmMain.chkFastest.Value, 0);
}

TEST(ReadTrackFile, KmlCoordinatesAfterTheLineStringAreRead) {
  Reader r;
  r.Read(6,
         "<kml><Document>\r\n<Placemark><name>t</name>\r\n<LineString>\r\n<coordinates>\r\n"
         "-75.2,45.1,10 -75.3,45.2,20\r\n-75.4,45.3,30\r\n</coordinates>\r\n</LineString></Placemark>\r\n",
         "in.kml", "out2.kml");
  ExpectTrack(r->Track, {{}, {.lon = -75.3}, {.alt = 30}});
}

TEST(ReadTrackFile, TestModeEchoesOnlyWhileFewerThan500PointsAreStored) {
  Reader r;
  r->TestMode = 1;
  r->frmMain.txtTest.Text = "old text";
  std::string file = kPltHeader;
  for (int i = 1; i <= 505; ++i) file += "45." + std::to_string(i) + ",-75.2,0,0,39155.5\r\n";
  r.Read(0, file, "in.plt");
  ASSERT_EQ(r->Track.PointCount, 505);
  const std::string& box = r->frmMain.txtTest.Text;
  EXPECT_FALSE(StartsWith(box, "old")) << "the box is emptied first";
  EXPECT_TRUE(StartsWith(box, "45.1,-75.2,0,0,39155.5\r\n")) << "header lines are not echoed";
  EXPECT_NE(box.find("45.500,-75.2"), std::string::npos);
  EXPECT_EQ(box.find("45.501,-75.2"), std::string::npos);
  long lines = 0;
  for (char c : box) lines += c == '\n';
  EXPECT_EQ(lines, 500);
}

TEST(ReadTrackFile, SpeedBandsFollowEachPointWhenVaryingBySpeed) {
  Reader r;
  r->ColorVaryMode = 3;
  // CSV type 2 at 25 mph and 70 mph: 40.2 km/h and 112.7 km/h.
  r.Read(5,
         "header\r\n1,2007-03-14,12:00:00,45.1,-75.2,x,Moving,25mph\r\n"
         "2,2007-03-14,12:01:00,45.2,-75.3,x,Moving,70mph\r\n",
         "in.csv");
  ASSERT_EQ(r->Track.PointCount, 2);
  EXPECT_NE(r.P(1).ColorBand, r.P(2).ColorBand);
  EXPECT_GT(r.P(2).ColorBand, 0);
}

// A markup file with all a reader meets, over several thousand points (more than one hand-over
// between the two threads): segments, tags split over lines, a point without its end, an end
// without its start, odd times, blank and garbage lines, a line longer than the line limit and
// CR-only line ends.
std::string MixedMarkupFile(bool xml) {
  const std::string seg = xml ? "<track>" : "<trkseg>";
  const std::string start = xml ? "<trackpoint>" : "<trkpt";
  const std::string end = xml ? "</trackpoint>" : "</trkpt>";
  std::string f = xml ? "<?xml version=\"1.0\"?>\r\n" : "<?xml version=\"1.0\"?>\r\n<gpx>\r\n<trk>\r\n";
  for (int i = 0; i < 9000; ++i) {
    if (i % 997 == 0) f += seg + "\r\n";
    const std::string lat = std::to_string(45 + i * 1e-5);
    const std::string lon = std::to_string(-75 - i * 1e-5);
    const std::string sec = std::to_string(10 + i % 50);
    std::string time = "2007-03-14T12:" + std::to_string(10 + i % 40) + ":" + sec + "Z";
    if (i % 1013 == 0) time = "not a time";
    if (i % 1511 == 0) time = "2007-02-30T00:00:00Z";
    if (i % 1777 == 0) time = "12:00:00 PM";
    if (xml) {
      f += start + "<latitude>" + lat + "</latitude><longitude>" + lon + "</longitude>\r\n";
      f += "<altitude>" + std::to_string(i % 300) + ".5</altitude>\r\n<time>" + time + "</time>\r\n";
    } else if (i % 3 == 0) {
      f += start + " lat=\"" + lat + "\" lon='" + lon + "'><ele>" + std::to_string(i % 300) + ".5</ele><time>" +
           time + "</time>" + end + "\r\n";
      continue;
    } else {
      f += start + " LAT=\"" + lat + "\" lon=\"" + lon + "\">\r\n<Ele>" + std::to_string(i % 300) + "</ele>\n";
      f += "<time>" + time + "</time>\r";
    }
    if (i % 2003 == 0) f += "\r\n\r\n" + std::string(LineReader::kMaxLineLength + 10, '<') + "\r\n";
    if (i % 1201 == 0) f += "\x01\xff<tr\x80kpt>\r\n" + end + end + "\r\n";
    if (i % 4099 == 0) continue;  // no end: the next point's values replace these
    f += end + "\r\n";
  }
  return f + start + " lat=\"1\" lon=\"2\">\r\n";  // begun, never ended
}

void ExpectSameTrack(const Molvar& a, const Molvar& b) {
  ASSERT_EQ(a.Track.PointCount, b.Track.PointCount);
  for (int32_t i = 1; i <= a.Track.PointCount; ++i) {
    const TrackPoint& p = a.Track.at(i);
    const TrackPoint& q = b.Track.at(i);
    ASSERT_TRUE(p.Latitude == q.Latitude && p.Longitude == q.Longitude && p.Speed == q.Speed &&
                p.Distance == q.Distance && p.DateTime.view() == q.DateTime.view() && p.Altitude == q.Altitude &&
                p.Flag == q.Flag && p.ColorBand == q.ColorBand)
        << "point " << i;
  }
}

TEST(ReadTrackFile, MarkupFilesStoreWhatTheLineReadersStoreLineByLine) {
  // Speed bands set the flags over again, so the segment flags are compared without them. GPX is
  // read without bands, the XML layout with them.
  for (const auto& [xml, bands] : {std::pair{false, 0}, {true, 3}}) {
    SCOPED_TRACE(std::string(xml ? "xml" : "gpx") + (bands ? " with speed bands" : ""));
    const std::string file = MixedMarkupFile(xml);
    Reader whole;
    whole->ColorVaryMode = static_cast<int16_t>(bands);
    whole.Read(xml ? 2 : 1, file, xml ? "in.xml" : "in.gpx");

    // The test box echoes each line as its point is stored, so it reads one line at a time.
    Reader byLine;
    byLine->ColorVaryMode = static_cast<int16_t>(bands);
    byLine->TestMode = 1;
    byLine.Read(xml ? 2 : 1, file, xml ? "in.xml" : "in.gpx");

    ASSERT_GT(whole->Track.PointCount, 8000);
    ExpectSameTrack(*whole, *byLine);
    const MarkupReaderState& s = xml ? whole->XmlReader : whole->GpxReader;
    const MarkupReaderState& t = xml ? byLine->XmlReader : byLine->GpxReader;
    EXPECT_TRUE(s.InPoint && t.InPoint);
    EXPECT_EQ(s.lat, t.lat);
    EXPECT_EQ(s.lon, t.lon);
    const auto texts = [](const Reader& r) {
      std::vector<std::string> all;
      for (const auto& call : r.platform.Messages()) all.push_back(call.text);
      return all;
    };
    EXPECT_EQ(texts(whole), texts(byLine));
    // The KML names its own folder (the icons): the one folder name is put for the other.
    std::string kml = ReadFile(whole.folder.File("out.kml"));
    const std::string folder = whole.folder.File(""), lineFolder = byLine.folder.File("");
    for (auto at = kml.find(folder); at != std::string::npos; at = kml.find(folder, at + lineFolder.size()))
      kml.replace(at, folder.size(), lineFolder);
    EXPECT_GT(kml.size(), 1000000u);
    EXPECT_TRUE(kml == ReadFile(byLine.folder.File("out.kml")));
  }
}

TEST(ReadTrackFile, AprsLongLinesAreSplitAtTheirPacket) {
  Reader r;
  const std::string packetTail = std::string(60, ' ');
  r.Read(7,
         // A short station line names the station; no point.
         "VE3XYZ*\r\n"
         // Long, time in the first 19 characters.
         "2007-03-14 12:00:00 VE3XYZ-9>APRS,WIDE2-2:!4530.00N/07530.00W>comment" + packetTail + "\r\n"
         // Long, starting with "#": the time is 8 characters from position 26.
         "#12345 123456 1234567890 12:01:00 VE3XYZ-9>APRS,WIDE:!4531.00N/07531.00W>" + packetTail + "\r\n"
         // Long without ">" after the start: skipped.
         "2007-03-14 12:02:00 no packet here 4532.00N/07532.00W" + packetTail + "\r\n");
  EXPECT_EQ(r->Aprs.StationCallSign, "VE3XYZ");
  ExpectTrack(r->Track, {{.lat = 45.5, .lon = -75.5, .time = "2007-03-14 12:00:00"}, {.time = "12:01:00"}});
}

// What a file is on disk: its bytes, mode, inode and link count, and whether its name is a link.
struct OnDisk {
  std::string bytes;
  mode_t mode;
  ino_t inode, nameInode;
  nlink_t links;
  bool operator==(const OnDisk&) const = default;
};

OnDisk OnDiskOf(const std::string& path) {
  struct stat target {}, name {};
  EXPECT_EQ(::stat(path.c_str(), &target), 0) << path;
  EXPECT_EQ(::lstat(path.c_str(), &name), 0) << path;
  return {ReadFile(path), target.st_mode, target.st_ino, name.st_ino, target.st_nlink};
}

// Every line end style reads the same, and the input is only read: its bytes, mode, inode and
// links stay, also when it is read-only in a read-only folder or reached through a link. The long
// first line without a CR is what once made the input be rewritten.
TEST(ReadTrackFile, InputIsReadInEveryLineEndStyleAndNeverChanged) {
  namespace fs = std::filesystem;
  enum class Setup { kPlain, kPrivate, kReadOnlyInReadOnlyFolder, kSymlink, kHardLink };
  const struct {
    const char* what;
    const char* lineEnd;
    Setup setup;
  } cases[] = {
      {"LF", "\n", Setup::kPlain},
      {"CR LF", "\r\n", Setup::kPlain},
      {"CR", "\r", Setup::kPlain},
      {"LF, mode 0600", "\n", Setup::kPrivate},
      {"LF, read-only in a read-only folder", "\n", Setup::kReadOnlyInReadOnlyFolder},
      {"LF through a symbolic link", "\n", Setup::kSymlink},
      {"LF with a second hard link", "\n", Setup::kHardLink},
  };
  for (const auto& c : cases) {
    Reader r;
    std::string file = std::string(400, 'x') + c.lineEnd;
    for (int i = 0; i < 6; ++i) {
      file += "$GPRMC,12000" + std::to_string(i) + ",A,4530.0000,N,07530.0000,W,0.0,0.0,140307,,*00" + c.lineEnd;
    }
    const fs::path in = r.folder.path() / "in";
    fs::create_directory(in);
    const std::string real = (in / "track.txt").string();
    WriteFile(real, file);
    std::string chosen = real;
    switch (c.setup) {
      case Setup::kPrivate: fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write); break;
      case Setup::kReadOnlyInReadOnlyFolder: fs::permissions(real, fs::perms::owner_read); break;
      case Setup::kSymlink:
        chosen = (in / "link.txt").string();
        fs::create_symlink(real, chosen);
        break;
      case Setup::kHardLink: fs::create_hard_link(real, in / "other.txt"); break;
      case Setup::kPlain: break;
    }
    const OnDisk before = OnDiskOf(chosen);
    r->frmMain.mnuIgnore.Checked = true;  // the made-up checksums are not the point here
    {
      std::optional<testing::ReadOnlyFolder> readOnly;
      if (c.setup == Setup::kReadOnlyInReadOnlyFolder) readOnly.emplace(in);
      EXPECT_TRUE(r.ReadPath(3, chosen)) << c.what;
    }
    EXPECT_TRUE(r.platform.Messages().empty()) << c.what << ": " << r.platform.Messages().at(0).text;
    EXPECT_EQ(r->Track.PointCount, 6) << c.what;
    EXPECT_TRUE(OnDiskOf(chosen) == before) << c.what;
    EXPECT_EQ(ReadFile(chosen), file) << c.what;
  }
}

TEST(ReadTrackFile, UnreadableInputShowsTheErrorAndWritesNothing) {
  Reader r;
  r.ReadPath(0, r.folder.File("missing.plt"));
  const auto messages = r.platform.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(StartsWith(messages[0].text, "ReadTrackFile snag ")) << messages[0].text;
  EXPECT_EQ(messages[0].title, " Whoa! An error!");
  EXPECT_FALSE(std::filesystem::exists(r.folder.File("out.kml")));
}

TEST(ReadTrackFile, CancelledDialogsLeaveTheStore) {
  Reader r;
  r.AddPoint(1, 2, "2007-03-14 12:00:00 PM");
  r.platform.dialogAnswers.push_back(std::nullopt);
  ReadTrackFile(*r, false);
  r.platform.dialogAnswers.push_back(r.folder.File("in.plt"));
  r.platform.dialogAnswers.push_back(std::nullopt);
  ReadTrackFile(*r, false);
  EXPECT_EQ(r->Track.PointCount, 1);
  EXPECT_TRUE(r.platform.Messages().empty());
}

TEST(ReadTrackFile, BinaryGarbageNeverStopsTheDriver) {
  for (int16_t type = 0; type < 9; ++type) {
    Reader r;
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 131 + type) % 256));
    r.Read(type, junk, "junk.bin", "junk.kml");
    for (const auto& call : r.platform.Messages()) {
      EXPECT_EQ(call.text.find(" snag "), std::string::npos) << "type " << type << ": " << call.text;
    }
  }
}

struct DropCase {
  int16_t type;
  const char* file;
  const char* message;  // nullptr: accepted
};

TEST(TrackFrameDrop, ChecksExtensionAgainstTheTypeAndRefusesKml) {
  const char* kIncorrect =
      "Incorrect file type!\r\nChange the file type selection box\r\nto agree with the input file type.";
  const char* kKml =
      "Cannot convert a kml file by dragging it.\r\nUse File type of KML, press Read track file button and save to a "
      "different folder. ";
  const DropCase cases[] = {
      {1, "track.plt", kIncorrect}, {7, "log.txt", nullptr},     {8, "log.TXT", nullptr},
      {4, "a.csv", nullptr},        {5, "a.csv", nullptr},       {6, "a.kml", kKml},
      {0, "a.Kml", kKml},           {6, "a.txt", kIncorrect},    {0, "noextension", kIncorrect},
  };
  for (const auto& c : cases) {
    Reader r;
    r->TrackFileType = c.type;
    r->OutputPath = "/previous/out.gpx";
    r->OutputName = "out.gpx";
    WriteFile(r.folder.File(c.file), "");
    TrackFrame_Drop(*r, r.folder.File(c.file));
    const auto messages = r.platform.Messages();
    if (c.message == nullptr) {
      EXPECT_TRUE(messages.empty()) << c.file;
      EXPECT_EQ(r->frmMain.txtInfo.Text, " No track data found - no file saved.") << "the driver ran: " << c.file;
    } else {
      ASSERT_EQ(messages.size(), 1u) << c.file;
      testing::ExpectBox(messages[0], c.message, "Whoops!");
    }
    EXPECT_EQ(r->LastSourceFile, r.folder.File(c.file));
    if (std::string_view(c.file) == "noextension") {
      EXPECT_EQ(r->OutputPath, "/previous/out.gpx");
      EXPECT_EQ(r->OutputName, "out.gpx");
    }
  }
}

TEST(TrackFrameDrop, OutputBesideTheInputNamedKml) {
  Reader r;
  r->TrackFileType = 0;
  const std::string path = r.folder.File("my.trip.plt");
  WriteFile(path, std::string(kPltHeader) + "45.1,-75.2,1,0,39155.5\r\n45.2,-75.3,0,0,39155.6\r\n");
  r->OutputFormat = kFormatGpx;  // the last conversion's: the drop writes KML all the same
  TrackFrame_Drop(*r, path);
  EXPECT_EQ(r->OutputPath, r.folder.File("my.trip.kml"));
  EXPECT_NE(ReadFile(r->OutputPath).find("<kml xmlns"), std::string::npos);
  EXPECT_EQ(r->OutputName, "my.trip.kml");
  EXPECT_EQ(r->InputName, "my.trip.plt");
  EXPECT_EQ(r->Track.PointCount, 2);
  EXPECT_TRUE(std::filesystem::exists(r.folder.File("my.trip.kml")));
  TakeDroppedFile(*r, r.folder.File("odd."));  // a name ending in a dot gets "kml" appended
  EXPECT_EQ(r->OutputPath, r.folder.File("odd.kml"));
}

// A long read lets the window repaint and show its progress: once per 65,536 lines on the line
// readers' path and once per 65,536 points on the markup readers' read-ahead path.
TEST(ReadTrackFile, LongReadsLetTheWindowShowProgress) {
  const struct {
    const char* generator;  // bench/make-track.py's format name
    int16_t type;
    int count;  // points generated
    int calls;
  } cases[] = {
      {"nmea", 3, 65536 + 5, 1},  // a sentence per point
      {"gpx", 1, 65536, 1},
      {"gpx", 1, 65535, 0},
  };
  for (const auto& c : cases) {
    Reader r;
    const std::string input = r.folder.File(std::string("in.") + c.generator);
    int status = -1;
    testing::RunCommand("python3 '" + std::string(MOLVAR_SOURCE_DIR) + "/bench/make-track.py' " + c.generator + " " +
                            std::to_string(c.count) + " '" + input + "'",
                        &status);
    ASSERT_EQ(status, 0) << c.generator;
    EXPECT_TRUE(r.ReadPath(c.type, input)) << c.generator;
    EXPECT_EQ(r.platform.processEventsCalls, c.calls) << c.generator << " " << c.count;
  }
}

}  // namespace
}  // namespace molvar
