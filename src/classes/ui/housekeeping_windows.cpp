// The housekeeping operations of oGlobal that work on windows, built with the widgets.
#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include "classes/session/session.h"
#include "classes/ui/housekeeping_screens.h"
#include "classes/ui/message_box.h"
#include "classes/ui/open_windows.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

namespace {

// oChas taken from an open window of the suite's main schedule screen; it does nothing once
// the window is gone.
class ChasWindowLink : public ChasScreen {
 public:
  // In get_chas both pointers refer to the same object, once as a widget and once as the
  // interface. The link owns neither, so destroying it leaves the window open.
  ChasWindowLink(QWidget* window, ChasScreen* screen) : window_(window), screen_(screen) {}
  // The timer getters answer null once the window is destroyed, so a caller must test the pointer
  // before using it.
  QTimer* timerRfid() override { return alive() ? screen_->timerRfid() : nullptr; }
  QTimer* timeRefresh() override { return alive() ? screen_->timeRefresh() : nullptr; }
  QTimer* timerMsgs() override { return alive() ? screen_->timerMsgs() : nullptr; }
  void shutdown() override {
    if (alive()) screen_->shutdown();
  }
  void log_out() override {
    if (alive()) screen_->log_out();
  }
  void refresh_appointledger() override {
    if (alive()) screen_->refresh_appointledger();
  }
  void set_focus() override {
    if (alive()) screen_->set_focus();
  }

 private:
  // QPointer turns null by itself when the widget is destroyed, while screen_ is a raw pointer
  // that would dangle. Each call therefore asks alive() first. A window that is merely hidden
  // still counts as alive.
  bool alive() const { return !window_.isNull(); }
  QPointer<QWidget> window_;
  ChasScreen* screen_;
};

}  // namespace

void global_variables::logformconnection(const QString& message, const QString& program,
                                         double line, const QString& basetype, bool success,
                                         qint64 patient_id, qint64 form_id, qint64 formdtl_id,
                                         QWidget* parent) {
  Session& s = session();
  // Needs both conditions: a success in a computer without a room passes silently. After the box
  // the entry is still logged, with room_id 0.
  if (s.oCurRoom.room_id == 0 && !success)
    message_box({"Form_Sync", orx::i("Please assign this computer to a room and try again."),
                 MessageKind::Error, MessageButtons::Ok, MessageAnswer::Ok},
                parent);
  QString text = message;
  // The prefix goes into the text before the row is written, so the log itself shows that the
  // computer lacks mySQL.
  if (!s.oCurRoom.has_mysql) text = "mySQL not installed\n" + text;
  // Both sides are compared in capitals and the program name is trimmed, so "
  // form_sync.BuildReport " matches too.
  if (text.toUpper().contains("ERROR: 202") &&
      alltrim(program).toUpper() == "FORM_SYNC.BUILDREPORT")
    message_box({QString(),
                 orx::i("Please verify logo.jpg exists in your main Orvex folder.") + "\n" +
                     orx::i("If problem persists please contact Support."),
                 MessageKind::Plain, MessageButtons::Ok, MessageAnswer::Ok},
                parent);
  // form_time is taken here, after the calls that show boxes have returned, not on entry.
  s.db.insert("form_log", {{"form_time", QDateTime::currentDateTime()},
                           {"form_msg", text},
                           {"form_line", line},
                           {"form_prog", program},
                           {"comp_name", s.oCurRoom.compname},
                           {"room_id", s.oCurRoom.room_id},
                           {"user_id", s.oUser.user_id()},
                           {"basetype", basetype},
                           {"success", success},
                           {"patient_id", patient_id},
                           {"form_id", form_id},
                           {"formdtl_id", formdtl_id}});
}

void global_variables::close_stickies() {
  Session& s = session();
  // The comparison is strict: a note dated today stays open, one dated tomorrow is selected.
  const auto later = s.db.select(
      "SELECT sticky_id FROM stickynotes WHERE on_date > ? AND is_visible = TRUE "
      "AND COALESCE(is_deleted, FALSE) = FALSE",
      {to_storage(QDate::currentDate(), FieldType::Date)}, "_later_stickies", "stickynotes");
  if (!later || later->physical_count() == 0 || !s.oOpenSticky) return;
  QSet<qint64> moved;
  for (int r = 0; r < later->physical_count(); ++r) moved.insert(to_int(later->value(r, 0)));
  const QList<qint64> open = s.oOpenSticky->sticky_ids();
  // The walk runs over its own list of ids, so closing a note cannot shift the positions still to
  // be visited.
  for (qsizetype n = open.size() - 1; n >= 0; --n) {
    if (!moved.contains(open[n])) continue;
    const QString tag = "Sticky" + QString::number(open[n]);
    // Hidden note windows too: only the note's own tag matches.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (same_window_name(w->property("tag").toString(), tag)) {
        // close() may just hide the widget, so deleteLater() also destroys it, but not before
        // control is back in the event loop. The search then stops, as one window per note is
        // expected.
        w->close();
        w->deleteLater();
        break;
      }
  }
}

void global_variables::find_patient(bool is_subscriber, bool is_address, qint64 patient_id,
                                    bool include_inactive, bool include_leads,
                                    const QString& name) {
  Database& db = session().db;
  // The older screen takes none of the search arguments. Either screen lives on the stack until
  // open_modal returns, and its return value is dropped here.
  if (old_find) {
    suite_find_patient_old screen(db, *this);
    open_modal(screen);
    return;
  }
  suite_find_patient screen(db, *this, is_subscriber, is_address, patient_id, include_inactive,
                            include_leads, name);
  open_modal(screen);
}

// True means that oChas can be used. One that is already set is kept without searching the
// windows; otherwise the visible windows are searched, earliest opened first.
bool global_variables::get_chas() {
  Session& s = session();
  if (s.oChas) return true;
  for (QWidget* w : open_windows())
    if (same_window_name(w->objectName(), "chas")) {
      // Only a window that is the suite's main schedule screen can stand for it.
      auto* screen = dynamic_cast<ChasScreen*>(w);
      // The first window of that name decides: when it lacks the interface, the search ends
      // without trying later ones.
      if (!screen) return false;
      s.oChas = std::make_unique<ChasWindowLink>(w, screen);
      return true;
    }
  return false;
}

}  // namespace orx
