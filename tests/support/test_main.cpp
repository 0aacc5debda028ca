/*
 * Runs the tests under one QApplication, offscreen unless a platform is already chosen, and stops
 * the test server before returning the result.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "support/test_backend.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  orx::test::stop_test_server();
  return result;
}
