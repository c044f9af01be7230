#pragma once
// The FTP command layer: every transfer is a command text run on the program's FtpClient, one at a
// time, while the window's events keep running. Uploads of the last output and of the live files
// go through UploadLastFile.
#include <cstdint>
#include <string>
#include <string_view>

namespace molvar {

struct Molvar;

inline constexpr const char* kUploadTempName = "ftptemp.kml";
inline constexpr const char* kLinkTempName = "temp.kml";
inline constexpr const char* kWebLinkFileName = "gpslink.kml";

// Runs one command and returns when it is done: at once when there is no session, when another
// command still runs (this one is dropped) or when the user declines to keep trying without an
// internet connection. True when the command ran and the transfer reported no error.
bool Exec(Molvar& m, std::string_view command);
// Waits `ms` milliseconds while events keep running.
void Delay(Molvar& m, int ms);

// Hands the server data to the client; false (after a box) without an internet connection.
bool SetInetParameters(Molvar& m);
void ChangeToFtpDirectory(Molvar& m);
// Uploads a local file under `remoteName`; the listing follows in the wide window.
bool PutFile(Molvar& m, const std::string& localPath, const std::string& remoteName);
// Uploads a saved KML file under a temporary name and renames it to its own; count 0 for a manual
// upload, else the running number of automatic uploads. In real-time mode gpslink.kml follows
// whenever the refresh rate changed since it last went up.
void UploadLastFile(Molvar& m, const std::string& path, int32_t count);
// Ends the session (also the last step of shutdown).
void CloseFtp(Molvar& m);
// The connect button shows the session's state; the buttons that need one follow it.
void UpdateConnectButton(Molvar& m);
// A state change of the transfer: status text in test mode, warnings, the listing.
void Inet1_StateChanged(Molvar& m, int state);
// The status text of a state, empty for those without one.
std::string FtpStateText(int state);

// Makes UploadLastFile the program's upload hook (the live writers and "Open" call it).
void InstallFtpUpload(Molvar& m);

}  // namespace molvar
