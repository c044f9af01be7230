#pragma once
// The FTP window's file operations on the server: each sends its command and then shows the
// folder again (the listing only in the wide window).
#include <string>

namespace molvar {

struct Molvar;

void DisplayDirectory(Molvar& m);
void Download(Molvar& m, const std::string& remote, const std::string& local);
void ChangeDirectorySpecific(Molvar& m, const std::string& name);
void MakeDIR(Molvar& m, const std::string& name);
void RemoveDIR(Molvar& m, const std::string& name);
void RenameFile(Molvar& m, const std::string& oldName, const std::string& newName);
void DeleteFile(Molvar& m, const std::string& name);

}  // namespace molvar
