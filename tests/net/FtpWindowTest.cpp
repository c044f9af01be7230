// The FTP window and the command layer over a scripted FtpClient: what is sent, what is refused,
// and what the user is told.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/Events.h"
#include "app/FtpWindow.h"
#include "app/GpsHandlers.h"
#include "app/MainWindow.h"
#include "net/Ftp.h"
#include "net/FtpCommand.h"
#include "platform/FtpClient.h"
#include "support/ScriptedSerialPort.h"
#include "support/TestProgram.h"

namespace molvar::testing {
namespace {

// Every command completes at once; a command whose verb is in `failures` ends in state 11.
class ScriptedFtpClient : public FtpClient {
 public:
  // Each command text passed to Execute, in order; tests clear it to leave out the traffic of
  // their own setup.
  std::vector<std::string> commands;
  // One entry per SetSettings call, so tests can count sessions and check host, port, user,
  // timeout and protocol.
  std::vector<FtpSessionSettings> settings;
  std::string listing;  // what DIR returns
  // Verb to (response code, info text) that Execute reports instead of completion.
  std::map<std::string, std::pair<int, std::string>> failures;
  // Runs with each command before it is handled, so a test can sample program state at that
  // moment, such as the poll timer during a PUT.
  std::function<void(const std::string&)> onExecute;

  void SetSettings(const FtpSessionSettings& s) override { settings.push_back(s); }
  // Leftover listing data from an earlier DIR is discarded first. A scripted failure then queues
  // the error state with its code and info; otherwise completion is queued, and only DIR makes the
  // listing readable.
  void Execute(std::string_view command) override {
    commands.emplace_back(command);
    if (onExecute) onExecute(commands.back());
    const std::string verb = ParseFtpCommand(command).verb;
    unread_.clear();
    if (auto f = failures.find(verb); f != failures.end()) {
      code_ = f->second.first;
      info_ = f->second.second;
      states_.push_back(kFtpError);
      return;
    }
    if (verb == "DIR") unread_ = listing;
    states_.push_back(kFtpResponseCompleted);
  }
  // Never busy, so the program never has to wait for a command to finish.
  bool StillExecuting() override { return false; }
  // Hands over the queued states and empties the queue, so each state change is reported exactly
  // once.
  std::vector<int> TakeStateChanges() override { return std::exchange(states_, {}); }
  int ResponseCode() override { return code_; }
  std::string ResponseInfo() override { return info_; }
  // Serves the listing at most size bytes at a time, consuming what it returns; once drained it
  // returns an empty string.
  std::string GetChunk(std::size_t size) override {
    std::string chunk = unread_.substr(0, size);
    unread_.erase(0, chunk.size());
    return chunk;
  }
  // Every protocol but SFTP is offered, which the protocol-choice test relies on.
  bool Offers(FtpProtocol protocol) override { return protocol != FtpProtocol::Sftp; }

 private:
  std::vector<int> states_;
  std::string unread_;
  int code_ = 0;
  std::string info_;
};

// A test program with its FTP traffic routed to the scripted client, the internet reported up, and
// the window's load handler already run before any test touches the controls.
struct FtpProgram : TestProgram {
  ScriptedFtpClient client;
  FtpProgram() {
    m->links.ftp = &client;
    platform.internet = true;
    FtpSetup_Load(*m);
  }
  FtpSetupForm& Window() { return m->frmFtpSetup; }
  // Sets the five text fields that connecting reads; directory and web path default to empty.
  void Fill(const std::string& server, const std::string& user, const std::string& password,
            const std::string& directory = "", const std::string& web = "") {
    Window().txtUrl.Text = server;
    Window().txtUsername.Text = user;
    Window().txtPassword.Text = password;
    Window().txtDirectory.Text = directory;
    Window().txtHttpPath.Text = web;
  }
  // Looks the handler up in the event table by control name, window and kind, as the running
  // program does, and fails when none exists.
  void Click(std::string_view control, EventKind kind = EventKind::Click) {
    const EventEntry* event = FindEvent(control, WindowId::FtpSetup, kind);
    ASSERT_NE(event, nullptr) << control;
    Fire(*m, *event);
  }
  // With a non-empty directory, connecting also sends a CD to it.
  void Connect(const std::string& directory = "") {
    Fill("ftp.example.org", "ann", "pw", directory);
    Click("cmdConnect");
  }
  // Connected and wide, with the listing of `entries` shown.
  void ConnectWide(const std::string& entries) {
    Connect();
    // The listing must be scripted before widening, because widening the window reads it.
    client.listing = entries;
    Click("cmdMore");
    // Cleared so that each test sees only the commands its own clicks send.
    client.commands.clear();
  }
  // Sets ListIndex to the entry's position, as a user's click would. The list starts with two
  // header lines, the second empty, so Select("") picks that blank line.
  void Select(const std::string& entry) {
    const auto& list = Window().lstFTPdir.List;
    const auto at = std::find(list.begin(), list.end(), entry);
    ASSERT_NE(at, list.end()) << entry;
    Window().lstFTPdir.ListIndex = static_cast<int>(at - list.begin());
  }
  // Title and text joined as "title|text", so a single vector comparison checks both, along with
  // the count and order of the boxes.
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& c : platform.Messages()) texts.push_back(c.title + "|" + c.text);
    return texts;
  }
};

// Every button of the window has its click in the table (the window binds them by name).
TEST(FtpWindowEvents, EveryButtonHasAClick) {
  // The count pins the number of buttons, so adding or removing one shows up here as well as in
  // the per-button click check.
  FtpSetupForm form;
  int buttons = 0;
  for (const ControlEntry& c : form.Controls()) {
    if (!std::holds_alternative<CommandButton*>(c.control)) continue;
    ++buttons;
    const EventEntry* event = FindEvent(c.name, WindowId::FtpSetup);
    ASSERT_NE(event, nullptr) << c.name;
    EXPECT_EQ(event->kind, EventKind::Click) << c.name;
    EXPECT_EQ(event->window, WindowId::FtpSetup) << c.name;
  }
  EXPECT_EQ(buttons, 12);
  // The main window's cmdConnect is another control.
  EXPECT_NE(FindEvent("cmdConnect", WindowId::Main), FindEvent("cmdConnect", WindowId::FtpSetup));
}

// Expected: the directory gets a leading and a trailing slash and the web path only a trailing
// one, while empty stays empty. Both are written back to the program fields and the text boxes.
// "host:2121" splits into host and port, and exactly one CD is sent, or none for an empty
// directory.
TEST(FtpConnect, SlashesAreAddedWhereTheyAreMissing) {
  const struct {
    std::string directory, web, expectedDirectory, expectedWeb;
  } cases[] = {
      {"pub", "http://example.org/gps", "/pub/", "http://example.org/gps/"},
      {"/pub", "http://example.org/gps/", "/pub/", "http://example.org/gps/"},
      {"pub/", "", "/pub/", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    FtpProgram p;
    p.Fill("ftp.example.org:2121", "ann", "pw", c.directory, c.web);
    p.Click("cmdConnect");
    EXPECT_EQ(p->FtpDirectory, c.expectedDirectory);
    EXPECT_EQ(p.Window().txtDirectory.Text, c.expectedDirectory);
    EXPECT_EQ(p->FtpHttpPath, c.expectedWeb);
    EXPECT_EQ(p.Window().txtHttpPath.Text, c.expectedWeb);
    EXPECT_EQ(p->FtpReady, 1);
    EXPECT_EQ(p.Window().cmdConnect.Caption, "Disconnect");
    EXPECT_EQ(p.Window().cmdConnect.ToolTipText, " Disconnect from the server ");
    EXPECT_TRUE(p.Window().cmdUploadButton.Enabled);
    ASSERT_EQ(p.client.settings.size(), 1u);
    EXPECT_EQ(p.client.settings[0].host, "ftp.example.org");
    EXPECT_EQ(p.client.settings[0].port, 2121);
    EXPECT_EQ(p.client.settings[0].user, "ann");
    EXPECT_EQ(p.client.settings[0].requestTimeoutMs, 60000);
    const std::vector<std::string> expected =
        c.expectedDirectory.empty() ? std::vector<std::string>{} : std::vector<std::string>{"CD " + c.expectedDirectory};
    EXPECT_EQ(p.client.commands, expected);
  }
}

// An empty field: nothing at all; no internet: the box with the time.
TEST(FtpConnect, AnEmptyFieldOrNoInternetConnectsNothing) {
  // The first three cases leave one field empty and expect no box at all. In the last, the box
  // shows 13:05:09, the clock time taken from now, which is 47109 seconds past a whole number of
  // days.
  const struct {
    const char *server, *user, *password;
    bool internet;
    std::vector<std::string> boxes;
  } cases[] = {{"ftp.example.org", "ann", "", true, {}},
               {"ftp.example.org", "", "pw", true, {}},
               {"", "ann", "pw", true, {}},
               {"ftp.example.org", "ann", "pw", false,
                {"Cannot connect|No internet connection available.\r\n      Time: 13:05:09"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.server) + "|" + c.user + "|" + c.password);
    FtpProgram p;
    p.platform.internet = c.internet;
    p.platform.now = 45000LL * 86400 + 13 * 3600 + 5 * 60 + 9;
    p.Fill(c.server, c.user, c.password);
    p.Click("cmdConnect");
    EXPECT_EQ(p->FtpReady, 0);
    EXPECT_TRUE(p.client.settings.empty());
    EXPECT_TRUE(p.client.commands.empty());
    EXPECT_EQ(p.Boxes(), c.boxes);
    EXPECT_EQ(p.Window().cmdConnect.Caption, "Connect");
    EXPECT_FALSE(p.Window().cmdMore.Enabled);
  }
}

// Losing the connection after connecting makes the first DIR ask once, send nothing and return
// false. Yes keeps the session (FtpReady 1, caption Disconnect), and No drops it. The second DIR
// asks nothing: with the session kept it is sent despite the internet still being off.
TEST(FtpExec, TheKeepTryingQuestionComesOncePerRun) {
  const struct {
    int answer;
    int16_t ready;
  } cases[] = {{kAnswerYes, 1}, {kAnswerNo, 0}};
  for (const auto& c : cases) {
    FtpProgram p;
    p.Connect();
    p.platform.internet = false;
    p.platform.msgAnswers.push_back(c.answer);
    EXPECT_FALSE(Exec(*p, "DIR"));
    EXPECT_EQ(p.Boxes(), std::vector<std::string>{"Cannot connect|No internet connection available.\r\nKeep trying?"});
    EXPECT_EQ(p->FtpReady, c.ready);
    EXPECT_EQ(p.Window().cmdConnect.Caption, c.ready ? "Disconnect" : "Connect");
    EXPECT_TRUE(p.client.commands.empty());
    // Asked once: a later command goes to the client (if still ready) without a question.
    EXPECT_EQ(Exec(*p, "DIR"), c.ready == 1);
    EXPECT_EQ(p.platform.Messages().size(), 1u);
    EXPECT_EQ(p.client.commands.size(), c.ready == 1 ? 1u : 0u);
  }
}

// The test box is cleared before connecting so the log holds only this run: the connect line, the
// CD with its completion text, then the DIR and its warning text. The queued No answers that
// warning box.
TEST(FtpExec, TestModeShowsCommandsAndStates) {
  FtpProgram p;
  p->TestMode = kTestModeOn;
  p->frmMain.txtTest.Text.clear();
  p.Connect("pub");
  p.client.failures["DIR"] = {550, "No such directory."};
  p.platform.msgAnswers.push_back(kAnswerNo);
  Exec(*p, "DIR");
  EXPECT_EQ(p->frmMain.txtTest.Text,
            "FTP server connected\r\n"
            "FTP exec: CD /pub/\r\n"
            "\r\n Process complete.\r\n"
            "FTP exec: DIR\r\n"
            "Connection message #550: No such directory.\r\n\r\nSuppress these warnings?\r\n");
  EXPECT_EQ(p.Boxes(), std::vector<std::string>{"Warning|Connection message #550: No such directory.\r\n\r\nSuppress these warnings?"});
}

// States 0, 5, 6 and 7 have no text; 12 begins with CRLF so it starts its own line in the test
// log, as the previous test shows.
TEST(FtpStates, StatusTexts) {
  const std::map<int, std::string> expected = {
      {0, ""}, {1, " Resolving host"}, {2, " Host resolved"}, {3, " Connecting..."}, {4, " Connected"},
      {5, ""}, {6, ""}, {7, ""}, {8, " Transferring file..."}, {9, " Disconnecting..."}, {10, " Disconnected"},
      {12, "\r\n Process complete."}};
  for (const auto& [state, text] : expected) EXPECT_EQ(FtpStateText(state), text) << state;
}

// Widening sends a second CD after the one from connecting, then DIR. The list gets a "Dir.
// <directory> on <host>" header, a blank line, then the entries in listing order. Narrowed again,
// cmdDir sends nothing.
TEST(FtpWindow, TheListingFillsTheListWithItsTwoHeaderLines) {
  FtpProgram p;
  p.Connect("pub");
  p.client.listing = "a.kml\r\nsub/\r\nb c.kml";
  p.Click("cmdMore");
  EXPECT_EQ(p.Window().cmdMore.Caption, "Less <<<");
  EXPECT_EQ(p.Window().window.Width, kFtpWideWidth);
  EXPECT_EQ(p.client.commands, (std::vector<std::string>{"CD /pub/", "CD /pub/", "DIR"}));
  EXPECT_EQ(p.Window().lstFTPdir.List,
            (std::vector<std::string>{"Dir. /pub/ on ftp.example.org", "", "a.kml", "sub/", "b c.kml"}));
  // Narrow: the listing is not read.
  p.Click("cmdMore");
  EXPECT_EQ(p.Window().window.Width, kFtpNarrowWidth);
  p.client.commands.clear();
  p.Click("cmdDir");
  EXPECT_TRUE(p.client.commands.empty());
}

// Each operation is followed by a DIR that refreshes the list, and the entry is selected again
// before each click. CD, MKDIR and RMDIR send bare operands; RENAME, DELETE and GET quote theirs.
// A double-click on a file downloads it: the save dialog proposes the entry name, and its answer
// becomes GET's second operand, with no DIR after it.
TEST(FtpWindow, OperationsSendTheTableCommandsThenTheListing) {
  FtpProgram p;
  p.ConnectWide("a.kml\r\nsub/");
  p.Select("sub/");
  p.Click("cmdChDir");
  p.platform.inputAnswers = {"new dir"};
  p.Click("cmdMkDir");
  p.Select("sub/");
  p.platform.msgAnswers = {kAnswerYes};
  p.Click("cmdRmDir");
  p.Select("a.kml");
  p.platform.inputAnswers = {"b.kml"};
  p.Click("cmdRename");
  p.Select("a.kml");
  p.platform.msgAnswers = {kAnswerYes};
  p.Click("cmdDelete");
  p.Select("a.kml");
  p.platform.dialogAnswers = {std::string("/home/ann/a copy.kml")};
  p.Click("lstFTPdir", EventKind::DoubleClick);
  EXPECT_EQ(p.client.commands,
            (std::vector<std::string>{"CD sub/", "DIR", "MKDIR new dir", "DIR", "RMDIR sub/", "DIR",
                                      "RENAME \"a.kml\" \"b.kml\"", "DIR", "DELETE \"a.kml\"", "DIR",
                                      "GET \"a.kml\" \"/home/ann/a copy.kml\""}));
  const auto saveDialog = p.platform.CallsOf("SaveFileDialog");
  ASSERT_EQ(saveDialog.size(), 1u);
  EXPECT_EQ(saveDialog[0].dialog.title, "Choose a location and filename for FTP download...");
  EXPECT_EQ(saveDialog[0].dialog.proposedName, "a.kml");
  // MkDir and Rename ask through input boxes, so only the RmDir and Delete confirmations are
  // message boxes.
  EXPECT_TRUE(p.Boxes().size() == 2u);  // the two yes/no questions
}

// In these cases "sub/" counts as a directory and "a.kml" as a file. Each refusal shows one box
// and sends nothing.
TEST(FtpWindow, RefusalsWithoutASelectionOrWithTheWrongKindOfEntry) {
  const struct {
    const char* control;
    const char* selected;  // nullptr: nothing selected
    std::string box;
  } cases[] = {
      {"cmdDownload", nullptr, "FTP operations|Please Select Filename"},
      {"cmdDownload", "sub/", "Whoops!|Selection is a directory, not a file!"},
      {"cmdChDir", nullptr, "FTP operations|Please Select the filename"},
      {"cmdRmDir", nullptr, "FTP operations|Please select a directory"},
      {"cmdRmDir", "a.kml", "Whoops!|Selection is not a directory!"},
      {"cmdRename", nullptr, "FTP operations|Please Select the filename to rename"},
      {"cmdDelete", nullptr, "FTP operations|Please select the filename"},
      {"cmdDelete", "sub/", "Whoops!|Selection is a directory, not a file!"},
      // The header lines are no entry.
      {"cmdDelete", "", "FTP operations|Please select the filename"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + (c.selected ? c.selected : "-"));
    FtpProgram p;
    p.ConnectWide("a.kml\r\nsub/");
    if (c.selected != nullptr) p.Select(c.selected);
    p.Click(c.control);
    EXPECT_EQ(p.Boxes(), std::vector<std::string>{c.box});
    EXPECT_TRUE(p.client.commands.empty());
  }
}

// A No to a confirmation, an empty answer to an input box and a dismissed save dialog each send no
// command. The selection stays on a.kml because no refresh follows, which is why the rename prompt
// names it.
TEST(FtpWindow, AnsweringNoOrCancellingSendsNothing) {
  FtpProgram p;
  p.ConnectWide("a.kml\r\nsub/");
  p.Select("sub/");
  p.platform.msgAnswers = {kAnswerNo};
  p.Click("cmdRmDir");
  EXPECT_EQ(p.platform.Messages().back().text,
            "Are you sure you want to delete directory sub/?\r\n(Must be empty before they can be deleted.)");
  p.Select("a.kml");
  p.platform.msgAnswers = {kAnswerNo};
  p.Click("cmdDelete");
  EXPECT_EQ(p.platform.Messages().back().text, "Are you sure you want to delete the file a.kml?");
  p.platform.inputAnswers = {""};
  p.Click("cmdRename");
  EXPECT_EQ(p.platform.CallsOf("InputBox").back().text,
            "Enter the new filename for a.kml\r\nRemember to put in the extensaion!");
  p.platform.inputAnswers = {""};
  p.Click("cmdMkDir");
  p.platform.dialogAnswers = {std::nullopt};
  p.Click("cmdDownload");
  EXPECT_TRUE(p.client.commands.empty());
}

// A dismissed open dialog gives the upload box. A chosen file fills the full-path field and the
// name after the last slash, then PUT sends both quoted, followed by a DIR.
TEST(FtpWindow, UploadOfAChosenFile) {
  FtpProgram p;
  p.ConnectWide("");
  p.platform.dialogAnswers = {std::nullopt};
  p.Click("cmdUpload");
  EXPECT_EQ(p.Boxes(), std::vector<std::string>{"FTP operations|Please select a file to upload"});
  p.platform.dialogAnswers = {std::string("/home/ann/my track.kml")};
  p.Click("cmdUpload");
  EXPECT_EQ(p.Window().txtFilename.Text, "/home/ann/my track.kml");
  EXPECT_EQ(p.Window().txtFilenameShort.Text, "my track.kml");
  EXPECT_EQ(p.platform.CallsOf("OpenFileDialog").back().dialog.title, "Open file for FTP upload...");
  EXPECT_EQ(p.client.commands, (std::vector<std::string>{"PUT \"/home/ann/my track.kml\" \"my track.kml\"", "DIR"}));
}

// The Enter key in the password box uploads the last output: a CD follows the one from connecting,
// then the file goes up as ftptemp.kml and is renamed, unquoted, to its own name. The info text
// and log report the result, with one beep.
TEST(FtpUpload, TheLastOutputTravelsUnderTheTemporaryName) {
  FtpProgram p;
  p.Connect("pub");
  p->OutputPath = p.folder.File("walk.kml");
  p->OutputName = "walk.kml";
  p->OutputFormat = kFormatKml;
  p->TestMode = kTestModeOn;
  p->frmMain.txtTest.Text.clear();
  p.Click("txtPassword", EventKind::EnterKey);
  EXPECT_EQ(p.client.commands, (std::vector<std::string>{"CD /pub/", "CD /pub/",
                                                         "PUT \"" + p->OutputPath + "\" \"ftptemp.kml\"",
                                                         "RENAME ftptemp.kml walk.kml"}));
  EXPECT_EQ(p.Window().txtFTPinfo.Text, " File walk.kml uploaded to server ");
  EXPECT_TRUE(p->frmMain.txtTest.Text.ends_with(
      "Upload complete: File walk.kml uploaded to server ftp.example.org.\r\n\r\n"));
  EXPECT_EQ(p.platform.CallsOf("Beep").size(), 1u);
}

// In real-time mode gpslink.kml goes up with the first upload and again only after the refresh
// rate changed, a rate beyond 16 bits too.
TEST(FtpUpload, TheLinkFileGoesUpWhenTheRefreshRateChanged) {
  // Pairs are (refresh rate, expected gpslink uploads): the first upload sends the link file, the
  // same rate again sends none, and a change to 5 sends it once more.
  FtpProgram p;
  p.Connect();
  p->ProgramMode = kModeRealTimeNmea;
  const std::string nmea = p->ProgramPath("nmea.kml");
  WriteFile(nmea, "<kml/>");
  for (const auto& [rate, linkUploads] : {std::pair{"40000", 1}, {"40000", 0}, {"5", 1}, {"5", 0}}) {
    SCOPED_TRACE(rate);
    p->frmMain.txtGErefresh.Text = rate;
    p.client.commands.clear();
    UploadLastFile(*p, nmea, 1);
    EXPECT_EQ(std::count(p.client.commands.begin(), p.client.commands.end(), "RENAME temp.kml gpslink.kml"),
              linkUploads);
  }
}

// In AGW mode the poll timer is off while the PUT runs and then returns to whatever state it had,
// on or off. Other modes leave it running. AGW uploads do not beep.
TEST(FtpUpload, TheAgwPollWaitsWhileTheFileTravels) {
  const struct {
    int16_t mode;
    bool pollingBefore;
    bool pollingDuringPut;
  } cases[] = {{kModeAgw, true, false}, {kModeAgw, false, false}, {kModeConvertTracks, true, true}};
  for (const auto& c : cases) {
    FtpProgram p;
    p.Connect();
    p->ProgramMode = c.mode;
    p->OutputPath = p.folder.File("AGWdata.kml");
    p->OutputName = "AGWdata.kml";
    Timer& poll = p->frmMain.tmrAgwTimer;
    poll.Enabled = c.pollingBefore;
    std::vector<bool> pollingAt;
    // Samples the timer at each command, giving one value for the PUT and one for the RENAME.
    p.client.onExecute = [&](const std::string&) { pollingAt.push_back(poll.Enabled); };
    p.Click("cmdUploadButton");
    ASSERT_EQ(pollingAt.size(), 2u);  // PUT, RENAME
    EXPECT_EQ(pollingAt[0], c.pollingDuringPut);
    EXPECT_EQ(poll.Enabled, c.pollingBefore);
    EXPECT_EQ(p.platform.CallsOf("Beep").size(), c.mode == kModeAgw ? 0u : 1u);
  }
}

// What stops an upload of the last output: not a KML file, no output yet, the PUT refused (with
// errors ignored: no box either), no session. Nothing is renamed and nothing beeps.
TEST(FtpUpload, RefusedOrImpossibleUploadsAreNotRenamedNorReportedAsUploaded) {
  // The gpx case is refused with a box and leaves the info text unchanged, and the no-output case
  // does nothing at all. The refused PUT sends only the PUT, with no box since errors are ignored,
  // and both it and the unconnected case report "not uploaded".
  const struct {
    std::string name, output;  // output empty: none yet
    int16_t format;
    bool connected, putFails;
    std::string box, info;  // info empty: as it was
  } cases[] = {
      {"gpx", "walk.gpx", kFormatGpx, true, false, "Sorry|You can only ftp KML files to a server.", ""},
      {"no output", "", kFormatKml, true, false, "", ""},
      {"PUT refused", "walk.kml", kFormatKml, true, true, "", " File walk.kml not uploaded "},
      {"not connected", "walk.kml", kFormatKml, false, false, "", " File walk.kml not uploaded "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FtpProgram p;
    if (c.connected) p.Connect();
    p->OutputPath = c.output.empty() ? "" : p.folder.File(c.output);
    p->OutputName = c.output;
    p->OutputFormat = c.format;
    if (c.putFails) {
      p->frmFtpSetup.chkNoErr.Value = 1;
      p.client.failures["PUT"] = {552, "Disk full."};
    }
    const std::string infoBefore = p.Window().txtFTPinfo.Text;
    p.Click("cmdUploadButton");
    const std::vector<std::string> sent = {"PUT \"" + p->OutputPath + "\" \"ftptemp.kml\""};
    EXPECT_EQ(p.client.commands, c.putFails ? sent : std::vector<std::string>{});
    EXPECT_EQ(p.Boxes(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    EXPECT_EQ(p.Window().txtFTPinfo.Text, c.info.empty() ? infoBefore : c.info);
    EXPECT_TRUE(p.platform.CallsOf("Beep").empty());
  }
}

// Disconnecting sends CLOSE, narrows the window, resets the More caption, and disables both More
// and upload.
TEST(FtpDisconnect, ClosesNarrowsAndShutdownClosesToo) {
  FtpProgram p;
  p.ConnectWide("");
  p.Click("cmdConnect");
  EXPECT_EQ(p.client.commands, std::vector<std::string>{"CLOSE"});
  EXPECT_EQ(p->FtpReady, 0);
  EXPECT_EQ(p.Window().cmdMore.Caption, "More >>>");
  EXPECT_EQ(p.Window().window.Width, kFtpNarrowWidth);
  EXPECT_FALSE(p.Window().cmdMore.Enabled);
  EXPECT_FALSE(p.Window().cmdUploadButton.Enabled);
  EXPECT_EQ(p.Window().cmdConnect.Caption, "Connect");
  // Nothing to close: no command.
  CloseFtp(*p);
  EXPECT_EQ(p.client.commands.size(), 1u);
}

// Unloading the main form with a session open sends CLOSE, and "disconnecting" is the last line
// logged.
TEST(FtpDisconnect, ShutdownEndsTheSessionLast) {
  FtpProgram p;
  p->TestMode = kTestModeOn;
  p.Connect();
  p->frmMain.txtTest.Text.clear();
  Form_Unload(*p);
  EXPECT_EQ(p.client.commands, std::vector<std::string>{"CLOSE"});
  EXPECT_EQ(p->FtpReady, 0);
  EXPECT_TRUE(p->frmMain.txtTest.Text.ends_with("FTP server disconnecting...\r\n"));
}

// Real-time mode: connecting the receiver offers the FTP window only while no session is open, and
// disconnecting it ends the session too.
TEST(FtpDisconnect, TheReceiversButtonKnowsTheSession) {
  FtpProgram p;
  ScriptedSerialPort port;
  p->links.serial = &port;
  p->ProgramMode = kModeRealTimeNmea;
  p->frmMain.mnuAutoFtp(0).Checked = true;
  p.Connect();
  p.client.commands.clear();
  // The window is hidden first so the test can see that connecting the receiver does not show it
  // while a session is open.
  p.Window().window.Visible = false;
  cmdConnect_Click(*p, 1);
  ASSERT_TRUE(port.IsOpen());
  EXPECT_FALSE(p.Window().window.Visible);
  cmdConnect_Click(*p, 1);
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(p.client.commands, std::vector<std::string>{"CLOSE"});
  EXPECT_EQ(p->FtpReady, 0);
  EXPECT_EQ(p.Window().cmdConnect.Caption, "Connect");
}

// Opening setup shows the window, and its info line names the last saved output.
TEST(FtpMenus, SetupShowsTheWindowWithTheLastOutput) {
  FtpProgram p;
  p->OutputName = "walk.kml";
  ASSERT_TRUE(Fire(*p, "mnuFTPsetup"));
  EXPECT_TRUE(p.Window().window.Visible);
  EXPECT_EQ(p.Window().txtFTPinfo.Text, " The last saved file, walk.kml, will be uploaded.");
}

// The prompt always offers "0". "12.9 s" reads as 12, its leading number without the fraction. In
// real-time mode a rate below the refresh (3 < 5) shows the box and leaves 5, while other modes
// take 3 as is. In those modes -3 becomes 0 and 1e30 becomes 2147483647; an empty answer keeps 0.
TEST(FtpMenus, AutoFtpAndItsRate) {
  const struct {
    int16_t mode;
    std::string refresh;
    std::string answer;
    double expectedRate;
    bool invalidBox;
  } cases[] = {
      {kModeRealTimeNmea, "5", "12.9 s", 12, false},
      {kModeRealTimeNmea, "5", "3", 5, true},
      {kModeRealTimeNmea, "5", "5", 5, false},
      {kModeConvertTracks, "5", "3", 3, false},
      {kModeConvertTracks, "5", "-3", 0, false},
      {kModeConvertTracks, "5", "1e30", 2147483647, false},
      {kModeRealTimeNmea, "5", "", 0, false},  // cancelled: unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    FtpProgram p;
    p->ProgramMode = c.mode;
    p->frmMain.txtGErefresh.Text = c.refresh;
    p.platform.inputAnswers = {c.answer};
    ASSERT_TRUE(Fire(*p, "mnuAutoFtp", 0));
    EXPECT_TRUE(p->frmMain.mnuAutoFtp(0).Checked);
    EXPECT_TRUE(p->frmMain.mnuAutoFtp(1).Enabled);
    const auto asked = p.platform.CallsOf("InputBox");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Enter the time, in seconds, between FTP uploads:");
    EXPECT_EQ(asked[0].title, "FTP upload rate");
    EXPECT_EQ(asked[0].parameters, "0");
    EXPECT_EQ(p->FtpUploadRate, c.expectedRate);
    const std::vector<std::string> boxes =
        c.invalidBox ? std::vector<std::string>{"Invalid rate|Upload rate must be less often than capture rate \r\n(Rate box in NMEA window)"}
                     : std::vector<std::string>{};
    EXPECT_EQ(p.Boxes(), boxes);
    // Unticking disables the rate item; ticking again with a rate set does not ask.
    ASSERT_TRUE(Fire(*p, "mnuAutoFtp", 0));
    EXPECT_FALSE(p->frmMain.mnuAutoFtp(1).Enabled);
    if (c.expectedRate != 0) {
      ASSERT_TRUE(Fire(*p, "mnuAutoFtp", 0));
      EXPECT_EQ(p.platform.CallsOf("InputBox").size(), 1u);
    }
  }
}

// Choosing SFTP, which the client does not offer, shows a box and puts both the choice and
// Ftp.Protocol back at 0. Choice 1 is accepted, written to ftp.ini with an empty CA file line, and
// passed as ExplicitTls at the next connect.
TEST(FtpProtocolChoice, StoredInItsOwnFileAndRefusedWhereNotOffered) {
  FtpProgram p;
  p.Window().cmbProtocol.ListIndex = 2;  // SFTP, which this client does not offer
  p.Click("cmbProtocol");
  EXPECT_EQ(p->Ftp.Protocol, 0);
  EXPECT_EQ(p.Window().cmbProtocol.ListIndex, 0);
  EXPECT_EQ(p.Boxes(), std::vector<std::string>{"FTP operations|SFTP is not available on this system."});
  p.Window().cmbProtocol.ListIndex = 1;
  p.Click("cmbProtocol");
  EXPECT_EQ(ReadFile(p.folder.File("ftp.ini")), "protocol = 1\r\nca file = \r\n");
  p.Connect();
  ASSERT_EQ(p.client.settings.size(), 1u);
  EXPECT_EQ(p.client.settings[0].protocol, FtpProtocol::ExplicitTls);
}

}  // namespace
}  // namespace molvar::testing
