// The window's tests drive real widgets, which need an application object. The offscreen
// platform with a 1366x768 screen is the default, so the tests (and their listing) need no display.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", MOLVAR_GUI_SCREEN);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
