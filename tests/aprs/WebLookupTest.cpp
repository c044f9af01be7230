// The APRS web lookup over a scripted HTTP client: pages written by hand in the services' layouts,
// the points stored, the files written and the status texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AgwHandlers.h"
#include "app/AprsWebHandlers.h"
#include "app/AprsWebLookup.h"
#include "app/WebServices.h"
#include "aprs/WebPages.h"
#include "core/Text.h"
#include "support/ScriptedHttpClient.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::HttpAnswer;

// Reads a hand-written page from the aprsweb golden folder. It serves both as an answer fed to the
// scripted client and, in the Nearest test, as the expected KML compared byte for byte.
std::string Page(const std::string& name) { return testing::ReadFile(std::string(MOLVAR_GOLDEN_DIR) + "/aprsweb/" + name); }

struct Lookup {
  testing::TestProgram t;
  testing::ScriptedHttpClient http;
  // The default call sign is the one the expected request addresses and the N0CALL-9.kml file
  // names below are built from.
  explicit Lookup(std::string call = "N0CALL-9") {
    t->links.http = &http;
    t->ProgramMode = kModeAprsWeb;
    t.platform.internet = true;
    t->frmMain.chkAuto.Value = 0;
    t->OutputTrackPath = t.folder.path().string();
    t->frmMain.txtCallSign.Text = std::move(call);
    t->Aprs.Web.Hosts.primary = "http://primary.test";
    t->Aprs.Web.Hosts.secondary = "http://secondary.test";
    t->Aprs.Web.Hosts.callbook = "https://callbook.example";
    t->Aprs.Web.HostsLoaded = true;
  }
  Molvar& m() { return *t; }
  // Queues one HTTP 200 answer holding a golden page. Answers are used in order, one per request,
  // which is why tests making two requests queue two answers.
  void Answer(const std::string& page) { http.answers.push_back(HttpAnswer{200, Page(page), {}, -1}); }
};

// One row per page. `points` is the store size afterwards, and latitude and longitude are checked
// only when it is 1.
struct LocationCase {
  const char* page;
  int service;
  int32_t points;
  double latitude, longitude;
  const char* info;    // txtInfo afterwards
  const char* status;  // txtIstatus afterwards
  const char* body = nullptr;  // the page written here, when `page` names no file
};

TEST(AprsWebLocation, PagesOfEachLayout) {
  const LocationCase cases[] = {
      {"location-plain.html", 0, 1, 45.502, -122.5075, "", " Findu has responded with location data"},
      {"location-mice.html", 0, 1, 33.42733333, -112.129, "",
       " Mic-E: OK data Msg: Returning Speed: 37.0 Alt: 0M Hdg: 251"},
      // A status report is neither a plain position nor Mic-E data.
      {"status report", 0, 0, 0, 0, " Cannot get location data from web page.", "  ** Can't decode binary data. **",
       "<HTML><HEAD><TITLE>N0CALL-9 Location</TITLE></HEAD>\n"
       "Raw packet:<B> N0CALL-9&gt;S32UVT,WIDE1-1:&gt;On the air</B><BR>\n</BODY></HTML>"},
      {"location-gprmc.html", 0, 1, 48.1173, 11.51666667, "", " Findu has responded with $GPRMC data"},
      {"location-sorry.html", 0, 0, 0, 0, " Sorry, no known position for N0CALL-9", " Findu has responded with N0CALL-9 data"},
      {"location-unknown.html", 0, 0, 0, 0, " Sorry, cannot get location data from web page.",
       " Findu has responded with N0CALL-9 data"},
      {"location-secondary.html", 1, 1, 45.502, -122.5075, "", " Jfindu has responded with N0CALL-9 data"},
      // A primary page at the secondary service: no "Here is" heading, nothing read, no text.
      {"location-plain.html", 1, 0, 0, 0, "", " Jfindu has responded with N0CALL-9 data"},
  };
  for (const LocationCase& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " service " + std::to_string(c.service));
    Lookup l;
    // Disabled first, so the check after the lookup shows the lookup itself enables the browser
    // button.
    l.m().frmMain.cmdViewInBrowser.Enabled = false;
    // Service 0 asks find.cgi at the primary host and service 1 asks find.asp at the secondary
    // host, as the expected paths below show.
    optURL_Click(l.m(), c.service);
    if (c.body != nullptr) {
      l.http.answers.push_back(HttpAnswer{200, c.body, {}, -1});
    } else {
      l.Answer(c.page);
    }
    cmdGrabNow_Click(l.m());
    const char* path = c.service == 1 ? "http://secondary.test/find.asp?call=N0CALL-9"
                                      : "http://primary.test/cgi-bin/find.cgi?call=N0CALL-9";
    EXPECT_EQ(l.http.requested, std::vector<std::string>{path});
    ASSERT_EQ(l.m().Track.PointCount, c.points);
    // Only the first characters of txtInfo are compared, up to the length of the expected text. An
    // empty expectation therefore accepts any text.
    EXPECT_EQ(l.m().frmMain.txtInfo.Text.substr(0, std::string(c.info).size()), c.info);
    EXPECT_TRUE(l.m().frmMain.cmdViewInBrowser.Enabled);
    if (c.points == 1) {
      EXPECT_NEAR(l.m().Track.at(1).Latitude, c.latitude, 1e-6);
      EXPECT_NEAR(l.m().Track.at(1).Longitude, c.longitude, 1e-6);
    }
    // A page of $GPRMC data writes the live nmea.kml instead of the station's file. Any other page
    // that yields a point writes N0CALL-9.kml, and a page with no point writes neither.
    const bool nmea = std::string(c.page) == "location-gprmc.html";
    EXPECT_EQ(std::filesystem::exists(l.t.folder.File("nmea.kml")), nmea);
    EXPECT_EQ(std::filesystem::exists(l.t.folder.File("N0CALL-9.kml")), c.points == 1 && !nmea);
    EXPECT_EQ(l.m().frmMain.txtIstatus.Text, c.status);
    EXPECT_TRUE(l.t.platform.Messages().empty());
  }
}

// The first lookup clears the store, later ones append; a page of NMEA data writes the live file
// every time.
TEST(AprsWebLocation, FirstLookupClearsTheStoreLaterOnesAppend) {
  Lookup l;
  // A point added before the first lookup. Because the first lookup clears the store, the count
  // after it is 1, not 2.
  l.t.AddPoint(10, 10, "2026-01-01 00:00:00");
  const std::string live = l.t.folder.File("nmea.kml");
  int32_t count = 0;
  // The $GPRMC page comes twice to show the live file is written on each such lookup. It is
  // removed before every request, so its final contents come from the last one.
  for (const char* page : {"location-plain.html", "location-mice.html", "location-gprmc.html", "location-gprmc.html"}) {
    std::filesystem::remove(live);
    l.Answer(page);
    cmdGrabNow_Click(l.m());
    ASSERT_EQ(l.m().Track.PointCount, ++count) << page;
  }
  EXPECT_NEAR(l.m().Track.at(1).Latitude, 45.502, 1e-6);
  EXPECT_NEAR(l.m().Track.at(2).Latitude, 33.42733333, 1e-6);
  EXPECT_NEAR(l.m().Track.at(4).Latitude, 48.1173, 1e-6);
  // KML coordinates put longitude before latitude, so the fix 48.1173 N 11.51666667 E appears as
  // "11.51666667,48.1173".
  EXPECT_TRUE(Contains(testing::ReadFile(live), "11.51666667,48.1173"));
}

// The track page holds one plain, one Mic-E and one $GPRMC line. The expected coordinates equal
// those the matching location pages give.
TEST(AprsWebTrack, LinesOfEveryKindBecomePoints) {
  Lookup l;
  l.t.AddPoint(10, 10, "2026-01-01 00:00:00");
  // The secondary service is chosen first to show that Grab All asks the primary service and
  // leaves it selected.
  optURL_Click(l.m(), 1);  // Track switches back to the primary service
  l.Answer("track.html");
  cmdGrabAll_Click(l.m());
  EXPECT_EQ(l.http.requested,
            std::vector<std::string>{"http://primary.test/cgi-bin/raw.cgi?call=N0CALL-9&start=96&length=96"});
  EXPECT_EQ(l.m().Aprs.Web.AprsService, kServicePrimary);
  // Three points, not four: the point added beforehand is gone after the track lookup.
  ASSERT_EQ(l.m().Track.PointCount, 3);
  const double expected[][2] = {{45.502, -122.5075}, {33.42733333, -112.129}, {48.1173, 11.51666667}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(l.m().Track.at(i + 1).Latitude, expected[i][0], 1e-6) << i;
    EXPECT_NEAR(l.m().Track.at(i + 1).Longitude, expected[i][1], 1e-6) << i;
  }
  EXPECT_TRUE(std::filesystem::exists(l.t.folder.File("N0CALL-9.kml")));
}

TEST(AprsWebTrack, PagesWithoutTheStationOrItsList) {
  // A page that never names the station and one that names it without a packet list each give
  // their own text and store nothing.
  const std::pair<std::string, std::string> cases[] = {
      {"<HTML>nothing here</HTML>", " Cannot find the requested callsign in web data."},
      {"<HTML>N0CALL-9 has no packets</HTML>", " No list of data found in web page."},
  };
  for (const auto& [page, info] : cases) {
    Lookup l;
    l.http.answers.push_back(HttpAnswer{200, page, {}, -1});
    cmdGrabAll_Click(l.m());
    EXPECT_EQ(l.m().frmMain.txtInfo.Text, info);
    EXPECT_EQ(l.m().Track.PointCount, 0);
  }
}

TEST(AprsWebNearest, TableBecomesPlacemarksWithLookupLinks) {
  Lookup l;
  // Another mode's output is never the table's file.
  l.m().OutputPath = l.t.folder.File("lake.kml");
  testing::WriteFile(l.m().OutputPath, "a converted track");
  l.Answer("nearest.html");
  cmdGrabNearest_Click(l.m());
  EXPECT_EQ(l.http.requested, std::vector<std::string>{"http://primary.test/cgi-bin/near.cgi?call=N0CALL-9&n=25&last=48"});
  EXPECT_EQ(l.m().OutputPath, l.t.folder.File("N0CALL-9.kml"));
  EXPECT_EQ(testing::ReadFile(l.m().OutputPath), Page("nearest-N0CALL-9.kml"));
  EXPECT_EQ(testing::ReadFile(l.t.folder.File("lake.kml")), "a converted track");
  // The status counts the placemarks written: the golden table gives 2.
  EXPECT_EQ(l.m().frmMain.txtInfo.Text, " Created 2 placemarks.  Output: N0CALL-9.kml");
}

TEST(AprsWebFailures, EachFailureIsOneStatusTextAndNothingIsWritten) {
  struct Case {
    HttpAnswer answer;
    const char* status;
  };
  // HttpAnswer holds status, body, error text and the server's pause in seconds, with -1 for none.
  // Status 0 is a failed connection, reported with its error text. A 404 body holding a valid
  // packet is still rejected. 429 with 120 pauses polling for 120 s, while 503 with -1 gives 60 s.
  // A NUL byte in a 200 page marks it as binary.
  const Case cases[] = {
      {{0, "", "the server cannot be reached", -1}, " An error occurred in communicating with web page (the server cannot be reached)."},
      {{404, "<TITLE>N0CALL-9 Location</TITLE>Raw packet:<B> X&gt;APRS:!4530.12N/12230.45W-", {}, -1},
       " Findu answered with an error (HTTP 404)."},
      {{500, "", {}, -1}, " Findu answered with an error (HTTP 500)."},
      {{429, "", {}, 120}, " Findu is busy (HTTP 429): polling paused for 120 s."},
      {{503, "", {}, -1}, " Findu is busy (HTTP 503): polling paused for 60 s."},
      {{200, testing::Bytes("<TITLE>N0CALL-9 Location</TITLE>Raw packet:<B> X&gt;APRS:!4530.12N/12230.45W-\0"), {}, -1},
       " Findu sent binary data, not a web page."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Lookup l;
    const std::string previous = l.t.folder.File("N0CALL-9.kml");
    testing::WriteFile(previous, "previous");
    // Queued twice: once for Grab Now and once for Grab Nearest, and both end on the same status
    // text.
    l.http.answers.push_back(c.answer);
    l.http.answers.push_back(c.answer);
    l.m().frmMain.cmdViewInBrowser.Enabled = false;
    cmdGrabNow_Click(l.m());
    EXPECT_TRUE(l.m().frmMain.cmdViewInBrowser.Enabled) << "the failed request can be viewed";
    cmdGrabNearest_Click(l.m());
    EXPECT_EQ(l.m().frmMain.txtIstatus.Text, c.status);
    EXPECT_EQ(l.m().Track.PointCount, 0);
    // The file from an earlier lookup survives every failure unchanged.
    EXPECT_EQ(testing::ReadFile(previous), "previous");
    EXPECT_TRUE(l.t.platform.Messages().empty());
    EXPECT_TRUE(l.m().frmMain.cmdGrabNow.Enabled);
    EXPECT_TRUE(l.m().frmMain.chkPollInternet.Enabled);
  }
}

TEST(AprsWebPolling, CycleOfAHundredTicksPausedWhenTheServerAsks) {
  Lookup l;
  // The first poll is answered 429 with a 30 s pause.
  l.http.answers.push_back(HttpAnswer{429, "", {}, 30});
  l.m().frmMain.chkPollInternet.Value = 1;
  chkPollInternet_Click(l.m());
  ASSERT_EQ(l.http.requested.size(), 1u);
  EXPECT_TRUE(l.m().frmMain.tmrWebTimer.Enabled);
  EXPECT_TRUE(l.m().frmMain.progressBar.Visible);
  // Paused: ticks do nothing until the server's 30 s have passed, nor does ticking the box again.
  for (int i = 0; i < 500; ++i) tmrWebTimer_Timer(l.m());
  // Turning polling off and on again during the pause sends no request either.
  l.m().frmMain.chkPollInternet.Value = 0;
  chkPollInternet_Click(l.m());
  l.m().frmMain.chkPollInternet.Value = 1;
  chkPollInternet_Click(l.m());
  EXPECT_EQ(l.http.requested.size(), 1u);
  EXPECT_EQ(l.m().frmMain.txtIstatus.Text, " Findu is busy (HTTP 429): polling paused for 30 s.");
  // Platform time counts in seconds. At 29 s the pause still holds and the progress bar stays at
  // 0.
  l.t.platform.now += 29;
  for (int i = 0; i < 500; ++i) tmrWebTimer_Timer(l.m());
  EXPECT_EQ(l.http.requested.size(), 1u);
  EXPECT_EQ(l.m().frmMain.progressBar.Value, 0);
  l.t.platform.now += 1;
  l.Answer("location-plain.html");
  // Once the 30 s have passed, 100 ticks fill the bar and the 101st tick makes the request.
  for (int i = 0; i < 100; ++i) tmrWebTimer_Timer(l.m());
  EXPECT_EQ(l.http.requested.size(), 1u);  // the bar is full, no request yet
  tmrWebTimer_Timer(l.m());
  EXPECT_EQ(l.http.requested.size(), 2u);
  EXPECT_EQ(l.m().Track.PointCount, 1);
  EXPECT_TRUE(l.m().frmMain.tmrWebTimer.Enabled);  // restored after the request
  l.m().frmMain.chkPollInternet.Value = 0;
  chkPollInternet_Click(l.m());
  EXPECT_FALSE(l.m().frmMain.tmrWebTimer.Enabled);
  EXPECT_FALSE(l.m().frmMain.progressBar.Visible);
}

// Only the Nearest table's placemarks carry the call-sign lookup link: a polled Location lookup
// after it, at once or at the end of the bar, writes the station without it.
TEST(AprsWebPolling, PolledLocationAfterNearestHasNoLookupLink) {
  // Two ways to reach a polled Location lookup: a full bar and one tick, or ticking the box, which
  // requests at once. Both show the Nearest table's lookup link is not carried into the station's
  // file.
  for (const bool byTick : {false, true}) {
    SCOPED_TRACE(byTick ? "tick" : "toggle");
    Lookup l;
    l.Answer("nearest.html");
    cmdGrabNearest_Click(l.m());
    ASSERT_TRUE(Contains(testing::ReadFile(l.t.folder.File("N0CALL-9.kml")), "QRZ lookup: "));
    l.Answer("location-plain.html");
    if (byTick) {
      l.m().frmMain.progressBar.Value = 100;
      tmrWebTimer_Timer(l.m());
    } else {
      l.m().frmMain.chkPollInternet.Value = 1;
      chkPollInternet_Click(l.m());
    }
    ASSERT_EQ(l.http.requested.size(), 2u);
    const std::string kml = testing::ReadFile(l.t.folder.File("N0CALL-9.kml"));
    EXPECT_TRUE(Contains(kml, "<Placemark>"));
    EXPECT_FALSE(Contains(kml, "QRZ lookup"));
  }
}

TEST(AprsWebChecks, NoCallSignAndNoInternetWarnOnce) {
  // An empty name, "callsign" padded with blanks, upper-case "CALLSIGN" and "nocall" are all
  // refused with one message and no request.
  for (const char* call : {"", "  callsign ", "CALLSIGN", "nocall"}) {
    Lookup l(call);
    cmdGrabNow_Click(l.m());
    ASSERT_EQ(l.t.platform.Messages().size(), 1u) << call;
    EXPECT_EQ(l.t.platform.Messages()[0].text, "You must enter a legitimate Ham callsign in the \"Callsign\" box!");
    EXPECT_TRUE(l.http.requested.empty());
  }
  Lookup l;
  l.t.platform.internet = false;
  // 12.5 hours after the platform's time origin, shown as 12:30:00 in the warning text.
  l.t.platform.now = 12.5 * 3600;  // 1899-12-30 12:30:00
  l.Answer("location-plain.html");
  cmdGrabNow_Click(l.m());
  ASSERT_EQ(l.t.platform.Messages().size(), 1u);
  EXPECT_EQ(l.t.platform.Messages()[0].title, "Cannot connect");
  EXPECT_EQ(l.t.platform.Messages()[0].text, "No internet connection available.\r\n      Time: 12:30:00");
  EXPECT_EQ(l.t.platform.CallsOf("Beep").size(), 1u);
  EXPECT_TRUE(l.http.requested.empty());
  // After one warning without internet, the next click goes ahead, gets the queued page and stores
  // its point.
  cmdGrabNow_Click(l.m());  // warned once: this one goes ahead
  EXPECT_EQ(l.t.platform.Messages().size(), 1u);
  EXPECT_EQ(l.http.requested.size(), 1u);
  EXPECT_EQ(l.m().Track.PointCount, 1);
}

// Odd characters of a call sign are escaped and cannot change the request; debug mode shows the
// address and the page with CR LF line ends; an empty page is no answer.
TEST(AprsWebChecks, RequestAddressDebugTextAndEmptyPage) {
  // A call sign with a blank, "&", "=" and "/" is upper-cased and percent-escaped (%20, %26, %3D,
  // %2F), so it cannot add a query parameter.
  Lookup l("n0 call&x=1/");
  l.m().TestMode = kTestModeOn;
  // Replaced, not appended to: afterwards txtTest holds only the address, a blank line, and the
  // page with LF turned into CR LF.
  l.m().frmMain.txtTest.Text = "earlier text\r\n";  // replaced, not added to
  l.http.answers.push_back(HttpAnswer{200, "<TITLE>x</TITLE>\nline two\n", {}, -1});
  // The second lookup gets an empty 200 page, which reads as no response.
  l.http.answers.push_back(HttpAnswer{200, "", {}, -1});
  cmdGrabNow_Click(l.m());
  const std::string address = "http://primary.test/cgi-bin/find.cgi?call=N0%20CALL%26X%3D1%2F";
  EXPECT_EQ(l.http.requested, std::vector<std::string>{address});
  EXPECT_EQ(l.m().frmMain.txtTest.Text, "Internet address: " + address + "\r\n\r\n<TITLE>x</TITLE>\r\nline two\r\n");
  cmdGrabNow_Click(l.m());
  EXPECT_EQ(l.m().frmMain.txtIstatus.Text, " Findu has not responded.");
}

TEST(AprsWebChecks, ServiceChoiceAndBrowserLinks) {
  // Blanks and lower case are normalized, so the call sign is N0CALL-9. The callbook link drops
  // the SSID: N0CALL-9 becomes detail/N0CALL, and W7XYZ-12 becomes detail/W7XYZ.
  Lookup l("  n0call-9 ");
  optURL_Click(l.m(), 1);
  // The secondary service disables Grab All but keeps Grab Nearest enabled.
  EXPECT_FALSE(l.m().frmMain.cmdGrabAll.Enabled);
  EXPECT_TRUE(l.m().frmMain.cmdGrabNearest.Enabled);
  optURL_Click(l.m(), 0);
  EXPECT_TRUE(l.m().frmMain.cmdGrabAll.Enabled);
  cmdQRZlookup_Click(l.m());
  l.m().frmMain.cmbFarCallSign.List = {"W7XYZ-12"};
  l.m().frmMain.cmbFarCallSign.Choose(0);
  cmdOpenBrowser_Click(l.m());
  l.Answer("location-plain.html");
  cmdGrabNow_Click(l.m());
  // View in Browser opens the address of the last request, the third call checked below.
  cmdViewInBrowser_Click(l.m());
  const auto opened = l.t.platform.CallsOf("ShellOpen");
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].text, "https://callbook.example/detail/N0CALL");
  EXPECT_EQ(opened[1].text, "https://callbook.example/detail/W7XYZ");
  EXPECT_EQ(opened[2].text, "http://primary.test/cgi-bin/find.cgi?call=N0CALL-9");
}

// Every page cut short anywhere, and garbage: the parsers store only what a whole packet gives and
// never read outside the page.
TEST(AprsWebPages, CutAndGarbagePagesAreReadSafely) {
  const char* pages[] = {"location-plain.html", "location-mice.html", "location-gprmc.html",
                         "location-secondary.html", "track.html", "nearest.html"};
  Lookup l;
  Molvar& m = l.m();
  m.OutputPath = l.t.folder.File("near.kml");
  for (const char* name : pages) {
    const std::string page = Page(name);
    // Each page is cut every third byte, from empty to whole. The store is emptied before each
    // cut, so at most three points can come from one cut, the three lines of the track page.
    for (std::size_t cut = 0; cut <= page.size(); cut += 3) {
      m.Aprs.Web.WebPage = page.substr(0, cut);
      m.Track.PointCount = 0;
      // The secondary layout is set for its own page and the primary for the rest, so each page is
      // read under the service it was written for.
      m.Aprs.Web.AprsService = std::string(name) == "location-secondary.html" ? kServiceSecondary : kServicePrimary;
      ParseLocationPage(m);
      ParseTrackPage(m);
      ASSERT_LE(m.Track.PointCount, 3) << name << " cut at " << cut;
      WriteNearestKml(m);
    }
  }
  // Garbage: NUL and high bytes, broken references, lone markers and 5000 "<". Writing the Nearest
  // file still reports success and shows no message.
  m.Aprs.Web.WebPage = testing::Bytes("<TITLE>\0\xff&#;&gt;Raw packet:>&gt;&gt;&gt;\x80?call=\">") + std::string(5000, '<');
  ParseLocationPage(m);
  ParseTrackPage(m);
  EXPECT_TRUE(WriteNearestKml(m));
  EXPECT_TRUE(l.t.platform.Messages().empty());
}

TEST(AprsWebPages, UnescapeResolvesByteReferencesOnly) {
  // The five named entities and numeric references from 1 to 255 become characters. &#256;, &#0;,
  // &nbsp; and an unterminated &gt stay as written. In "&&gt;;" the first "&" starts no reference,
  // so it stays and the scan picks up the next one.
  const std::pair<std::string, std::string> cases[] = {
      {"A&gt;B&lt;C&amp;D&quot;E&apos;F", "A>B<C&D\"E'F"},
      {"&#30;&#96;&#255;", "\x1e`\xff"},
      {"&#256;&#0;&nbsp;&gt", "&#256;&#0;&nbsp;&gt"},
      {"&&gt;;", "&>;"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(UnescapeHtml(in), out) << in;
}

TEST(AprsWebServices, HostsFromTheFileOrTheDefaults) {
  const WebServiceHosts defaults;
  // Comment lines are skipped, key case is ignored (CALLBOOK), blanks around "=" go and a trailing
  // "/" is dropped. The ftp address is refused, so the secondary keeps its default.
  const WebServiceHosts read = ReadServiceHosts(
      "; comment\r\nprimary = http://127.0.0.1:8080/\r\nsecondary=ftp://nowhere\r\nCALLBOOK=https://cb.example\r\n");
  const auto hosts = [](const WebServiceHosts& h) { return std::vector{h.primary, h.secondary, h.callbook}; };
  EXPECT_EQ(hosts(read), (std::vector<std::string>{"http://127.0.0.1:8080", defaults.secondary, "https://cb.example"}));
  // A file of garbage leaves every host at its default.
  EXPECT_EQ(ReadServiceHosts(testing::Bytes("\0\xff garbage=\n=\n")).primary, defaults.primary);
  // Written on first use with the defaults, and read back to the same hosts.
  testing::TestProgram t;
  LoadServiceHosts(*t);
  const std::string text = testing::ReadFile(t.folder.File("services.ini"));
  // On first use the file gets key=value lines ending in LF, and reading them back gives the
  // defaults again.
  EXPECT_NE(text.find("primary=" + defaults.primary + "\n"), std::string::npos);
  EXPECT_EQ(hosts(ReadServiceHosts(text)), hosts(defaults));
}

}  // namespace
}  // namespace molvar
