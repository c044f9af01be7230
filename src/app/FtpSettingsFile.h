#pragma once
// ftp.ini in the program folder: the transfer settings that Molvar.ini has no line for (the
// protocol and the certificates trusted for TLS), so Molvar.ini keeps its layout.
#include <string>

namespace molvar {

struct Molvar;

inline constexpr const char* kFtpSettingsFileName = "ftp.ini";

// Missing file or lines keep the defaults (plain FTP, the system's certificates).
void LoadFtpSettings(Molvar& m);
// Replaces ftp.ini whole; false (the old file kept) when it could not be written.
bool SaveFtpSettings(Molvar& m);

}  // namespace molvar
