/*
 * Keeps the choice between a serial port and gpsd as the real-time source, together with gpsd's
 * host and port, in its own "key = value" file in the program folder. Loading reads each line
 * through ValueOf and accepts only a non-empty host under 256 characters, and only a whole port
 * from 1 to 65535. It then names the menu item and, if gpsd was chosen, replays the menu click so
 * the check marks match a user's choice. Saving writes all three keys back.
 */
#include "app/GpsdChoice.h"

#include <filesystem>

#include "app/Options.h"
#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "core/Text.h"
#include "input/LineReader.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

// The value after "name =" on a line of that name, else nothing.
bool ValueOf(std::string_view line, std::string_view name, std::string& value) {
  const std::string_view trimmed = Trim(line);
  // The name must open the trimmed line, and an '=' must follow it: "hostname = x" starts with
  // "host", but its rest begins with 'n', so it is rejected.
  if (trimmed.substr(0, name.size()) != name) return false;
  const std::string_view rest = Trim(trimmed.substr(name.size()));
  if (rest.empty() || rest.front() != '=') return false;
  value = std::string(Trim(rest.substr(1)));
  return true;
}

}  // namespace

void mnuComNumber_Click(Molvar& m, int item) {
  if (!m.frmMain.mnuComNumber.Has(item)) return;
  // The gpsd item checks only itself; ComPortNumber keeps the last serial port, so choosing a
  // serial item later restores that port.
  if (item == kGpsdMenuItem) {
    m.Gps.UseGpsd = true;
    CheckOnly(m.frmMain.mnuComNumber, item);
    return;
  }
  m.Gps.UseGpsd = false;
  SelectComPort(m, item);
}

void NameGpsdMenuItem(Molvar& m) {
  if (!m.frmMain.mnuComNumber.Has(kGpsdMenuItem)) return;
  m.frmMain.mnuComNumber(kGpsdMenuItem).Caption =
      "gpsd (" + m.Gps.GpsdHost + ":" + IntToText(m.Gps.GpsdPort) + ")";
}

void LoadGpsdChoice(Molvar& m) {
  const std::string path = m.ProgramPath(kGpsdSettingsFile);
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    try {
      LineReader in(path);
      std::string line, value;
      while (in.Next(line)) {
        if (ValueOf(line, "host", value) && !value.empty() && value.size() < 256) m.Gps.GpsdHost = value;
        if (ValueOf(line, "port", value)) {
          double port = 0;
          // Parsed as a number so that "2947.5" fails the whole-number test and "70000" fails the
          // range; either leaves the previous port.
          if (TryParseNumber(value, port) && port >= 1 && port <= 65535 && port == static_cast<int>(port))
            m.Gps.GpsdPort = static_cast<uint16_t>(port);
        }
        // Any value but exactly "1", including an empty one, turns gpsd off.
        if (ValueOf(line, "use", value)) m.Gps.UseGpsd = value == "1";
      }
    } catch (const std::exception&) {
      // An unreadable gpsd.ini leaves the defaults: the serial ports still work.
    }
  }
  NameGpsdMenuItem(m);
  // Through the click handler, so the gpsd item alone ends up checked, as after a user's click.
  if (m.Gps.UseGpsd) mnuComNumber_Click(m, kGpsdMenuItem);
}

void SaveGpsdChoice(Molvar& m) {
  // Caught here so that a failed write is reported and the unload sequence goes on.
  try {
    OutputFile out;
    out.Open(m.ProgramPath(kGpsdSettingsFile));
    out.Line(std::string("use = ") + (m.Gps.UseGpsd ? "1" : "0"));
    out.Line("host = " + m.Gps.GpsdHost);
    out.Line("port = " + IntToText(m.Gps.GpsdPort));
    out.Close();
  } catch (const std::exception& e) {
    ShowBug(m, "SaveGpsdChoice", e);
  }
}

}  // namespace molvar
