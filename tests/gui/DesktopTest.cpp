// What the window adds around the handlers: one action at a time, the model's timers as Qt
// timers, the FTP window's two widths and its fields written back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QTest>
#include <QTimer>

#include "WindowHarness.h"
#include "support/Sentences.h"
#include "gui/FtpSetupView.h"

namespace molvar::testing {
namespace {

TEST(Desktop, NothingElseStartsWhileAnActionRuns) {
  TempFolder folder;
  WindowHarness w(folder.path().string());
  auto* collapse = w.Widget<QCheckBox>("chkCollapse");
  bool ran = false;
  w.desktop->Run([&] {
    ran = true;
    EXPECT_TRUE(w.desktop->Busy());
    QTest::mouseClick(collapse, Qt::LeftButton, Qt::NoModifier, QPoint(6, collapse->height() / 2));
    w.Action("mnuUnitsItem", 2)->trigger();
    // Closing the window would save the settings under the running handler: refused.
    EXPECT_FALSE(w.desktop->Main().close());
  });
  EXPECT_TRUE(ran);
  EXPECT_FALSE(w.desktop->Busy());
  EXPECT_EQ(w.m->frmMain.chkCollapse.Value, 0);
  EXPECT_FALSE(collapse->isChecked());  // the widget shows the model again
  EXPECT_EQ(w.m->SpeedUnits, 0);
  EXPECT_TRUE(w.Action("mnuUnitsItem", 0)->isChecked());
  EXPECT_FALSE(w.Action("mnuUnitsItem", 2)->isChecked());
  EXPECT_TRUE(w.desktop->Main().isVisible());
}

TEST(Desktop, TheModelsTimersRunAsQtTimers) {
  TempFolder folder;
  WindowHarness w(folder.path().string());
  struct Case {
    int interval;
    bool enabled;
    bool active;
  };
  const Case cases[] = {{2000, true, true}, {2000, false, false}, {250, true, true}, {0, true, false}};
  for (const char* name : {"TrkTimer", "NmeaTimer", "tmrWebTimer", "tmrAgwTimer", "ColorTimer"}) {
    auto* timer = w.Widget<QTimer>(name);
    ASSERT_NE(timer, nullptr) << name;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(c.interval));
      w.desktop->Run([&] {
        for (const ControlEntry& e : w.m->frmMain.Controls()) {
          if (e.name != name) continue;
          std::get<Timer*>(e.control)->Interval = c.interval;
          std::get<Timer*>(e.control)->Enabled = c.enabled;
        }
      });
      EXPECT_EQ(timer->isActive(), c.active);
      if (c.active) {
        EXPECT_EQ(timer->interval(), c.interval);
      }
    }
  }
}

TEST(Desktop, TheFtpWindowShowsItsListingOnlyWideAndWritesItsFieldsBack) {
  TempFolder folder;
  WindowHarness w(folder.path().string());
  FtpSetupView& ftp = w.desktop->FtpSetup();
  Binder& binder = w.desktop->FtpSetupBinder();
  w.desktop->Run([&] { w.m->frmFtpSetup.window.Visible = true; });
  ASSERT_TRUE(ftp.isVisible());
  auto* listing = qobject_cast<QListWidget*>(binder.Find("lstFTPdir"));
  EXPECT_FALSE(listing->isVisible());
  const int narrow = ftp.width();
  w.desktop->Run([&] {
    w.m->frmFtpSetup.window.Width = kFtpWideWidth;
    w.m->frmFtpSetup.lstFTPdir.List = {"Dir. /pub/ on example.org", "", "tracks/", "day.kml"};
    w.m->frmFtpSetup.lstFTPdir.ListIndex = 3;
  });
  EXPECT_TRUE(listing->isVisible());
  EXPECT_GT(ftp.width(), narrow);
  ASSERT_EQ(listing->count(), 4);
  EXPECT_EQ(listing->item(2)->text().toStdString(), "tracks/");
  EXPECT_EQ(listing->currentRow(), 3);
  // A row the user picks goes into the model.
  listing->setCurrentRow(2);
  EXPECT_EQ(w.m->frmFtpSetup.lstFTPdir.ListIndex, 2);
  auto* server = qobject_cast<QLineEdit*>(binder.Find("txtUrl"));
  QTest::keyClicks(server, "ftp.example.org");
  EXPECT_EQ(w.m->frmFtpSetup.txtUrl.Text, "ftp.example.org");
  EXPECT_EQ(qobject_cast<QLineEdit*>(binder.Find("txtPassword"))->echoMode(), QLineEdit::Password);
  w.desktop->Run([&] { w.m->frmFtpSetup.window.Width = kFtpNarrowWidth; });
  EXPECT_FALSE(listing->isVisible());
  ftp.close();
  EXPECT_FALSE(w.m->frmFtpSetup.window.Visible);
}

TEST(Desktop, WhileAnActionRunsTheStatusLineShowsThePointsHeld) {
  TempFolder folder;
  WindowHarness w(folder.path().string());
  auto* info = w.Widget<QLineEdit>("txtInfo");
  w.desktop->Run([&] {
    w.m->Track.PointCount = 1234;
    w.desktop->KeepResponsive();
    EXPECT_EQ(info->text().toStdString(), " Working... " + QLocale::system().toString(1234).toStdString() + " points");
    w.m->Track.PointCount = 0;
  });
  EXPECT_EQ(info->text().toStdString(), w.m->frmMain.txtInfo.Text);  // the model's text again
  w.desktop->KeepResponsive();                                       // idle: nothing is shown over the model's text
  EXPECT_EQ(info->text().toStdString(), w.m->frmMain.txtInfo.Text);
}

// A receiver's sentences arrive outside any window event: the window shows what they changed once
// the batch is handled, and a watchdog the first fix switched off in the program never fires.
TEST(Desktop, AReceiversFixesShowAtOnceAndTheWatchdogTheyStoppedStaysQuiet) {
  TempFolder folder;
  WindowHarness w(folder.path().string());
  w.Action("mnuModeItem", kModeRealTimeNmea)->trigger();
  w.desktop->Run([&] { w.m->frmMain.txtGErefresh.Text = "1"; });  // every fix is stored
  auto* watchdog = w.Widget<QTimer>("NmeaTimer");
  auto* info = w.Widget<QLineEdit>("txtInfo");
  QTest::mouseClick(w.Widget<QAbstractButton>("cmdConnect", 1), Qt::LeftButton);
  ASSERT_TRUE(w.serial.IsOpen());
  ASSERT_TRUE(watchdog->isActive());
  const std::string connected = info->text().toStdString();
  ASSERT_EQ(connected, w.m->frmMain.txtInfo.Text);

  const std::string rmc = NmeaLine("GPRMC,120000,A,4530.0000,N,07500.0000,W,0.0,0.0,061226,,");
  w.serial.Receive(rmc + rmc);  // the second "$" ends the first sentence
  QCoreApplication::processEvents();
  EXPECT_EQ(w.m->Track.PointCount, 1);
  EXPECT_FALSE(watchdog->isActive());
  EXPECT_NE(info->text().toStdString(), connected);
  EXPECT_EQ(info->text().toStdString(), w.m->frmMain.txtInfo.Text);

  // The program switches the watchdog off between renders: a tick already due is not its own.
  QTest::mouseClick(w.Widget<QAbstractButton>("cmdConnect", 1), Qt::LeftButton);  // disconnect
  QTest::mouseClick(w.Widget<QAbstractButton>("cmdConnect", 1), Qt::LeftButton);  // connect again
  ASSERT_TRUE(watchdog->isActive());
  w.m->frmMain.NmeaTimer.Enabled = false;
  watchdog->setInterval(20);
  QTest::qWait(200);
  EXPECT_TRUE(w.serial.IsOpen());
  EXPECT_FALSE(watchdog->isActive());
}

}  // namespace
}  // namespace molvar::testing
