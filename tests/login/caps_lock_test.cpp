// The caps-lock state as the login reads it: from a real X server's XKB indicator where Xvfb is
// installed, and off where there is no X server behind the display.
#include "classes/util/caps_lock.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#ifdef ORX_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace orx {
namespace {

TEST(CapsLock, OffWithoutAnXServerBehindTheDisplay) {
  ASSERT_NE(QGuiApplication::platformName(), "xcb");  // the tests run offscreen
  EXPECT_FALSE(caps_lock_on());
#ifdef ORX_HAVE_X11
  EXPECT_FALSE(x11_caps_lock_on(nullptr));
#endif
}

#ifdef ORX_HAVE_X11
// An Xvfb of this test's own on a display number it picks itself.
class Xvfb {
 public:
  ~Xvfb() {
    if (display_) XCloseDisplay(display_);
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      if (!server_.waitForFinished(10000)) server_.kill();
      server_.waitForFinished(10000);
    }
  }
  // False with the reason in error().
  bool start() {
    // -displayfd writes the number to standard output once the server takes connections.
    server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
    if (!server_.waitForStarted(10000)) return failed("Xvfb did not start");
    QByteArray out;
    while (!out.contains('\n')) {
      if (!server_.waitForReadyRead(30000)) return failed("Xvfb gave no display number");
      out += server_.readAllStandardOutput();
    }
    name_ = ":" + out.trimmed();
    display_ = XOpenDisplay(name_.constData());
    if (!display_) return failed("cannot connect to Xvfb at " + name_);
    return true;
  }
  Display* display() const { return display_; }
  QString error() const { return error_; }

 private:
  bool failed(const QByteArray& what) {
    error_ = QString::fromLocal8Bit(what + ": " + server_.readAllStandardError());
    return false;
  }

  QProcess server_;
  QByteArray name_;
  Display* display_ = nullptr;
  QString error_;
};

TEST(CapsLock, FollowsTheIndicatorOfARealXServer) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty())
    GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): the caps-lock state of a real "
                    "X server is not tested";
  Xvfb x;
  ASSERT_TRUE(x.start()) << x.error().toStdString();
  EXPECT_FALSE(x11_caps_lock_on(x.display()));
  for (const bool on : {true, false, true}) {
    SCOPED_TRACE(on ? "locked" : "unlocked");
    ASSERT_TRUE(XkbLockModifiers(x.display(), XkbUseCoreKbd, LockMask, on ? LockMask : 0));
    XSync(x.display(), False);
    EXPECT_EQ(x11_caps_lock_on(x.display()), on);
  }
}
#endif

}  // namespace
}  // namespace orx
