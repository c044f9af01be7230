/*
 * Runs the FTP window's server commands through Exec, quoting the names in downloads, renames and
 * deletes. After every command except a download, DisplayDirectory follows; it sends DIR only when
 * the window is wide, so the listing there shows the result.
 */
#include "net/FtpOperations.h"

#include "net/Ftp.h"
#include "platform/FtpClient.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

void DisplayDirectory(Molvar& m) {
  if (m.frmFtpSetup.cmdMore.Caption == "Less <<<") Exec(m, "DIR");
}

void Download(Molvar& m, const std::string& remote, const std::string& local) {
  // A download is refused outright while another command still runs.
  if (m.links.ftp != nullptr && m.links.ftp->StillExecuting()) return;
  Exec(m, "GET " + Quoted(remote) + " " + Quoted(local));
}

void ChangeDirectorySpecific(Molvar& m, const std::string& name) {
  // Names here go unquoted. Because the last name of a command is the rest of its text, a name
  // with blanks still arrives whole.
  Exec(m, "CD " + name);
  DisplayDirectory(m);
}

void MakeDIR(Molvar& m, const std::string& name) {
  Exec(m, "MKDIR " + name);
  DisplayDirectory(m);
}

void RemoveDIR(Molvar& m, const std::string& name) {
  Exec(m, "RMDIR " + name);
  DisplayDirectory(m);
}

void RenameFile(Molvar& m, const std::string& oldName, const std::string& newName) {
  Exec(m, "RENAME " + Quoted(oldName) + " " + Quoted(newName));
  DisplayDirectory(m);
}

void DeleteFile(Molvar& m, const std::string& name) {
  Exec(m, "DELETE " + Quoted(name));
  DisplayDirectory(m);
}

}  // namespace molvar
