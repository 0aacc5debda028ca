// One choice applied to the other patients' diagnoses with the same old code: written as the
// picker writes a choice, patient by patient, leaving out a patient another workstation has
// open or has changed.
#include "classes/conversion/apply_to_others.h"

#include <gtest/gtest.h>

#include "claims_fixture.h"
#include "classes/business/obtreatment_diag.h"
#include "classes/conversion/preparation.h"
#include "core/datasession.h"
#include "other_process.h"
#include "reference/import_fixture.h"

namespace orx::test {
namespace {

// Checks how one chosen ICD-10 code is applied to the other patients who still have the same old
// code. Clinic builds five patients and their work list, others() reads the rows to convert, and
// apply() writes them through the front workstation's claims. The tests then compare the returned
// summary with snapshots of the tables. The list is read before it is applied, and some tests
// change or claim a patient in between to make it stale.
const QDate kToday(2026, 3, 10);
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30));
constexpr qint64 kUser = 7;

// Patients by name; each with the diagnoses of their plans. Baker is the picker's patient.
struct Clinic : TwoWorkstations {
  // The patients and diagnoses must be stored before prepare_conversion runs, because the work
  // list is made from what it finds then. Apart from Baker, 7242 is on two rows of Adams, one of
  // Clark and one of Evans, 4 in all. Davis has only 8470 and must never turn up.
  Clinic() {
    gem("7242", "M545");
    gem("8470", "S134XXA");
    icd10("M545", "Low back pain", 1);
    icd10("S134XXA", "Sprain of ligaments of cervical spine, initial encounter", 1);
    const qint64 lumbago = diag("7242", "Lumbago"), neck = diag("8470", "Sprain of neck");
    const QDate start(2025, 1, 6);
    auto with = [&](const char* last, std::initializer_list<std::pair<int, qint64>> plans) {
      const qint64 p = patient(last, "Pat");
      // Each pair makes a plan of its own holding one diagnosis, so Adams gets three plans. The
      // number in the pair only makes the lists below easier to read.
      for (auto [plan_no, d] : plans) {
        (void)plan_no;
        diagnosis(plan(p), d, start, {}, 2);
      }
      return p;
    };
    adams = with("Adams", {{1, lumbago}, {2, lumbago}, {3, neck}});  // two plans with 7242
    baker = with("Baker", {{1, lumbago}});
    clark = with("Clark", {{1, lumbago}, {2, neck}});
    davis = with("Davis", {{1, neck}});
    evans = with("Evans", {{1, lumbago}});
    DataSession s;
    EXPECT_TRUE(prepare_conversion(db(), s, kToday).ok);
    m545 = db().scalar("SELECT diag_id FROM diagnostics WHERE diag_code = 'M545'").toLongLong();
  }
  QVector<OtherDiagnosis> others() {
    QVector<OtherDiagnosis> out;
    QString error;
    // The code is passed with a leading blank and must still match the stored 7242. Baker is named
    // so that the picker's own patient is left out.
    EXPECT_TRUE(others_to_convert(db(), " 7242", baker, &out, &error)) << error.toStdString();
    return out;
  }
  ApplySummary apply(const QVector<OtherDiagnosis>& rows, const ApplyProgress& progress = {}) {
    // The fixed kNow gives two clinics the same write times, so that their tables can be compared.
    return apply_to_others(writer, front, rows, m545, "M545", kUser, progress, kNow);
  }
  // What a conversion touches, every column but the log's time stamps.
  Rows tables() {
    Rows out;
    // Row ids are part of the comparison. Two clinics match only if they were built alike and
    // converted in the same order.
    for (const char* sql :
         {"SELECT * FROM treatment_diag ORDER BY trtdiag_id",
          "SELECT * FROM remainingpatdiag ORDER BY rempat_id",
          "SELECT user_id, user_action, form_name, patient_id, mod_field, old_val, new_val, rec_id "
          "FROM userlog ORDER BY rec_id, mod_field, new_val"})
      for (const std::string& r : table_rows(db(), sql, "treatment_diag")) out.push_back(r);
    return out;
  }
  // A snapshot of one patient, for showing that nothing was touched. Diagnoses are reached through
  // their treatment plan, work-list rows by patient_id.
  Rows of_patient(qint64 patient_id) {
    Rows out = table_rows(db(),
                          QString("SELECT td.* FROM treatment_diag td JOIN treatment_plans tp ON "
                                  "tp.trtplan_id = td.trtplan_id WHERE tp.patient_id = %1 "
                                  "ORDER BY td.trtdiag_id")
                              .arg(patient_id),
                          "treatment_diag");
    for (const std::string& r :
         table_rows(db(),
                    QString("SELECT * FROM remainingpatdiag WHERE patient_id = %1 ORDER BY "
                            "rempat_id")
                        .arg(patient_id),
                    "remainingpatdiag"))
      out.push_back(r);
    return out;
  }
  // Members are initialised in the order they stand here: plan_diags takes session and writer
  // takes plan_diags, so the order must stay.
  DataSession session;
  obtreatment_diag plan_diags{db(), session};
  ConversionWriter writer{db(), plan_diags};
  qint64 adams = 0, baker = 0, clark = 0, davis = 0, evans = 0, m545 = 0;
};

// Keeps order and repeats: a patient with two rows appears twice.
QList<qint64> patients_of(const QVector<OtherDiagnosis>& rows) {
  QList<qint64> out;
  for (const OtherDiagnosis& o : rows) out << o.patient_id;
  return out;
}

TEST(ApplyToOthers, ListsTheOtherOpenDiagnosesWithTheCodeByPatient) {
  Clinic c;
  const QVector<OtherDiagnosis> rows = c.others();
  EXPECT_EQ(patients_of(rows), (QList<qint64>{c.adams, c.adams, c.clark, c.evans}));
  EXPECT_EQ(rows[0].patient, "Pat Adams");
  EXPECT_EQ(rows[0].start, QDate(2025, 1, 6));
  EXPECT_EQ(rows[0].order_offset, 3);  // Adams has three work-list rows
  // The offset counts rows with other codes too: Clark's one 7242 and one 8470 make 2.
  EXPECT_EQ(rows[2].order_offset, 2);
  // Adams is listed twice for two different plans, not for one row read twice.
  EXPECT_NE(rows[0].row.trtplan_id, rows[1].row.trtplan_id);
  // A converted row is not listed again.
  ASSERT_TRUE(c.writer.convert(rows[3].row, c.m545, "M545", 1, kUser, kNow).ok);
  EXPECT_EQ(patients_of(c.others()), (QList<qint64>{c.adams, c.adams, c.clark}));
}

TEST(ApplyToOthers, WritesWhatChoosingThemPatientByPatientWrites) {
  Clinic applied, by_hand;
  const ApplySummary s = applied.apply(applied.others());
  EXPECT_EQ(s.applied, 4);
  EXPECT_EQ(s.patients, 3);
  EXPECT_TRUE(s.held.isEmpty() && s.changed.isEmpty() && s.failed.isEmpty());
  // Patients, not rows: Adams stands here once although two rows were written.
  EXPECT_EQ(s.written, (QList<qint64>{applied.adams, applied.clark, applied.evans}));
  // The same choices made in each patient's picker, one by one, through the same writer.
  for (const OtherDiagnosis& o : by_hand.others())
    ASSERT_TRUE(
        by_hand.writer.convert(o.row, by_hand.m545, "M545", o.order_offset, kUser, kNow).ok);
  EXPECT_EQ(applied.tables(), by_hand.tables());
  EXPECT_EQ(applied.count("patient_claims"), 0);  // every claim taken was given back
  // Baker's own row stays open, since applying to others does not convert the picker's patient.
  EXPECT_EQ(
      applied.count("remainingpatdiag", "patient_id = ? AND converted = FALSE", {applied.baker}),
      1);
}

TEST(ApplyToOthers, LeavesOutAPatientOpenInAnotherProcessAndChangesNothingOfIt) {
  Clinic c;
  OtherProcess other(c.db(), "JOHN", "BACK-1");
  ASSERT_EQ(other.next_line(), "ready");
  // The claim is made at kT, where the front workstation's clock also stands, so it is still fresh
  // when apply() meets it.
  ASSERT_EQ(other.ask(QString("claim %1 %2").arg(c.clark).arg(kT.toUTC().toString(Qt::ISODate))),
            "claimed");
  const Rows clark_before = c.of_patient(c.clark);
  const ApplySummary s = c.apply(c.others());
  EXPECT_EQ(s.applied, 3);
  EXPECT_EQ(s.written, (QList<qint64>{c.adams, c.evans}));
  // Must stop the test on failure, because the next lines read the first entry.
  ASSERT_EQ(s.held.size(), 1);
  EXPECT_TRUE(s.held[0].contains("Pat Clark")) << s.held[0].toStdString();
  EXPECT_TRUE(s.held[0].contains("BACK-1")) << s.held[0].toStdString();
  EXPECT_EQ(c.of_patient(c.clark), clark_before);
  EXPECT_EQ(c.holder_of(c.clark), "BACK-1");  // its claim is left alone
}

TEST(ApplyToOthers, APatientChangedElsewhereIsLeftOutWhole) {
  Clinic c;
  // Read before the other workstation's change, so apply() works from a list that is out of date
  // for Adams.
  const QVector<OtherDiagnosis> rows = c.others();
  // The second workstation ends Adams's second 7242 after the list was read.
  obtreatment_diag back_diags(c.second_db, c.session);
  ConversionWriter back(c.second_db, back_diags);
  ASSERT_TRUE(back.end(rows[1].row).ok);
  // Taken after the second workstation's change, so a difference later can only come from apply().
  const Rows adams_before = c.of_patient(c.adams);
  const ApplySummary s = c.apply(rows);
  // One stale row puts the whole patient here, with the id after the name, while Clark and Evans
  // are still written.
  EXPECT_EQ(s.changed, QStringList{QString("Pat Adams (%1)").arg(c.adams)});
  EXPECT_EQ(s.written, (QList<qint64>{c.clark, c.evans}));
  EXPECT_EQ(c.of_patient(c.adams), adams_before);  // its first row was not written either
}

TEST(ApplyToOthers, StoppingKeepsTheWrittenPatientsAndLeavesTheRestOpen) {
  Clinic c;
  QList<int> seen;
  // Returning false asks to stop. The call comes after a patient is complete, and done counts
  // rows: 2 of 4 after Adams. A second call would add another number to seen.
  const ApplySummary s = c.apply(c.others(), [&seen](int done, int total) {
    seen << done;
    EXPECT_EQ(total, 4);
    return false;
  });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(seen, QList<int>{2});  // after Adams's two rows
  EXPECT_EQ(s.written, QList<qint64>{c.adams});
  // Only Adams's two rows are converted; those of Clark and Evans stay open for a later run.
  EXPECT_EQ(c.count("remainingpatdiag", "converted = TRUE"), 2);
}

}  // namespace
}  // namespace orx::test
