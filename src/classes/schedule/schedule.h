#pragma once
// The scheduling rules of the suite: a provider's day grid, the booking check, the revalidation
// of booked appointments and the free blocks at one timeslot. The session owns one instance,
// oSchedule; an operation that needs another one calls it through oSchedule, so that a program
// which installs a schedule of its own gets its rules used throughout.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "core/dates.h"

namespace orx {

struct AppointInfo;
class colpro;
class Database;
class DataSession;
class SuiteHooks;
class WorkTable;
class schedule;

// The session's members the scheduling rules use (Session::schedule_sources): the database, the
// default data session, the provider collection ocProviders, the hooks, oSchedule and
// oAppointInfo. The pointers are read at each use, so hooks or objects the session is given
// later are the ones used.
struct ScheduleSources {
  Database& db;
  DataSession& data;
  const colpro& providers;
  std::unique_ptr<SuiteHooks>& hooks;
  std::unique_ptr<schedule>& published;
  std::unique_ptr<AppointInfo>& appoint_info;
};

class schedule {
 public:
  explicit schedule(const ScheduleSources& sources) : sources_(sources) {}
  virtual ~schedule() = default;
  schedule(const schedule&) = delete;
  schedule& operator=(const schedule&) = delete;

  // Writes blocks_used into the day grid `cursor` of `in`, which load_pro_times has filled for
  // the same date and provider. leave_out, when it is a number, names the appointment being
  // moved or changed, which then does not count against itself.
  virtual void load_pro_blocks(const QDate& date, qint64 pro_id, const QString& cursor,
                               DataSession& in, const QVariant& leave_out = {});
  // Appends the provider's timeslots of the date to the empty day grid `cursor` of `in`. Empty
  // when the provider works that day, otherwise the reason (and no rows).
  virtual QString load_pro_times(const QDate& date, qint64 pro_id, const QString& cursor,
                                 DataSession& in);

  // Empty when an appointment of the type can be booked at `start`, otherwise the reason. The
  // day grid is left as cTimes in `in` (the session's default data session when null). May ask
  // the user, once, whether to book past the scheduled times.
  virtual QString check_availability(const QDateTime& start, qint64 ap_type_id, qint64 pro_id,
                                     qint64 leave_out = 0, DataSession* in = nullptr);
  // Whole minutes of a length in blocks, at least 1.
  virtual int calc_minutes(int blocks, int time_interval, int pat_per_int) const;
  virtual bool test_pro_available(qint64 pro_id, const QDate& date);
  // True when an active provider shown on the schedule has hours on the date.
  virtual bool test_any_pro_available(const QDate& date);

  // Checks the booked appointments from `start` (today when not a date) to `end` (no end when
  // not a date) for one provider, or every provider for 0; true when all are valid. The invalid
  // ones are offered for rescheduling or a report through the session's hooks. When `found` is
  // given it receives a copy of the invalid rows (cErrors) as they were found.
  virtual bool test_future(qint64 pro_id, const QVariant& start, const QVariant& end,
                           std::shared_ptr<WorkTable>* found = nullptr);
  // Free blocks at a moment: 0 or more; -1 for a provider without an entry, with no_limit or
  // without hours that day. The day grid is left as cTimes in `in` (default: the session's).
  virtual int get_open_blocks(const QDateTime& moment, qint64 pro_id, DataSession* in = nullptr);

  // The clock of today and now; the system's when empty.
  std::function<QDateTime()> clock;

 protected:
  QDateTime now() const { return clock ? clock() : wall_now(); }

  ScheduleSources sources_;

 private:
  schedule& self();  // the session's oSchedule when it has one, else this instance
};

}  // namespace orx
