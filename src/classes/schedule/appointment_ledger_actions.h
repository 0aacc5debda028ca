#pragma once
// What the appointment ledger's shortcut menus do to the stored rows, without any window: which
// menu a row gets, the types a provider offers, and each menu action's writes. Every action
// writes only the fields it changes, and only while the appointment still has the status and
// type the ledger read; all of its writes (the appointment, the recall list, the treatment
// plans' missed count, the change log, the patient's next visit) land in one transaction.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace orx {

class Database;
class schedule;
class SuiteHooks;

enum class LedgerMenu { none, booking, status, info };

// The menu for a row: booked (0, 1) from today's midnight on the booking menu, booked before
// it and 4, 5, 6 the status menu, 2 and 3 "Info" alone.
LedgerMenu ledger_menu_for(int ap_stat_id, const QDateTime& ap_date, const QDate& today);

// One appointment as the ledger read it; the status and type are what another workstation may
// have changed since.
struct LedgerAppt {
  qint64 ap_id = 0;
  QDateTime ap_date;
  qint64 patient_id = 0;
  qint64 pro_id = 0;
  qint64 ap_type_id = 0;
  int ap_stat_id = 0;
};

struct OfferedType {
  qint64 ap_type_id = 0;
  QString appt_desc;
};

// The active types the provider offers, by display order and then description.
QList<OfferedType> offered_types(Database& db, qint64 pro_id);
// sysinfo.max_appts_dropdown: from that many offered types on, the type is chosen on a screen.
int max_appts_dropdown(Database& db);

// The appointment as stored now; ap_id 0 when it is gone.
LedgerAppt stored_appointment(Database& db, qint64 ap_id);

enum class LedgerOutcome { done, missing, moved_on, failed };

struct LedgerResult {
  LedgerOutcome outcome = LedgerOutcome::failed;
  QString error;      // failed, moved_on: the text for the user
  qint64 net_id = 0;  // Cancel: the recall entry added
  bool ok() const { return outcome == LedgerOutcome::done; }
};

// What the ledger's writes use of the session (Session::ledger_sources), read when the actions
// are made.
struct LedgerSources {
  Database& db;
  std::unique_ptr<SuiteHooks>& hooks;  // for SetNextAppt
  QString comp_name;                   // oCurRoom.compname, for the change log
  bool log_appts = false;              // oUser.log_appts
  bool track_missed = false;           // oGlobal.track_missed
  // oGlobal.check_is_visit; empty without oGlobal, and then no visit is counted as missed.
  std::function<bool(const QVariant& ap_type_id)> is_visit;
};

// The ledger's writes for one host screen (its name goes into the change log).
class ledger_actions {
 public:
  ledger_actions(LedgerSources sources, QString form_name)
      : sources_(std::move(sources)), form_name_(std::move(form_name)) {}

  // Booking menu.
  LedgerResult cancel(const LedgerAppt& read, const QDateTime& now);
  LedgerResult delete_booked(const LedgerAppt& read, const QDateTime& now);
  LedgerResult change_type(const LedgerAppt& read, qint64 new_type, const QDateTime& now);
  // Status menu: Adjusted (3), Entered (0), Missed (4), Cancelled (5), Rescheduled (6).
  LedgerResult set_status(const LedgerAppt& read, int new_status, const QDateTime& now);
  LedgerResult delete_any(const LedgerAppt& read, const QDateTime& now);
  // The appointment screen's booking of a new time: a new booking of the same patient,
  // provider and type at when, and the old one rescheduled (6).
  LedgerResult rebook(const LedgerAppt& read, const QDateTime& when, const QDateTime& now);

 private:
  LedgerResult run(const LedgerAppt& read, const QDateTime& now,
                   const std::function<bool(const LedgerAppt& now_stored, LedgerResult&)>& step);
  bool log(const LedgerAppt& a, const QString& action, const QString& field,
           const QVariant& old_val, const QVariant& new_val);
  bool count_missed(const LedgerAppt& a);
  bool remove_confirmations(qint64 ap_id);

  LedgerSources sources_;
  QString form_name_;
};

// Whether the provider can take an appointment of the type at start, leaving out the
// appointment ap_id: empty for yes, else the reason to show.
using availability_check =
    std::function<QString(const QDateTime& start, qint64 ap_type_id, qint64 pro_id, qint64 ap_id)>;
// The check_availability of the session's scheduling object `published` (oSchedule), whichever
// it is at the time of the check.
availability_check availability_of(const std::unique_ptr<schedule>& published);

// The change log's text of a type id: its digits, without blanks.
QString type_text(qint64 ap_type_id);

}  // namespace orx
