// Molvar.ini and TrackData.txt under faults: a full disk at every stage of the rewrite, a program
// folder that takes no new file, and settings files that cannot be read.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "app/AppTesting.h"
#include "app/Settings.h"
#include "support/Faults.h"

namespace molvar {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// A program that has read the user's settings and last track, with one option changed since.
struct Session : TestProgram {
  Session() {
    WriteFile(Ini(), Golden("settings/changed.ini"));
    WriteFile(TrackData(), Golden("settings/TrackData.txt"));
    LoadSettings(*m);
    m->frmMain.txtTitle.Text = "Changed while running";
    AddPoint(45.5, -75.5, "2007-06-01 11:00:00 AM");
    platform.calls.clear();
  }
  std::string Ini() const { return folder.File(kSettingsFileName); }
  std::string TrackData() const { return folder.File(kTrackDataFileName); }
  // Everything the program folder holds after the start: no temporary file may join it.
  std::vector<std::string> names = {kSettingsFileName, kTrackDataFileName, kAgwpeFileName};  // sorted
};

// Cut anywhere, neither file loses its last complete version. Errors while writing TrackData.txt
// are not reported; those of the settings file are.
TEST(SettingsFault, DiskFullAtEveryStageOfEitherFile) {
  struct Case {
    const char* file;
    std::function<bool(Molvar&)> save;
    bool reported;
  };
  const Case cases[] = {{kSettingsFileName, &SaveSettings, true},
                        {kTrackDataFileName, [](Molvar& m) { SaveTrackData(m); return true; }, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Session s;
    const std::string file = s.folder.File(c.file);
    const std::string previous = ReadFile(file);
    ASSERT_TRUE(c.save(*s));
    const std::string complete = ReadFile(file);
    ASSERT_NE(complete, previous);
    for (const std::size_t cut : CutPoints(complete.size())) {
      SCOPED_TRACE(cut);
      WriteFile(file, previous);
      s.platform.calls.clear();
      bool saved = true;
      {
        FileSizeLimit full(cut);
        saved = c.save(*s);
      }
      EXPECT_EQ(saved, !c.reported);
      if (c.reported) {
        ASSERT_EQ(s.platform.calls.size(), 1u);
        ExpectBugBox(s.platform.calls[0], "SaveSettings bug ");
        EXPECT_EQ(s.platform.calls[0].text, "SaveSettings bug Path/File access error (" + file + ": File too large)");
      } else {
        EXPECT_TRUE(s.platform.calls.empty());
      }
      EXPECT_EQ(ReadFile(file), previous);
      EXPECT_EQ(NamesIn(s.folder.path()), s.names);
    }
    EXPECT_TRUE(c.save(*s));
    EXPECT_EQ(ReadFile(file), complete);
  }
}

TEST(SettingsFault, ProgramFolderThatTakesNoNewFile) {
  Session s;
  const std::string ini = ReadFile(s.Ini());
  const std::string track = ReadFile(s.TrackData());
  bool saved = true;
  std::string reason;
  if (RunningAsRoot()) {
    // No folder mode stops root: the program folder is a plain file instead.
    WriteFile(s.folder.File("plain"), "a file, not a folder");
    s->ProgramFolder = s.folder.File("plain");
    saved = SaveSettings(*s);
    SaveTrackData(*s);
    reason = "Path not found (" + s.folder.File("plain") + "/Molvar.ini: Not a directory)";
    s.names.push_back("plain");
  } else {
    ReadOnlyFolder readOnly(s.folder.path());
    saved = SaveSettings(*s);
    SaveTrackData(*s);
    reason = "Permission denied (" + s.Ini() + ": Permission denied)";
  }
  EXPECT_FALSE(saved);
  const auto boxes = s.platform.Messages();
  ASSERT_EQ(boxes.size(), 1u) << "only the settings failure is shown";
  ExpectBugBox(boxes[0], "SaveSettings bug ");
  EXPECT_EQ(boxes[0].text, "SaveSettings bug " + reason);
  EXPECT_EQ(ReadFile(s.Ini()), ini);
  EXPECT_EQ(ReadFile(s.TrackData()), track);
  EXPECT_EQ(NamesIn(s.folder.path()), s.names);
}

// A Molvar.ini that is a folder: start-up goes on with the defaults after the error box, and the
// shutdown cannot put a file in its place, which it reports; the folder stays as it was.
TEST(SettingsFault, SettingsFileThatIsAFolder) {
  TestProgram t;
  fs::create_directory(t.folder.File(kSettingsFileName));
  WriteFile(t.folder.File("Molvar.ini/keep"), "user data");
  LoadSettings(*t);
  auto boxes = t.platform.Messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(StartsWith(boxes[0].text, std::string(kIniErrorStart) + "75\r\n")) << boxes[0].text;
  EXPECT_EQ(t->frmMain.txtEyeAlt.Text, "2000");
  EXPECT_FALSE(SaveSettings(*t));
  boxes = t.platform.Messages();
  ASSERT_EQ(boxes.size(), 2u);
  ExpectBugBox(boxes[1], "SaveSettings bug ");
  EXPECT_TRUE(Contains(boxes[1].text, t.folder.File(kSettingsFileName))) << boxes[1].text;
  EXPECT_EQ(ReadFile(t.folder.File("Molvar.ini/keep")), "user data");
  EXPECT_EQ(NamesIn(t.folder.path()), (std::vector<std::string>{kSettingsFileName, kAgwpeFileName}));
}

// A Molvar.ini or TrackData.txt that is a FIFO (or any other non-regular file) is not waited on:
// start-up gives the settings error box and the defaults. Run in a child, so a start-up that
// blocks ends the test instead of hanging it.
TEST(SettingsFault, SettingsFilesThatAreFifosDoNotBlockTheStart) {
  for (const char* name : {kSettingsFileName, kTrackDataFileName}) {
    SCOPED_TRACE(name);
    TestProgram t;
    if (name == kTrackDataFileName) WriteFile(t.folder.File(kSettingsFileName), Golden("settings/changed.ini"));
    ASSERT_EQ(::mkfifo(t.folder.File(name).c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      LoadSettings(*t);
      const auto boxes = t.platform.Messages();
      const bool iniFailed = boxes.size() == 1 && StartsWith(boxes[0].text, std::string(kIniErrorStart) + "75");
      const bool expected = name == kSettingsFileName ? iniFailed && t->frmMain.txtEyeAlt.Text == "2000"
                                                                   : boxes.empty() && !t->frmMain.cmdRefresh.Enabled;
      ::_exit(expected ? 0 : 1);
    }
    int status = -1;
    for (int tries = 0; tries < 100 && ::waitpid(child, &status, WNOHANG) == 0; ++tries) ::usleep(50000);
    if (::waitpid(child, &status, WNOHANG) == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      FAIL() << "start-up blocked on the FIFO";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// A Molvar.ini the program may not read: as the settings file is rewritten at every close, the
// error box is the user's only warning before the defaults replace it. Root reads it anyway.
TEST(SettingsFault, SettingsFileWithoutReadPermission) {
  TestProgram t;
  WriteFile(t.folder.File(kSettingsFileName), Golden("settings/changed.ini"));
  fs::permissions(t.folder.File(kSettingsFileName), fs::perms::none);
  LoadSettings(*t);
  if (RunningAsRoot()) {
    EXPECT_TRUE(t.platform.Messages().empty());
    EXPECT_EQ(t->frmMain.chkGPGGA.Value, 1) << "the file was read";
  } else {
    const auto boxes = t.platform.Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(StartsWith(boxes[0].text, std::string(kIniErrorStart) + "75\r\n")) << boxes[0].text;
    EXPECT_EQ(t->frmMain.chkGPGGA.Value, 0) << "defaults";
  }
}

// Garbage after a readable start: the values before the damage are kept, the rest are defaults,
// and the close writes a complete file from them, so what was readable is not lost.
TEST(SettingsFault, GarbageKeepsTheReadablePartAndTheCloseRepairsTheFile) {
  TestProgram t;
  const auto good = CrLfLines(Golden("settings/changed.ini"));
  std::string junk = CrLfJoined({good.begin(), good.begin() + 10});
  for (int i = 0; i < 4000; ++i) junk.push_back(static_cast<char>((i * 131 + 7) % 256));
  WriteFile(t.folder.File(kSettingsFileName), junk);
  LoadSettings(*t);
  const auto boxes = t.platform.Messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(StartsWith(boxes[0].text, kIniErrorStart)) << boxes[0].text;
  // Lines 00 to 09 as the user had them, the rest the defaults naming the program folder.
  auto expected = CrLfLines(Golden("settings/defaults.ini", t.folder.path().string()));
  std::copy(good.begin(), good.begin() + 10, expected.begin());
  ASSERT_TRUE(SaveSettings(*t));
  EXPECT_EQ(ReadFile(t.folder.File(kSettingsFileName)), CrLfJoined(expected));
}

}  // namespace
}  // namespace molvar
