#pragma once
// Runs the built orx-icd10 without a display and collects what it says.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include "support/test_backend.h"

namespace orx::test {

struct Outcome {
  int code;
  QString out, err;
};

inline Outcome run(const QStringList& args, const QString& cwd = {}) {
  QProcess p;
  if (!cwd.isEmpty()) p.setWorkingDirectory(cwd);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("QT_QPA_PLATFORM");  // the commands need no display at all
  p.setProcessEnvironment(env);
  p.start(ORX_ICD10_BIN, args);
  EXPECT_TRUE(p.waitForFinished(120000));
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace orx::test

// A command opens a test's clinic by its folder; a test clinic on the server has none.
#define ORX_SKIP_COMMAND_ON_SERVER()                                                       \
  do {                                                                                     \
    if (::orx::test::on_server())                                                          \
      GTEST_SKIP() << "the command opens the test's clinic by its folder, which a server " \
                      "database has not";                                                  \
  } while (0)
