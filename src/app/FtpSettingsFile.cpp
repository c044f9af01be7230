/*
 * Keeps the FTP protocol and the trusted-certificate file in ftp.ini as "key = value" lines.
 * LoadFtpSettings reads line by line, matching keys after trimming and lowercasing, ignoring lines
 * without "=" and keys it does not know, then sets the protocol combo. SaveFtpSettings writes both
 * keys through a durable OutputFile and reports any failure through ShowBug.
 */
#include "app/FtpSettingsFile.h"

#include <fstream>

#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "core/Text.h"
#include "platform/FtpClient.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

constexpr std::string_view kProtocolKey = "protocol";
constexpr std::string_view kCaFileKey = "ca file";

}  // namespace

void LoadFtpSettings(Molvar& m) {
  std::ifstream in(m.ProgramPath(kFtpSettingsFileName), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // A file saved with CRLF endings would otherwise leave "\r" on each value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = LCase(Trim(std::string_view(line).substr(0, equals)));
    const std::string_view value = Trim(std::string_view(line).substr(equals + 1));
    if (key == kProtocolKey) {
      const double protocol = Val(value);
      // Only the exact values 0, 1 and 2 are taken; "1.5" or "7" fall back to Plain.
      const bool known = protocol == 0 || protocol == 1 || protocol == 2;
      m.Ftp.Protocol = known ? static_cast<int>(protocol) : static_cast<int>(FtpProtocol::Plain);
    } else if (key == kCaFileKey) {
      m.Ftp.CaFile = std::string(value);
    }
  }
  // The combo is set even when no file or protocol line was read, so it always shows
  // m.Ftp.Protocol.
  m.frmFtpSetup.cmbProtocol.ListIndex = m.Ftp.Protocol;
}

bool SaveFtpSettings(Molvar& m) {
  try {
    OutputFile out;
    out.SetDurable(true);
    out.Open(m.ProgramPath(kFtpSettingsFileName));
    out.Line(std::string(kProtocolKey) + " = " + IntToText(m.Ftp.Protocol));
    out.Line(std::string(kCaFileKey) + " = " + m.Ftp.CaFile);
    out.Close();
    return true;
  } catch (const std::exception& e) {
    ShowBug(m, "SaveFtpSettings", e);
    return false;
  }
}

}  // namespace molvar
