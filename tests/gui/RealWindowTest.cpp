// The real program under a virtual X display: it starts, shows its window and ends cleanly when
// the window closes.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "app/Settings.h"
#include "support/TestProgram.h"

namespace molvar::testing {
namespace {

#ifdef MOLVAR_EXE
TEST(RealWindow, StartsUnderXvfbShowsItsWindowAndExitsCleanlyOnClose) {
  const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  TestProgram t;
  t->frmMain.txtTitle.Text = "under xvfb";
  ASSERT_TRUE(SaveSettings(*t));  // settings on file: no first-run box waits for an answer
  QProcess molvar;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM");
  molvar.setProcessEnvironment(env);
  molvar.start(
      xvfb, {"-a", MOLVAR_EXE, "--folder", QString::fromStdString(t.folder.path().string()), "--exit-after-ms", "100"});
  ASSERT_TRUE(molvar.waitForStarted(10000));
  // A bound, not a measurement: a hung window fails here instead of hanging the suite.
  ASSERT_TRUE(molvar.waitForFinished(90000)) << "molvar did not end";
  const std::string out = molvar.readAllStandardOutput().toStdString();
  EXPECT_EQ(molvar.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(molvar.exitCode(), 0) << molvar.readAllStandardError().toStdString();
  EXPECT_NE(out.find("molvar: window shown"), std::string::npos) << out;
  // The shutdown saved the settings again, with the option the window was started with.
  EXPECT_NE(ReadFile(t.folder.File(kSettingsFileName)).find("under xvfb"), std::string::npos);
}
#endif

}  // namespace
}  // namespace molvar::testing
