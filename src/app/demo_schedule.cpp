#include "app/demo_schedule.h"

#include <QDateTime>
#include <QTime>

#include "core/dates.h"

namespace orx {

namespace {

// A separate fixed sequence, so that the rest of the demo is the same with or without it.
class ScheduleRandom {
 public:
  int below(int n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return n <= 0 ? 0 : int((state_ >> 33) % quint64(n));
  }
  bool chance(int percent) { return below(100) < percent; }

 private:
  quint64 state_ = 0x5C4ED01Eull;
};

struct Hours {
  int weekday;  // 1 = Sunday .. 7 = Saturday
  QTime start;
  QTime end;
};

struct DemoType {
  const char* desc;
  const char* code;
  int blocks;    // for the chiropractors
  int weight;    // how often it is booked
  bool massage;  // offered by the massage therapist (2 blocks of her time per half hour)
};

const DemoType kTypes[] = {
    {"Adjustment", "AD", 1, 70, false},       {"New patient exam", "NP", 3, 6, false},
    {"Re-examination", "RE", 2, 10, false},   {"X-ray review", "XR", 1, 4, false},
    {"Massage 30 minutes", "M3", 2, 6, true}, {"Massage 60 minutes", "M6", 4, 4, true},
};

QTime hm(int h, int m = 0) { return QTime(h, m); }

// Weekly hours of the first three providers: mornings and afternoons around a lunch break.
QList<Hours> hours_of(int provider) {
  QList<Hours> out;
  switch (provider) {
    case 0:  // Monday to Friday, Wednesday afternoon off
      for (int day = 2; day <= 6; ++day) {
        out << Hours{day, hm(9), hm(12)};
        if (day != 4) out << Hours{day, hm(13), hm(17)};
      }
      break;
    case 1:  // late days on Tuesday and Thursday, Saturday mornings
      out << Hours{2, hm(9), hm(12)} << Hours{2, hm(13), hm(17)};
      out << Hours{3, hm(11), hm(13, 30)} << Hours{3, hm(14, 30), hm(19)};
      out << Hours{5, hm(11), hm(13, 30)} << Hours{5, hm(14, 30), hm(19)};
      out << Hours{6, hm(9), hm(12)} << Hours{6, hm(13), hm(17)};
      out << Hours{7, hm(9), hm(12)};
      break;
    case 2:  // the massage therapist: Tuesday to Friday
      for (int day = 3; day <= 6; ++day)
        out << Hours{day, hm(10), hm(13)} << Hours{day, hm(14), hm(18)};
      break;
  }
  return out;
}

int weekday(const QDate& d) { return d.dayOfWeek() % 7 + 1; }

// The first date on or after d that falls on a weekday (1 = Sunday .. 7 = Saturday).
QDate next_on(QDate d, int day) {
  while (weekday(d) != day) d = d.addDays(1);
  return d;
}

}  // namespace

void write_demo_schedule(const DemoInsert& insert, const QList<qint64>& pro_ids,
                         const QList<qint64>& patient_ids, const QList<qint64>& user_ids,
                         qint64 service_id, const QDate& today) {
  ScheduleRandom rng;
  const int working = qMin<int>(3, int(pro_ids.size()));
  const qint64 booker = user_ids.value(1, user_ids.value(0));

  // Appointment types, and which provider offers each, with its length in that provider's blocks.
  QList<qint64> type_ids;
  int order = 0;
  for (const DemoType& t : kTypes)
    type_ids << insert("appt_types", {{"appt_desc", t.desc},
                                      {"appt_code", t.code},
                                      {"inactive", false},
                                      {"service_id", service_id},
                                      {"disp_order", ++order}});
  for (int p = 0; p < working; ++p) {
    const bool massage = p == 2;
    bool first = true;
    for (int k = 0; k < int(type_ids.size()); ++k) {
      if (kTypes[k].massage != massage) continue;
      insert("pro_ap_types", {{"pro_id", pro_ids[p]},
                              {"ap_type_id", type_ids[k]},
                              {"appt_blocks", kTypes[k].blocks},
                              {"is_active", true},
                              {"is_default", first}});
      first = false;
    }
  }

  for (int p = 0; p < working; ++p)
    for (const Hours& h : hours_of(p))
      insert("prohours", {{"pro_id", pro_ids[p]},
                          {"day_of_wk", h.weekday},
                          {"start_hrs", h.start.hour()},
                          {"start_min", h.start.minute()},
                          {"end_hrs", h.end.hour()},
                          {"end_min", h.end.minute()}});

  // Colour bands: new-patient times on the first hour of Monday and Thursday mornings, and the
  // Saturday walk-in hour.
  const qint64 pale_yellow = 255 + 256 * 250 + 65536 * 205;
  const qint64 pale_blue = 205 + 256 * 230 + 65536 * 255;
  const QDate band_day(1899, 12, 30);  // only the time of band_time counts
  if (working > 0)
    for (int day : {2, 5})
      for (const QTime t : {hm(9), hm(9, 15)})
        insert("probands", {{"pro_id", pro_ids[0]},
                            {"day_of_wk", day},
                            {"band_time", wall_time(band_day, t)},
                            {"band_colour", pale_yellow}});
  if (working > 1)
    for (const QTime t : {hm(9), hm(9, 15), hm(9, 30), hm(9, 45)})
      insert("probands", {{"pro_id", pro_ids[1]},
                          {"day_of_wk", 7},
                          {"band_time", wall_time(band_day, t)},
                          {"band_colour", pale_blue}});

  // Days off: a clinic holiday on the Monday two weeks on, and the first chiropractor's
  // vacation in the week after it; exception hours for the second chiropractor on the
  // holiday, with a band of their own.
  const QDate holiday = next_on(today.addDays(14), 2);
  const QDate vacation = holiday.addDays(8);  // a Tuesday
  insert("vacations", {{"pro_id", 0}, {"vac_date", holiday}});
  if (working > 0)
    for (int k = 0; k < 3; ++k)
      insert("vacations", {{"pro_id", pro_ids[0]}, {"vac_date", vacation.addDays(k)}});
  if (working > 1) {
    insert("proexhrs", {{"pro_id", pro_ids[1]},
                        {"ex_date", holiday},
                        {"start_hrs", 10},
                        {"start_min", 0},
                        {"end_hrs", 14},
                        {"end_min", 0}});
    insert("probands", {{"pro_id", pro_ids[1]},
                        {"band_date", holiday},
                        {"band_time", wall_time(holiday, hm(10))},
                        {"band_colour", pale_blue}});
  }
  // The second chiropractor stays late on the Friday after next instead of the usual hours.
  const QDate late_friday = next_on(today.addDays(7), 6);
  if (working > 1)
    insert("proexhrs", {{"pro_id", pro_ids[1]},
                        {"ex_date", late_friday},
                        {"start_hrs", 12},
                        {"start_min", 0},
                        {"end_hrs", 20},
                        {"end_min", 0}});

  if (patient_ids.isEmpty()) return;
  int total_weight = 0;
  for (const DemoType& t : kTypes) total_weight += t.weight;
  auto pick_type = [&](bool massage) {
    for (;;) {
      int r = rng.below(total_weight);
      for (int k = 0; k < int(std::size(kTypes)); ++k) {
        r -= kTypes[k].weight;
        if (r < 0) {
          if (kTypes[k].massage == massage) return k;
          break;
        }
      }
    }
  };
  auto book = [&](int p, const QDateTime& when, int type, int status) {
    insert("appointments",
           {{"ap_date", when},
            {"patient_id", patient_ids[rng.below(int(patient_ids.size()))]},
            {"pro_id", pro_ids[p]},
            {"ap_type_id", type_ids[type]},
            {"ap_stat_id", status},
            {"entered_by", booker},
            {"entered_date", wall_time(when.date().addDays(-7 - rng.below(21)), hm(9))}});
  };

  // Three weeks back and four ahead, booked on the hours as they were when the bookings were
  // made: the holiday and the vacation were entered later, so their appointments still stand
  // and a revalidation finds them.
  for (QDate d = today.addDays(-21); d <= today.addDays(28); d = d.addDays(1)) {
    for (int p = 0; p < working; ++p) {
      const bool massage = p == 2;
      const int per_slot = massage ? 2 : 1;  // blocks of one 15-minute timeslot
      for (const Hours& h : hours_of(p)) {
        if (h.weekday != weekday(d)) continue;
        if (p == 1 && d == late_friday) continue;
        int busy = 0;  // blocks still running on from an earlier appointment
        for (QTime t = h.start; t <= h.end; t = t.addSecs(15 * 60)) {
          if (busy > 0) {
            busy -= per_slot;
            continue;
          }
          const bool future = d > today;
          if (!rng.chance(future ? 45 : 65)) continue;
          const int type = pick_type(massage);
          int status = future ? (rng.chance(30) ? 1 : 0) : 3;
          if (!future && rng.chance(6)) status = 4;  // missed
          if (rng.chance(5)) status = 5;             // cancelled
          book(p, wall_time(d, t), type, status);
          busy = kTypes[type].blocks - per_slot;
        }
      }
    }
  }
  // A few bookings made by hand outside the hours: in a lunch break and before opening.
  if (working > 0) {
    const QDate monday = next_on(today.addDays(1), 2);
    book(0, wall_time(monday, hm(12, 30)), 0, 0);
    book(0, wall_time(monday.addDays(2), hm(8, 15)), 0, 1);
  }
}

}  // namespace orx
