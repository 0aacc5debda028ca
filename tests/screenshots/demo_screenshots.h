#pragma once
// What the screenshot tests share: a demo clinic with a started session, and a folder for the
// pictures (ORX_SCREENSHOTS, or a scratch one that goes away).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <memory>

#include "app/demo_clinic.h"
#include "classes/session/session.h"
#include "classes/session/session_start.h"

namespace orx::test {

inline void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A picture of a screen is more than a few colours; a blank or single-colour one is a fault.
inline void expect_not_blank(const QImage& image, const QString& name) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 20) << name.toStdString() << " looks blank";
}

class demo_screenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString wanted = qEnvironmentVariable("ORX_SCREENSHOTS");
    out_ = wanted.isEmpty() ? scratch_.path() : QDir(wanted).absolutePath();
    ASSERT_TRUE(QDir().mkpath(out_));
    QString error;
    ASSERT_TRUE(make_demo_clinic(clinic_.filePath("demo"), &error)) << error.toStdString();
    ASSERT_TRUE(db_.open(clinic_.filePath("demo")));
    session_ = std::make_unique<Session>(db_);
    ASSERT_TRUE(start_session(*session_));
  }
  void TearDown() override {
    if (session_) release_session(*session_);
    session_.reset();
    db_.close();
  }

  QTemporaryDir scratch_;
  QTemporaryDir clinic_;
  QString out_;
  Database db_;
  std::unique_ptr<Session> session_;
};

}  // namespace orx::test
