// The track dispatcher when its file cannot be written: a full disk at every stage of the file and
// a folder that refuses new files. The previous file stays byte for byte, nothing is left behind,
// the message names the file and the reason, and the next write succeeds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "core/OutputFile.h"
#include "core/Text.h"
#include "output/Dispatch.h"
#include "support/Faults.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

namespace fs = std::filesystem;
using namespace testing;

constexpr const char* kPrevious = "the previous file, not ours to lose\r\n";

struct Format {
  const char* name;
  int16_t format;
  const char* failing;  // the procedure that reports the failed close
  int bigPoints;        // enough for a file larger than the write buffer
};
const Format kFormats[] = {{"t.kml", kFormatKml, "WriteKmlFooter", 4000},
                           {"t.gpx", kFormatGpx, "WriteOutputFile", 20000},
                           {"t.plt", kFormatOzi, "WriteOutputFile", 20000}};

struct FaultyDispatch : TestProgram {
  explicit FaultyDispatch(int points = 3) {
    m->frmMain.chkAuto.Value = 0;
    fs::create_directory(out);
    // One point a second from 01:00:00 AM.
    for (int i = 0; i < points; ++i) {
      char time[32];
      std::snprintf(time, sizeof time, "2007-06-01 %02d:%02d:%02d AM", 1 + i / 3600, i / 60 % 60, i % 60);
      AddPoint(45.0 + i * 0.0001, -75.0, time);
    }
  }
  // Writes `name` and returns the messages shown meanwhile.
  std::vector<RecordedCall> Write(const fs::path& target, int16_t format) {
    platform.calls.clear();
    m->frmMain.txtInfo.Text.clear();
    m->OutputPath = target.string();
    m->OutputName = target.filename().string();
    m->OutputFormat = format;
    written = WriteOutputFile(*m);
    return platform.Messages();
  }
  bool written = false;
  fs::path out = folder.path() / "out";
};

// A small file cut at every stage; a file larger than the write buffer meets the full disk in the
// middle, not at its close.
TEST(DispatchFault, DiskFullAtEveryStageKeepsThePreviousFile) {
  for (const Format& f : kFormats) {
    for (const bool big : {false, true}) {
      FaultyDispatch d(big ? f.bigPoints : 3);
      const fs::path target = d.out / f.name;
      ASSERT_TRUE(d.Write(target, f.format).empty());
      const std::string complete = ReadFile(target.string());
      if (big) {
        ASSERT_GT(complete.size(), 1u << 20) << "the file must be larger than the write buffer";
      }
      for (const std::size_t cut : big ? std::vector<std::size_t>{complete.size() / 2} : CutPoints(complete.size())) {
        SCOPED_TRACE(std::string(f.name) + " of " + std::to_string(complete.size()) + " cut at " + std::to_string(cut));
        WriteFile(target.string(), kPrevious);
        std::vector<RecordedCall> messages;
        {
          FileSizeLimit full(cut);
          messages = d.Write(target, f.format);
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "Error");
        EXPECT_EQ(messages[0].text,
                  std::string(f.failing) + " bug Path/File access error (" + target.string() + ": File too large)");
        EXPECT_EQ(ReadFile(target.string()), kPrevious);
        EXPECT_EQ(NamesIn(d.out), std::vector<std::string>{f.name}) << "no temporary file stays";
        EXPECT_FALSE(d.written);
        EXPECT_FALSE(Contains(d->frmMain.txtInfo.Text, "Output:")) << d->frmMain.txtInfo.Text;
      }
      // Room again: the same program writes the same file.
      EXPECT_TRUE(d.Write(target, f.format).empty());
      EXPECT_EQ(ReadFile(target.string()), complete);
      EXPECT_EQ(NamesIn(d.out), std::vector<std::string>{f.name});
    }
  }
}

// Without write permission (or, for root, whom no folder mode stops, under a path that runs
// through a plain file) the head cannot even start: one message naming the file, nothing written.
TEST(DispatchFault, FolderThatTakesNoNewFile) {
  for (const Format& f : kFormats) {
    FaultyDispatch d;
    fs::path target = d.out / f.name;
    std::string reason = "Permission denied (" + target.string() + ": Permission denied)";
    WriteFile(target.string(), kPrevious);
    std::vector<RecordedCall> messages;
    if (testing::RunningAsRoot()) {
      WriteFile((d.out / "plain").string(), "a file, not a folder");
      target = d.out / "plain" / f.name;
      reason = "Path not found (" + target.string() + ": Not a directory)";
      messages = d.Write(target, f.format);
    } else {
      testing::ReadOnlyFolder readOnly(d.out);
      messages = d.Write(target, f.format);
    }
    const std::string head = f.format == kFormatKml ? "WriteKmlHeader" : "WriteOutputFile";
    ASSERT_EQ(messages.size(), 1u) << f.name;
    EXPECT_EQ(messages[0].text, head + " bug " + reason);
    EXPECT_EQ(ReadFile((d.out / f.name).string()), kPrevious);
    EXPECT_FALSE(d.written);
    EXPECT_FALSE(Contains(d->frmMain.txtInfo.Text, "Output:")) << d->frmMain.txtInfo.Text;
    const std::vector<std::string> expected =
        testing::RunningAsRoot() ? std::vector<std::string>{"plain", f.name} : std::vector<std::string>{f.name};
    EXPECT_EQ(NamesIn(d.out), expected);
    // Permission back (or a real folder): the next write goes through.
    EXPECT_TRUE(d.Write(d.out / f.name, f.format).empty());
    EXPECT_NE(ReadFile((d.out / f.name).string()), kPrevious);
  }
}

}  // namespace
}  // namespace molvar
