// Outside text in KML: whatever a user types or a file holds, the document stays well-formed and
// readable by Google Earth's peers, and references that are already escaped stay as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Markup.h"
#include "core/OutputFile.h"
#include "core/Text.h"
#include "output/kml/KmlFrame.h"
#include "output/kml/Placemarks.h"
#include "output/kml/Segments.h"
#include "state/TrackPasses.h"
#include "support/KmlTesting.h"

namespace molvar {
namespace {

using namespace testing;

// Text escapes only what would break the document, keeps references a reader resolves and escapes
// the rest again; forbidden characters cannot hide a closing sequence. Comments lose double dashes.
TEST(MarkupSafety, TextAndComments) {
  // Each case goes through MarkupComment when comment is set and through MarkupText otherwise, and
  // must come out exactly as out.
  struct Case {
    bool comment;
    std::string in, out;
  };
  // Numeric references outside the XML character range (zero, a surrogate, above 10FFFF, an
  // overflowing number) and nbsp, which XML does not predefine, get their ampersand escaped; tab
  // and 10FFFF are valid and stay. The control byte in ]]\x01> is dropped, and the ]]> it then
  // forms is still broken.
  const Case cases[] = {
      {false, "Fish & Chips <best> \"q\" 'a'", "Fish &amp; Chips &lt;best> \"q\" 'a'"},
      {false, "Salt &amp; Pepper", "Salt &amp; Pepper"},
      {false, "&lt;&gt;&quot;&apos;&#176;&#xB0;", "&lt;&gt;&quot;&apos;&#176;&#xB0;"},
      {false, "a]]>b", "a]]&gt;b"},
      {false, "a]]]>b ]>", "a]]]&gt;b ]>"},
      {false, "& &; &#; &x", "&amp; &amp;; &amp;#; &amp;x"},
      {false, "a&nbsp;b", "a&amp;nbsp;b"},
      {false, "&#0;&#xD800;&#x110000;&#99999999999;", "&amp;#0;&amp;#xD800;&amp;#x110000;&amp;#99999999999;"},
      {false, "&#9;&#x10FFFF;", "&#9;&#x10FFFF;"},
      {false, "]]\x01>", "]]&gt;"},
      {false, "caf\xE9", "caf\xC3\xA9"},  // Latin-1 into UTF-8
      {true, "a--b", "a- -b"},
      {true, "a---b-", "a- - -b-"},
      {true, "x ]]> & <y>", "x ]]> & <y>"},
      {true, "bell\x07", "bell"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.comment ? MarkupComment(c.in) : MarkupText(c.in), c.out) << c.in;
  }
}

// Holds every kind of trouble at once: quotes, a bare ampersand, angle brackets, a CDATA end, a
// run of dashes, a predefined reference and one XML lacks.
constexpr const char* kNasty = "Tom's \"Bar\" & <Grill> ]]> --- &amp; &nbsp;";

TEST(MarkupSafety, TrackDocumentWithHostileTextsStaysReadable) {
  OutputFile out;
  TestProgram t;
  // A program folder whose name needs escaping too.
  const std::filesystem::path folder = t.folder.path() / "R&D <x> ]]>";
  std::filesystem::create_directories(folder);
  // The program is rebuilt on the odd folder before any point is added, so the points and settings
  // below go to the program that uses it.
  t.m = std::make_unique<Molvar>(t.platform, folder.string());
  Molvar& m = *t;
  t.AddPoint(45.0, -75.0, "2007-05-01 10:00:00 AM");
  t.AddPoint(45.01, -75.0, "2007-05-01 10:01:00 AM");
  // The point text reaches the balloon while title and tilt go into element text, so the same
  // string is checked in both escaping contexts.
  m.Track.at(2).PointText = std::string(kNasty);
  m.ColorVaryMode = 3;
  m.frmMain.chkBalloon.Value = 1;
  m.frmMain.chkUseFilename.Value = 0;
  m.frmMain.txtTitle.Text = kNasty;
  m.frmMain.txtTilt.Text = "4<5 & ]]>";
  m.frmMain.chkAuto.Value = 0;
  m.OutputPath = (folder / "a&b <1>.kml").string();
  m.OutputName = "a&b <1>.kml";
  // The same passes a conversion runs before writing: days, segments and the fastest point.
  MarkDays(m);
  MarkSegments(m);
  m.Speed.FastestIndex = FindFastestPoint(m);
  ASSERT_EQ(WriteKmlHeader(m, out, m.OutputPath), 0);
  WriteKmlSegments(m, out);
  WriteKmlFooter(m, out);
  const std::string path = m.OutputPath;
  const std::string doc = ReadFile(path);
  EXPECT_TRUE(Contains(doc, "<name>Tom's \"Bar\" &amp; &lt;Grill> ]]&gt; --- &amp; &amp;nbsp;</name>")) << doc;
  // Inside the balloon's CDATA the text stays raw, and its ]]> is split across two sections so the
  // section does not end early.
  EXPECT_TRUE(Contains(doc, "   <br></br>Tom's \"Bar\" & <Grill> ]]]]><![CDATA[> --- &amp; &nbsp;\r\n")) << doc;
  EXPECT_TRUE(Contains(doc, "File a&amp;b &lt;1>.kml details\r\n"));
  EXPECT_TRUE(Contains(doc, "<href>" + MarkupText(folder.string()) + "/SpeedLegend.jpg</href>"));
  EXPECT_TRUE(Contains(doc, "  <tilt>4&lt;5 &amp; ]]&gt;</tilt>"));
  EXPECT_TRUE(t.platform.Messages().empty());
  // Peers must read five points and one two-point line despite every escaped name and path.
  ExpectPeersRead(path, {{-75, 45, 0}, {-75, 45.01, 0}, {-75, 45, 0}, {-75, 45.01, 0}, {-75, 45.01, 0}},
                  {{{-75, 45, 0}, {-75, 45.01, 0}}});
}

TEST(MarkupSafety, GoogleMapsSegmentNamesAndWaypointNamesStayReadable) {
  OutputFile out;
  TestProgram t;
  Molvar& m = *t;
  t.AddPoint(45.0, -75.0, "2007-05-01 10:00:00 AM");
  t.AddPoint(45.01, -75.0, "2007-05-01 10:01:00 AM");
  m.OutputMode = kOutputGoogleMaps;
  m.frmMain.chkAuto.Value = 0;
  // The single question asked while writing is answered with kNasty, which then comes out as the
  // escaped name.
  t.platform.inputAnswers = {kNasty};
  WriteTrack(t, "maps.kml");
  const std::string maps = t.folder.File("maps.kml");
  EXPECT_TRUE(Contains(ReadFile(maps), "  <name>Tom's \"Bar\" &amp; &lt;Grill> ]]&gt; --- &amp; &amp;nbsp;</name>\r\n"));
  ExpectPeersRead(maps, {{-75, 45, 0}, {-75, 45.01, 0}, {-75, 45.01, 0}}, {{{-75, 45, 0}, {-75, 45.01, 0}}});

  TestProgram w;
  Molvar& mw = *w;
  mw.ProgramMode = kModeConvertWaypoints;
  mw.OutputPath = w.folder.File("w.kml");
  mw.OutputName = "w.kml";
  ASSERT_EQ(WriteKmlHeader(mw, out, mw.OutputPath), 0);
  int32_t alt = 0;
  WriteKmlPlacemark(mw, out, kNasty, 2.5, 48.75, alt, "FFFFFF", kPlacemarkGeneral);
  mw.frmIconSelect.chkCustomIcon.Value = 1;
  // A name with only single dashes goes into the comment unchanged.
  WriteKmlPlacemark(mw, out, "-dash-", 2.25, 48.5, alt, "FFFFFF", kPlacemarkGeneral);
  WriteKmlFooter(mw, out);
  const std::string doc = ReadFile(w.folder.File("w.kml"));
  // In the comment only the triple dash changes; ampersands, brackets and the CDATA end stay as
  // typed.
  EXPECT_TRUE(Contains(doc, "<!--  Write \"Tom's \"Bar\" & <Grill> ]]> - - - &amp; &nbsp;\" Placemark  -->\r\n"));
  EXPECT_TRUE(Contains(doc, "<!--  Write \"-dash-\" Placemark  -->\r\n"));
  ExpectPeersRead(w.folder.File("w.kml"), {{2.5, 48.75, 0}, {2.25, 48.5, 0}}, {});
}

}  // namespace
}  // namespace molvar
