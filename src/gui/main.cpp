// molvar: the desktop window.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <iostream>
#include <string>

#include "app/ProgramFolder.h"
#include "app/Resources.h"
#include "app/Settings.h"
#include "gui/Desktop.h"
#include "gui/DesktopPlatform.h"
#include "gui/MainView.h"
#include "gui/Screenshots.h"
#include "qt/CurlFtpClient.h"
#include "qt/CurlHttpClient.h"
#include "qt/GpsdSource.h"
#include "qt/QtAgwLink.h"
#include "qt/QtSerialPort.h"
#include "state/Molvar.h"

namespace {

constexpr const char* kUsage =
    "Usage: molvar [--folder DIR] [--screenshot DIR] [--exit-after-ms N]\n"
    "\n"
    "  --folder DIR        program folder holding Molvar.ini, TrackData.txt and the icons\n"
    "                      (default $XDG_DATA_HOME/molvar or ~/.local/share/molvar)\n"
    "  --screenshot DIR    write pictures of the windows into DIR and exit; uses a scratch\n"
    "                      program folder with the default settings\n"
    "  --exit-after-ms N   close the window N milliseconds after it is shown\n"
    "  --help              this text\n";

// exitAfterMs stays -1 when not given; a non-empty error means parsing failed.
struct Arguments {
  std::string folder;
  std::string screenshots;
  int exitAfterMs = -1;
  bool help = false;
  std::string error;
};

// Index 0 is the program name. Parsing stops at the first error, so later arguments go unread, and
// a repeated option keeps its last value.
Arguments ParseArguments(const QStringList& args) {
  Arguments a;
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString arg = args[i];
    // Takes the next argument by advancing i; at the end of the list it sets the error and returns
    // an empty string.
    auto value = [&]() -> QString {
      if (i + 1 >= args.size()) {
        a.error = arg.toStdString() + " needs a value";
        return {};
      }
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else if (arg == "--folder") {
      // encodeName turns the path into the local file-name encoding.
      a.folder = QFile::encodeName(value()).toStdString();
    } else if (arg == "--screenshot") {
      a.screenshots = QFile::encodeName(value()).toStdString();
    } else if (arg == "--exit-after-ms") {
      bool ok = false;
      a.exitAfterMs = value().toInt(&ok);
      // Checking a.error first keeps the missing-value message; otherwise text such as abc, or a
      // negative number such as -5, is refused.
      if (a.error.empty() && (!ok || a.exitAfterMs < 0)) a.error = "--exit-after-ms needs a whole number";
    } else {
      a.error = "unknown argument " + arg.toStdString();
    }
    if (!a.error.empty()) break;
  }
  return a;
}

int Screenshots(const std::string& target) {
  // The scratch folder is removed when scratch goes out of scope, after the pictures are written.
  QTemporaryDir scratch;
  if (!scratch.isValid()) return 1;
  const std::string folder = QFile::encodeName(scratch.path()).toStdString();
  molvar::InstallResources(folder);
  molvar::DesktopPlatform platform;
  molvar::Molvar m(platform, folder);
  {
    // The default settings on file, so the first-run welcome box stays away.
    molvar::Molvar defaults(platform, folder);
    // A second model on the same folder holds the defaults and is destroyed at the end of the
    // block; only m goes on to the desktop.
    molvar::SaveSettings(defaults);
  }
  molvar::Desktop desktop(m);
  // Set after desktop exists, since the lambda uses it. The screenshot run sets no outside links
  // and no other platform callbacks.
  platform.windowOf = [&desktop](molvar::WindowId w) { return desktop.WindowOf(w); };
  desktop.Start();
  const bool ok = molvar::WriteScreenshots(desktop, m, target);
  std::cout << (ok ? "Wrote the screenshots to " : "Could not write the screenshots to ") << target << '\n';
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("molvar");
  QApplication::setDesktopFileName("molvar");
  QApplication::setWindowIcon(QIcon(QString::fromStdString(molvar::DefaultResourceDir() + "/molvar.png")));
  const Arguments a = ParseArguments(QApplication::arguments());
  if (a.help) {
    std::cout << kUsage;
    return 0;
  }
  if (!a.error.empty()) {
    std::cerr << "molvar: " << a.error << "\nTry 'molvar --help'.\n";
    return 1;
  }
  // A screenshot run returns here, and --folder and --exit-after-ms are ignored.
  if (!a.screenshots.empty()) return Screenshots(a.screenshots);

  const std::string folder = a.folder.empty() ? molvar::DefaultProgramFolder() : a.folder;
  molvar::InstallResources(folder);
  molvar::DesktopPlatform platform;
  molvar::Molvar m(platform, folder);
  // The outside links live as long as the window; the program only borrows them.
  molvar::CurlHttpClient http(m.VersionText);
  molvar::QtAgwLink agw;
  molvar::CurlFtpClient ftp;
  molvar::QtSerialPort serial;
  molvar::GpsdSource gpsd;
  m.links.serial = &serial;
  m.links.gpsd = &gpsd;
  m.links.http = &http;
  m.links.agw = &agw;
  m.links.ftp = &ftp;
  molvar::Desktop desktop(m);
  platform.windowOf = [&desktop](molvar::WindowId w) { return desktop.WindowOf(w); };
  platform.processEvents = [&desktop] { desktop.KeepResponsive(); };
  platform.showState = [&desktop] { desktop.RenderAll(); };
  if (a.exitAfterMs >= 0) {
    // onShown fires once. The timer is tied to the main window, so it is dropped if that window is
    // destroyed first.
    desktop.Main().onShown = [&desktop, ms = a.exitAfterMs] {
      std::cout << "molvar: window shown" << std::endl;
      QTimer::singleShot(ms, &desktop.Main(), [&desktop] { desktop.Main().close(); });
    };
  }
  desktop.Start();
  const int status = QApplication::exec();
  // The callbacks hold desktop by reference, and desktop is destroyed before platform, so they are
  // cleared once the event loop ends.
  platform.windowOf = nullptr;
  platform.processEvents = nullptr;
  platform.showState = nullptr;
  return status;
}
