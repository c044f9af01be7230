/*
 * Handles the FTP window's controls and the main window's publishing menus. On connect, the server
 * fields are copied into Molvar and their slashes tidied. Then SetInetParameters and
 * ChangeToFtpDirectory run. The server listing lives in lstFTPdir below two header lines.
 * SelectedEntry guards every file and folder action, and a trailing "/" marks a directory. The
 * More button widens the window and refills the listing. The protocol combo is checked against the
 * FTP client and saved to ftp.ini at once.
 */
#include "app/FtpWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "app/FtpSettingsFile.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "net/Ftp.h"
#include "net/FtpOperations.h"
#include "output/kml/KmlFrame.h"
#include "platform/FtpClient.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

constexpr const char* kUploadDialogTitle = "Open file for FTP upload...";
constexpr const char* kAllFilesFilter = "All files (*.*)|*.*";
// The two lines above the server's entries: the folder and an empty line.
constexpr int kListingHeaderLines = 2;

// An empty entry is not a directory; "maps/" is, "track.kml" is not.
bool IsDirectoryEntry(const std::string& entry) { return !entry.empty() && entry.back() == '/'; }

// The selected entry of the listing; the header lines are no entry.
std::optional<std::string> SelectedEntry(const Molvar& m) {
  const ListBox& list = m.frmFtpSetup.lstFTPdir;
  // Index 0 is the folder line and 1 the empty line, so 2 is the first server entry; -1 (no
  // selection) and anything past the end give no entry.
  if (list.ListIndex < kListingHeaderLines || list.ListIndex >= static_cast<int>(list.List.size())) return {};
  return list.List[static_cast<std::size_t>(list.ListIndex)];
}

void Notice(Molvar& m, const std::string& text) {
  m.platform.MsgBox(text, "FTP operations", MsgButtons::OK, MsgIcon::Exclamation);
}

void Whoops(Molvar& m, const std::string& text) {
  m.platform.MsgBox(text, "Whoops!", MsgButtons::OK, MsgIcon::Exclamation);
}

bool Confirmed(Molvar& m, const std::string& question) {
  return m.platform.MsgBox(question, "FTP operations", MsgButtons::YesNo, MsgIcon::Exclamation) == kAnswerYes;
}

void Narrow(Molvar& m) {
  auto& f = m.frmFtpSetup;
  // cmdMore_Click decides its direction by comparing with this exact caption, so the two must stay
  // equal.
  f.cmdMore.Caption = "More >>>";
  f.cmdMore.ToolTipText = " Show more FTP options ";
  f.window.Width = kFtpNarrowWidth;
}

// Slashes on both sides of the host folder, one at the end of the web address.
void TidyServerPaths(Molvar& m) {
  auto& f = m.frmFtpSetup;
  std::string& folder = m.FtpDirectory;
  // An empty folder is left empty and the text box is not touched; "pub" and "pub/" both become
  // "/pub/".
  if (!folder.empty()) {
    if (!folder.starts_with('/')) folder.insert(0, "/");
    if (!folder.ends_with('/')) folder += '/';
    f.txtDirectory.Text = folder;
  }
  std::string& web = m.FtpHttpPath;
  if (!web.empty() && !web.ends_with('/')) {
    web += '/';
    f.txtHttpPath.Text = web;
  }
}

void AskUploadRate(Molvar& m) {
  const std::string answer = m.platform.InputBox("Enter the time, in seconds, between FTP uploads:", "FTP upload rate",
                                                 DoubleToText(m.FtpUploadRate));
  // A cancelled or blank answer keeps the current rate.
  if (answer.empty()) return;
  // Whole seconds; a rate beyond any integer ("1e30") is the longest one, not a cast without meaning.
  const double rate = std::trunc(std::clamp(Val(answer), 0.0, static_cast<double>(INT32_MAX)));
  if (m.ProgramMode == kModeRealTimeNmea) {
    const int32_t refresh = TextBoxInt(m.frmMain.txtGErefresh.Text);
    // In real-time NMEA mode the upload may not come more often than the capture: with a refresh
    // of 10, an answer of 5 is refused and 10 stored, while 10 itself is accepted.
    if (refresh > rate) {
      m.platform.MsgBox("Upload rate must be less often than capture rate \r\n(Rate box in NMEA window)",
                        "Invalid rate", MsgButtons::OK, MsgIcon::Exclamation);
      m.FtpUploadRate = refresh;
      return;
    }
  }
  m.FtpUploadRate = rate;
}

}  // namespace

void FtpSetup_Load(Molvar& m) {
  auto& f = m.frmFtpSetup;
  Narrow(m);
  f.txtUrl.Text = m.FtpServer;
  f.txtUsername.Text = m.FtpUserName;
  f.txtPassword.Text = m.FtpPassword;
  f.txtDirectory.Text = m.FtpDirectory;
  f.txtHttpPath.Text = m.FtpHttpPath;
  f.cmbProtocol.ListIndex = m.Ftp.Protocol;
  UpdateConnectButton(m);
  // mnuFTPsetup_Click checks this flag so the fields are filled from the stored data only once.
  m.Ftp.WindowLoaded = true;
}

void FtpSetup_cmdConnect_Click(Molvar& m) {
  auto& f = m.frmFtpSetup;
  UpdateConnectButton(m);
  // The button toggles: with a connection open, it closes it and narrows the window instead of
  // connecting.
  if (m.FtpReady != 0) {
    CloseFtp(m);
    UpdateConnectButton(m);
    Narrow(m);
    return;
  }
  m.FtpUserName = f.txtUsername.Text;
  m.FtpPassword = f.txtPassword.Text;
  m.FtpServer = f.txtUrl.Text;
  m.FtpDirectory = f.txtDirectory.Text;
  m.FtpHttpPath = f.txtHttpPath.Text;
  // The old listing is dropped before connecting so no entry of an earlier server can be selected.
  f.lstFTPdir.List.clear();
  f.lstFTPdir.ListIndex = -1;
  TidyServerPaths(m);
  // The fields are stored even when one of password, user name or server is empty, but then no
  // connection is tried and no message shown.
  if (m.FtpPassword.empty() || m.FtpUserName.empty() || m.FtpServer.empty()) return;
  if (SetInetParameters(m)) {
    // The folder is changed only when SetInetParameters reports success.
    ChangeToFtpDirectory(m);
    UpdateConnectButton(m);
  }
}

void FtpSetup_cmdUploadButton_Click(Molvar& m) { UploadLastFile(m, m.OutputPath, 0); }

void FtpSetup_cmdMore_Click(Molvar& m) {
  auto& f = m.frmFtpSetup;
  if (f.cmdMore.Caption == "More >>>") {
    f.cmdMore.Caption = "Less <<<";
    f.cmdMore.ToolTipText = " Show less FTP options ";
    f.window.Width = kFtpWideWidth;
    // Each widening clears and refills the listing from the server's current folder.
    f.lstFTPdir.List.clear();
    f.lstFTPdir.ListIndex = -1;
    ChangeToFtpDirectory(m);
    DisplayDirectory(m);
  } else {
    Narrow(m);
  }
}

void FtpSetup_chkNoErr_Click(Molvar&) {}

void FtpSetup_cmbProtocol_Click(Molvar& m) {
  ComboBox& box = m.frmFtpSetup.cmbProtocol;
  const int chosen = box.ListIndex;
  // A selection outside 0..Sftp, such as -1, puts the combo back on the stored protocol.
  if (chosen < 0 || chosen > static_cast<int>(FtpProtocol::Sftp)) {
    box.ListIndex = m.Ftp.Protocol;
    return;
  }
  const auto protocol = static_cast<FtpProtocol>(chosen);
  // Without an FTP client object every protocol is accepted unchecked; with one, a protocol it
  // does not offer is refused and the combo restored.
  if (m.links.ftp != nullptr && !m.links.ftp->Offers(protocol)) {
    Notice(m, box.List[static_cast<std::size_t>(chosen)] + " is not available on this system.");
    box.ListIndex = m.Ftp.Protocol;
    return;
  }
  m.Ftp.Protocol = chosen;
  // Saved at once; SaveFtpSettings shows its own message when the file cannot be written.
  SaveFtpSettings(m);
}

// Enter uploads the last saved output file.
void FtpSetup_EnterKey(Molvar& m) { FtpSetup_cmdUploadButton_Click(m); }

// A double-click downloads; on a directory entry it gets the "is a directory" message rather than
// changing folder.
void FtpSetup_lstFTPdir_DoubleClick(Molvar& m) { FtpSetup_cmdDownload_Click(m); }

void FtpSetup_cmdDir_Click(Molvar& m) { DisplayDirectory(m); }

void FtpSetup_cmdChDir_Click(Molvar& m) {
  const auto entry = SelectedEntry(m);
  if (!entry) return Notice(m, "Please Select the filename");
  ChangeDirectorySpecific(m, *entry);
}

void FtpSetup_cmdMkDir_Click(Molvar& m) {
  const std::string name = m.platform.InputBox("Enter the name of the directory to create", "FTP operations", "");
  if (!name.empty()) MakeDIR(m, name);
}

void FtpSetup_cmdRmDir_Click(Molvar& m) {
  const auto entry = SelectedEntry(m);
  if (!entry) return Notice(m, "Please select a directory");
  if (!IsDirectoryEntry(*entry)) return Whoops(m, "Selection is not a directory!");
  // Only entries ending in "/" reach this question.
  if (Confirmed(m, "Are you sure you want to delete directory " + *entry + "?\r\n(Must be empty before they can be deleted.)")) {
    RemoveDIR(m, *entry);
  }
}

void FtpSetup_cmdRename_Click(Molvar& m) {
  const auto entry = SelectedEntry(m);
  if (!entry) return Notice(m, "Please Select the filename to rename");
  const std::string name = m.platform.InputBox(
      "Enter the new filename for " + *entry + "\r\nRemember to put in the extensaion!", "FTP operations", "");
  if (!name.empty()) RenameFile(m, *entry, name);
}

void FtpSetup_cmdDelete_Click(Molvar& m) {
  const auto entry = SelectedEntry(m);
  if (!entry) return Notice(m, "Please select the filename");
  if (IsDirectoryEntry(*entry)) return Whoops(m, "Selection is a directory, not a file!");
  if (Confirmed(m, "Are you sure you want to delete the file " + *entry + "?")) DeleteFile(m, *entry);
}

void FtpSetup_cmdDownload_Click(Molvar& m) {
  const auto entry = SelectedEntry(m);
  if (!entry) return Notice(m, "Please Select Filename");
  if (IsDirectoryEntry(*entry)) return Whoops(m, "Selection is a directory, not a file!");
  const auto local =
      m.platform.SaveFileDialog({"Choose a location and filename for FTP download...", kAllFilesFilter, "", *entry});
  if (local && !local->empty()) Download(m, *entry, *local);
}

void FtpSetup_cmdBrowse_Click(Molvar& m) {
  auto& f = m.frmFtpSetup;
  const auto chosen = m.platform.OpenFileDialog({kUploadDialogTitle, kAllFilesFilter, "", ""});
  if (!chosen || chosen->empty()) return;
  f.txtFilename.Text = *chosen;
  // cmdUpload_Click passes the full path and this bare name to PutFile.
  f.txtFilenameShort.Text = std::string(FileNameOf(*chosen));
}

void FtpSetup_cmdUpload_Click(Molvar& m) {
  auto& f = m.frmFtpSetup;
  // An empty field opens the file dialog first; the check repeats because that dialog can be
  // cancelled.
  if (f.txtFilename.Text.empty()) FtpSetup_cmdBrowse_Click(m);
  if (f.txtFilename.Text.empty()) return Notice(m, "Please select a file to upload");
  PutFile(m, f.txtFilename.Text, f.txtFilenameShort.Text);
}

void mnuFTPsetup_Click(Molvar& m) {
  if (!m.Ftp.WindowLoaded) FtpSetup_Load(m);
  m.frmFtpSetup.window.Visible = true;
  // The notice names OutputName, the file FtpSetup_cmdUploadButton_Click uploads through
  // OutputPath.
  m.frmFtpSetup.txtFTPinfo.Text = " The last saved file, " + m.OutputName + ", will be uploaded.";
}

void mnuAutoFtp_Click(Molvar& m, int index) {
  auto& f = m.frmMain;
  // Item 1 only asks for the rate.
  if (index == 1) return AskUploadRate(m);
  MenuItem& item = f.mnuAutoFtp(0);
  item.Checked = !item.Checked;
  // The rate item is usable only while auto-upload is checked; switching it on with a rate of 0
  // asks for one.
  f.mnuAutoFtp(1).Enabled = item.Checked;
  if (item.Checked && m.FtpUploadRate == 0) AskUploadRate(m);
}

}  // namespace molvar
