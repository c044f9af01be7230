#include "app/SettingsTable.h"

#include <array>
#include <cstdint>
#include <variant>

#include "app/Options.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

// How the value text of a line becomes a value.
enum class ReadForm {
  Ignored,    // never read back
  Text,       // as it stands
  Whole,      // a number rounded down to 16 bits; no number is error 13, too large error 6
  Rounded,    // a number rounded to the nearest 16-bit whole number, errors as Whole
  TrueFalse,  // "True" or "False" in any case, else a number where not 0 is true
  Leading,    // the number the text starts with, 0 when none; never an error
};

// A value as read: its text, and for the number forms its number.
struct Read {
  std::string_view text;
  double number = 0;
};

template <typename T>
using Ref = T& (*)(Molvar&);
using Effect = void (*)(Molvar&);

// Where a line's value lives. Store takes a read value, Text gives the value to write, and Replay
// runs what a change of the value sets off.

// A text; `then` follows every store.
struct TextAt {
  Ref<std::string> at;
  Effect then = nullptr;
  void Store(Molvar& m, const Read& v) const {
    at(m).assign(v.text);
    if (then) then(m);
  }
  std::string Text(Molvar& m) const { return at(m); }
  void Replay(Molvar& m) const {
    if (then) then(m);
  }
};

// A 16-bit number; a value outside lo..hi counts as no line at all.
struct NumberAt {
  Ref<int16_t> at;
  int lo = INT16_MIN;
  int hi = INT16_MAX;
  void Store(Molvar& m, const Read& v) const {
    if (v.number >= lo && v.number <= hi) at(m) = static_cast<int16_t>(v.number);
  }
  std::string Text(Molvar& m) const { return IntToText(at(m)); }
  void Replay(Molvar&) const {}
};

// A check box: only 0 or 1 is taken, and `onClick` runs when the value changed, as a click would.
struct CheckAt {
  Ref<CheckBox> at;
  Effect onClick = nullptr;
  void Store(Molvar& m, const Read& v) const {
    if (v.number != 0 && v.number != 1) return;
    const int value = v.number == 1 ? 1 : 0;
    CheckBox& box = at(m);
    if (box.Value == value) return;
    box.Value = value;
    if (onClick) onClick(m);
  }
  std::string Text(Molvar& m) const { return IntToText(at(m).Value); }
  void Replay(Molvar& m) const {
    if (onClick) onClick(m);
  }
};

// A slider brings the value into its range itself.
struct SliderAt {
  Ref<Slider> at;
  void Store(Molvar& m, const Read& v) const { at(m).Set(static_cast<int>(v.number)); }
  std::string Text(Molvar& m) const { return IntToText(at(m).Value); }
  void Replay(Molvar&) const {}
};

struct MenuCheckAt {
  Ref<MenuItem> at;
  void Store(Molvar& m, const Read& v) const { at(m).Checked = v.number != 0; }
  std::string Text(Molvar& m) const { return at(m).Checked ? "True" : "False"; }
  void Replay(Molvar&) const {}
};

// A window position in whole twips, written in single precision.
struct PositionAt {
  Ref<int> at;
  void Store(Molvar& m, const Read& v) const { at(m) = static_cast<int>(v.number); }
  std::string Text(Molvar& m) const { return DoubleToText(static_cast<float>(at(m))); }
  void Replay(Molvar&) const {}
};

struct DecimalAt {
  Ref<double> at;
  void Store(Molvar& m, const Read& v) const { at(m) = v.number; }
  std::string Text(Molvar& m) const { return DoubleToText(at(m)); }
  void Replay(Molvar&) const {}
};

// A value the program writes for itself and never reads back.
struct Own {
  std::string (*text)(Molvar&);
  void Store(Molvar&, const Read&) const {}
  std::string Text(Molvar& m) const { return text(m); }
  void Replay(Molvar&) const {}
};

using Target = std::variant<TextAt, NumberAt, CheckAt, SliderAt, MenuCheckAt, PositionAt, DecimalAt, Own>;

struct SettingsLine {
  const char* label;
  ReadForm form;
  Target target;
  // Only where the line is written from other than what it is read into.
  std::string (*writtenAs)(Molvar&) = nullptr;
};

void SplitColor0(Molvar& m) { ApplySplitColor(m, 0); }
void SplitColor1(Molvar& m) { ApplySplitColor(m, 1); }
void SplitColor2(Molvar& m) { ApplySplitColor(m, 2); }

using enum ReadForm;

constexpr std::array<SettingsLine, kSettingsLineCount> kLines = {{
  {"00 program version no.   = ", Ignored, Own{[](Molvar& m) { return m.VersionText; }}},
  {"01 input track path      = ", Text, TextAt{[](Molvar& m) -> auto& { return m.InputTrackPath; }}},
  {"02 input waypoint path   = ", Text, TextAt{[](Molvar& m) -> auto& { return m.InputWaypointPath; }}},
  {"03 output track path     = ", Text, TextAt{[](Molvar& m) -> auto& { return m.OutputTrackPath; }}},
  {"04 output placemark path = ", Text, TextAt{[](Molvar& m) -> auto& { return m.OutputPlacemarkPath; }}},
  {"05 text editor path      = ", Text, TextAt{[](Molvar& m) -> auto& { return m.TextEditorPath; }}},
  {"06 GoogleEarth path      = ", Text, TextAt{[](Molvar& m) -> auto& { return m.GoogleEarthPath; }}},
  {"07 random color per seg? = ", Whole,
   CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkSplitColor(0); }, &SplitColor0}},
  {"08 random color per day? = ", Whole,
   CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkSplitColor(1); }, &SplitColor1}},
  {"09 user color pointer    = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.UserColorPointer; }, 0, 9}},
  {"10 track title           = ", Text, TextAt{[](Molvar& m) -> auto& { return m.frmMain.txtTitle.Text; }}},
  {"11 altitude mode         = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.AltitudeMode; }, 0, 3}},
  {"12 comment for title?    = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.PlacemarkLabelSource; }, 0, 2}},
  {"13 filename for title?   = ", Whole,
   CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkUseFilename; }, &ApplyUseFilename}},
  {"14 use custom icon?      = ", Whole, CheckAt{[](Molvar& m) -> auto& { return m.frmIconSelect.chkCustomIcon; }}},
  {"15 eye altitude          = ", Text, TextAt{[](Molvar& m) -> auto& { return m.frmMain.txtEyeAlt.Text; }}},
  {"16 heading               = ", Text, TextAt{[](Molvar& m) -> auto& { return m.frmMain.txtHeading.Text; }}},
  {"17 tilt angle            = ", Text, TextAt{[](Molvar& m) -> auto& { return m.frmMain.txtTilt.Text; }}},
  {"18 com port number       = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.ComPortNumber; }, 1, 10}},
  {"19 Baud rate index       = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.BaudRateIndex; }, 0, 5}},
  {"20 refresh rate          = ", Text, TextAt{[](Molvar& m) -> auto& { return m.frmMain.txtGErefresh.Text; }}},
  // The icon choice is brought into range only after the whole file is read.
  {"21 icon palette number   = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.IconPalette; }}},
  {"22 icon X                = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.IconX; }}},
  {"23 icon Y                = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.IconY; }}},
  {"24 mode selection        = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.ProgramMode; }, 0, 5}},
  {"25 window pos. (left)    = ", Whole, PositionAt{[](Molvar& m) -> auto& { return m.frmMain.window.Left; }}},
  {"26 window pos. (top)     = ", Whole, PositionAt{[](Molvar& m) -> auto& { return m.frmMain.window.Top; }}},
  {"27 keep north up?        = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.NorthUp; }, 0, 1}},
  {"28 show icon info box?   = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.IconHintAnswer; }}},
  {"29 GMT offset (hours)    = ", Text,
   TextAt{[](Molvar& m) -> auto& { return m.frmMain.txtGMT.Text; }, &ApplyGmtText}},
  {"30 collapse track seg.?  = ", Whole,
   CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkCollapse; }, &ApplyCollapse}},
  {"31 display fastest icon? = ", Whole, CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkFastest; }}},
  // AutoOpen follows the box in the replay after the file.
  {"32 auto open files?      = ", Whole, CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkAuto; }}},
  {"33 start/finish icons?   = ", Whole, CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkStartFinish; }}},
  {"34 track width in pixels = ", Whole, SliderAt{[](Molvar& m) -> auto& { return m.frmMain.sldrWidth; }}},
  {"35 transparency level    = ", Rounded, NumberAt{[](Molvar& m) -> auto& { return m.TransparencyLevel; }}},
  {"36 show track detail?    = ", Whole,
   CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkDetailed; }, &ApplyDetailed}},
  {"37 speed/altitude gain   = ", Whole, SliderAt{[](Molvar& m) -> auto& { return m.frmMain.sldrGain; }}},
  {"38 Ham radio callsign    = ", Text, TextAt{[](Molvar& m) -> auto& { return m.frmMain.txtCallSign.Text; }},
   [](Molvar& m) { return UCase(Trim(m.frmMain.txtCallSign.Text)); }},
  {"39 Units (kph/mph/kts)   = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.SpeedUnits; }, 0, 2}},
  {"40 Units (feet/meters)   = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.AltitudeUnits; }, 0, 1}},
  {"41 Icon half size        = ", Whole, CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkHalfSize; }}},
  {"42 Track file type       = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.TrackFileType; }, 0, 8}},
  {"43 Waypoint file type    = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.WptFileType; }, 0, 1}},
  // Written from the model's value, which the box's handler keeps.
  {"44 Split if stopped      = ", Whole,
   CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkSplitIfStopped; }, &ApplySplitIfStopped},
   [](Molvar& m) { return IntToText(m.SplitIfStopped); }},
  {"45 reserved              = ", Ignored, Own{[](Molvar&) { return std::string("1"); }}},
  {"46 track length limit    = ", Text, TextAt{[](Molvar& m) -> auto& { return m.frmMain.txtTrkLimit.Text; }}},
  {"47 keep program on top   = ", TrueFalse, MenuCheckAt{[](Molvar& m) -> auto& { return m.frmMain.mnuOnTop; }}},
  {"48 ignore checksum/flag  = ", TrueFalse, MenuCheckAt{[](Molvar& m) -> auto& { return m.frmMain.mnuIgnore; }}},
  {"49 balloon data?         = ", Rounded, CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkBalloon; }}},
  {"50 AGW plot moving only  = ", Whole, CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkMoving; }}},
  {"51 output mode (GE/Gmap) = ", Whole, NumberAt{[](Molvar& m) -> auto& { return m.OutputMode; }, 0, 1}},
  {"52 FTP setup - username  = ", Text, TextAt{[](Molvar& m) -> auto& { return m.FtpUserName; }}},
  {"53 FTP setup - password  = ", Text, TextAt{[](Molvar& m) -> auto& { return m.FtpPassword; }}},
  {"54 FTP setup - URL       = ", Text, TextAt{[](Molvar& m) -> auto& { return m.FtpServer; }}},
  {"55 FTP setup - directory = ", Text, TextAt{[](Molvar& m) -> auto& { return m.FtpDirectory; }}},
  {"56 FTP setup - HTTP path = ", Text, TextAt{[](Molvar& m) -> auto& { return m.FtpHttpPath; }}},
  {"57 FTP auto-ftp NMEA?    = ", TrueFalse, MenuCheckAt{[](Molvar& m) -> auto& { return m.frmMain.mnuAutoFtp(0); }}},
  {"58 FTP upload rate       = ", Leading, DecimalAt{[](Molvar& m) -> auto& { return m.FtpUploadRate; }}},
  {"59 Email signature       = ", Text, TextAt{[](Molvar& m) -> auto& { return m.EmailSignature; }}},
  {"60 AGW timestamp         = ", Leading, CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkMoreInfo; }}},
  {"61 AGW port 1            = ", Leading, CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkPort(0); }}},
  {"62 AGW port 2            = ", Leading, CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkPort(1); }}},
  {"63 diff. color per flag? = ", Leading,
   CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkSplitColor(2); }, &SplitColor2}},
  {"64 use GPGGA flag?       = ", Leading, CheckAt{[](Molvar& m) -> auto& { return m.frmMain.chkGPGGA; }}},
}};

// Every row where its number says, with a label of the one width: a missing or doubled row would
// shift every later line of the file.
consteval bool LabelsInOrder() {
  for (int k = 0; k < kSettingsLineCount; ++k) {
    const char* label = kLines[static_cast<std::size_t>(k)].label;
    if (label[0] != '0' + k / 10 || label[1] != '0' + k % 10) return false;
    int length = 0;
    while (label[length] != '\0') ++length;
    if (length != 27 || label[25] != '=' || label[26] != ' ') return false;
  }
  return true;
}
static_assert(LabelsInOrder());

const SettingsLine& Line(int k) { return kLines.at(static_cast<std::size_t>(k)); }

bool ReadTrueFalse(std::string_view v) {
  const std::string t = LCase(Trim(std::string(v)));
  if (t == "true") return true;
  if (t == "false") return false;
  double d = 0;
  if (!TryParseNumber(v, d)) throw RuntimeError(kErrTypeMismatch);
  return d != 0;
}

double ReadWhole(std::string_view v) {
  double d = 0;
  if (!TryParseNumber(v, d)) throw RuntimeError(kErrTypeMismatch);
  return FloorToInt16(d);
}

Read ReadAs(ReadForm form, std::string_view v) {
  switch (form) {
    case ReadForm::Whole: return {v, ReadWhole(v)};
    case ReadForm::Rounded: return {v, static_cast<double>(RoundToInt16(ToNumber(v)))};
    case ReadForm::TrueFalse: return {v, ReadTrueFalse(v) ? 1.0 : 0.0};
    case ReadForm::Leading: return {v, Val(v)};
    case ReadForm::Ignored:
    case ReadForm::Text: break;
  }
  return {v, 0};
}

}  // namespace

std::string SettingsLabel(int k) { return Line(k).label; }

void StoreSettingsLine(Molvar& m, int k, std::string_view value) {
  const SettingsLine& line = Line(k);
  if (line.form == ReadForm::Ignored) return;
  const Read read = ReadAs(line.form, value);
  std::visit([&](const auto& target) { target.Store(m, read); }, line.target);
}

std::string SettingsLineText(Molvar& m, int k) {
  const SettingsLine& line = Line(k);
  if (line.writtenAs) return line.writtenAs(m);
  return std::visit([&](const auto& target) { return target.Text(m); }, line.target);
}

void ApplyDefaultSettings(Molvar& m) {
  for (const SettingsLine& line : kLines) {
    std::visit([&](const auto& target) { target.Replay(m); }, line.target);
  }
}

}  // namespace molvar
