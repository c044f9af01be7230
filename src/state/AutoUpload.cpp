/*
 * Uploads a program-folder file at most once per FtpUploadRate seconds; while FtpReady is zero it
 * opens the FTP window once instead.
 */
#include "state/AutoUpload.h"

#include "state/Molvar.h"

namespace molvar {

void UploadAtRate(Molvar& m, AutoUploadState& state, std::string_view fileName) {
  if (m.FtpReady == 0) {
    if (!state.FtpWindowShown) m.frmFtpSetup.window.Visible = true;
    state.FtpWindowShown = true;
    return;
  }
  if (!m.UploadLastFile) return;
  const int64_t now = m.platform.Now();
  if (static_cast<double>(now - state.LastTime) < m.FtpUploadRate) return;
  // Counted before the call, so the first upload passes 1.
  state.Count += 1;
  m.UploadLastFile(m, m.ProgramPath(fileName), state.Count);
  state.LastTime = now;
}

}  // namespace molvar
