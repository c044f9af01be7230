// molvar-convert with its files failing underneath it, through a preloaded shim
// (tests/reliability/FaultShim.c): a disk that fills at any byte of the output, a close that
// reports the full disk late, a folder that refuses new files even to root, and an input cut short
// by another program while it is read. Every failure exits with 2 and one message naming the file
// and the reason; the previous output stays byte for byte and no temporary file is left.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Text.h"
#include "cli/ConvertRun.h"
#include "support/Faults.h"
#include "support/Peers.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

namespace fs = std::filesystem;
using testing::CutPoints;
using testing::NamesIn;
using testing::Outcome;
using testing::Quote;
using testing::Sample;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

constexpr const char* kPrevious = "the previous output\r\n";

// A program folder, and beside it the folder of the outputs, the one the shim acts on.
struct FaultyConverter {
  TempFolder folder;
  fs::path out = fs::canonical(folder.path()) / "out";
  FaultyConverter() { fs::create_directory(out); }

  // `faults`: the shim's variables as "NAME=value ..." (empty: the shim is loaded but idle).
  Outcome operator()(const std::string& faults, const std::string& arguments) {
    // A sanitized executable wants its runtime first in the library list; the shim goes first.
    return RunConvert(folder,
                      "MOLVAR_FAULT_DIR=" + Quote(out.string()) + " " + faults + " LD_PRELOAD=" +
                          Quote(MOLVAR_FAULT_SHIM) +
                          " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"",
                      arguments);
  }
  std::string Target(const std::string& name) const { return (out / name).string(); }
};

void ExpectNothingWritten(const FaultyConverter& c, const Outcome& r, const std::string& name,
                          const std::string& message, const std::string& what) {
  EXPECT_EQ(r.status, 2) << what;
  EXPECT_EQ(r.err, message + "\n") << what;
  EXPECT_FALSE(Contains(r.out, "Output:")) << what << ": " << r.out;
  EXPECT_EQ(ReadFile(c.Target(name)), kPrevious) << what;
  EXPECT_EQ(NamesIn(c.out), std::vector<std::string>{name}) << what << ": no temporary file stays";
}

// A disk that fills at any byte of the output or reports the full disk only when the file closes,
// and a folder that takes no new file (the shim refuses even root; without root, the folder's mode
// does the same for real); then room again. Waypoint output goes through the same file; its
// failures are reported by the waypoint reader, which owns the file from head to tail, except the
// KML tail's own.
TEST(ConvertFault, FullDiskAndRefusedFolderUnderEachOutput) {
  struct Case {
    const char* type;
    const char* input;
    const char* name;
    const char* full;    // the start of the message of a full disk
    const char* denied;  // of a refused file; nullptr: not tried
  };
  const Case cases[] = {
      {"", "sample.plt", "t.kml", "Error: WriteKmlFooter bug", "Error: WriteKmlHeader bug"},
      {"", "sample.plt", "t.gpx", "Error: WriteOutputFile bug", "Error: WriteOutputFile bug"},
      {"", "sample.plt", "t.plt", "Error: WriteOutputFile bug", "Error: WriteOutputFile bug"},
      {"--type ozi-wpt ", "sample.wpt", "w.kml", "Error: WriteKmlFooter bug", nullptr},
      {"--type ozi-wpt ", "sample.wpt", "w.gpx", " Whoa! An error!: ReadWaypointFile snag", nullptr},
      {"--type gpx-wpt ", "sample-waypoints.gpx", "w.plt", " Whoa! An error!: ReadWaypointFile snag", nullptr},
  };
  for (const Case& k : cases) {
    FaultyConverter c;
    const std::string target = c.Target(k.name);
    const std::string arguments = k.type + Quote(Sample(k.input)) + " " + Quote(target);
    const Outcome first = c("", arguments);
    ASSERT_EQ(first.status, 0) << k.name << ": " << first.err;
    const std::string complete = ReadFile(target);
    const auto expectFailure = [&](const std::string& faults, const std::string& message, const std::string& what) {
      WriteFile(target, kPrevious);
      Outcome r;
      if (faults == "read-only") {
        testing::ReadOnlyFolder readOnly(c.out);
        r = c("", arguments);
      } else {
        r = c(faults, arguments);
      }
      ExpectNothingWritten(c, r, k.name, message, std::string(k.name) + " " + what);
    };
    const std::string full = std::string(k.full) + " Disk full (" + target + ": No space left on device)";
    for (const std::size_t cut : CutPoints(complete.size())) {
      expectFailure("MOLVAR_FAULT_WRITE_BUDGET=" + std::to_string(cut), full, "cut at " + std::to_string(cut));
    }
    expectFailure("MOLVAR_FAULT_CLOSE_ENOSPC=1", full, "at its close");
    if (k.denied) {
      const std::string denied = std::string(k.denied) + " Permission denied (" + target + ": Permission denied)";
      expectFailure("MOLVAR_FAULT_DENY_CREATE=1", denied, "refused by the shim");
      if (!testing::RunningAsRoot()) expectFailure("read-only", denied, "in a read-only folder");
    }
    const Outcome again = c("", arguments);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ReadFile(target), complete) << k.name;
  }
}

// A PLT file larger than one read, cut by another program right after the first read (1 MiB):
// the track holds the points of the lines that were there and none from beyond the cut. A line cut
// in its middle is the file's last line, without a line end, and reads as far as it goes: here all
// but its time text, which the reader does not use, are there.
TEST(ConvertFault, InputCutWhileItIsRead) {
  FaultyConverter c;
  const std::string in = c.folder.File("long.plt");
  std::vector<std::size_t> lineEnds;
  const std::string plt = testing::LongPlt(20000, &lineEnds);
  ASSERT_GT(lineEnds[18004], std::size_t{1} << 20) << "the cut falls after the first read";
  struct Case {
    std::size_t cutTo;
    int points;
  };
  // At a line end (18005 whole point lines stay), and after the day number of the next line.
  const Case cases[] = {{lineEnds[18004], 18005}, {lineEnds[18004] + 41, 18006}};
  for (const Case& k : cases) {
    WriteFile(in, plt);
    WriteFile(c.Target("t.kml"), kPrevious);
    const Outcome r = c("MOLVAR_FAULT_TRUNCATE_PATH=" + Quote(in) + " MOLVAR_FAULT_TRUNCATE_TO=" +
                            std::to_string(k.cutTo),
                        "--set chkDetailed=0 " + Quote(in) + " " + Quote(c.Target("t.kml")));
    EXPECT_EQ(fs::file_size(in), k.cutTo) << "the shim cut the file";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, " Processed " + std::to_string(k.points) + " trackpoints. (1 segments) Output: t.kml\n");
    testing::ExpectWellFormedXml(c.Target("t.kml"));
    const std::string kml = ReadFile(c.Target("t.kml"));
    char lastRead[32], beyond[32];
    std::snprintf(lastRead, sizeof lastRead, "-75,45.%06d", k.points - 1);
    std::snprintf(beyond, sizeof beyond, "-75,45.%06d", k.points);
    EXPECT_TRUE(Contains(kml, lastRead)) << lastRead;
    EXPECT_FALSE(Contains(kml, beyond)) << "nothing from beyond the cut";
    EXPECT_EQ(NamesIn(c.out), std::vector<std::string>{"t.kml"});
  }
}

// A read that fails part-way (a bad sector) ends the conversion with the reason: what was read
// before it is no track to write, and the previous output stays. GPX is read ahead on a second
// thread, PLT line by line.
TEST(ConvertFault, InputThatFailsWhileItIsRead) {
  FaultyConverter c;
  const std::string gpx = testing::LongGpx(30000), plt = testing::LongPlt(30000);
  ASSERT_GT(plt.size(), std::size_t{1} << 20) << "the failure comes after the first read";
  for (const auto& [name, content] : {std::pair{"long.gpx", gpx}, {"long.plt", plt}}) {
    SCOPED_TRACE(name);
    const std::string in = c.folder.File(name);
    WriteFile(in, content);
    WriteFile(c.Target("t.kml"), kPrevious);
    const Outcome r = c("MOLVAR_FAULT_READ_FAIL_PATH=" + Quote(in), Quote(in) + " " + Quote(c.Target("t.kml")));
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(Contains(r.err, "ReadTrackFile snag Path/File access error (" + in + ": Input/output error)")) << r.err;
    EXPECT_EQ(ReadFile(c.Target("t.kml")), kPrevious);
    EXPECT_EQ(NamesIn(c.out), std::vector<std::string>{"t.kml"});
  }
}

}  // namespace
}  // namespace molvar
