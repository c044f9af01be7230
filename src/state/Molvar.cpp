/*
 * Builds the shared program state and gives the procedures their common helpers: a path inside the
 * program folder, clearing the track, and the two error boxes. The constructor fills both colour
 * tables from one list of hexadecimal texts and starts the four file-dialog folders at the Samples
 * folder.
 */
#include "state/Molvar.h"

namespace molvar {
namespace {

constexpr std::array<const char*, 10> kColorTable = {"0000FF", "00FF00", "FF0000", "FFFF00", "FF00FF",
                                                     "00FFFF", "4DABFB", "FFC0C0", "E6E6E6", "800080"};

}  // namespace

Molvar::Molvar(Platform& p, std::string programFolder) : platform(p), ProgramFolder(std::move(programFolder)) {
  for (std::size_t i = 0; i < kColorTable.size(); ++i) {
    ColorTable[i] = kColorTable[i];
    // std::stol with base 16 turns each six-digit text into the number kept in DisplayColorTable;
    // both tables keep the list's order, so one index picks the same entry in each.
    DisplayColorTable[i] = std::stol(kColorTable[i], nullptr, 16);
  }
  // The folders of the file dialogs start at the samples that come with the program.
  const std::string samples = ProgramPath("Samples");
  InputTrackPath = samples;
  InputWaypointPath = samples;
  OutputTrackPath = samples;
  OutputPlacemarkPath = samples;
}

std::string Molvar::ProgramPath(std::string_view relative) const {
  std::string p = ProgramFolder;
  // A separator is added only when the folder lacks one; an empty folder gives the relative path
  // unchanged.
  if (!p.empty() && p.back() != '/') p.push_back('/');
  p.append(relative);
  return p;
}

void ClearTrackData(Molvar& m) {
  ClearTrackStore(m.Track, m.Nmea);
  m.Live.LastWrittenCount = 0;
}

void ShowSnag(Molvar& m, std::string_view procedure, const std::exception& e, MsgIcon icon) {
  std::string text(procedure);
  text.append(" snag ");
  text.append(ErrorDescription(e));
  m.platform.MsgBox(text, " Whoa! An error!", MsgButtons::OK, icon);
}

void ShowBug(Molvar& m, std::string_view procedure, const std::exception& e) {
  std::string text(procedure);
  text.append(" bug ");
  text.append(ErrorDescription(e));
  m.platform.MsgBox(text, "Error", MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace molvar
