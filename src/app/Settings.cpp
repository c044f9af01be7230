#include "app/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <initializer_list>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "app/MainWindow.h"
#include "app/Options.h"
#include "app/SettingsTable.h"
#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "core/Text.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

constexpr const char* kCrLf = "\r\n";

// Reads a whole regular file. 0 when read, else the errno of the failure (ENOENT for a missing
// file). Anything but a regular file is refused before it is read: a FIFO would block start-up.
int ReadWholeFile(const std::string& path, std::string& content) {
  content.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno != 0 ? errno : EIO;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(::fdopen(fd, "rb"), &std::fclose);
  if (!f) {
    ::close(fd);
    return EIO;
  }
  std::array<char, 65536> buf{};
  for (;;) {
    const std::size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
    content.append(buf.data(), n);
    if (n < buf.size()) break;
  }
  if (std::ferror(f.get())) return errno != 0 ? errno : EIO;
  return 0;
}

// Lines end in CR LF, a bare LF or a bare CR; a last line without an end still counts.
std::vector<std::string_view> SplitLines(std::string_view s) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r' && s[i] != '\n') continue;
    lines.push_back(s.substr(start, i - start));
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < s.size()) lines.push_back(s.substr(start));
  return lines;
}

// The value of a settings line: from two characters after its first "=" (the blank of the label
// is skipped). Without "=" it is the line from its second character on.
std::string_view SettingValueOf(std::string_view line) {
  const std::size_t eq = line.find('=');
  const std::size_t from = eq == std::string_view::npos ? 1 : eq + 2;
  return from < line.size() ? line.substr(from) : std::string_view{};
}

// A text value must stay on its own line, or every later setting would be read at the wrong line.
std::string OneLine(std::string s) {
  for (char& c : s) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return s;
}

std::string JoinCrLf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view l : lines) {
    if (!text.empty()) text += kCrLf;
    text += l;
  }
  return text;
}

void ShowWelcome(Molvar& m) {
  m.platform.MsgBox(JoinCrLf({"Please read the help file before you use the program.",
                              "(The help file is web-based and is under the \"Help\" menu.)",
                              "Also, positioning the cursor over any control will pop up a help box.",
                              "If there's something you still can't figure out, email me.",
                              " (there is an email link in the help file)"}),
                    " Welcome to Molvar...", MsgButtons::OK, MsgIcon::Information);
}

void ShowIniError(Molvar& m, int number) {
  const std::string numberLine = "Error number: " + IntToText(number);
  m.platform.MsgBox(JoinCrLf({"Ini file contains errors.", numberLine,
                              "It should fix itself next time you run the program.",
                              "If not, look at the ini file for any pathname errors.",
                              " If that doesn't work, send me an email."}),
                    " No big deal, but...", MsgButtons::OK, MsgIcon::Information);
}

// Reads Molvar.ini over the defaults; reports a missing or faulty file.
void ReadSettingsFile(Molvar& m) {
  std::string content;
  const int err = ReadWholeFile(m.ProgramPath(kSettingsFileName), content);
  if (err == ENOENT) {
    ShowWelcome(m);
    return;
  }
  if (err != 0) {
    ShowIniError(m, kErrPathFileAccess);
    return;
  }
  const std::vector<std::string_view> lines = SplitLines(content);
  try {
    for (int k = 0; k < kSettingsLineCount; ++k) {
      if (static_cast<std::size_t>(k) >= lines.size()) throw RuntimeError(kErrPastEndOfFile);
      const std::string_view line = lines[static_cast<std::size_t>(k)];
      const char number[3] = {static_cast<char>('0' + k / 10), static_cast<char>('0' + k % 10), '\0'};
      if (line.substr(0, 2) != number) continue;
      StoreSettingsLine(m, k, SettingValueOf(line));
    }
  } catch (const RuntimeError& e) {
    ShowIniError(m, e.Number());
  }
}

void OpenAgwpeFile(Molvar& m) {
  m.AgwpeFile.close();
  m.AgwpeFile.clear();
  m.AgwpeFile.open(m.ProgramPath(kAgwpeFileName), std::ios::out | std::ios::trunc | std::ios::binary);
}

// `selectMode` is the program-mode menu handler: the window's full one at start-up, only the
// check mark for the converter, which shows no window.
void ApplyLoadedSettings(Molvar& m, void (*selectMode)(Molvar&, int)) {
  auto& f = m.frmMain;
  f.window.Left = f.window.Left < 0 ? 0 : (f.window.Left > 8000 ? 8000 : f.window.Left);
  f.window.Top = f.window.Top < 0 ? 0 : (f.window.Top > 5000 ? 5000 : f.window.Top);

  // A negative value is no more a palette or a cell than one too large.
  if (m.IconPalette >= 4 || m.IconPalette < 0) m.IconPalette = 0;
  if (m.IconX >= 257 || m.IconX < 0) m.IconX = 0;
  if (m.IconY >= 257 || m.IconY < 0) m.IconY = 0;

  if (f.mnuAutoFtp(0).Checked) f.mnuAutoFtp(1).Enabled = true;

  SelectWptFileType(m, m.WptFileType);
  SelectAltitudeMode(m, m.AltitudeMode);
  SelectTrackFileType(m, m.TrackFileType);

  selectMode(m, m.ProgramMode);
  SelectOutputMode(m, m.OutputMode);
  SelectComPort(m, m.ComPortNumber);
  SelectBaudRate(m, m.BaudRateIndex);
  SelectSpeedUnits(m, m.SpeedUnits);
  SelectAltitudeUnits(m, m.AltitudeUnits);

  f.sldrFade.Set(m.TransparencyLevel);
  ApplyFade(m);

  SelectWptTitle(m, m.PlacemarkLabelSource);
  SelectNorthUp(m, m.NorthUp);

  PaintColorSample(m);

  ApplyAutoOpen(m);
  ApplyGain(m);
}

// One point line of TrackData.txt into `p`; false when the line is not a complete point.
bool ParsePointLine(std::string_view line, TrackPoint& p) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
      if (fields.size() >= 10) return false;  // an 11th field follows
    } else if (static_cast<unsigned char>(c) < 128) {
      field.push_back(c);
    }
  }
  fields.push_back(std::move(field));
  if (fields.size() < 9) return false;
  try {
    p.Latitude = ToNumber(fields[0]);
    p.Longitude = ToNumber(fields[1]);
    p.DateTime = fields[2];
    p.Altitude = RoundToInt32(ToNumber(fields[3]));
    p.Speed = ToNumber(fields[4]);
    p.Distance = ToNumber(fields[5]);
    p.Flag = RoundToInt16(ToNumber(fields[6]));
    p.SegCtr = RoundToInt32(ToNumber(fields[7]));
    p.DayCtr = RoundToInt32(ToNumber(fields[8]));
  } catch (const RuntimeError&) {
    return false;
  }
  return true;
}

}  // namespace

void LoadSettings(Molvar& m) {
  ApplyDefaultSettings(m);
  ReadSettingsFile(m);
  OpenAgwpeFile(m);
  ApplyLoadedSettings(m, &mnuModeItem_Click);
  LoadTrackData(m);
}

void LoadOptionsOnly(Molvar& m) {
  ApplyDefaultSettings(m);
  if (std::filesystem::exists(m.ProgramPath(kSettingsFileName))) ReadSettingsFile(m);
  ApplyLoadedSettings(m, &CheckProgramModeItem);
}

bool SaveSettings(Molvar& m) {
  std::string content;
  for (int k = 0; k < kSettingsLineCount; ++k) {
    content += SettingsLabel(k);
    content += OneLine(SettingsLineText(m, k));
    content += kCrLf;
  }
  try {
    // The FTP password is in it: owner only.
    WriteFileAtomically(m.ProgramPath(kSettingsFileName), content, true, true);
  } catch (const std::exception& e) {
    ShowBug(m, "SaveSettings", e);
    return false;
  }
  return true;
}

void SaveTrackData(Molvar& m) {
  const TrackStore& t = m.Track;
  if (t.PointCount < 2) return;
  std::string content;
  content += OneLine(m.LastSourceFile) + kCrLf;
  content += OneLine(m.OutputPath) + kCrLf;
  content += OneLine(m.OutputName) + kCrLf;
  const int32_t n = t.StoredCount();
  for (int32_t i = 1; i <= n; ++i) {
    const TrackPoint& p = t[i];
    AppendDouble(content, p.Latitude);
    content += ',';
    AppendDouble(content, p.Longitude);
    content += ',';
    content += p.DateTime.view();
    content += ',';
    AppendInt(content, p.Altitude);
    content += ',';
    AppendDouble(content, p.Speed);
    content += ',';
    AppendDouble(content, p.Distance);
    content += ',';
    AppendInt(content, p.Flag);
    content += ',';
    AppendInt(content, p.SegCtr);
    content += ',';
    AppendInt(content, p.DayCtr);
    content += kCrLf;
  }
  try {
    WriteFileAtomically(m.ProgramPath(kTrackDataFileName), content, true, false);
  } catch (const std::exception&) {
    // Not worth a message at shutdown; the previous file stays complete.
  }
}

void LoadTrackData(Molvar& m) {
  auto fail = [&m] { m.frmMain.cmdRefresh.Enabled = false; };
  std::string content;
  if (ReadWholeFile(m.ProgramPath(kTrackDataFileName), content) != 0) return fail();
  const std::vector<std::string_view> lines = SplitLines(content);
  if (lines.empty()) return fail();
  m.LastSourceFile = std::string(lines[0]);
  if (lines.size() < 2) return fail();
  m.OutputPath = std::string(lines[1]);
  if (m.OutputPath.empty() || lines.size() < 3) return fail();
  m.OutputName = std::string(lines[2]);
  if (m.OutputName.empty()) return fail();

  TrackStore& t = m.Track;
  for (std::size_t i = 3; i < lines.size(); ++i) {
    TrackPoint p;
    if (!ParsePointLine(lines[i], p)) return fail();
    if (t.PointCount >= INT32_MAX) return fail();
    t.PointCount += 1;
    t.GrowTrackStore(t.PointCount);
    t[t.PointCount] = p;
  }
  if (t.PointCount < 2) return fail();
  m.frmMain.txtInfo.Text =
      " Last saved track file was " + m.OutputName + ", with " + IntToText(t.PointCount) + " points.";
}

}  // namespace molvar
