#pragma once
// The FTP module's run-time state and its stored transfer settings (ftp.ini beside Molvar.ini).
#include <cstdint>
#include <string>

namespace molvar {

struct FtpState {
  // The no-internet question is asked once per run.
  bool HintAsked = false;
  // 6 once the user chose to suppress the transfer's warnings for this run.
  int WarningAnswer = 0;
  // txtGErefresh when gpslink.kml last went up.
  int32_t LastLinkRefresh = 0;
  // The FTP window shows the busy cursor while a command runs.
  bool Busy = false;
  // Set when the transfer reported an error during the running command.
  bool CommandFailed = false;
  // The FTP window was loaded (its fields filled) in this run.
  bool WindowLoaded = false;
  // An upload is under way: one that a handler starts meanwhile does not begin.
  bool Uploading = false;

  // Stored in ftp.ini: 0 FTP, 1 FTP with TLS, 2 SFTP (FtpProtocol).
  int Protocol = 0;
  // Certificates trusted for TLS instead of the system's store; empty for the store.
  std::string CaFile;
  // A server that does not answer within this long ends the command.
  int RequestTimeoutMs = 60000;
};

}  // namespace molvar
