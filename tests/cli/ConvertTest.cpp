// molvar-convert end to end: every input type into every output format, exit codes, messages,
// options by control name, and the settings file left as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Settings.h"
#include "core/Text.h"
#include "cli/ConvertRun.h"
#include "support/Faults.h"
#include "support/Peers.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

using testing::ExpectInOrder;
using testing::Outcome;
using testing::Quote;
using testing::Sample;
using testing::ReadFile;
using testing::RunCommand;
using testing::RunConvert;
using testing::TempFolder;
using testing::WriteFile;

// Each Converter owns a fresh TempFolder that RunConvert passes as --folder, so a run sees only
// the settings and resources put there by its own test, and its stdout.txt and stderr.txt land
// there too.
struct Converter {
  TempFolder folder;
  Outcome operator()(const std::string& arguments) { return RunConvert(folder, "", arguments); }
  std::string File(const std::string& name) const { return folder.File(name); }
};

// gpsbabel's reading of a file we wrote, as CSV lines.
std::string Babel(const std::string& format, const std::string& path, bool tracks = true) {
  // Without -t gpsbabel reads waypoints, which the waypoint rows need. Its stderr is merged into
  // the returned text, so a file it cannot read shows its complaint in a failed order check
  // instead of just giving empty text.
  return RunCommand(std::string("gpsbabel ") + (tracks ? "-t " : "") + "-i " + format + " -f " + Quote(path) + " -o unicsv,utc=0 -F - 2>&1");
}

// `points` is the count only the KML output reports. The NMEA sample gives 12 where every other
// sample gives 6.
struct TypeCase {
  const char* type;
  const char* sample;
  int points;
};

// One row for each track reader, each paired with a sample of its own format.
const TypeCase kTracks[] = {
    {"ozi", "sample.plt", 6},         {"gpx", "sample.gpx", 6},        {"xml", "sample.xml", 6},
    {"nmea", "sample-nmea.txt", 12},  {"csv1", "sample-orion.csv", 6}, {"csv2", "sample-csv2.csv", 6},
    {"kml", "sample.kml", 6},         {"aprs", "sample-aprs.txt", 6},  {"kel", "sample-kel.txt", 6},
};

// Nine types into three formats make 27 runs. Each run gets a new Converter, so its output never
// exists beforehand and the exists check for the refused pair means nothing was created.
TEST(MolvarConvert, EveryTrackTypeIntoEveryFormat) {
  for (const auto& c : kTracks) {
    for (const std::string ext : {"kml", "gpx", "plt"}) {
      Converter convert;
      const std::string out = convert.File(std::string("out.") + ext);
      const Outcome r = convert(std::string("--type ") + c.type + " " + Quote(Sample(c.sample)) + " " + Quote(out));
      const std::string what = std::string(c.type) + " -> " + ext + ": " + r.err;
      // GPX into GPX is the one refused pair: status 2 and a fixed message, not a usage error (1).
      if (std::string(c.type) == "gpx" && ext == "gpx") {
        EXPECT_EQ(r.status, 2) << what;
        EXPECT_EQ(r.err, " Error!...: You cannot write an output GPX track file when the input file is GPX.\n");
        EXPECT_FALSE(std::filesystem::exists(out));
        continue;
      }
      ASSERT_EQ(r.status, 0) << what;
      // Only KML output reports the trackpoint count; GPX and PLT output name just the file.
      if (ext == "kml") {
        EXPECT_EQ(r.out, " Processed " + std::to_string(c.points) + " trackpoints. (1 segments) Output: out.kml\n")
            << what;
      } else {
        EXPECT_EQ(r.out, " Output: out." + ext + "\n") << what;
      }
      // The first and the last sample point come back in order (APRS positions are in minutes to
      // two decimals, so they are compared to three decimals).
      const std::string babel = Babel(ext == "plt" ? "ozi" : ext, out);
      // The four texts must appear in this order in gpsbabel's lines: the first point's latitude
      // and longitude, then the last point's.
      ExpectInOrder(babel, {"45.42", "-75.69", "45.43", "-75.68"});
      // Times survive too where the input has them on its first point (GPX keeps whole seconds).
      const std::string type = c.type;
      // Checked only for GPX output, and skipped for KML and APRS input.
      if (ext == "gpx" && type != "kml" && type != "aprs") {
        ExpectInOrder(babel, {"2007/03/14,13:45:12", "2007/03/14,13:50:12"});
      }
    }
  }
}

// The input type from --type or the input's extension; the format from the output name's own
// extension in any letter case, not a folder's, not an earlier extension of the name. Waypoints go
// into each format but their own; gpsbabel reads the first and the last point back.
TEST(MolvarConvert, TypeAndFormatFromTheOptionAndTheNames) {
  namespace fs = std::filesystem;
  Converter convert;
  // A folder whose own name looks like a GPX file, so the row writing trips.gpx.d/out.kml shows
  // the format comes from the file name and not from the folder.
  fs::create_directory(convert.File("trips.gpx.d"));
  // A copy in the program folder, found first by the lookup below, so the output t.gpx.kml can sit
  // beside its input and still be KML.
  fs::copy_file(Sample("sample.gpx"), convert.File("t.gpx"));
  struct Case {
    const char* type;
    const char* input;
    const char* output;
    // For example, ozi-wpt into out.wpt and gpx-wpt into out.gpx are refused.
    const char* said;  // empty: refused with status 2
  };
  const Case cases[] = {
      {"ozi-wpt", "sample.wpt", "out.kml", " Created 6 placemarks. Output: out.kml\n"},
      {"ozi-wpt", "sample.wpt", "out.gpx", " Output: out.gpx\n"},
      {"ozi-wpt", "sample.wpt", "out.wpt", ""},
      {"gpx-wpt", "sample-waypoints.gpx", "out.kml", " Created 6 placemarks. Output: out.kml\n"},
      {"gpx-wpt", "sample-waypoints.gpx", "out.gpx", ""},
      {"gpx-wpt", "sample-waypoints.gpx", "out.plt", " Created 6 waypoints. Output: out.plt\n"},
      {"", "sample.wpt", "w.kml", " Created 6 placemarks. Output: w.kml\n"},
      {"", "sample.xml", "x.gpx", " Output: x.gpx\n"},
      {"", "sample.plt", "track.plt.kml", " Processed 6 trackpoints. (1 segments) Output: track.plt.kml\n"},
      {"", "t.gpx", "t.gpx.kml", " Processed 6 trackpoints. (1 segments) Output: t.gpx.kml\n"},
      {"", "sample.plt", "trips.gpx.d/out.kml", " Processed 6 trackpoints. (1 segments) Output: out.kml\n"},
      {"", "sample.plt", "upper.GPX", " Output: upper.GPX\n"},
      {"", "sample.xml", "x.kml.Plt", " Output: x.kml.Plt\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.input + " -> " + c.output);
    // A name present in the program folder (only t.gpx) is taken from there; every other input
    // comes from the samples.
    const std::string in = fs::exists(convert.File(c.input)) ? convert.File(c.input) : Sample(c.input);
    const std::string out = convert.File(c.output);
    // All rows share one folder, so a refused row must start without its output for the exists
    // check to mean anything.
    fs::remove(out);  // an earlier row's
    // An empty type adds no --type, leaving the reader to the input's extension.
    const Outcome r = convert((*c.type ? std::string("--type ") + c.type + " " : "") + Quote(in) + " " + Quote(out));
    EXPECT_EQ(r.out, c.said);
    if (!*c.said) {
      EXPECT_EQ(r.status, 2);
      EXPECT_TRUE(StartsWith(r.err, " Error!...: You cannot write an output ")) << r.err;
      EXPECT_FALSE(fs::exists(out));
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    // The extension is lowercased and its dot dropped, so "upper.GPX" gives gpx and "x.kml.Plt"
    // gives plt, the name gpsbabel is then given (plt becomes ozi).
    const std::string ext = LCase(fs::path(out).extension().string().substr(1));
    // Waypoint rows are told apart by a type containing "wpt" or a .wpt input. gpsbabel then reads
    // them without -t and is checked to six decimals.
    const bool waypoints = Contains(c.type, "wpt") || std::string_view(c.input).ends_with(".wpt");
    const std::string babel = Babel(ext == "plt" ? "ozi" : ext, out, !waypoints);
    ExpectInOrder(babel, waypoints ? std::vector<std::string>{"45.421500,-75.697200", "45.430100,-75.684000"}
                                   : std::vector<std::string>{"45.42", "-75.69", "45.43", "-75.68"});
  }
}

// Usage mistakes exit with 1, unlike conversion failures, which exit with 2.
TEST(MolvarConvert, UsageErrors) {
  Converter convert;
  const std::string in = Quote(Sample("sample.plt"));
  const std::string out = Quote(convert.File("o.kml"));
  struct Case {
    std::string args;
    std::string mentions;
  };
  // Every row but the first two and the last has a valid input and output, so the refusal can only
  // come from the option named in `mentions`.
  const Case cases[] = {
      {"", "INPUT and OUTPUT are needed"},
      {in, "INPUT and OUTPUT are needed"},
      {in + " " + out + " extra", "only one INPUT"},
      {"--bogus " + in + " " + out, "unknown option --bogus"},
      {"--type pdf " + in + " " + out, "unknown type pdf"},
      {"--set chkNothing=1 " + in + " " + out, "unknown control chkNothing"},
      {"--set chkDetailed=2 " + in + " " + out, "bad value \"2\" for chkDetailed"},
      {"--set comboAltitude=9 " + in + " " + out, "bad value \"9\" for comboAltitude"},
      {"--set sldrWidth=0 " + in + " " + out, "bad value \"0\" for sldrWidth"},
      {"--set chkSplitColor=1 " + in + " " + out, "chkSplitColor is a control array"},
      {"--set cmdOpen=1 " + in + " " + out, "cmdOpen is not an option"},
      {"--set noequals " + in + " " + out, "bad option noequals"},
      {"--set", "--set needs a value"},
  };
  for (const auto& c : cases) {
    const Outcome r = convert(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find("Try 'molvar-convert --help'."), std::string::npos);
    // No usage error may leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(convert.File("o.kml"))) << c.args;
  }
  // --help is not an error: status 0, and the usage line goes to stdout.
  const Outcome help = convert("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(StartsWith(help.out,
                         "Usage: molvar-convert [--folder DIR] [--type NAME] [--set CONTROL=VALUE]... INPUT OUTPUT\n"));
}

// Nothing written: the reason goes to stderr, stdout stays empty and the previous output stays.
TEST(MolvarConvert, NothingWritten) {
  Converter convert;
  struct Case {
    const char* type;
    const char* content;  // nullptr: no input file
    const char* output;
    const char* said;     // the start of stderr
  };
  const Case cases[] = {
      {"ozi", nullptr, "o.kml", " Whoa! An error!: ReadTrackFile snag "},
      {"ozi", "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\nh6\r\n", "o.kml", "molvar-convert: No track data found - no file saved.\n"},
      {"ozi-wpt", "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\ngarmin\r\n", "o.kml",
       "molvar-convert: No waypoint data found - no file saved.\n"},
      {"ozi-wpt", "", "o.gpx", "molvar-convert: No waypoint data found - no file saved.\n"},
      {"gpx-wpt", "<gpx>\r\n</gpx>\r\n", "o.plt", "molvar-convert: No waypoint data found - no file saved.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " -> " + c.output);
    // Each row starts without an input file, so a row with no content finds none whatever the row
    // order.
    std::filesystem::remove(convert.File("in"));
    if (c.content) WriteFile(convert.File("in"), c.content);
    // Seeded so the check below can prove the old output was neither replaced nor truncated.
    WriteFile(convert.File(c.output), "the previous output\r\n");
    const Outcome r = convert(std::string("--type ") + c.type + " " + Quote(convert.File("in")) + " " +
                              Quote(convert.File(c.output)));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // A missing input's message goes on with the path and the reason, so only its start is
    // compared; the other rows must match stderr exactly.
    EXPECT_TRUE(StartsWith(r.err, c.said) && (c.content == nullptr || r.err == c.said)) << r.err;
    EXPECT_EQ(ReadFile(convert.File(c.output)), "the previous output\r\n");
  }
}

// The output may not be the input under any name: nothing is written and the input stays.
TEST(MolvarConvert, RefusesToWriteOverItsInput) {
  namespace fs = std::filesystem;
  // Read once; rows point at these strings to write the input and to check that it stays
  // unchanged.
  const std::string plt = ReadFile(Sample("sample.plt")), kml = ReadFile(Sample("sample.kml"));
  struct Case {
    const char* what;
    const char* options;
    const char* input;
    const std::string* content;
    const char* output;
    // kSame names one path twice. The link kinds make the output another name for the same file,
    // created below.
    enum { kSame, kHardLink, kSymlink } link;
  };
  const Case cases[] = {
      {"plt to itself", "", "t.plt", &plt, "t.plt", Case::kSame},
      {"kml to itself", "", "t.kml", &kml, "t.kml", Case::kSame},
      {"waypoint type for a track", "--type ozi-wpt", "t.plt", &plt, "t.plt", Case::kSame},
      {"hard link", "", "t.plt", &plt, "link.plt", Case::kHardLink},
      {"symbolic link", "", "t.kml", &kml, "link.kml", Case::kSymlink},
  };
  for (const auto& c : cases) {
    Converter convert;
    // Kept out of the program folder, where the run writes stdout.txt and stderr.txt, so
    // NamesIn(data) sees only the input and its alias.
    const fs::path data = convert.folder.path() / "data";  // apart from the program folder
    fs::create_directory(data);
    const std::string in = (data / c.input).string(), out = (data / c.output).string();
    WriteFile(in, *c.content);
    if (c.link == Case::kHardLink) fs::create_hard_link(in, out);
    if (c.link == Case::kSymlink) fs::create_symlink(in, out);
    const auto namesBefore = testing::NamesIn(data);
    const Outcome r = convert(std::string(c.options) + " " + Quote(in) + " " + Quote(out));
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_EQ(r.err, "Whoops!: Attempting to overwrite file.\r\nUse the Read track file button and save to a "
                     "different folder. \n")
        << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(ReadFile(in), *c.content) << c.what;
    // A symbolic link must still be a link afterwards, not replaced by a regular file, and both
    // names still one file.
    EXPECT_EQ(fs::is_symlink(out), c.link == Case::kSymlink) << c.what;
    EXPECT_TRUE(fs::equivalent(in, out)) << c.what;
    // An unchanged name list means no temporary or new file was made beside the input.
    EXPECT_EQ(testing::NamesIn(data), namesBefore) << c.what << ": nothing written";
  }
}

// "-" and /dev/stdin read a pipe; with "-" the type comes from --type or the settings.
TEST(MolvarConvert, StandardInput) {
  namespace fs = std::filesystem;
  Converter convert;
  // Both runs write a file named t.kml, so their "Output: t.kml" lines can be compared; the two
  // folders keep the results apart.
  fs::create_directory(convert.File("file"));
  fs::create_directory(convert.File("pipe"));
  // Larger than one read of the line reader, and read ahead on a second thread as GPX.
  const std::string gpx = testing::LongGpx(30000);
  // Over 1 MiB, so the piped input needs more than one read.
  ASSERT_GT(gpx.size(), std::size_t{1} << 20);
  WriteFile(convert.File("long.gpx"), gpx);
  struct Case {
    const char* input;
    std::string source;
    const char* type;  // empty: the settings' track type (Ozi PLT)
  };
  const Case cases[] = {
      {"-", Sample("sample.plt"), ""},
      {"-", Sample("sample.plt"), "--type ozi"},
      {"/dev/stdin", Sample("sample.plt"), ""},
      {"-", convert.File("long.gpx"), "--type gpx"},
      {"/dev/stdin", convert.File("long.gpx"), "--type gpx"},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.input) + " " + c.type + " " + c.source;
    const Outcome fromFile =
        convert(std::string(c.type) + " " + Quote(c.source) + " " + Quote(convert.File("file/t.kml")));
    ASSERT_EQ(fromFile.status, 0) << what << ": " << fromFile.err;
    // RunConvert puts `environment` before the command, so this prefix pipes the source into the
    // program's standard input.
    const Outcome piped = RunConvert(convert.folder, "cat " + Quote(c.source) + " |",
                                     std::string(c.type) + " " + c.input + " " + Quote(convert.File("pipe/t.kml")));
    EXPECT_EQ(piped.status, 0) << what << ": " << piped.err;
    // Piped and file input must print the same stdout and write the same bytes.
    EXPECT_EQ(piped.out, fromFile.out) << what;
    EXPECT_EQ(ReadFile(convert.File("pipe/t.kml")), ReadFile(convert.File("file/t.kml"))) << what;
  }
}

TEST(MolvarConvert, OptionsByControlName) {
  Converter convert;
  const std::string in = Quote(Sample("sample.plt"));
  // A baseline with default settings; the marks checked below are the ones the options remove or
  // change.
  const Outcome plain = convert(in + " " + Quote(convert.File("plain.kml")));
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string plainKml = ReadFile(convert.File("plain.kml"));
  EXPECT_NE(plainKml.find("Beginning of detailed data"), std::string::npos);
  EXPECT_NE(plainKml.find(" kph"), std::string::npos);

  // Shell quoting keeps the space, the ampersand and the parentheses of the array element
  // chkSplitColor(2) inside single arguments.
  const Outcome set = convert("--set chkDetailed=0 --set chkUseFilename=0 --set 'txtTitle=Lake & run' "
                          "--set mnuUnitsItem=1 --set 'chkSplitColor(2)=1' --set comboAltitude=1 " +
                          in + " " + Quote(convert.File("set.kml")));
  ASSERT_EQ(set.status, 0) << set.err;
  const std::string kml = ReadFile(convert.File("set.kml"));
  EXPECT_EQ(kml.find("Beginning of detailed data"), std::string::npos);
  // The title's ampersand must come out escaped for XML.
  EXPECT_NE(kml.find("<name>Lake &amp; run</name>"), std::string::npos);
  EXPECT_NE(kml.find(" mph"), std::string::npos);
  EXPECT_NE(kml.find("SpeedLegend.jpg"), std::string::npos) << "vary by speed draws the legend";
  EXPECT_NE(kml.find("<altitudeMode>absolute</altitudeMode>"), std::string::npos);
  // The speed legend and icons are copied into the program folder beside the output's references.
  EXPECT_TRUE(std::filesystem::exists(convert.File("SpeedLegend.jpg"))) << "resources are installed";
  EXPECT_TRUE(std::filesystem::exists(convert.File("Icons/0.png")));
}

TEST(MolvarConvert, ReadsTheSettingsFileAndNeverWritesIt) {
  Converter convert;
  {
    testing::TestProgram t;
    t->ProgramFolder = convert.folder.path().string();
    t->frmMain.chkDetailed.Value = 0;
    t->frmMain.txtGMT.Text = "-5";
    ASSERT_TRUE(SaveSettings(*t));
  }
  // The file's bytes before the run, compared after it to show the settings were read and not
  // written back.
  const std::string ini = ReadFile(convert.File("Molvar.ini"));
  const Outcome r = convert(Quote(Sample("sample.gpx")) + " " + Quote(convert.File("s.kml")));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(convert.File("Molvar.ini")), ini);
  // Neither file exists after the run, so the converter creates neither.
  EXPECT_FALSE(std::filesystem::exists(convert.File("TrackData.txt")));
  EXPECT_FALSE(std::filesystem::exists(convert.File("agwpe.txt")));
  // From the settings: no details, and GMT -5, so 13:45:12 UTC starts the track at 08:45:12 local.
  const std::string kml = ReadFile(convert.File("s.kml"));
  EXPECT_EQ(kml.find("Beginning of detailed data"), std::string::npos);
  EXPECT_NE(kml.find("Start  08:45:12 AM"), std::string::npos) << kml;
}

}  // namespace
}  // namespace molvar
