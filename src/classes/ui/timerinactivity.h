#pragma once
// The inactivity timeout a main screen of the suite places on itself: when nobody has released
// a key or a mouse button for ntimeoutinminutes, it warns the logged-in user and, unless the
// user answers to stay, closes the user's work windows and logs the user out.
//
// Activity is watched by an application-wide event filter: every key release (the Alt key and
// keys released under it aside) and every left or right mouse-button release in any window of
// the application notes the time; every event goes on unchanged.
#include <QDateTime>
#include <QTimer>
#include <QVariant>
#include <functional>

namespace orx {

class Session;

class timerinactivity : public QTimer {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 30000;
  using Clock = std::function<QDateTime()>;

  // Starts on its host with the timeout in minutes (kept at 0 when minutes is not a number),
  // notes now as the last activity and begins to watch the application's events. The clock is
  // the test's; by default the system's.
  timerinactivity(Session& session, QObject* host, const QVariant& minutes = {}, Clock clock = {});
  ~timerinactivity() override;

  double ntimeoutinminutes = 0;
  QDateTime tlastactivity;  // to the second

  // Each tick: the timeout once the idle time has passed.
  void tick();
  void eventtimeout();
  // Closes every work window opened after the session's start window.
  void close_windows();
  // Stops watching the application's events; the host calls it before the timer goes.
  void unload();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QDateTime now() const;
  // The window in front has a name (an old-style report preview has none).
  bool front_window_named() const;
  void close_previews();

  Session& session_;
  Clock clock_;
  bool watching_ = false;
};

}  // namespace orx
