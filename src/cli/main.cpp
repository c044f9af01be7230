// molvar-convert: converts one track or waypoint file to KML, GPX or Ozi PLT without a window.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Conversion.h"
#include "app/ProgramFolder.h"
#include "app/Resources.h"
#include "core/TempFiles.h"
#include "core/Text.h"
#include "platform/ConsolePlatform.h"
#include "state/Molvar.h"

namespace {

// Printed on stdout for --help with exit status 0, whatever else the command line holds.
constexpr const char* kUsage =
    "Usage: molvar-convert [--folder DIR] [--type NAME] [--set CONTROL=VALUE]... INPUT OUTPUT\n"
    "\n"
    "Converts a track or waypoint file into KML, GPX 1.0 or OziExplorer PLT. OUTPUT's extension, in\n"
    "any letter case, chooses the format: .kml, .gpx, .plt (or .wpt, written in the PLT format for\n"
    "tracks). INPUT - reads standard input; OUTPUT may not be INPUT.\n"
    "\n"
    "  --folder DIR        program folder holding Molvar.ini and the icons\n"
    "                      (default $XDG_DATA_HOME/molvar or ~/.local/share/molvar)\n"
    "  --type NAME         input type: ozi gpx xml nmea csv1 csv2 kml aprs kel (tracks),\n"
    "                      ozi-wpt gpx-wpt (waypoints). Without it: .plt ozi, .gpx gpx,\n"
    "                      .xml xml, .kml kml, .wpt ozi-wpt, otherwise (and for -) the settings'\n"
    "                      track type\n"
    "  --set CONTROL=VALUE set an option by its control name after Molvar.ini is read, e.g.\n"
    "                      chkDetailed=0, txtGMT=-5, comboAltitude=2, mnuUnitsItem=1,\n"
    "                      txtTitle=\"Lake run\", chkSplitColor(2)=1; may be repeated\n"
    "  --help              this text\n"
    "\n"
    "Messages go to stderr as \"title: text\"; the summary line goes to stdout when a file was\n"
    "written, else to stderr. Molvar.ini and TrackData.txt are never written.\n"
    "Exit status: 0 output written, 1 usage error, 2 nothing written.\n";

// A non-empty error refuses the command line, but help is checked first, so "--help --bogus"
// prints the usage and exits 0.
struct Arguments {
  molvar::ConversionJob job;
  std::string folder;
  bool help = false;
  std::string error;
};

// Options and the two file names may come in any order; the first error ends parsing at once.
Arguments ParseArguments(const std::vector<std::string_view>& args) {
  Arguments a;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Takes the next argument as the option's value by moving i past it; at the end of the list it
    // sets the error instead, and the check after the branches returns.
    auto value = [&](std::string_view option) -> std::string {
      if (i + 1 >= args.size()) {
        a.error = std::string(option) + " needs a value";
        return {};
      }
      return std::string(args[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else if (arg == "--folder") {
      a.folder = value(arg);
    } else if (arg == "--type") {
      a.job.type = value(arg);
    } else if (arg == "--set") {
      // Each --set is kept in order for Convert.
      a.job.assignments.push_back(value(arg));
    } else if (arg.size() > 1 && arg.front() == '-' && arg != "--") {
      a.error = "unknown option " + std::string(arg);
    } else {
      files.emplace_back(arg);
    }
    if (!a.error.empty()) return a;
  }
  if (a.help) return a;
  // Exactly two file names are needed, with separate messages for too few and too many; the first
  // is INPUT, the second OUTPUT.
  if (files.size() != 2) {
    a.error = files.size() < 2 ? "INPUT and OUTPUT are needed" : "only one INPUT and one OUTPUT can be given";
    return a;
  }
  a.job.input = files[0];
  a.job.output = files[1];
  return a;
}

// Returns the usage status and points to --help.
int UsageError(const std::string& error) {
  std::cerr << "molvar-convert: " << error << "\nTry 'molvar-convert --help'.\n";
  return molvar::kConversionUsage;
}

// The status line: on stdout as the window shows it when a file was written, else on stderr as
// every other message, without the window's leading blank.
void ReportSummary(const molvar::ConversionResult& result) {
  // Only a written file reports on stdout.
  if (result.exitCode == molvar::kConversionWritten) {
    std::cout << result.info << '\n';
    return;
  }
  // LTrim drops the window's leading blank, so " Cannot ..." prints as "molvar-convert: Cannot
  // ..."; an empty reason prints nothing.
  const std::string_view reason = molvar::LTrim(result.info);
  if (!reason.empty()) std::cerr << "molvar-convert: " << reason << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  // An interrupted conversion leaves no temporary file beside its output.
  molvar::RemoveTemporaryFilesOnSignal();
  // argv[0], the program name, is left out.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const Arguments a = ParseArguments(args);
  if (a.help) {
    std::cout << kUsage;
    return 0;
  }
  if (!a.error.empty()) return UsageError(a.error);
  try {
    // Platform messages go to stderr, keeping stdout for the summary line.
    molvar::ConsolePlatform platform(std::cerr);
    // Without --folder the default program folder is used.
    const std::string folder = a.folder.empty() ? molvar::DefaultProgramFolder() : a.folder;
    // The KML refers to the icons and the legend in the program folder.
    molvar::InstallResources(folder);
    molvar::Molvar m(platform, folder);
    const molvar::ConversionResult result = molvar::Convert(m, a.job);
    // Convert can also refuse the job as a usage error, which is reported like a command-line one.
    if (result.exitCode == molvar::kConversionUsage) return UsageError(result.usageError);
    ReportSummary(result);
    return result.exitCode;
  } catch (const std::exception& e) {
    std::cerr << "molvar-convert: " << e.what() << '\n';
    return molvar::kConversionNothingWritten;
  }
}
