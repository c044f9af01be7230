// molvar-live: the live sources without a window, writing the same live files as the window.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>

#include "app/ControlSettings.h"
#include "app/ProgramFolder.h"
#include "app/Resources.h"
#include "app/Settings.h"
#include "live/LivePublishing.h"
#include "live/LiveSession.h"
#include "live/LiveSources.h"
#include "state/Molvar.h"

namespace {

// The help text is built in order: this head, the publishing usage, the sources header, one usage
// block per table row, and then the tail.
constexpr const char* kUsageHead =
    "Usage: molvar-live [--folder DIR] [--set CONTROL=VALUE]... SOURCE [SOURCE OPTIONS]\n"
    "\n"
    "Follows one live source without a window and writes the live files into the program folder\n"
    "until SIGINT or SIGTERM, or does one download. Options of Molvar.ini apply; Molvar.ini itself\n"
    "is never written.\n"
    "\n"
    "  --folder DIR        program folder (default $XDG_DATA_HOME/molvar or ~/.local/share/molvar)\n"
    "  --set CONTROL=VALUE set an option by its control name after Molvar.ini is read; may repeat\n"
    "  --help              this text\n"
    "\n"
    "Publishing (with any source):\n";
constexpr const char* kUsageSources =
    "\n"
    "Sources:\n";
constexpr const char* kUsageTail =
    "\n"
    "Messages go to stderr as \"title: text\".\n"
    "Exit status: 0 done (or stopped by a signal), 1 usage error, 2 nothing came or nothing written.\n";

// What ParseArguments gathers from the command line. Only the first problem lands in error,
// because the parse loop stops as soon as it is set.
struct Arguments {
  std::string folder;
  std::vector<std::string> assignments;
  const molvar::LiveSource* source = nullptr;
  std::vector<std::string> sourceArgs;
  molvar::PublishOptions publish;
  bool help = false;
  std::string error;
};

// A linear search of the source table by exact option text; null when no row matches, and the
// caller then tries the next interpretation.
const molvar::LiveSource* FindSource(std::string_view option) {
  for (const molvar::LiveSource& s : molvar::LiveSources()) {
    if (s.option == option) return &s;
  }
  return nullptr;
}

// Program options must come before the source option, because everything after it goes to the
// source. For example, "--set A=1 --gpsd host --set B=2" applies A=1 and hands the source ["host",
// "--set", "B=2"].
Arguments ParseArguments(const std::vector<std::string_view>& args) {
  Arguments a;
  for (std::size_t i = 0; i < args.size() && a.error.empty(); ++i) {
    const std::string_view arg = args[i];
    // The value lambda advances i past the value it takes. With no value left it sets the error
    // and returns an empty string, and the loop condition then stops the parse.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) {
        a.error = std::string(arg) + " needs a value";
        return {};
      }
      return std::string(args[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else if (arg == "--folder") {
      a.folder = value();
    } else if (arg == "--set") {
      a.assignments.push_back(value());
    } else if (molvar::TakePublishOption(args, i, a.publish, a.error)) {
      // --ftp and its settings
    } else if (const molvar::LiveSource* source = FindSource(arg)) {
      // Everything after the source's option is the source's own.
      a.source = source;
      a.sourceArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    } else {
      a.error = "unknown option " + std::string(arg);
    }
  }
  // A help request needs no source, so "--help" on its own parses without an error.
  if (!a.help && a.error.empty() && a.source == nullptr) a.error = "a source is needed";
  return a;
}

void PrintUsage() {
  std::cout << kUsageHead << molvar::kPublishUsage << kUsageSources;
  for (const molvar::LiveSource& s : molvar::LiveSources()) std::cout << s.usage << '\n';
  std::cout << kUsageTail;
}

int UsageError(const std::string& error) {
  std::cerr << "molvar-live: " << error << "\nTry 'molvar-live --help'.\n";
  return molvar::kLiveUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // The program name is skipped; only the real arguments are parsed.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const Arguments a = ParseArguments(args);
  // Help is checked before the error, so --help followed by a bad option still prints the usage
  // and exits with 0.
  if (a.help) {
    PrintUsage();
    return molvar::kLiveDone;
  }
  if (!a.error.empty()) return UsageError(a.error);
  try {
    // Argument errors return before this point, so they are reported before any Qt object exists.
    QCoreApplication app(argc, argv);
    molvar::LivePlatform platform(std::cerr);
    const std::string folder = a.folder.empty() ? molvar::DefaultProgramFolder() : a.folder;
    molvar::InstallResources(folder);
    molvar::Molvar m(platform, folder);
    // The session is built before options are loaded, before publishing and before the source
    // runs, as its constructor requires being built before any transport starts a thread.
    molvar::LiveSession session(m);
    molvar::LoadOptionsOnly(m);
    // Assignments are applied in the order given, after Molvar.ini is loaded. The first one that
    // fails to parse or apply ends the program with the usage status.
    for (const std::string& text : a.assignments) {
      const auto assignment = molvar::ParseControlAssignment(text);
      if (!assignment) return UsageError("bad option " + text + " (expected CONTROL=VALUE or CONTROL(INDEX)=VALUE)");
      if (std::string error = molvar::ApplyControlAssignment(m, *assignment); !error.empty()) return UsageError(error);
    }
    molvar::Publishing publishing(m, platform);
    if (a.publish.enabled) {
      if (std::string error = publishing.Start(a.publish); !error.empty()) {
        std::cerr << "molvar-live: " << error << '\n';
        return molvar::kLiveNothing;
      }
    }
    molvar::LiveArguments sourceArgs(a.sourceArgs);
    const int exitCode = a.source->run(session, sourceArgs);
    // An argument error recorded by the source overrides its exit status with the usage status 1.
    if (!sourceArgs.Error().empty()) return UsageError(sourceArgs.Error());
    return exitCode;
  } catch (const std::exception& e) {
    std::cerr << "molvar-live: " << e.what() << '\n';
    return molvar::kLiveNothing;
  }
}
