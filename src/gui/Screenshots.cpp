/*
 * Writes PNG pictures by driving the model through desktop.Run and grabbing the windows it shows:
 * the main window in each mode, the icon chooser, and the FTP window narrow and then wide.
 */
#include "gui/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include "app/Events.h"
#include "gui/Desktop.h"
#include "gui/FtpSetupView.h"
#include "gui/IconSelectView.h"
#include "gui/MainView.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

bool Save(QWidget& window, const QDir& folder, const QString& name) {
  window.raise();
  // Pending events are handled first, so the raised window has laid out and painted before the
  // grab.
  QApplication::processEvents();
  return window.grab().save(folder.filePath(name + ".png"));
}

}  // namespace

bool WriteScreenshots(Desktop& desktop, Molvar& m, const std::string& folder) {
  QDir dir(QString::fromStdString(folder));
  if (!dir.mkpath(".")) return false;
  bool ok = true;
  // The real-time mode's hint box would stand in front of the picture.
  m.IconHintAnswer = kAnswerNo;
  const char* modes[] = {"main-0-tracks", "main-1-waypoints", "main-2-garmin",
                         "main-3-nmea",   "main-4-aprs-web",  "main-5-agw"};
  for (int i = 0; i < 6; ++i) {
    desktop.Run([&m, i] { Fire(m, *FindEvent("mnuModeItem"), i); });
    // Save runs before && ok, so one failed picture does not skip the rest; the result is false if
    // any picture failed.
    ok = Save(desktop.Main(), dir, modes[i]) && ok;
  }
  // Returns to track conversion mode before the icon chooser opens.
  desktop.Run([&m] { Fire(m, *FindEvent("mnuModeItem"), kModeConvertTracks); });
  desktop.Run([&desktop] { desktop.OpenIconChooser(); });
  ok = Save(desktop.IconSelect(), dir, "icon-chooser") && ok;
  desktop.Run([&m] { m.frmIconSelect.window.Visible = false; });
  desktop.Run([&m] {
    m.frmFtpSetup.window.Visible = true;
    m.frmFtpSetup.window.Width = kFtpNarrowWidth;
  });
  ok = Save(desktop.FtpSetup(), dir, "ftp-narrow") && ok;
  desktop.Run([&m] { m.frmFtpSetup.window.Width = kFtpWideWidth; });
  ok = Save(desktop.FtpSetup(), dir, "ftp-wide") && ok;
  return ok;
}

}  // namespace molvar
