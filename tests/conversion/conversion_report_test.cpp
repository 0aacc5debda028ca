// The report must tell what the plan holds: every work-list row in its state, who converted it
// and when from the plan diagnosis it added, who ended it from the activity log, and the totals.
#include "classes/conversion/conversion_report.h"

#include <gtest/gtest.h>

#include "classes/business/obtreatment_diag.h"
#include "classes/conversion/conversion_writer.h"
#include "classes/conversion/preparation.h"
#include "core/datasession.h"
#include "core/dates.h"
#include "core/value.h"
#include "test_clinic.h"

using namespace orx;

namespace {
const QDate kToday(2015, 9, 1);

struct Clinic : test::TestClinic {
  Clinic() {
    front = user("FRONT", {{"user_name", "Front Desk"}});
    back = user("BACK", {{"user_name", "Back Office"}});
    lumbago = diag("7242", "Lumbago");
    neck = diag("8470", "Sprain of neck");
    gem("7242", "M545");
    gem("8470", "S134XXA");
    icd10("M545", "Low back pain");
    icd10("S134XXA", "Sprain of ligaments of cervical spine");
    m545 = diag("M545", "Low back pain", true);
    s134 = diag("S134XXA", "Sprain of ligaments of cervical spine", true);
    ann = patient("Smith", "Ann");
    bob = patient("Jones", "Bob");
    cy = patient("Adams", "Cy");
    const qint64 ann_plan = plan(ann), bob_plan = plan(bob), cy_plan = plan(cy);
    ann_lumbago = diagnosis(ann_plan, lumbago);
    ann_neck = diagnosis(ann_plan, neck);
    bob_lumbago = diagnosis(bob_plan, lumbago);
    bob_neck = diagnosis(bob_plan, neck);
    cy_lumbago = diagnosis(cy_plan, lumbago);
    const PreparationResult r = prepare_conversion(db(), session, kToday);
    EXPECT_TRUE(r.ok && r.count == 5) << r.error.toStdString();
  }

  WorkRow work_row(qint64 trtdiag_id) {
    auto t = db().select("SELECT * FROM remainingpatdiag WHERE trtdiag_id = ?", {trtdiag_id}, "w",
                         "remainingpatdiag");
    EXPECT_TRUE(t && t->row_count() == 1);
    WorkRow w;
    w.rempat_id = to_int(t->value(0, "rempat_id"));
    w.trtplan_id = to_int(t->value(0, "trtplan_id"));
    w.trtdiag_id = trtdiag_id;
    w.org_diag = t->value(0, "org_diag").toString();
    w.converted = to_bool(t->value(0, "converted"));
    w.new_id = to_int(t->value(0, "new_id"));
    w.new_diag = t->value(0, "new_diag").toString();
    w.newtrtdiag = to_int(t->value(0, "newtrtdiag"));
    return w;
  }

  // Each choice as the picker makes it, by the user who makes it.
  WorkRow convert(qint64 trtdiag_id, qint64 diag_id, const QString& code, qint64 by,
                  const QDateTime& now) {
    db().log_user_id = by;
    const WriteResult r = writer.convert(work_row(trtdiag_id), diag_id, code, 2, by, now);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return r.row;
  }
  void end(qint64 trtdiag_id, qint64 by, const QDateTime& now = QDateTime::currentDateTime()) {
    db().log_user_id = by;
    const WriteResult r = writer.end(work_row(trtdiag_id), now);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
  }
  void undo(qint64 trtdiag_id, const QDateTime& now = QDateTime::currentDateTime()) {
    const WriteResult r = writer.undo(work_row(trtdiag_id), now);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
  }

  const ReportRow* row_of(const ConversionReportResult& r, qint64 trtdiag_id) {
    const qint64 rempat = work_row(trtdiag_id).rempat_id;
    for (const ReportRow& row : r.rows)
      if (row.rempat_id == rempat) return &row;
    ADD_FAILURE() << "no report row for " << trtdiag_id;
    return nullptr;
  }

  DataSession session;
  obtreatment_diag td{db(), session};
  ConversionWriter writer{db(), td};
  qint64 front, back, lumbago, neck, m545, s134, ann, bob, cy;
  qint64 ann_lumbago, ann_neck, bob_lumbago, bob_neck, cy_lumbago;
};

const QDateTime kMorning = wall_time(QDate(2015, 10, 2), QTime(9, 15, 0));
}  // namespace

TEST(ConversionReport, RowsAndTotalsMatchThePlan) {
  Clinic c;
  const WorkRow ann_done = c.convert(c.ann_lumbago, c.m545, "M545", c.front, kMorning);
  c.end(c.ann_neck, c.back);
  c.convert(c.bob_lumbago, c.s134, "S134XXA", c.front, kMorning);
  c.undo(c.bob_lumbago);        // open again
  c.end(c.bob_neck, c.front);   // Bob's later row done, his first still open
  c.end(c.cy_lumbago, c.back);  // Cy is complete with one ended row
  const ConversionReportResult r = ConversionReport(c.db()).read();
  ASSERT_TRUE(r.ok) << r.error.toStdString();

  // By name: Adams, Jones, Jones, Smith, Smith.
  ASSERT_EQ(r.rows.size(), 5);
  QStringList names;
  for (const ReportRow& row : r.rows) names << row.lastname + " " + row.firstname;
  EXPECT_EQ(names, QStringList({"Adams Cy", "Jones Bob", "Jones Bob", "Smith Ann", "Smith Ann"}));

  const ReportRow* done = c.row_of(r, c.ann_lumbago);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->state, ReportState::Converted);
  EXPECT_EQ(done->patient_id, c.ann);
  EXPECT_EQ(done->old_code, "7242");
  EXPECT_EQ(done->old_desc, "Lumbago");
  EXPECT_EQ(done->new_code, "M545");
  EXPECT_EQ(done->new_desc, "Low back pain");
  // Who and when are the added plan diagnosis's own stamps.
  auto added = c.db().select(
      "SELECT entered_by, entered_date FROM treatment_diag WHERE "
      "trtdiag_id = ?",
      {ann_done.newtrtdiag}, "a", "treatment_diag");
  ASSERT_TRUE(added && added->row_count() == 1);
  EXPECT_EQ(to_int(added->value(0, "entered_by")), c.front);
  EXPECT_EQ(done->user_name, "Front Desk");
  EXPECT_EQ(done->when, to_datetime(added->value(0, "entered_date")));
  EXPECT_EQ(done->when, kMorning);

  // An ended row: the user of the ending's change row, at its time stamp.
  const ReportRow* ended = c.row_of(r, c.ann_neck);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->state, ReportState::Ended);
  EXPECT_EQ(ended->new_code, "ENDED");
  EXPECT_EQ(ended->new_desc, "");
  EXPECT_EQ(ended->user_name, "Back Office");
  const QVariant stamp = c.db().scalar(
      "SELECT max(time_stamp) FROM userlog WHERE rec_id = ? AND mod_field = 'ended_date'",
      {c.ann_neck});
  ASSERT_TRUE(stamp.isValid());
  EXPECT_EQ(ended->when, to_datetime(stamp));

  const ReportRow* reopened = c.row_of(r, c.bob_lumbago);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->state, ReportState::Open);
  EXPECT_EQ(reopened->new_code, "");
  EXPECT_EQ(reopened->user_name, "");
  EXPECT_FALSE(reopened->when.isValid());

  EXPECT_EQ(r.totals.done, 1);
  EXPECT_EQ(r.totals.ended, 3);
  EXPECT_EQ(r.totals.open, 1);
  EXPECT_EQ(r.totals.patients, 3);
  EXPECT_EQ(r.totals.patients_complete, 2);  // Ann and Cy; Bob has an open row
  // Totals agree with the plan: one added diagnosis in effect from the transition day.
  EXPECT_EQ(c.count("treatment_diag", "effective_date = '2015-10-01'"), r.totals.done);
}

// The log holds changes of every table: only the ended plan diagnosis's own change rows count,
// the latest of them wins, and one save's several rows give one report row.
TEST(ConversionReport, EndedRowTakesTheLatestChangeOfItsOwnPlanDiagnosis) {
  Clinic c;
  c.end(c.ann_lumbago, c.back);
  c.db().exec("DELETE FROM userlog");
  auto log = [&](const char* form, const char* action, qint64 user, const char* at,
                 const char* field) {
    c.insert("userlog", {{"user_id", user},
                         {"time_stamp", at},
                         {"user_action", action},
                         {"form_name", form},
                         {"mod_field", field},
                         {"rec_id", c.ann_lumbago}});
  };
  log("treatment_diag", "Chg", c.back, "2015-10-03 10:00:00", "ended_date");
  log("treatment_diag", "Chg", c.front, "2015-10-05 11:30:00", "ended_date");
  log("treatment_diag", "Chg", c.front, "2015-10-05 11:30:00", "entered_date");
  // The same key in another table, later and at the same moment as the latest.
  log("appointments", "Chg", c.back, "2015-10-09 08:00:00", "ap_date");
  log("appointments", "Chg", c.back, "2015-10-05 11:30:00", "ap_date");
  log("treatment_diag", "Del", c.back, "2015-10-09 08:00:00", "trtdiag_id");

  const ConversionReportResult r = ConversionReport(c.db()).read();
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  ASSERT_EQ(r.rows.size(), 5);
  const ReportRow* ended = c.row_of(r, c.ann_lumbago);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->user_name, "Front Desk");
  EXPECT_EQ(ended->when, wall_time(QDate(2015, 10, 5), QTime(11, 30)));

  // Without any change row the ended row names nobody.
  c.db().exec("DELETE FROM userlog");
  const ConversionReportResult again = ConversionReport(c.db()).read();
  const ReportRow* bare = c.row_of(again, c.ann_lumbago);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->state, ReportState::Ended);
  EXPECT_EQ(bare->user_name, "");
  EXPECT_FALSE(bare->when.isValid());
}

// A row's user and time are those of the choice that gave it its state, whatever came before:
// ending a diagnosis that an undone conversion had ended already changes nothing in the plan.
TEST(ConversionReport, EachRowTellsTheChoiceThatGaveItsState) {
  Clinic c;
  const QDateTime later = kMorning.addSecs(10), next_day = kMorning.addDays(1);
  c.convert(c.ann_neck, c.s134, "S134XXA", c.front, kMorning);
  c.undo(c.ann_neck, kMorning.addSecs(5));
  c.end(c.ann_neck, c.back, later);
  c.end(c.bob_neck, c.front, kMorning);
  c.undo(c.bob_neck, later);
  c.convert(c.bob_neck, c.s134, "S134XXA", c.back, next_day);
  c.end(c.cy_lumbago, c.front, kMorning);
  c.end(c.cy_lumbago, c.back, later);  // ended again: the first ending gave the state

  const ConversionReportResult r = ConversionReport(c.db()).read();
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const struct {
    qint64 trtdiag_id;
    ReportState state;
    QString user;
    QDateTime when;
  } cases[] = {
      {c.ann_neck, ReportState::Ended, "Back Office", later},
      {c.bob_neck, ReportState::Converted, "Back Office", next_day},
      {c.cy_lumbago, ReportState::Ended, "Front Desk", kMorning},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.trtdiag_id);
    const ReportRow* row = c.row_of(r, k.trtdiag_id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->state, k.state);
    EXPECT_EQ(row->user_name, k.user);
    EXPECT_EQ(row->when, k.when);
  }
  // An open row's code is stored empty, as the preparation leaves it, never null.
  c.undo(c.ann_neck);
  EXPECT_EQ(c.count("remainingpatdiag", "new_diag IS NULL"), 0);
  EXPECT_EQ(c.count("remainingpatdiag", "new_diag = ''"), 3);  // Ann's, Bob's and Ann's lumbago
}

TEST(ConversionReport, NoWorkListIsAnError) {
  test::TestClinic empty;
  ConversionReportResult r = ConversionReport(empty.db()).read();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("work list")) << r.error.toStdString();
  EXPECT_TRUE(r.error.contains(empty.db().is_server() ? empty.db().file_path() : empty.folder()))
      << r.error.toStdString();

  empty.db().exec("DROP TABLE remainingpatdiag");
  r = ConversionReport(empty.db()).read();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("no conversion work list")) << r.error.toStdString();
}
