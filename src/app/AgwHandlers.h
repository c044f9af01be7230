#pragma once
// The AGW frame's controls.
namespace molvar {

struct Molvar;

void cmdClearData_Click(Molvar& m);
void chkPort_Click(Molvar& m, int index);
void chkMoving_Click(Molvar& m);
void cmbFarCallSign_Click(Molvar& m);
void cmdOpenBrowser_Click(Molvar& m);
void tmrAgwTimer_Timer(Molvar& m);

}  // namespace molvar
