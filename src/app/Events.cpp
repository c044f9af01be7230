/*
 * Holds one fixed table that ties a control name, its window and its kind of event to a handler
 * and to what setting the control by name should do, and looks entries up in it. FindEvent scans
 * the table in order, so among entries sharing control and window the order decides which one
 * serves as a fallback. Fire calls the handler with or without the element index, depending on
 * which of the two signatures the entry holds.
 */
#include "app/Events.h"

#include "app/AgwHandlers.h"
#include "app/AprsWebHandlers.h"
#include "app/FtpWindow.h"
#include "app/GpsHandlers.h"
#include "app/GpsdChoice.h"
#include "app/MainWindow.h"
#include "app/Options.h"
#include "app/TestBox.h"
#include "net/Email.h"
#include "output/kml/Placemarks.h"

namespace molvar {
namespace {

using enum EventKind;
using enum SetByName;

// Where a click changes nothing but the option its control holds, the entry points at the option's
// effect itself; the window's own handlers are those that do more.
constexpr EventEntry kEvents[] = {
    // Track and waypoint conversion
    {"comboTrackFileType", Click, &comboTrackFileType_Click, Replays},
    {"cmdReadTrackFile", Click, &cmdReadTrackFile_Click, StoresOnly},
    {"optWptFileType", Click, &SelectWptFileType, Selects},
    {"optWptTitle", Click, &SelectWptTitle, Selects},
    {"cmdReadWptFile", Click, &cmdReadWptFile_Click, StoresOnly},

    // Track options
    {"chkSplitIfStopped", Click, &ApplySplitIfStopped, Replays},
    {"optNorthUp", Click, &SelectNorthUp, Selects},
    {"chkDetailed", Click, &ApplyDetailed, Replays},
    {"chkCollapse", Click, &ApplyCollapse, Replays},
    {"chkSplitColor", Click, &ApplySplitColor, Replays},
    {"sldrFade", Change, &ApplyFade, Replays},
    {"comboAltitude", Click, &comboAltitude_Click, Replays},
    {"sldrGain", Change, &ApplyGain, Replays},
    {"chkUseFilename", Click, &ApplyUseFilename, Replays},
    {"chkAuto", Click, &chkAuto_Click, Replays},
    {"txtGMT", Change, &ApplyGmtText, Replays},

    // Real-time output
    {"txtGErefresh", Change, &txtGErefresh_Change, StoresOnly},

    // APRS web lookup
    {"cmdGrabNow", Click, &cmdGrabNow_Click, StoresOnly},
    {"cmdGrabAll", Click, &cmdGrabAll_Click, StoresOnly},
    {"cmdGrabNearest", Click, &cmdGrabNearest_Click, StoresOnly},
    {"optURL", Click, &optURL_Click, Selects},
    {"chkPollInternet", Click, &chkPollInternet_Click, StoresOnly},
    {"tmrWebTimer", Timer, &tmrWebTimer_Timer, StoresOnly},
    {"cmdViewInBrowser", Click, &cmdViewInBrowser_Click, StoresOnly},
    {"cmdQRZlookup", Click, &cmdQRZlookup_Click, StoresOnly},

    // Common buttons
    {"cmdOpen", Click, &cmdOpen_Click, StoresOnly},
    {"cmdRefresh", Click, &cmdRefresh_Click, StoresOnly},
    {"cmdEdit", Click, &cmdEdit_Click, StoresOnly},
    {"cmdClearTrack", Click, &cmdClearTrack_Click, StoresOnly},
    {"cmdDisplayArray", Click, &cmdDisplayArray_Click, StoresOnly},
    {"cmdClearTestBox", Click, &cmdClearTestBox_Click, StoresOnly},

    // Menus
    {"mnuModeItem", Click, &mnuModeItem_Click, Selects},
    {"mnuOutputMode", Click, &SelectOutputMode, Selects},
    {"mnuTestItem", Click, &mnuTestItem_Click, StoresOnly},
    {"mnuOnTop", Click, &mnuOnTop_Click, StoresOnly},
    {"mnuIgnore", Click, &mnuIgnore_Click, StoresOnly},
    {"mnuComBaud", Click, &SelectBaudRate, Selects},
    {"mnuUnitsItem", Click, &SelectSpeedUnits, Selects},
    {"mnuDistItem", Click, &SelectAltitudeUnits, Selects},
    {"mnuHelpItem", Click, &mnuHelpItem_Click, StoresOnly},

    // AGW Packet Engine
    {"cmdClearData", Click, &cmdClearData_Click, StoresOnly},
    {"chkPort", Click, &chkPort_Click, Replays},
    {"chkMoving", Click, &chkMoving_Click, Replays},
    {"cmbFarCallSign", Click, &cmbFarCallSign_Click, StoresOnly},
    {"cmbFarCallSign", Change, &cmbFarCallSign_Click, StoresOnly},
    {"cmdOpenBrowser", Click, &cmdOpenBrowser_Click, StoresOnly},
    {"tmrAgwTimer", Timer, &tmrAgwTimer_Timer, StoresOnly},

    // FTP and e-mail
    {"mnuFTPsetup", Click, &mnuFTPsetup_Click, StoresOnly},
    {"mnuAutoFtp", Click, &mnuAutoFtp_Click, StoresOnly},
    {"mnuEmail", Click, &EmailLink, StoresOnly},
    {"mnuSig", Click, &SetEmailSignature, StoresOnly},
    {"SendMail", Click, &SendHelpRequest, StoresOnly},
    {"cmdConnect", Click, &FtpSetup_cmdConnect_Click, StoresOnly, WindowId::FtpSetup},
    {"cmdUploadButton", Click, &FtpSetup_cmdUploadButton_Click, StoresOnly, WindowId::FtpSetup},
    {"cmdMore", Click, &FtpSetup_cmdMore_Click, StoresOnly, WindowId::FtpSetup},
    {"chkNoErr", Click, &FtpSetup_chkNoErr_Click, Replays, WindowId::FtpSetup},
    {"cmbProtocol", Click, &FtpSetup_cmbProtocol_Click, Replays, WindowId::FtpSetup},
    {"txtUrl", EnterKey, &FtpSetup_EnterKey, StoresOnly, WindowId::FtpSetup},
    {"txtUsername", EnterKey, &FtpSetup_EnterKey, StoresOnly, WindowId::FtpSetup},
    {"txtPassword", EnterKey, &FtpSetup_EnterKey, StoresOnly, WindowId::FtpSetup},
    {"txtDirectory", EnterKey, &FtpSetup_EnterKey, StoresOnly, WindowId::FtpSetup},
    {"txtHttpPath", EnterKey, &FtpSetup_EnterKey, StoresOnly, WindowId::FtpSetup},
    {"lstFTPdir", DoubleClick, &FtpSetup_lstFTPdir_DoubleClick, StoresOnly, WindowId::FtpSetup},
    {"cmdDir", Click, &FtpSetup_cmdDir_Click, StoresOnly, WindowId::FtpSetup},
    {"cmdChDir", Click, &FtpSetup_cmdChDir_Click, StoresOnly, WindowId::FtpSetup},
    {"cmdMkDir", Click, &FtpSetup_cmdMkDir_Click, StoresOnly, WindowId::FtpSetup},
    {"cmdRmDir", Click, &FtpSetup_cmdRmDir_Click, StoresOnly, WindowId::FtpSetup},
    {"cmdRename", Click, &FtpSetup_cmdRename_Click, StoresOnly, WindowId::FtpSetup},
    {"cmdDelete", Click, &FtpSetup_cmdDelete_Click, StoresOnly, WindowId::FtpSetup},
    {"cmdDownload", Click, &FtpSetup_cmdDownload_Click, StoresOnly, WindowId::FtpSetup},
    {"cmdUpload", Click, &FtpSetup_cmdUpload_Click, StoresOnly, WindowId::FtpSetup},
    {"cmdBrowse", Click, &FtpSetup_cmdBrowse_Click, StoresOnly, WindowId::FtpSetup},

    // GPS receivers
    {"cmdConnect", Click, &cmdConnect_Click, StoresOnly},
    {"cmdID", Click, &cmdID_Click, StoresOnly},
    {"cmdTurnOff", Click, &cmdTurnOff_Click, StoresOnly},
    {"mnuComNumber", Click, &mnuComNumber_Click, Selects},
    {"NmeaTimer", Timer, &NmeaTimer_Timer, StoresOnly},
    {"TrkTimer", Timer, &TrkTimer_Timer, StoresOnly},

    // Icon chooser
    {"optPalette", Click, &optPalette_Click, Selects, WindowId::IconSelect},
    {"chkCustomIcon", Click, &chkCustomIcon_Click, Replays, WindowId::IconSelect},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run and lists entries in table
// order.
std::span<const EventEntry> EventTable() { return kEvents; }

// The default arguments ask for a Click of the main window; "cmdConnect" therefore finds the GPS
// receiver handler, and the FTP window's entry needs WindowId::FtpSetup.
const EventEntry* FindEvent(std::string_view control, WindowId window, EventKind kind) {
  const EventEntry* any = nullptr;
  for (const EventEntry& e : kEvents) {
    if (e.control != control || e.window != window) continue;
    // An exact kind wins at once, even after a fallback was noted: "cmbFarCallSign" asked for
    // Change gives its Change entry, though its Click entry comes first.
    if (e.kind == kind) return &e;
    if (any == nullptr && (kind == EventKind::Click || kind == EventKind::Change)) any = &e;
  }
  // nullptr only when the control and window have no entry, or when the kind asked is not Click or
  // Change and has no exact entry.
  return any;
}

void Fire(Molvar& m, const EventEntry& event, int index) {
  // The variant holds one of exactly two pointer types, so once the single form is ruled out
  // std::get below cannot throw.
  if (const auto* single = std::get_if<void (*)(Molvar&)>(&event.handler)) {
    (*single)(m);
  } else {
    // An array handler receives index as passed; with the default kNoIndex it gets that value
    // unchanged, so callers of array entries must pass the element.
    std::get<void (*)(Molvar&, int)>(event.handler)(m, index);
  }
}

// Only main-window entries are reached, by FindEvent's Click lookup with its fallback; unlike
// ApplyControlAssignment, the setByName rule is not consulted.
bool Fire(Molvar& m, std::string_view control, int index) {
  const EventEntry* event = FindEvent(control);
  // Nothing runs on false, so callers can tell a name without a handler from one whose handler
  // ran.
  if (event == nullptr) return false;
  Fire(m, *event, index);
  return true;
}

}  // namespace molvar
