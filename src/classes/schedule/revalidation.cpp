// Revalidation of booked appointments against the hours as they now stand.
#include <QHash>

#include "classes/business/colpro.h"
#include "classes/schedule/schedule.h"
#include "classes/schedule/time_rules.h"
#include "classes/suite/suite_hooks.h"
#include "classes/suite/suite_objects.h"
#include "classes/util/translate.h"
#include "core/datasession.h"
#include "core/dates.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

namespace {

// Finds booked appointments that the provider's current hours no longer cover, and takes the user
// through them. test_future reads the appointments in provider and date order, tests them against
// TimeRules and collects the failures in cErrors, to which name_errors adds the readable names.
// The user may then move them one by one through the session's hooks, with reschedule storing each
// move, or ask for a report. cErrors is the shared state: a moved appointment leaves it, so the
// report lists what is still open.
QList<Column> error_columns() {
  return {{"pro_name", FieldType::Text, 50},     {"ap_date", FieldType::DateTime, 0},
          {"patient_name", FieldType::Text, 41}, {"appt_desc", FieldType::Text, 20},
          {"errmsg", FieldType::Text, 100},      {"ap_id", FieldType::Integer, 0},
          {"patient_id", FieldType::Integer, 0}, {"pro_id", FieldType::Integer, 0},
          {"ap_type_id", FieldType::Integer, 0}};
}

// A missing value becomes an invalid date, which test_future reads as today for the start and as
// no limit for the end.
QDate as_date(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  return to_date(v);
}

// changed_elsewhere means the guarded UPDATE matched no row, so nothing was booked; failed covers
// the database errors. The caller drops the row from cErrors on yes alone.
enum class Moved { yes, changed_elsewhere, failed };

// Moves one appointment: the old one rescheduled, the new one booked, both or neither. The old
// one only while it is still booked: another workstation may have cancelled or moved it since.
Moved reschedule(Database& db, qint64 old_id, const AppointInfo& info, qint64 user_id,
                 const QDateTime& now) {
  Transaction tx(db);
  if (!tx.ok()) return Moved::failed;
  const qint64 marked = db.exec(
      "UPDATE appointments SET ap_stat_id = 6 WHERE ap_id = ? AND coalesce(ap_stat_id, 0) < 2",
      {old_id});
  if (marked < 0) return Moved::failed;
  if (marked == 0) return Moved::changed_elsewhere;
  if (db.insert("appointments", {{"ap_date", info.ap_date},
                                 {"patient_id", info.patient_id},
                                 {"pro_id", info.pro_id},
                                 {"ap_type_id", info.ap_type_id},
                                 {"ap_stat_id", 0},
                                 {"entered_by", user_id},
                                 {"entered_date", now}}) < 0)
    return Moved::failed;
  return tx.commit() ? Moved::yes : Moved::failed;
}

// Fills patient_name and appt_desc of the invalid appointments: the types all at once, the
// patients in batches of bound numbers.
bool name_errors(Database& db, WorkTable& errors) {
  if (errors.row_count() == 0) return true;
  QHash<qint64, QString> types;
  const auto t = db.select("SELECT ap_type_id, appt_desc FROM appt_types", {}, "cTypes");
  if (!t) return false;
  for (int r = 0; r < t->physical_count(); ++r)
    types.insert(to_int(t->value(r, 0)), to_text(t->value(r, 1)).trimmed());
  QList<qint64> ids;
  for (int r = 0; r < errors.physical_count(); ++r) {
    const qint64 id = to_int(errors.value(r, "patient_id"));
    if (!ids.contains(id)) ids << id;
  }
  QHash<qint64, QString> names;
  // Databases limit the bound values of one statement, so the list is split: 1200 different
  // patients are read as 500, 500 and 200.
  constexpr int kBatch = 500;
  for (int from = 0; from < ids.size(); from += kBatch) {
    QVariantList params;
    QStringList marks;
    for (int k = from; k < qMin<int>(int(ids.size()), from + kBatch); ++k) {
      params << ids[k];
      marks << "?";
    }
    const auto p = db.select(
        "SELECT patient_id, first_name, last_name FROM patients WHERE"
        " patient_id IN (" +
            marks.join(',') + ")",
        params, "cNames");
    if (!p) return false;
    for (int r = 0; r < p->physical_count(); ++r)
      names.insert(to_int(p->value(r, 0)),
                   to_text(p->value(r, 1)).trimmed() + " " + to_text(p->value(r, 2)).trimmed());
  }
  const int c_name = errors.column("patient_name"), c_desc = errors.column("appt_desc");
  for (int r = 0; r < errors.physical_count(); ++r) {
    QString patient = names.value(to_int(errors.value(r, "patient_id")));
    // Covers a patient who was not found and one whose names are both blank, since the join then
    // leaves a single space.
    if (patient.trimmed().isEmpty()) patient = orx::i("Unknown name");
    // 41 and 20 are the widths declared in error_columns and have to change together with them.
    errors.set_value(r, c_name, cut(patient, 41));
    errors.set_value(r, c_desc, cut(types.value(to_int(errors.value(r, "ap_type_id"))), 20));
  }
  return true;
}

}  // namespace

bool schedule::test_future(qint64 pro_id, const QVariant& start_arg, const QVariant& end_arg,
                           std::shared_ptr<WorkTable>* found) {
  QDate start = as_date(start_arg);
  if (!start.isValid()) start = now().date();
  const QDate end = as_date(end_arg);
  DataSession& data = sources_.data;
  Database& db = sources_.db;
  const auto errors = data.create("cErrors", error_columns());

  QString sql =
      // ap_when, a name no table has, comes back as text on both back ends: see read_wall.
      // Names and descriptions are read afterwards for the invalid ones only.
      "SELECT a.ap_id, CAST(a.ap_date AS TEXT) AS ap_when, a.patient_id, a.pro_id, a.ap_type_id,"
      " pr.time_interval FROM appointments a JOIN appt_types t ON t.ap_type_id = a.ap_type_id"
      " LEFT JOIN providers pr ON pr.pro_id = a.pro_id"
      " WHERE a.ap_stat_id < 2 AND a.ap_date >= ?";
  QVariantList params{wall_time(start)};
  // Up to the start of the next day; after the last day a date can have, no bound at all (the
  // text of year 10000 would sort before every stored date).
  if (end.isValid() && end.addDays(1).year() <= 9999) {
    sql += " AND a.ap_date < ?";
    params << wall_time(end.addDays(1));
  }
  if (pro_id != 0) {
    sql += " AND a.pro_id = ?";
    params << pro_id;
  }
  sql += " ORDER BY a.pro_id, a.ap_date";
  const auto appts = db.select(sql, params, "cAppts");
  TimeRules rules;
  const bool read = appts && rules.load(db, pro_id, start, end);
  if (!read) {
    data.close("cErrors");
    return false;  // the database's error has gone to the error trap
  }
  data.put(appts);

  const int c_id = 0, c_date = 1, c_pat = 2, c_pro = 3, c_type = 4, c_interval = 5;
  qint64 last_pro = 0;
  QDate last_day;
  bool first = true;
  QString name;
  QString day_message;
  ProviderDay day;
  qint64 interval = 0;
  for (int r = 0; r < appts->physical_count(); ++r) {
    QDate date;
    int secs = 0;
    const bool dated = read_wall(appts->value(r, c_date), &date, &secs);
    const qint64 pro = to_int(appts->value(r, c_pro));
    if (first || pro != last_pro || date != last_day) {
      if (first || pro != last_pro) {
        const clsproviders* entry = sources_.providers.find(pro);
        name = entry ? entry->pro_name : orx::i("Unknown");
        interval = to_int(appts->value(r, c_interval)) * 60;
      }
      first = false;
      last_pro = pro;
      last_day = date;
      day = rules.day(pro, date, false);
      day_message.clear();
      if (!dated)
        day_message = orx::i("Not a scheduled time for") + " " + orx::i("regular hours");
      else if (day.kind == DayKind::NotScheduled)
        day_message = name + " " + orx::i("is not scheduled for this date");
      else if (day.kind == DayKind::Holiday)
        day_message = name + " " + orx::i("is on holiday");
      else if (day.kind == DayKind::Vacation)
        day_message = name + " " + orx::i("is on vacation");
      else if (interval <= 0)
        day_message = name + " " + orx::i("has no valid time interval");
    }
    QString message = day_message;
    if (message.isEmpty()) {
      bool inside = false;
      for (const auto& [span_start, span_end] : day.times) {
        const int from = span_start.msecsSinceStartOfDay() / 1000;
        const int length = span_end.msecsSinceStartOfDay() / 1000 - from;
        if (length < 0) continue;  // a span ending before it starts has no timeslot
        const qint64 last = from + length / interval * interval;
        if (from <= secs && secs <= last) {
          inside = true;
          break;
        }
      }
      if (!inside)
        message =
            orx::i("Not a scheduled time for") + " " +
            (day.kind == DayKind::Exception ? orx::i("exception hours") : orx::i("regular hours"));
    }
    if (message.isEmpty()) continue;
    const QDateTime at = wall_time(date, QTime::fromMSecsSinceStartOfDay(secs * 1000));
    errors->append_row({cut(name, 50), at, QString(), QString(), cut(message, 100),
                        appts->value(r, c_id), appts->value(r, c_pat), pro,
                        appts->value(r, c_type)});
  }
  if (!name_errors(db, *errors)) {
    data.close("cAppts");
    data.close("cErrors");
    return false;
  }
  const bool all_valid = errors->row_count() == 0;
  if (found) *found = std::make_shared<WorkTable>(*errors);

  SuiteHooks& hooks = *sources_.hooks;
  ReportRun report{"appts_invalid",
                   true,
                   errors.get(),
                   {},
                   start,
                   end,
                   db.is_server() ? QString() : db.file_path()};
  auto offer_report = [&] {
    if (!hooks.ask({"report",
                    {},
                    orx::i("Do you want a report of these appointments to reschedule later?")}))
      return;
    report.clinic =
        to_text(db.scalar("SELECT co_name FROM sysinfo ORDER BY co_name", {})).trimmed();
    errors->go_top();
    hooks.exec_report(report);
  };
  if (!all_valid) {
    const QString question = orx::i("WARNING - There are ") + QString::number(errors->row_count()) +
                             orx::i(" appointment(s) for this provider") + "\n" +
                             orx::i("that no longer fall within valid times.") + "\r" +
                             orx::i("Would you like to reschedule these appointments now?");
    if (!hooks.ask({"reschedule", {}, question})) {
      offer_report();
    } else {
      if (!sources_.appoint_info) sources_.appoint_info = std::make_unique<AppointInfo>();
      AppointInfo& info = *sources_.appoint_info;
      for (int r : errors->visible_rows()) {
        const QDateTime at = to_datetime(errors->value(r, "ap_date"));
        info.patient_id = to_int(errors->value(r, "patient_id"));
        info.pro_id = to_int(errors->value(r, "pro_id"));
        info.ap_type_id = to_int(errors->value(r, "ap_type_id"));
        info.ap_date = at;
        info.ap_msg1 = orx::i("Appt at ") + hooks.fmtdate(at) + " " + hooks.fmttime(at) +
                       orx::i(" is no longer visible.");
        info.ap_msg2 = orx::i("Select a new date and time or press <Skip>");
        info.is_skip = false;
        info.is_base = false;
        info.is_multiple = true;
        info.needs_extra = false;
        info.is_skipall = false;
        info.show_skipall = true;
        errors->go_to(r);
        hooks.appoint_special(info);
        if (!info.is_skip && !info.is_skipall) {
          const Moved moved =
              reschedule(db, to_int(errors->value(r, "ap_id")), info, db.log_user_id, now());
          if (moved == Moved::yes) errors->remove_row(r);
          if (moved == Moved::changed_elsewhere)
            hooks.tell(orx::i("Reschedule"),
                       info.ap_msg1 + "\r" +
                           orx::i("It was changed at another workstation and is left as it is "
                                  "there; no new appointment was booked."));
        }
        if (info.is_skipall) {
          if (errors->row_count() > 1) offer_report();
          break;
        }
      }
    }
  }
  data.close("cProHours");
  data.close("cAppts");
  data.close("cErrors");
  return all_valid;
}

}  // namespace orx
