#include "app/AgwHandlers.h"

#include "app/AgwTracking.h"
#include "state/Molvar.h"

namespace molvar {

void cmdClearData_Click(Molvar& m) { ClearAgwData(m); }
void chkPort_Click(Molvar& m, int) { OpenAgwPorts(m); }

// The file follows the box at once rather than at the next station heard.
void chkMoving_Click(Molvar& m) {
  if (m.ProgramMode == kModeAgw && !m.Agw.Stations.empty()) WriteAgwKml(m);
}

void cmbFarCallSign_Click(Molvar& m) {
  m.Agw.FarCallSign = m.frmMain.cmbFarCallSign.Text();
  WriteAgwKml(m);
}

void cmdOpenBrowser_Click(Molvar& m) { QrzForFarCall(m); }
void tmrAgwTimer_Timer(Molvar& m) { AgwPoll(m); }

}  // namespace molvar
