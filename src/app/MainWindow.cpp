/*
 * Handles the main window's program modes, menus, buttons, start and shutdown. A mode change
 * leaves AGW mode if needed, records the new mode and resets the controls that every mode shares
 * through ResetModeControls. A per-mode helper then disables what that mode does not use, clears
 * options it cannot honour through their Apply functions, and brings the mode's frame to the
 * front. Form_Load reads Molvar.ini before gpsd.ini, the COM ports and the FTP settings.
 * Form_Unload saves both settings files and closes the link before the track data is saved and FTP
 * is closed.
 */
#include "app/MainWindow.h"

#include <filesystem>

#include "app/AgwTracking.h"
#include "app/FtpSettingsFile.h"
#include "app/FtpWindow.h"
#include "app/GpsLink.h"
#include "app/GpsdChoice.h"
#include "app/Options.h"
#include "app/Refresh.h"
#include "app/Settings.h"
#include "app/TrackFiles.h"
#include "app/WaypointFiles.h"
#include "net/Ftp.h"
#include "output/Dispatch.h"
#include "output/kml/LiveFiles.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

// Exactly one of the six frames ends up in front; a frame outside the list would leave all six
// behind.
void BringToFront(MainForm& f, Frame& front) {
  for (Frame* frame : {&f.TrackFrame, &f.WptFrame, &f.GpsTrackFrame, &f.GpsNmeaFrame, &f.WebpageFrame, &f.AgwFrame})
    frame->InFront = frame == &front;
}

void EnableSplitColors(MainForm& f, bool enabled) {
  for (auto& [i, box] : f.chkSplitColor.Items()) box.Enabled = enabled;
}

void EnableNorthUp(MainForm& f, bool enabled) {
  for (auto& [i, option] : f.optNorthUp.Items()) option.Enabled = enabled;
}

// What every mode starts from, so no state of the previous mode survives but the option values.
void ResetModeControls(Molvar& m) {
  MainForm& f = m.frmMain;
  m.Aprs.NearestMode = 0;
  f.txtTest.Text.clear();
  f.txtInfo.Text.clear();
  f.TrkTimer.Enabled = false;
  f.cmdOpen.Enabled = false;
  for (Control* c : std::initializer_list<Control*>{
           &f.chkAuto, &f.chkCollapse, &f.chkDetailed, &f.txtHeading, &f.cmdSetColor, &f.chkUseThreshold,
           &f.txtSpeedThreshold, &f.chkUseSplit, &f.txtSpltCount, &f.chkSplitIfStopped, &f.sldrWidth,
           &f.chkStartFinish, &f.chkFastest, &f.cmdDisplayArray, &f.cmdRefresh, &f.OptionsFrame})
    c->Enabled = true;
  EnableSplitColors(f, true);
  f.AltLabel.Visible = false;
  f.cmdViewInBrowser.Enabled = false;
  EnableNorthUp(f, false);
  // Every mode change, even reselecting the current mode, closes an open port and resets both
  // connect buttons.
  CloseLinkForModeChange(m);
  f.cmdSetColor.ToolTipText = " Also starting color if either \"Vary\" checked ";
}

void EnterWaypointMode(Molvar& m) {
  MainForm& f = m.frmMain;
  // Through the list's own handler, so the speed-gain slider follows the new mode.
  if (m.AltitudeMode == kAltitudeSpeed) SelectAltitudeMode(m, kAltitudeExtruded);
  f.window.Caption = " Molvar - Convert Waypoints ";
  // With no waypoints loaded, Refresh stays disabled, because RefreshOutput would only report that
  // none are loaded.
  if (m.Waypoints.WptCount == 0) f.cmdRefresh.Enabled = false;
  for (Control* c : std::initializer_list<Control*>{&f.cmdSetColor, &f.chkUseThreshold, &f.txtSpeedThreshold,
                                                    &f.chkUseSplit, &f.txtSpltCount, &f.chkCollapse, &f.sldrWidth,
                                                    &f.chkDetailed, &f.chkStartFinish, &f.chkFastest})
    c->Enabled = false;
  EnableSplitColors(f, false);
  BringToFront(f, f.WptFrame);
  // Shown for any non-zero altitude mode; a later altitude selection in this mode shows it only
  // for modes 1 and 2.
  if (m.AltitudeMode > 0) f.AltLabel.Visible = true;
}

void EnterRealTimeMode(Molvar& m) {
  MainForm& f = m.frmMain;
  f.cmdDisplayArray.Enabled = false;
  f.window.Caption = " Molvar - Real-time Location (NMEA mode) ";
  f.cmdSetColor.ToolTipText = " Track color is fixed in NMEA mode ";
  BringToFront(f, f.GpsNmeaFrame);
  EnableSplitColors(f, false);
  f.chkCollapse.Enabled = false;
  // Every colour box is cleared first, so ApplySplitColor recomputes ColorVaryMode as kColorFixed.
  for (auto& [i, box] : f.chkSplitColor.Items()) box.Value = 0;
  f.chkCollapse.Value = 0;
  ApplySplitColor(m, 0);
  // ApplyCollapse with the box cleared re-enables the split controls, so it must run before the
  // loop below disables them again.
  ApplyCollapse(m);
  for (Control* c : std::initializer_list<Control*>{&f.chkSplitIfStopped, &f.txtHeading, &f.chkAuto, &f.chkUseSplit,
                                                    &f.txtSpltCount})
    c->Enabled = false;
  EnableNorthUp(f, true);
  // The hint keeps appearing until it is answered No; the answer is stored in IconHintAnswer.
  if (m.IconHintAnswer != kAnswerNo) {
    m.IconHintAnswer = static_cast<int16_t>(m.platform.MsgBox(
        "In NMEA mode, the icon is rotated to indicate heading.\r\nChoose an arrow for an icon (palettes 3 or "
        "4).\r\n\r\nShow this message next time?",
        " Icon selection...", MsgButtons::YesNo, MsgIcon::Information));
  }
}

void EnterAgwMode(Molvar& m) {
  MainForm& f = m.frmMain;
  f.window.Caption = " AGW Packet Engine ";
  BringToFront(f, f.AgwFrame);
  // The boxes are cleared before their Apply calls so that the stored option values follow the
  // boxes.
  for (CheckBox* box : {&f.chkDetailed, &f.chkCollapse, &f.chkSplitIfStopped, &f.chkAuto}) box->Value = 0;
  ApplyDetailed(m);
  ApplyCollapse(m);
  ApplySplitIfStopped(m);
  ApplyAutoOpen(m);
  for (Control* c : std::initializer_list<Control*>{&f.cmdOpen, &f.chkAuto, &f.OptionsFrame, &f.chkDetailed})
    c->Enabled = false;
  StartAgw(m);
}

}  // namespace

void mnuModeItem_Click(Molvar& m, int index) {
  MainForm& f = m.frmMain;
  if (!f.mnuModeItem.Has(index)) return;
  // LeaveAgwMode runs only when leaving AGW for another mode, and before ProgramMode changes.
  if (m.ProgramMode == kModeAgw && index != kModeAgw) LeaveAgwMode(m);
  // Set before the per-mode helpers run: SelectAltitudeMode, reached from EnterWaypointMode, reads
  // ProgramMode to replace the speed altitude and to show AltLabel.
  m.ProgramMode = static_cast<int16_t>(index);
  ResetModeControls(m);
  CheckProgramModeItem(m, index);
  switch (index) {
    case kModeConvertTracks:
      f.window.Caption = " Molvar - Convert Tracks ";
      BringToFront(f, f.TrackFrame);
      break;
    case kModeConvertWaypoints: EnterWaypointMode(m); break;
    case kModeGarmin:
      f.window.Caption = " Molvar - Download Garmin Track ";
      BringToFront(f, f.GpsTrackFrame);
      break;
    case kModeRealTimeNmea: EnterRealTimeMode(m); break;
    case kModeAprsWeb:
      f.window.Caption = " Molvar - Download Track from Findu ";
      BringToFront(f, f.WebpageFrame);
      EnableNorthUp(f, true);
      break;
    // Covers AGW and any other index the menu holds.
    default: EnterAgwMode(m); break;
  }
}

void comboAltitude_Click(Molvar& m) { SelectAltitudeMode(m, m.frmMain.comboAltitude.ListIndex); }
void comboTrackFileType_Click(Molvar& m) { SelectTrackFileType(m, m.frmMain.comboTrackFileType.ListIndex); }

void chkAuto_Click(Molvar& m) {
  ApplyAutoOpen(m);
  // Checking the box with an output already written opens it at once; unchecking only updates the
  // button through ApplyAutoOpen.
  if (m.frmMain.chkAuto.Checked() && !m.OutputPath.empty()) OpenOutput(m);
}

void txtGErefresh_Change(Molvar& m) {
  WriteGpsLinkFile(m);
  // Google Earth is restarted on gps.kml only while the current output is nmea.kml, the real-time
  // output.
  if (m.OutputName != "nmea.kml") return;
  try {
    m.platform.StartProgram(m.GoogleEarthPath + " \"" + m.ProgramPath("gps.kml") + "\"");
  } catch (const std::exception&) {
    // Google Earth not found: the link file is written and "Open in GE" can locate the program.
  }
}

void mnuOnTop_Click(Molvar& m) {
  MenuItem& item = m.frmMain.mnuOnTop;
  // Flags and platform state change together, so the model and both actual windows stay in
  // agreement.
  item.Checked = !item.Checked;
  m.frmMain.window.TopMost = item.Checked;
  m.frmFtpSetup.window.TopMost = item.Checked;
  m.platform.SetTopMost(WindowId::Main, item.Checked);
  m.platform.SetTopMost(WindowId::FtpSetup, item.Checked);
}

void mnuIgnore_Click(Molvar& m) { m.frmMain.mnuIgnore.Checked = !m.frmMain.mnuIgnore.Checked; }

void mnuHelpItem_Click(Molvar& m, int index) {
  std::string buildDate = m.platform.ProgramFileDate();
  if (buildDate.empty()) buildDate = "not found";
  switch (index) {
    case 0:
      // Without an internet connection, the help copy in the program folder opens instead.
      if (m.platform.InternetAvailable()) {
        m.platform.ShellOpen("open", kOnlineHelpPage, "", "");
      } else {
        // A file address needs an absolute path; the program folder may be given relative.
        const std::string local = m.ProgramPath("Help/MolvarHelp.html");
        std::error_code error;
        const auto file = std::filesystem::absolute(local, error);
        m.platform.ShellOpen("open", "file://" + (error ? local : file.string()), "", "");
      }
      return;
    case 2: m.platform.ShellOpen("open", kHomePage, "", ""); return;
    case 3: m.platform.ShellOpen("open", kKmlTutorialPage, "", ""); return;
    case 5:
      // Only items 0, 2, 3 and 5 act; any other index returns without doing anything.
      m.platform.MsgBox("Molvar - " + buildDate + "\n\nVersion number " + m.VersionText +
                            "\n\nPerfecting software - one glitch at a time!",
                        " Molvar", MsgButtons::OK, MsgIcon::Information);
      return;
    default: return;
  }
}

void cmdReadTrackFile_Click(Molvar& m) { ReadTrackFile(m, false); }
void cmdReadWptFile_Click(Molvar& m) { ReadWaypointFile(m, false); }
void cmdOpen_Click(Molvar& m) { OpenOutput(m); }
void cmdRefresh_Click(Molvar& m) { RefreshOutput(m); }

void cmdEdit_Click(Molvar& m, int index) {
  // Index 0 opens the last input file; any other index opens the output path.
  const std::string& file = index == 0 ? m.LastSourceFile : m.OutputPath;
  // An editor of the user's choice first; without one (or when it fails) the desktop's own.
  const bool chosen = !m.TextEditorPath.empty() && m.TextEditorPath != kNoEditorText;
  if (chosen && m.platform.ShellOpen("open", m.TextEditorPath, file, file) > kShellStarted) return;
  // Reached when no editor is chosen or ShellOpen returned kShellStarted or less; the path is then
  // replaced whether or not the desktop editor starts.
  try {
    m.platform.StartTextEditor(file);
  } catch (const std::exception&) {
    // No message: the edit simply does not happen.
  }
  // Molvar.ini then shows where an editor's path goes.
  m.TextEditorPath = kNoEditorText;
}

void cmdClearTrack_Click(Molvar& m) {
  // Only an OK answer clears the track data; Cancel or closing the box keeps it.
  if (m.platform.MsgBox("Are you sure?", " Delete track data", MsgButtons::OKCancel, MsgIcon::Exclamation) ==
      kAnswerOK)
    ClearTrackData(m);
}

void Form_Load(Molvar& m) {
  m.VersionText = kVersionText;
  LoadSettings(m);
  // After LoadSettings, so that a stored gpsd choice replaces the serial port check mark restored
  // from Molvar.ini.
  LoadGpsdChoice(m);
  ListComPorts(m);
  LoadFtpSettings(m);
  InstallFtpUpload(m);
  // The live writers may show the FTP window before its menu is used: its fields are filled now.
  FtpSetup_Load(m);
}

void Form_Unload(Molvar& m) {
  // The AGW session is closed only if the program is still in AGW mode.
  if (m.ProgramMode == kModeAgw) CloseAgw(m);
  SaveSettings(m);
  SaveGpsdChoice(m);
  m.AgwpeFile.close();
  // A download cut short keeps no points: ended before the track is saved.
  CloseLinkForModeChange(m);
  SaveTrackData(m);
  CloseFtp(m);
}

}  // namespace molvar
