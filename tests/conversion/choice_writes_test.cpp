// What each choice of the picker leaves in the plan, the work list and the activity log, and that a
// choice refused for what another workstation did leaves nothing at all. The same rows are
// expected on both back ends (the server writes a choice in one statement).
#include <gtest/gtest.h>

#include <algorithm>

#include "classes/business/obtreatment_diag.h"
#include "classes/conversion/conversion_writer.h"
#include "classes/conversion/preparation.h"
#include "core/datasession.h"
#include "core/dates.h"
#include "core/text.h"
#include "core/value.h"
#include "test_clinic.h"

using namespace orx;

namespace {

const QDate kToday(2015, 9, 1);
const QDateTime kNow = wall_time(QDate(2015, 10, 2), QTime(9, 15, 0));
constexpr qint64 kUser = 7;

// One patient with two plan diagnoses, prepared for conversion. 7242 has a mapping to M545 and is
// the row the tests work on (old_id); 8470 is given none and comes first, so the worked row is
// index 1 of plan_rows(). The user and workstation that the log rows must carry are set after the
// preparation and before the first choice.
struct Clinic : test::TestClinic {
  Clinic() {
    lumbago = diag("7242", "Lumbago");
    gem("7242", "M545");
    icd10("M545", "Low back pain");
    m545 = diag("M545", "Low back pain", true);
    ann = patient("Smith", "Ann");
    plan_id = plan(ann);
    diagnosis(plan_id, diag("8470", "Sprain of neck"));
    old_id = diagnosis(plan_id, lumbago);
    DataSession s;
    const PreparationResult r = prepare_conversion(db(), s, kToday);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    db().log_user_id = kUser;
    db().log_comp_name = "FRONT-1";
  }

  // Another workstation in a transaction that has written the work row and not yet ended.
  bool hold_elsewhere(Database& other, const WorkRow& w) {
    // The update sets the column to itself, so no value changes, but the row stays locked until
    // the transaction ends. That transaction is still open on return: the caller has to end it.
    return other.open_like(db()) && other.begin() &&
           other.exec("UPDATE remainingpatdiag SET converted = converted WHERE rempat_id = ?",
                      {w.rempat_id}) == 1;
  }

  // The work row as a screen would have it, read afresh at each call. The writer refuses a choice
  // when the table has moved on from the row it is given, so a test that makes several choices
  // calls this before each one, while the tests of changes elsewhere hold on to an older copy.
  WorkRow row() {
    auto t = db().select("SELECT * FROM remainingpatdiag WHERE trtdiag_id = ?", {old_id}, "w",
                         "remainingpatdiag");
    EXPECT_TRUE(t && t->row_count() == 1);
    WorkRow w;
    w.rempat_id = to_int(t->value(0, "rempat_id"));
    w.trtplan_id = to_int(t->value(0, "trtplan_id"));
    w.trtdiag_id = old_id;
    w.org_diag = t->value(0, "org_diag").toString();
    w.converted = to_bool(t->value(0, "converted"));
    w.new_id = to_int(t->value(0, "new_id"));
    w.new_diag = rtrim(t->value(0, "new_diag").toString());
    w.newtrtdiag = to_int(t->value(0, "newtrtdiag"));
    w.patient_id = to_int(t->value(0, "patient_id"));
    return w;
  }

  QStringList texts(const QString& sql) {
    QStringList out;
    auto t = db().select(sql, {}, "r");
    EXPECT_TRUE(t) << db().last_error().toStdString();
    for (int r = 0; t && r < t->physical_count(); ++r) {
      QStringList values;
      for (int c = 0; c < t->column_count(); ++c) values << to_text(t->value(r, c));
      out << values.join("|");
    }
    return out;
  }
  QStringList plan_rows() {
    return texts(
        "SELECT trtdiag_id, diag_id, disp_order, effective_date, ended_date, entered_by, "
        "entered_date FROM treatment_diag WHERE trtplan_id = " +
        QString::number(plan_id) + " ORDER BY trtdiag_id");
  }
  QStringList work_rows() {
    return texts(
        "SELECT CASE WHEN converted THEN 'converted' ELSE 'open' END, new_id, new_diag, "
        "newtrtdiag FROM remainingpatdiag WHERE trtdiag_id = " +
        QString::number(old_id));
  }
  // Sorted by text because one choice can leave several change rows and their order is not what is
  // tested; the expected list has to be sorted the same way. The time stamp is left out of the
  // columns.
  QStringList log_rows() {
    QStringList out = texts(
        "SELECT user_id, user_action, form_name, patient_id, mod_field, old_val, new_val, rec_id, "
        "comp_name FROM userlog");
    std::sort(out.begin(), out.end());
    return out;
  }
  // Every row a choice touches.
  QStringList rows() { return plan_rows() + work_rows() + log_rows(); }

  // The order of these three matters: members are built in the order of declaration, and the
  // writer is given td, which is given session.
  DataSession session;
  obtreatment_diag td{db(), session};
  ConversionWriter writer{db(), td};
  qint64 lumbago = 0, m545 = 0, ann = 0, plan_id = 0, old_id = 0;
};

// Lists compared as texts, one line a row, so that a failure shows them.
std::string lines(const QStringList& rows) { return rows.join("\n").toStdString(); }

// The log's old and new values hold a key right-aligned in 10 places, so 42 becomes eight blanks
// and 42; rec_id holds the same key without blanks.
QString key_text(qint64 key) { return QString::number(key).rightJustified(10, ' '); }
}  // namespace

TEST(ChoiceWrites, ConvertUndoEndAndEndAgainLeaveTheirRowsAndChangeRows) {
  Clinic c;
  const QStringList plan_before = c.plan_rows();
  ASSERT_EQ(plan_before.size(), 2);
  const WriteResult converted = c.writer.convert(c.row(), c.m545, "M545", 2, kUser, kNow);
  ASSERT_TRUE(converted.ok) << converted.error.toStdString();
  const qint64 added = converted.row.newtrtdiag;
  // Field 2 is disp_order. The successor must stand 2 after the diagnosis it replaces, the 2 being
  // the one passed to convert: an order of 1 would give 3.
  const double disp = to_number(c.plan_rows()[1].section('|', 2, 2));
  EXPECT_EQ(c.plan_rows().value(2),
            QStringList({QString::number(added), QString::number(c.m545), to_text(disp + 2),
                         to_text(kIcd10EffectiveDate), "", QString::number(kUser), to_text(kNow)})
                .join("|"));
  EXPECT_EQ(lines(c.work_rows()),
            lines({"converted|" + QString::number(c.m545) + "|M545|" + QString::number(added)}));
  ASSERT_TRUE(c.writer.undo(c.row(), kNow).ok);
  ASSERT_TRUE(c.writer.end(c.row(), kNow).ok);
  ASSERT_TRUE(c.writer.undo(c.row(), kNow).ok);
  // Ended before and undone: the plan already holds the end, so only the work row changes.
  ASSERT_TRUE(c.writer.end(c.row(), kNow).ok);

  QStringList plan_after = plan_before;
  // Fields 0 to 3 and those from 5 on stay as they were; field 4, ended_date, is now filled. The
  // undos take away the successor and reopen the work row but leave the end date in the plan.
  plan_after[1] = plan_before[1].section('|', 0, 3) + "|" + to_text(kIcd9EndedDate) + "|" +
                  plan_before[1].section('|', 5);
  EXPECT_EQ(lines(c.plan_rows()), lines(plan_after));  // the successor is gone again
  EXPECT_EQ(lines(c.work_rows()), "converted|0|ENDED|0");
  const QString head = "7|Chg|remainingpatdiag|" + QString::number(c.ann) + "|new_diag|";
  const QString tail = "|" + QString::number(c.row().rempat_id) + "|FRONT-1";
  const QString plan_head = "|treatment_diag|" + QString::number(c.ann) + "|";
  // Five choices give eight rows: one new_diag change each, a New and a Del for the successor, and
  // a single ended_date change. A second ended_date row would mean that a later choice wrote an
  // end the plan already had.
  QStringList expected = {
      head + "|M545" + tail,
      head + "M545|" + tail,
      head + "|ENDED" + tail,
      head + "ENDED|" + tail,
      head + "|ENDED" + tail,
      "7|Chg" + plan_head + "ended_date||2015-09-30|" + QString::number(c.old_id) + "|FRONT-1",
      "7|New" + plan_head + "trtdiag_id||" + key_text(added) + "|" + QString::number(added) +
          "|FRONT-1",
      "7|Del" + plan_head + "trtdiag_id|" + key_text(added) + "||" + QString::number(added) +
          "|FRONT-1",
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines(c.log_rows()), lines(expected));
}

// Each refusal: what another workstation did, what the user is told, and that nothing of the
// choice was written.
TEST(ChoiceWrites, AChoiceRefusedForAChangeElsewhereWritesNothing) {
  struct Case {
    const char* name;
    const char* elsewhere;  // run on a second connection after the screen read the row
    const char* told;
    bool moved_on;
  };
  // moved_on is true just for the first case, where the work row is still there but in another
  // state. In the last case the key m545 still exists but its code is now M54.5, and a key that no
  // longer carries the chosen code is refused.
  const Case cases[] = {
      {"row moved on", "UPDATE remainingpatdiag SET converted = TRUE, new_diag = 'ENDED'",
       "was changed at another workstation: it is now ended", true},
      {"work row gone", "DELETE FROM remainingpatdiag", "no longer holds the diagnosis", false},
      {"plan row gone",
       "DELETE FROM treatment_diag WHERE diag_id = (SELECT diag_id FROM "
       "diagnostics WHERE diag_code = '7242')",
       "no longer on the patient's treatment plan", false},
      {"code changed", "UPDATE diagnostics SET diag_code = 'M54.5' WHERE diag_code = 'M545'",
       "M545 is not in the diagnosis list", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Clinic c;
    const WorkRow known = c.row();
    Database other;
    ASSERT_TRUE(other.open_like(c.db())) << other.last_error().toStdString();
    ASSERT_GE(other.exec(k.elsewhere), 1) << other.last_error().toStdString();
    // Taken after the change elsewhere, so that change cannot be mistaken for something the
    // refused choice wrote. The row in known was read before it and is therefore out of date.
    const QStringList before = c.rows();
    const qint64 logged = c.count("userlog");
    const WriteResult r = c.writer.convert(known, c.m545, "M545", 2, kUser, kNow);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.moved_on, k.moved_on);
    EXPECT_TRUE(r.error.contains(k.told)) << r.error.toStdString();
    EXPECT_EQ(lines(c.rows()), lines(before));
    EXPECT_EQ(c.count("userlog"), logged);
  }
}

// Another workstation in the middle of a write on the same row: the wait is told, and the
// choice is written once that write is let go.
TEST(ChoiceWrites, AChoiceWaitsForARowHeldElsewhereAndIsWrittenOnceItIsLetGo) {
  Clinic c;
  const WorkRow known = c.row();
  Database other;
  ASSERT_TRUE(c.hold_elsewhere(other, known)) << other.last_error().toStdString();
  std::vector<LockWait> said;
  c.db().set_lock_wait(10000, 100);
  c.db().set_wait_notice([&](LockWait w) {
    said.push_back(w);
    // The other connection lets go from inside the notice, so the test needs no second thread. The
    // depth check keeps later notices from rolling back a transaction that has already ended.
    if (w == LockWait::waiting && other.transaction_depth() > 0) other.rollback();
  });
  const WriteResult r = c.writer.convert(known, c.m545, "M545", 2, kUser, kNow);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said.front(), LockWait::started);
  EXPECT_EQ(said.back(), LockWait::ended);
  EXPECT_EQ(lines(c.work_rows()), "converted|" + QString::number(c.m545).toStdString() + "|M545|" +
                                      QString::number(r.row.newtrtdiag).toStdString());
}

TEST(ChoiceWrites, AChoiceWaitingTooLongIsToldAndWritesNothing) {
  Clinic c;
  const WorkRow known = c.row();
  Database other;
  ASSERT_TRUE(c.hold_elsewhere(other, known)) << other.last_error().toStdString();
  const QStringList before = c.rows();
  c.db().set_lock_wait(400, 100);
  // The row stays held throughout this call, so the wait runs out. That is no sign that the row
  // was changed, so moved_on stays false although the choice fails. The other side is rolled back
  // before the rows are read again.
  const WriteResult r = c.writer.convert(known, c.m545, "M545", 2, kUser, kNow);
  other.rollback();
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.moved_on);
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_EQ(lines(c.rows()), lines(before));
}
