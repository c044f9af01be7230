#include <QCoreApplication>

#include <gtest/gtest.h>

// The suite's own main must have made the application object the transports rely on.
TEST(QtTestMain, ApplicationObjectExists) { EXPECT_NE(QCoreApplication::instance(), nullptr); }
