// Point placemarks and the icon chooser's choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "output/OutputTesting.h"
#include "output/kml/Placemarks.h"
#include "support/KmlTesting.h"

namespace molvar {
namespace {

using namespace testing;

// Writes one placemark named Here at longitude -75.5, latitude 45.25 and returns the lines
// written; the altitude goes through a local because WriteKmlPlacemark can change it.
std::vector<std::string> Placemark(TestProgram& t, const std::string& colour, int16_t kind, int32_t altitude = 0) {
  return WrittenLines(t, [&](Molvar& m, OutputFile& out) {
    int32_t alt = altitude;
    WriteKmlPlacemark(m, out, "Here", -75.5, 45.25, alt, colour, kind);
  });
}

// Creates the Icons folder with the four palette pictures and Custom.jpg, so the chooser finds a
// file for each preview.
void MakeIcons(TestProgram& t) {
  std::filesystem::create_directories(t.folder.path() / "Icons");
  for (const char* name : {"palette-2.jpg", "palette-3.jpg", "palette-4.jpg", "palette-5.jpg", "Custom.jpg"}) {
    WriteFile(t.folder.File(std::string("Icons/") + name), "jpg");
  }
}

TEST(Placemarks, GoogleEarthPlacemarkLinesInOrder) {
  TestProgram t;
  // Compared line by line with the golden file, so any change in order or indentation fails.
  t->AltitudeMode = 1;
  EXPECT_EQ(Placemark(t, "00FF00", kPlacemarkGeneral, 250), GoldenLines("output/placemark_earth.txt"));
}

TEST(Placemarks, ClampedModeZeroesTheCallersAltitude) {
  TestProgram t;
  // Passed by reference: in the default altitude mode the call sets it to 0 and writes 0 as the
  // third coordinate.
  int32_t alt = 1234;
  const auto lines = WrittenLines(t, [&](Molvar& m, OutputFile& out) { WriteKmlPlacemark(m, out, "x", 1, 2, alt, "FFFFFF", 0); });
  EXPECT_EQ(alt, 0);
  EXPECT_TRUE(HasLine(lines, "    <coordinates>1,2,0</coordinates>"));
}

// Start, finish and fastest have cells of their own; the custom icon replaces every kind.
TEST(Placemarks, IconOfEachKind) {
  struct Case {
    int16_t kind;
    bool custom;
    std::vector<std::string> icon;  // after "      <Icon>"; {FOLDER} is the program folder
  };
  // The lines of one 32 by 32 cell of an icon sheet: the palette picture, then the cell's corner.
  const auto cell = [](int palette, int x, int y) {
    return std::vector<std::string>{"        <href>root://icons/palette-" + std::to_string(palette) + ".png</href>",
                                    "        <x>" + std::to_string(x) + "</x>", "        <y>" + std::to_string(y) + "</y>",
                                    "        <w>32</w>", "        <h>32</h>"};
  };
  const std::vector<std::string> custom = {"        <href>{FOLDER}/Icons/Custom.png</href>"};
  // Start and finish share column 128 of palette 4, one row apart; fastest comes from palette 3;
  // general uses the default choice 192,32.
  const Case cases[] = {
      {kPlacemarkGeneral, false, cell(4, 192, 32)}, {kPlacemarkStart, false, cell(4, 128, 0)},
      {kPlacemarkFinish, false, cell(4, 128, 32)},  {kPlacemarkFastest, false, cell(3, 64, 96)},
      {kPlacemarkGeneral, true, custom},            {kPlacemarkStart, true, custom},
      {kPlacemarkFinish, true, custom},             {kPlacemarkFastest, true, custom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.custom ? " custom" : ""));
    TestProgram t;
    t->frmIconSelect.chkCustomIcon.Value = c.custom ? 1 : 0;
    // Between keeps the opening Icon line, which is erased next, and the program folder is written
    // as {FOLDER} to match custom.
    std::vector<std::string> icon = Between(Placemark(t, "FFFFFF", c.kind), "      <Icon>", "      </Icon>");
    for (std::string& line : icon) line = Replace(line, t.folder.path().string(), "{FOLDER}");
    icon.erase(icon.begin());
    EXPECT_EQ(icon, c.icon);
  }
}

TEST(Placemarks, IconColourOnlyBelowFullOpacityAfterTheHalfSizeScale) {
  TestProgram t;
  t->frmMain.chkHalfSize.Value = 1;
  // Fully opaque: the half-size scale is the only line between IconStyle and Icon, with no colour
  // line.
  const auto opaque = Placemark(t, "FFFFFF", 0);
  EXPECT_EQ(Between(opaque, "    <IconStyle>", "      <Icon>"),
            (std::vector<std::string>{"    <IconStyle>", "      <scale>0.5</scale>"}));
  // At level 7 the placemark colour gets 07 in front, and the icon is tinted white with the same
  // 07, after the scale.
  t->TransparencyLevel = 7;
  const auto faded = Placemark(t, "0000FF", 0);
  EXPECT_TRUE(HasLine(faded, "      <color>070000FF</color>"));
  EXPECT_EQ(Between(faded, "    <IconStyle>", "      <Icon>"),
            (std::vector<std::string>{"    <IconStyle>", "      <scale>0.5</scale>", "      <color>07FFFFFF</color>"}));
}

// The live position turns with the course; the two arrow cells point the other way.
TEST(Placemarks, LivePositionIconTurnsWithTheCourse) {
  struct Case {
    int16_t mode;
    const char* course;
    int16_t iconY;
    std::vector<std::string> iconStyle;  // up to the icon
  };
  // The cells at y 160 and 128 turn by course plus 180: 350 gives 170 after wrapping, and 180
  // gives 360 rather than 0. The cell at 96 takes the course as it is, and outside real-time mode
  // no heading is written.
  const Case cases[] = {
      {kModeRealTimeNmea, "350", 160, {"    <IconStyle>", "      <heading>170</heading>"}},
      {kModeRealTimeNmea, "350", 128, {"    <IconStyle>", "      <heading>170</heading>"}},
      {kModeRealTimeNmea, "350", 96, {"    <IconStyle>", "      <heading>350</heading>"}},
      {kModeRealTimeNmea, "180", 160, {"    <IconStyle>", "      <heading>360</heading>"}},
      {kModeConvertTracks, "180", 160, {"    <IconStyle>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.course) + " at y " + std::to_string(c.iconY));
    TestProgram t;
    t->ProgramMode = c.mode;
    t->Nmea.Fields.CourseText = c.course;
    t->IconPalette = 2;
    t->IconX = 128;
    t->IconY = c.iconY;
    EXPECT_EQ(Between(Placemark(t, "FFFFFF", 0), "    <IconStyle>", "      <Icon>"), c.iconStyle);
  }
}

TEST(Placemarks, GoogleMapsStyleNamesTheMapsIconOfTheChosenCell) {
  TestProgram t;
  t->OutputMode = kOutputGoogleMaps;
  t->IconPalette = 3;
  t->IconX = 224;
  t->IconY = 0;
  const auto lines = Placemark(t, "0000FF", kPlacemarkFinish);
  // Palette 3 names folder pal5, and cell 224,0 gives icon63.
  EXPECT_EQ(Between(lines, "  <Style id=\"default12442531244255\">", "  <Point>"),
            (std::vector<std::string>{"  <Style id=\"default12442531244255\">",
                                      "    <IconStyle id=\"khIconStyle560_copy00\">", "      <Icon>",
                                      "        <href>http://maps.google.com/mapfiles/kml/pal5/icon63.png</href>",
                                      "      </Icon>", "    </IconStyle>", "  </Style>"}));
  EXPECT_FALSE(HasLine(lines, "  <styleUrl>root://styleMaps#default?iconId=0x307</styleUrl>"));
}

// Row 7 - y/32 and column x/32 round half to even; the chooser picks cells counted from the bottom.
TEST(Placemarks, GoogleMapsIconOfTheChosenCell) {
  struct Case {
    int16_t palette, x, y;
    const char* file;
  };
  // Palette index plus 2 names the folder, and the icon number is row times 8 plus column. For
  // 16,16: column 0.5 rounds to 0 and row 7 - 0.5 = 6.5 rounds to 6, giving 48; for 48,48: column
  // 1.5 gives 2 and row 5.5 gives 6, giving 50.
  const Case cases[] = {
      {0, 0, 224, "pal2/icon0.png"},  {0, 16, 16, "pal2/icon48.png"},  {0, 48, 48, "pal2/icon50.png"},
      {2, 96, 32, "pal4/icon51.png"}, {2, 224, 0, "pal4/icon63.png"},
  };
  for (const Case& c : cases) {
    TestProgram t;
    t->IconPalette = c.palette;
    t->IconX = c.x;
    t->IconY = c.y;
    EXPECT_EQ(GoogleMapsIconFile(*t), c.file);
  }
}

// Two points from 45 to 45.01 north, starting at 10:00; the second point's last argument appears
// in the balloon as Speed: 12.0 kph.
void AddSpan(TestProgram& t, const char* end) {
  t.AddPoint(45.0, -75.0, "2007-05-01 10:00:00 AM");
  t.AddPoint(45.01, -75.0, end, 12);
}

TEST(Placemarks, FinishBalloonSummarisesATrackThatTakesTime) {
  TestProgram t;
  AddSpan(t, "2007-05-01 12:00:00 PM");
  t->Track.at(2).Altitude = 500;
  t->frmMain.chkBalloon.Value = 1;
  const auto lines = Placemark(t, "0000FF", kPlacemarkFinish);
  // 500 m of altitude shows as 1640 feet; 1.11 km over 2 hours is 0.555, printed as 0.6 kph.
  EXPECT_EQ(Between(lines, "  <description><![CDATA[Point no.  2", "  <name>Here</name>"),
            (std::vector<std::string>{"  <description><![CDATA[Point no.  2", "    <br></br>Speed: 12.0 kph",
                                      "    <br></br>Altitude: 1640 feet", "    <br></br>Total time: 2.0 hours",
                                      "    <br></br>Total distance: 1.11 km", "    <br></br>Average speed: 0.6 kph]]>",
                                      "  </description>"}));
  // Only the finish colour gets it.
  EXPECT_FALSE(HasLine(Placemark(t, "00FF00", kPlacemarkStart), "  <description><![CDATA[Point no.  2"));
}

TEST(Placemarks, NoBalloonWhenTheTrackTakesNoTimeOrAltitudeIsZero) {
  TestProgram t;
  AddSpan(t, "2007-05-01 10:00:00 AM");
  t->frmMain.chkBalloon.Value = 1;
  // With no time taken there is no balloon: the name comes straight after the opening lines.
  EXPECT_EQ(Placemark(t, "0000FF", kPlacemarkFinish)[2], "  <name>Here</name>");
  TestProgram u;
  AddSpan(u, "2007-05-01 10:30:00 AM");
  u->frmMain.chkBalloon.Value = 1;
  // Half an hour is enough for a balloon; with the altitude left at 0 its line is left out, so
  // total time follows speed.
  const auto lines = Placemark(u, "0000FF", kPlacemarkFinish);
  EXPECT_EQ(lines[3], "    <br></br>Speed: 12.0 kph");
  EXPECT_EQ(lines[4], "    <br></br>Total time: 0.5 hours");
}

TEST(Placemarks, UnreadableTimeInTheBalloonReportsTheBug) {
  TestProgram t;
  AddSpan(t, "later");
  t->frmMain.chkBalloon.Value = 1;
  // The end time cannot be read as a time, so the type-mismatch description is shown in a box
  // titled Error.
  Placemark(t, "0000FF", kPlacemarkFinish);
  ASSERT_EQ(t.platform.Messages().size(), 1u);
  ExpectBox(t.platform.Messages()[0], "WriteKmlPlacemark bug " + RuntimeError::StandardDescription(kErrTypeMismatch),
            "Error");
}

TEST(Placemarks, StationDescriptions) {
  TestProgram t;
  t->Aprs.NearestMode = 1;
  t->Aprs.QrzLink = "http://qrz.example/detail/VE3XYZ";
  // With a nearest-station lookup the description holds only the QRZ link.
  auto lines = Placemark(t, "FFFFFF", 0);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 5),
            (std::vector<std::string>{"  <description>", "    <![CDATA[QRZ lookup: http://qrz.example/detail/VE3XYZ]]>",
                                      "  </description>"}));
  t->Aprs.NearestMode = 0;
  t->ProgramMode = kModeAgw;
  t->frmMain.chkMoreInfo.Value = 1;
  t->Aprs.AgwTimeText = "10:15:00";
  t->Aprs.AgwSpeed = 0;
  // In AGW mode with more info, a speed of 0 gives only the time; with a speed, the time, speed
  // and heading are joined with breaks.
  lines = Placemark(t, "FFFFFF", 0);
  EXPECT_EQ(lines[3], "    <![CDATA[10:15:00]]>");
  t->Aprs.AgwSpeed = 25;
  t->Aprs.AgwHeading = "270";
  lines = Placemark(t, "FFFFFF", 0);
  EXPECT_EQ(lines[3], "    <![CDATA[Time: 10:15:00<br></br>Speed: 25 kph<br></br>Heading: 270 deg.]]>");
}

TEST(IconChooser, PaletteButtonsShowTheirPaletteAndStoreTheChoice) {
  TestProgram t;
  Molvar& m = *t;
  MakeIcons(t);
  // Palette index 3 shows palette-5.jpg in both previews, and the marker stays on 192,32, the
  // choice the program starts with.
  optPalette_Click(m, 3);
  EXPECT_EQ(m.IconPalette, 3);
  EXPECT_TRUE(m.frmIconSelect.optPalette(3).Value);
  EXPECT_FALSE(m.frmIconSelect.optPalette(2).Value);
  EXPECT_EQ(m.frmIconSelect.picBig.Picture, t.folder.File("Icons/palette-5.jpg"));
  EXPECT_EQ(m.frmMain.picAll2.Picture, t.folder.File("Icons/palette-5.jpg"));
  EXPECT_EQ(m.frmIconSelect.MarkerX, 192);
  EXPECT_EQ(m.frmIconSelect.MarkerY, 32);
  optPalette_Click(m, 0);
  EXPECT_EQ(m.frmIconSelect.picBig.Picture, t.folder.File("Icons/palette-2.jpg"));
  // There are four palettes only.
  optPalette_Click(m, 4);
  // After 0 was chosen, a press on the nonexistent fifth palette leaves the choice at 0.
  EXPECT_EQ(m.IconPalette, 0);
}

TEST(IconChooser, CustomIconSwitchesThePreviewBackAndForth) {
  TestProgram t;
  Molvar& m = *t;
  MakeIcons(t);
  m.IconPalette = 1;
  m.frmIconSelect.chkCustomIcon.Value = 1;
  // Ticked, both previews show Custom.jpg; unticked, they go back to the stored palette, where
  // index 1 shows palette-3.jpg.
  chkCustomIcon_Click(m);
  EXPECT_EQ(m.frmIconSelect.picBig.Picture, t.folder.File("Icons/Custom.jpg"));
  EXPECT_EQ(m.frmMain.picAll2.Picture, t.folder.File("Icons/Custom.jpg"));
  m.frmIconSelect.chkCustomIcon.Value = 0;
  chkCustomIcon_Click(m);
  EXPECT_EQ(m.frmIconSelect.picBig.Picture, t.folder.File("Icons/palette-3.jpg"));
}

TEST(IconChooser, MissingPictureLeavesThePreviewEmpty) {
  TestProgram t;
  Molvar& m = *t;
  m.frmIconSelect.picBig.Picture = "old";
  // Without the Icons folder both pictures are cleared rather than keeping the old one.
  ShowIconPalette(m, 2);
  EXPECT_EQ(m.frmIconSelect.picBig.Picture, "");
  EXPECT_EQ(m.frmMain.picAll2.Picture, "");
}

TEST(IconChooser, LeftPressChoosesTheCellCountedFromTheBottom) {
  struct Case {
    int button;
    double x, y;
    int16_t iconX, iconY;
  };
  // Cells are 32 pixels: column is x/32 and row is y/32, both truncated, and the choice is stored
  // as the cell's corner with y counted from the bottom as (7 - row) * 32. For 100.7,200.2 that is
  // column 3 and row 6, giving 96 and 32; 31.99 is still row 0, so 224. Button 2 keeps the default
  // 192,32.
  const Case cases[] = {
      {kLeftButton, 10, 5, 0, 224},     {kLeftButton, 100.7, 200.2, 96, 32}, {kLeftButton, 255.9, 255.9, 224, 0},
      {kLeftButton, 32, 31.99, 32, 224},  // 32 is the second cell
      {2, 200, 200, 192, 32},             // other buttons leave the choice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    TestProgram t;
    Molvar& m = *t;
    picBig_MouseDown(m, c.button, c.x, c.y);
    EXPECT_EQ(m.IconX, c.iconX);
    EXPECT_EQ(m.IconY, c.iconY);
    if (c.button == kLeftButton) {
      EXPECT_EQ(m.frmIconSelect.MarkerX, c.iconX);
      EXPECT_EQ(m.frmIconSelect.MarkerY, c.iconY);
    }
  }
}

TEST(IconChooser, MovingShowsTheCellUnderThePointerWithoutChoosingIt) {
  TestProgram t;
  Molvar& m = *t;
  // The pointer at 70,40 is column 2 and row 1, so the hover corner is 64,192, while the choice
  // stays at its default.
  picBig_MouseMove(m, 70, 40);
  EXPECT_EQ(m.frmIconSelect.HoverX, 64);
  EXPECT_EQ(m.frmIconSelect.HoverY, 192);
  EXPECT_EQ(m.IconX, 192);
  EXPECT_EQ(m.IconY, 32);
}

}  // namespace
}  // namespace molvar
