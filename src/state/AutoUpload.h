#pragma once
// Automatic FTP uploads of a live file (nmea.kml, AGWdata.kml) at the set rate.
#include <cstdint>
#include <string_view>

namespace molvar {

struct Molvar;

struct AutoUploadState {
  bool FtpWindowShown = false;  // offered once while no server was connected
  int64_t LastTime = 0;         // of the last upload, seconds as Platform::Now()
  int32_t Count = 0;            // uploads so far: the running number shown after each
};

// Uploads `fileName` of the program folder when FtpUploadRate seconds have passed since the last
// upload; while no server is connected, shows the FTP window once instead.
void UploadAtRate(Molvar& m, AutoUploadState& state, std::string_view fileName);

}  // namespace molvar
