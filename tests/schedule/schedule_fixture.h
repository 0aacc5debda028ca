#pragma once
// A clinic with just the hours, days off and appointments a scheduling test needs, and a session
// whose questions go through the scripted message seam.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <memory>

#include "classes/schedule/day_grid.h"
#include "classes/schedule/schedule.h"
#include "classes/session/session.h"
#include "classes/ui/screen_suite_hooks.h"
#include "core/datasession.h"
#include "core/dates.h"
#include "core/value.h"
#include "support/scripted_ui.h"
#include "support/test_clinic.h"

namespace orx::test {

// Monday 21 December 2026 and the next Monday; weekday 2 in the tables' numbering.
inline const QDate kMonday(2026, 12, 21);
inline const QDate kNextMonday(2026, 12, 28);
inline constexpr int kMon = 2;

inline QDateTime at(const QDate& d, const char* hhmm) {
  return wall_time(d, QTime::fromString(hhmm, "HH:mm"));
}

class ScheduleFixture : public ::testing::Test {
 public:
  ScheduleFixture() {
    s.hooks = std::make_unique<ScreenSuiteHooks>(&s);
    s.oSchedule = std::make_unique<schedule>(s.schedule_sources());
  }

  // A provider with the given time model; the collection is reloaded.
  qint64 provider(const QString& name, int interval, int per, int ext, QVariantMap more = {}) {
    more.insert("time_interval", interval);
    more.insert("pat_per_int", per);
    more.insert("pat_ext_int", ext);
    more.insert("inactive", more.value("inactive", false));
    const qint64 id = clinic.provider(name, more);
    s.ocProviders.load_providers(s.oProviders, s.aProviders, s.aDoctors);
    return id;
  }
  void hours(qint64 pro, int weekday, const char* from, const char* to) {
    const QTime a = QTime::fromString(from, "HH:mm"), b = QTime::fromString(to, "HH:mm");
    clinic.insert("prohours", {{"pro_id", pro},
                               {"day_of_wk", weekday},
                               {"start_hrs", a.hour()},
                               {"start_min", a.minute()},
                               {"end_hrs", b.hour()},
                               {"end_min", b.minute()}});
  }
  void exception(qint64 pro, const QDate& d, const char* from, const char* to) {
    const QTime a = QTime::fromString(from, "HH:mm"), b = QTime::fromString(to, "HH:mm");
    clinic.insert("proexhrs", {{"pro_id", pro},
                               {"ex_date", d},
                               {"start_hrs", a.hour()},
                               {"start_min", a.minute()},
                               {"end_hrs", b.hour()},
                               {"end_min", b.minute()}});
  }
  void day_off(qint64 pro, const QDate& d) {  // pro 0: the whole clinic's holiday
    clinic.insert("vacations", {{"pro_id", pro}, {"vac_date", d}});
  }
  // An appointment type that takes `blocks` of the provider's time (no pro_ap_types row for -1).
  qint64 type(qint64 pro, int blocks, const QString& desc = "Adjustment") {
    const qint64 id = clinic.insert("appt_types", {{"appt_desc", desc}, {"inactive", false}});
    if (blocks >= 0)
      clinic.insert(
          "pro_ap_types",
          {{"pro_id", pro}, {"ap_type_id", id}, {"appt_blocks", blocks}, {"is_active", true}});
    return id;
  }
  qint64 appt(qint64 pro, const QDateTime& when, qint64 type_id, int status = 0,
              qint64 patient = 0) {
    return clinic.insert("appointments", {{"pro_id", pro},
                                          {"ap_date", when},
                                          {"ap_type_id", type_id},
                                          {"ap_stat_id", status},
                                          {"patient_id", patient}});
  }

  // The grid as "09:00=2" per timeslot and "|=0" per separator; a band's colour follows as
  // "#<colour>", and a separator that is not grey shows "!".
  QString grid(qint64 pro, const QDate& d, const QVariant& leave_out = {},
               QString* reason = nullptr) {
    const auto t = work.create("cTimes", day_grid_columns());
    const QString why = s.oSchedule->load_pro_times(d, pro, "cTimes", work);
    if (reason) *reason = why;
    if (why.isEmpty()) s.oSchedule->load_pro_blocks(d, pro, "cTimes", work, leave_out);
    QStringList out;
    for (int r : t->visible_rows()) {
      const QDateTime when = to_datetime(t->value(r, "ap_date"));
      const qint64 colour = to_int(t->value(r, "band_colour"));
      QString cell = (when.isValid() ? when.toString("HH:mm") : "|") + "=" +
                     QString::number(to_int(t->value(r, "blocks_used")));
      if (when.isValid() && colour != kSlotColour) cell += "#" + QString::number(colour);
      if (!when.isValid() && colour != kSeparatorColour) cell += "!";
      out << cell;
    }
    return out.join(' ');
  }

  TestClinic clinic;
  Session s{clinic.db()};
  DataSession work{TextEquality::BeginsWith};  // the caller's own table session
};

}  // namespace orx::test
