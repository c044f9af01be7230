// The live files of real-time mode against hand-written files, the per-fix rewrite with its
// guards, the automatic upload decisions, and the old nmea.kml surviving a failed rewrite.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <tuple>
#include <vector>

#include "core/OutputFile.h"
#include "core/Text.h"
#include "gps/LiveTrack.h"
#include "input/Nmea.h"
#include "output/kml/KmlFrame.h"
#include "output/kml/LiveFiles.h"
#include "support/Faults.h"
#include "output/OutputTesting.h"
#include "support/KmlTesting.h"
#include "support/Sentences.h"

namespace molvar {
namespace {

using namespace testing;

// Latitude text of 45 degrees and `hundredths` hundredths of a degree north.
std::string Latitude(int hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "45%02d.%04d", hundredths * 60 / 100, (hundredths * 60 % 100) * 100);
  return text;
}

struct Live : TestProgram {
  Live() {
    Molvar& p = *m;
    p.ProgramMode = kModeRealTimeNmea;
    p.frmMain.chkDetailed.Value = 0;
    p.frmMain.chkStartFinish.Value = 0;
    p.frmMain.chkFastest.Value = 0;
  }
  std::string NmeaKml() const { return folder.File("nmea.kml"); }

  // What the real-time handler does with an accepted sentence: parse, count, rewrite.
  void Fix(std::string sentence) {
    ParseNMEA(*m, sentence);
    ASSERT_EQ(m->Nmea.NmeaValid, 1) << sentence;
    m->Track.PointCount += 1;
    WriteNmeaKmlFile(*m);
  }
  // `n` more fixes, each 0.01 degrees north of the last and 10 seconds later, at 18.5 km/h heading east.
  void Fixes(int n) {
    for (int i = 0; i < n; ++i, ++sent) {
      char time[32];
      std::snprintf(time, sizeof time, "10%02d%02d", sent * 10 / 60, sent * 10 % 60);
      Fix(Rmc(time, Latitude(sent), "010.0", "090.0"));
    }
  }
  int sent = 0;

  // Automatic uploads ticked and possible, with an uploader that records what it is given.
  struct Upload {
    int32_t count;
    int64_t at;
    std::string file;
  };
  std::vector<Upload> uploads;
  void UploadEvery(double seconds) {
    m->frmMain.mnuAutoFtp(0).Checked = true;
    m->FtpReady = 1;
    m->FtpUploadRate = seconds;
    m->UploadLastFile = [this](Molvar& p, const std::string& path, int32_t count) {
      uploads.push_back({count, p.platform.Now(), ReadFile(path)});
    };
  }
  std::vector<int32_t> UploadCounts() const {
    std::vector<int32_t> counts;
    for (const Upload& u : uploads) counts.push_back(u.count);
    return counts;
  }
};

// ogrinfo reads the file without an error; what it printed.
std::string OgrRead(const std::string& path) {
  const std::string ogr = Peer("ogrinfo -ro -al '" + path + "'");
  EXPECT_FALSE(Contains(ogr, "ERROR")) << ogr;
  return ogr;
}

// The href of a network-link file, as an XML reader sees it.
std::string LinkTarget(const std::string& path) {
  int rc = -1;
  std::string href =
      RunCommand("xmllint --xpath \"string(//*[local-name()='Link']/*[local-name()='href'])\" '" + path + "'", &rc);
  EXPECT_EQ(rc, 0) << href;
  while (!href.empty() && href.back() == '\n') href.pop_back();
  return href;
}

// The server file without a refresh interval has no refresh mode.
TEST(LiveLinkFiles, LinkFilesAreTheHandWrittenFilesAndPointAtNmeaKml) {
  for (const bool web : {false, true}) {
    SCOPED_TRACE(web ? "gpslink.kml" : "gps.kml");
    Live t;
    t->FtpHttpPath = "http://example.org/live/";
    if (web) {
      t->frmMain.txtGErefresh.Text = "0";
      WriteWebLinkFile(*t);
    } else {
      WriteGpsLinkFile(*t);
    }
    const std::string path = t.folder.File(web ? "gpslink.kml" : "gps.kml");
    EXPECT_EQ(ReadFile(path), Golden(web ? "live/gpslink.kml" : "live/gps.kml", t.folder.path().string()));
    ExpectWellFormedXml(path);
    EXPECT_EQ(LinkTarget(path), web ? "http://example.org/live/nmea.kml" : t.NmeaKml());
    EXPECT_TRUE(t.platform.Messages().empty());
  }
}

TEST(LiveLinkFiles, RefreshIntervalIsTheLeadingWholeNumberOfTheBox) {
  Live t;
  const std::string path = t.folder.File("gps.kml");
  for (const auto& [text, interval, onInterval] : std::vector<std::tuple<std::string, std::string, bool>>{
           {"0", "0", false}, {"abc", "0", false}, {"15 s", "15", true}, {"-3", "-3", false}, {"1", "1", true}}) {
    t->frmMain.txtGErefresh.Text = text;
    WriteGpsLinkFile(*t);
    const std::string kml = ReadFile(path);
    EXPECT_NE(kml.find("\r\n    <refreshInterval>" + interval + "</refreshInterval>\r\n"), std::string::npos)
        << text << "\n"
        << kml;
    EXPECT_EQ(kml.find("<refreshMode>onInterval</refreshMode>") != std::string::npos, onInterval) << text;
  }
}

TEST(LiveLinkFiles, ServerAddressIsEscapedAndLinksAreWrittenWhileTheOutputIsOpen) {
  Live t;
  t->FtpHttpPath = "http://example.org/cgi?user=a&dir=<live>/";
  OutputFile out;
  out.Open(t.folder.File("other.kml"));
  out.Line("<kml/>");
  WriteWebLinkFile(*t);
  WriteGpsLinkFile(*t);
  ASSERT_TRUE(out.IsOpen());
  out.Close();
  EXPECT_EQ(ReadFile(t.folder.File("other.kml")), "<kml/>\r\n");
  const std::string path = t.folder.File("gpslink.kml");
  EXPECT_NE(ReadFile(path).find("<href>http://example.org/cgi?user=a&amp;dir=&lt;live>/nmea.kml</href>"),
            std::string::npos);
  ExpectWellFormedXml(path);
  EXPECT_EQ(LinkTarget(path), "http://example.org/cgi?user=a&dir=<live>/nmea.kml");
  ExpectWellFormedXml(t.folder.File("gps.kml"));
}

TEST(LiveLinkFiles, AFolderThatCannotBeWrittenIsReported) {
  Live t;
  t->ProgramFolder = t.folder.File("missing");
  WriteGpsLinkFile(*t);
  WriteWebLinkFile(*t);
  ASSERT_EQ(t.platform.Messages().size(), 2u);
  ExpectBugBox(t.platform.Messages()[0], "WriteGpsLinkFile bug ");
  ExpectBugBox(t.platform.Messages()[1], "WriteWebLinkFile bug ");
}

TEST(LiveNmeaKml, ThreeFixesWriteTheHandWrittenDocument) {
  Live t;
  Molvar& m = *t;
  m.frmMain.chkStartFinish.Value = 1;
  m.frmMain.chkFastest.Value = 1;
  t.Fix("$GPRMC,100000,A,4500.0000,N,07500.0000,W,000.0,000.0,061226,,*0C\r\n");
  t.Fix("$GPRMC,100010,A,4500.6000,N,07500.0000,W,010.0,000.0,061226,,*0A\r\n");
  t.Fix("$GPRMC,100020,A,4501.2000,N,07500.0000,W,006.663,045.0,061226,,*09\r\n");
  const std::string path = t.NmeaKml();
  EXPECT_EQ(ReadFile(path), Golden("live/nmea.kml", t.folder.path().string()));
  EXPECT_TRUE(t.platform.Messages().empty());
  EXPECT_EQ(m.Live.LastWrittenCount, 3);
  EXPECT_TRUE(m.OutputPath.empty()) << "the live file is not the conversion's output";
  EXPECT_EQ(m.Speed.FastestIndex, 2);
  EXPECT_DOUBLE_EQ(m.Track.at(3).Distance, 2.2239784);
  EXPECT_TRUE(m.frmMain.cmdOpen.Enabled);
  // Real-time mode never starts Google Earth on the data file; it follows the link file.
  EXPECT_TRUE(t.platform.CallsOf("StartProgram").empty());

  ExpectWellFormedXml(path);
  ExpectInOrder(OgrRead(path),
                {"Start  10:00:00 AM", "POINT Z (-75 45 0)", "Finish  10:00:20 AM 2.22 km", "POINT Z (-75 45.02 0)",
                 "Fastest (18.5 kph at point 2)", "12.3 kph  Alt: 3 feet  Hdg: 45\xC2\xB0", "Track - 3 points",
                 "LINESTRING Z (-75 45 1,-75 45.01 1,-75 45.02 1)"});
}

TEST(LiveNmeaKml, GoogleEarthFollowsTheLinkToAReadableFile) {
  Live t;
  WriteGpsLinkFile(*t);
  t.Fixes(3);
  const std::string link = t.folder.File("gps.kml");
  ExpectWellFormedXml(link);
  // GDAL keeps only containers of placemarks and cannot open a file whose root is a NetworkLink,
  // so the link is followed the way Google Earth does and the target is read instead.
  const std::string target = LinkTarget(link);
  ASSERT_EQ(target, t.NmeaKml());
  ExpectInOrder(OgrRead(target), {"18.5 kph  Alt: 3 feet  Hdg: 90\xC2\xB0", "POINT Z (-75 45.02 0)", "Track - 3 points",
                                  "LINESTRING Z (-75 45 1,-75 45.01 1,-75 45.02 1)"});
  EXPECT_TRUE(Contains(Peer("gpsbabel -i kml -f '" + target + "' -o unicsv -F -"), "45.020000"));
}

// Below 1 km/h a fix is stationary; the heading shows when it is not 0.
TEST(LiveLabel, SpeedAltitudeAndHeadingOfTheFix) {
  struct Case {
    const char* speed;
    const char* course;
    double altitude;
    bool metric;  // miles and metres instead of kilometres and feet
    const char* label;
  };
  const Case cases[] = {
      {"0.4", "0", 0, false, "Stationary"},
      {"0.99", "0", 0, false, "Stationary"},
      {"", "0", 0, false, "Stationary"},
      {"1", "0", 0, false, "1.0 kph"},
      {"12.34", "0", 0, false, "12.3 kph"},
      {"18.5", "0", 100, false, "18.5 kph  Alt: 328 feet"},
      {"18.5", "0", 0, true, "11.5 mph"},
      {"18.5", "359.6", 100, true, "11.5 mph  Alt: 100 meters  Hdg: 360\xC2\xB0"},
      {"0.2", "7", -5, true, "Stationary  Hdg: 7\xC2\xB0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Live t;
    Molvar& m = *t;
    m.Nmea.Fields.SpeedText = c.speed;
    m.Nmea.Fields.CourseText = c.course;
    m.Nmea.NmeaAltitude = c.altitude;
    if (c.metric) {
      m.UnitFactor = 0.6213712;
      m.SpeedUnitLabel = " mph";
      m.AltitudeFactor = 1.0;
      m.AltitudeUnitLabel = " meters";
    }
    EXPECT_EQ(LivePlacemarkLabel(m), c.label);
  }
}

TEST(LiveLabel, ASlowFixFromTheReceiverIsStationaryInTheFile) {
  Live t;
  // 0.2 knots are 0.4 km/h.
  t.Fix(Rmc("100000", "4500.0000", "000.2", "000.0"));
  EXPECT_EQ(t->Nmea.Fields.SpeedText, "0.4");
  const std::string kml = ReadFile(t.NmeaKml());
  EXPECT_NE(kml.find("\r\n  <name>Stationary  Alt: 3 feet</name>\r\n"), std::string::npos) << kml;
  // The degree sign is UTF-8 in the file, not a Latin-1 byte and not converted twice.
  t.Fix(Rmc("100010", "4500.6000", "006.663", "123.4"));
  const std::string next = ReadFile(t.NmeaKml());
  EXPECT_NE(next.find("<name>12.3 kph  Alt: 3 feet  Hdg: 123\xC2\xB0</name>"), std::string::npos) << next;
  EXPECT_EQ(next.find("\xC3\x82"), std::string::npos);
}

// The line holds the last txtTrkLimit points: all of them for 1, none (no line) for 0.
TEST(LiveTrack, LimitChoosesThePointsOfTheLine) {
  struct Case {
    const char* limit;
    int fixes;
    const char* name;  // nullptr: no line
    std::size_t points;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {"0", 4, nullptr, 0, "", ""},
      {"1", 5, "Track - 5 points", 5, "45", "45.04"},
      {"20", 5, "Track - 5 points", 5, "45", "45.04"},
      {"20", 25, "Track - displaying 20 of 25 points", 20, "45.05", "45.24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.limit) + " of " + std::to_string(c.fixes));
    Live t;
    t->frmMain.txtTrkLimit.Text = c.limit;
    t.Fixes(c.fixes);
    const std::string kml = ReadFile(t.NmeaKml());
    ExpectWellFormedXml(t.NmeaKml());
    EXPECT_EQ(CountOf(kml, "    -75,"), c.points);
    if (c.name == nullptr) {
      EXPECT_EQ(kml.find("<LineString>"), std::string::npos);
      EXPECT_EQ(CountOf(kml, "<Placemark>"), 1u);
      continue;
    }
    EXPECT_TRUE(Contains(kml, std::string("<name>") + c.name + "</name>")) << kml;
    ExpectInOrder(kml, {std::string("    <coordinates>\r\n    -75,") + c.first + ",1 \r\n",
                        std::string("    -75,") + c.last + ",1 \r\n    </coordinates>\r\n"});
  }
}

TEST(LiveTrack, TitleOfTheBoxWhenAutoNameIsOffAndNoLineForOnePoint) {
  Live t;
  t->frmMain.chkUseFilename.Value = 0;
  t->frmMain.txtTitle.Text = "Drive & back";
  t.Fixes(1);
  EXPECT_EQ(ReadFile(t.NmeaKml()).find("<LineString>"), std::string::npos);
  t.Fixes(1);
  const std::string kml = ReadFile(t.NmeaKml());
  EXPECT_NE(kml.find("<Placemark>\r\n  <name>Drive &amp; back</name>\r\n  <Style>"), std::string::npos) << kml;
  // The document keeps its real-time title.
  EXPECT_NE(kml.find("<name>NMEA data</name>"), std::string::npos);
  ExpectWellFormedXml(t.NmeaKml());
}

TEST(LiveTrack, DetailsCoverOnlyTheTail) {
  Live t;
  t->frmMain.chkDetailed.Value = 1;
  t->frmMain.txtTrkLimit.Text = "3";
  t.Fixes(5);
  const std::string kml = ReadFile(t.NmeaKml());
  EXPECT_EQ(kml.find("Detailed data #2 "), std::string::npos);
  ExpectInOrder(kml, {"Detailed data #3 ", "Detailed data #5 ", "Track - displaying 3 of 5 points"});
  ExpectWellFormedXml(t.NmeaKml());
}

// A rewrite from the receiver's timer while a conversion's file is still open (its writer waiting
// on a question): both files come out whole, and the conversion's names stay its own.
TEST(LiveRewrite, RunsWhileAConversionsFileIsOpen) {
  Live t;
  Molvar& m = *t;
  m.OutputPath = t.folder.File("trip.kml");
  m.OutputName = "trip.kml";
  m.LastSourceFile = t.folder.File("trip.plt");
  OutputFile conversion;
  ASSERT_EQ(WriteKmlHeader(m, conversion, m.OutputPath), 0);
  t.Fixes(2);
  ASSERT_TRUE(conversion.IsOpen());
  EXPECT_EQ(CountOf(ReadFile(t.NmeaKml()), "</kml>"), 1u);
  EXPECT_FALSE(std::filesystem::exists(m.OutputPath)) << "nothing of the conversion is in place yet";
  ASSERT_TRUE(WriteKmlFooter(m, conversion));
  const std::string trip = ReadFile(m.OutputPath);
  EXPECT_EQ(CountOf(trip, "<Folder>"), 1u);
  EXPECT_EQ(CountOf(trip, "</kml>"), 1u);
  EXPECT_EQ(m.OutputName, "trip.kml");
  EXPECT_EQ(m.LastSourceFile, t.folder.File("trip.plt"));
  EXPECT_TRUE(t.platform.Messages().empty());
}

TEST(LiveRewrite, NothingIsWrittenWithoutANewPoint) {
  Live t;
  Molvar& m = *t;
  // No sentence accepted yet.
  m.Track.PointCount = 1;
  WriteNmeaKmlFile(m);
  EXPECT_FALSE(std::filesystem::exists(t.NmeaKml()));
  m.Track.PointCount = 0;

  t.Fixes(1);
  ASSERT_TRUE(std::filesystem::exists(t.NmeaKml()));
  std::filesystem::remove(t.NmeaKml());
  WriteNmeaKmlFile(m);
  EXPECT_FALSE(std::filesystem::exists(t.NmeaKml()));
  EXPECT_EQ(m.Track.PointCount, 1);
  EXPECT_TRUE(t.platform.Messages().empty());
}

TEST(LiveRewrite, AReaderInTheMiddleOfTheFileKeepsReadingTheOldOne) {
  Live t;
  t.Fixes(2);
  const std::string before = ReadFile(t.NmeaKml());
  // Google Earth has started reading when the next fix arrives.
  std::FILE* reader = std::fopen(t.NmeaKml().c_str(), "rb");
  ASSERT_NE(reader, nullptr);
  std::string seen(100, '\0');
  ASSERT_EQ(std::fread(seen.data(), 1, seen.size(), reader), seen.size());
  t.Fixes(1);
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, reader)) > 0;) seen.append(chunk, n);
  std::fclose(reader);
  EXPECT_EQ(seen, before);
  const std::string after = ReadFile(t.NmeaKml());
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("<name>Track - 3 points</name>"), std::string::npos);
  EXPECT_TRUE(after.ends_with("</Folder>\r\n</kml>\r\n"));
}

// A full disk in the middle of a large rewrite: the old file stays and is not uploaded again; the
// next fix writes and uploads the whole file.
TEST(LiveRewrite, AFailedWriteIsNotUploaded) {
  Live t;
  Molvar& m = *t;
  t.UploadEvery(10);
  t.platform.now = 1000;
  t.Fixes(2);
  ASSERT_EQ(t.UploadCounts(), std::vector<int32_t>{1});
  const std::string before = ReadFile(t.NmeaKml());
  for (int i = 0; i < 20000; ++i) t.AddPoint(45.1 + i * 1e-5, -75.0, "2026-12-06 10:05:00 AM");
  t.platform.now = 100000;
  {
    FileSizeLimit full(64 * 1024);
    t.Fix(Rmc("101000", "4503.0000", "010.0", "090.0"));
  }
  EXPECT_EQ(ReadFile(t.NmeaKml()), before);
  ASSERT_EQ(t.platform.Messages().size(), 1u);
  ExpectBugBox(t.platform.Messages()[0], "WriteKmlFooter bug ");
  EXPECT_EQ(t.UploadCounts(), std::vector<int32_t>{1});
  EXPECT_EQ(m.Live.LastWrittenCount, 2);
  EXPECT_EQ(NamesIn(t.folder.path()), std::vector<std::string>{"nmea.kml"});
  t.Fix(Rmc("101010", "4503.6000", "010.0", "090.0"));
  EXPECT_EQ(m.Live.LastWrittenCount, 20004);
  EXPECT_EQ(t.UploadCounts(), (std::vector<int32_t>{1, 2}));
  const std::string after = ReadFile(t.NmeaKml());
  EXPECT_TRUE(Contains(after, "<name>Track - 20004 points</name>"));
  EXPECT_TRUE(after.ends_with("</Folder>\r\n</kml>\r\n"));
}

TEST(LiveFtp, GoogleMapsIsRefusedOnceAndNeverUploaded) {
  Live t;
  Molvar& m = *t;
  m.OutputMode = kOutputGoogleMaps;
  t.UploadEvery(0);
  t.Fixes(3);
  ASSERT_EQ(t.platform.Messages().size(), 1u);
  ExpectBox(t.platform.Messages()[0],
            "You cannot auto-ftp a GoogleMap file, as GoogleMap\r\ndoes not support live network links.\r\n"
            "Use Program Mode / Output to Google Earth instead.",
            "Sorry!");
  EXPECT_TRUE(t.uploads.empty());
  EXPECT_TRUE(m.Live.GmapsWarned);
  EXPECT_EQ(m.Live.Upload.Count, 0);
  EXPECT_EQ(m.Live.LastWrittenCount, 3);
  EXPECT_FALSE(m.frmFtpSetup.window.Visible);
}

TEST(LiveFtp, WithoutAServerTheFtpWindowIsShownOnce) {
  Live t;
  Molvar& m = *t;
  t.UploadEvery(0);
  m.FtpReady = 0;
  t.Fixes(1);
  EXPECT_TRUE(m.frmFtpSetup.window.Visible);
  EXPECT_TRUE(m.Live.Upload.FtpWindowShown);
  // The user closes it; later fixes do not bring it back.
  m.frmFtpSetup.window.Visible = false;
  t.Fixes(2);
  EXPECT_FALSE(m.frmFtpSetup.window.Visible);
  EXPECT_TRUE(t.uploads.empty());
  EXPECT_EQ(m.Live.LastWrittenCount, 3);
  EXPECT_TRUE(t.platform.Messages().empty());
}

TEST(LiveFtp, UploadsTheFinishedFileAtTheUploadRate) {
  Live t;
  Molvar& m = *t;
  t.UploadEvery(10);
  const int64_t start = 45000LL * 86400;
  for (const int64_t at : {0, 5, 9, 10, 19, 25}) {
    t.platform.now = start + at;
    t.Fixes(1);
  }
  EXPECT_EQ(t.UploadCounts(), (std::vector<int32_t>{1, 2, 3}));
  ASSERT_EQ(t.uploads.size(), 3u);
  EXPECT_EQ(t.uploads[0].at, start);
  EXPECT_EQ(t.uploads[1].at, start + 10);
  EXPECT_EQ(t.uploads[2].at, start + 25);
  // The upload gets the complete new file: point 4 is in the file uploaded second.
  EXPECT_TRUE(t.uploads[1].file.ends_with("</kml>\r\n"));
  EXPECT_TRUE(Contains(t.uploads[1].file, "<name>Track - 4 points</name>"));
  EXPECT_EQ(m.Live.Upload.Count, 3);
  EXPECT_EQ(m.Live.Upload.LastTime, start + 25);
  EXPECT_EQ(m.Live.LastWrittenCount, 6);
  EXPECT_FALSE(m.frmFtpSetup.window.Visible);
  EXPECT_TRUE(t.platform.Messages().empty());
}

TEST(LiveFtp, NoUploadUnlessTickedInRealTimeModeAndAnUploaderIsPresent) {
  Live t;
  Molvar& m = *t;
  t.UploadEvery(0);
  m.frmMain.mnuAutoFtp(0).Checked = false;
  t.Fixes(2);
  EXPECT_TRUE(t.uploads.empty());
  EXPECT_FALSE(m.frmFtpSetup.window.Visible);

  m.frmMain.mnuAutoFtp(0).Checked = true;
  m.UploadLastFile = nullptr;
  t.Fixes(1);
  EXPECT_EQ(m.Live.Upload.Count, 0);
  EXPECT_EQ(m.Live.Upload.LastTime, 0);
  EXPECT_EQ(m.Live.LastWrittenCount, 3);
  EXPECT_TRUE(t.platform.Messages().empty());
}

}  // namespace
}  // namespace molvar
