// The work list is written by one statement in the database; its rows must hold what a work-list
// row filled in the program would store: codes trimmed, texts without trailing blanks of any
// kind, nulls as empty, in the order of the descriptions.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "classes/conversion/preparation.h"
#include "core/datasession.h"
#include "test_clinic.h"

using namespace orx;

namespace {
const QDate kToday(2026, 3, 10);

// Filled by position both in the expected cases and in row_of, so the order of these fields must
// match the SELECT there; all are texts, and a swap would still compile.
struct Stored {
  QString lastname, firstname, org_diag, diag_desc;
};

// Finds the work-list row by the id that diagnosis() returned. If there is none, the expectation
// reports it and the invalid values read as empty texts, so the caller's comparisons still run.
Stored row_of(test::TestClinic& c, qint64 trtdiag_id) {
  QSqlQuery q(c.db().connection());
  q.prepare(
      "SELECT lastname, firstname, org_diag, diag_desc FROM remainingpatdiag "
      "WHERE trtdiag_id = ?");
  q.addBindValue(trtdiag_id);
  EXPECT_TRUE(q.exec() && q.next()) << "no work-list row for " << trtdiag_id;
  return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
          q.value(3).toString()};
}
// The GEM and ICD-10 lists a clinic loads before it prepares; no code of these tests is in them.
void load_reference_lists(test::TestClinic& c) {
  c.gem("0010", "A000");
  c.icd10("A000", "Cholera due to Vibrio cholerae 01, biovar cholerae");
}
}  // namespace

// All cases go through one preparation, as rows of different patients; rows[i] is the id of the
// diagnosis made for cases[i], so the two lists must stay in step.
TEST(WorkListValues, TextsAreTrimmedOfEveryKindOfBlank) {
  struct Case {
    const char* what;
    QString last, first, code, desc;
    Stored stored;
  };
  // SQL's plain TRIM takes off only ordinary spaces, so it would leave these two in place, as it
  // would tabs and line ends.
  const QString nbsp(QChar(0x00A0)), ideographic(QChar(0x3000));
  // Codes lose blanks at both ends, names and descriptions only at the end: a tab, 8470 and a
  // no-break space give 8470, while the two blanks before Cole stay.
  const QList<Case> cases = {
      {"padded as older programs store",
       "Adams     ",
       "Ann   ",
       "7242      ",
       "Lumbago   ",
       {"Adams", "Ann", "7242", "Lumbago"}},
      {"tab, line end and no-break space",
       "Baker\t",
       "Bob\r\n",
       "\t8470" + nbsp,
       "Neck" + nbsp,
       {"Baker", "Bob", "8470", "Neck"}},
      {"leading blanks kept in texts, not in codes",
       "  Cole",
       " Cy",
       "  7231 ",
       " Cervicalgia",
       {"  Cole", " Cy", "7231", " Cervicalgia"}},
      {"blanks inside stay",
       "Van Dyke" + ideographic,
       "Mary Ann",
       "V 54",
       "Low  back",
       {"Van Dyke", "Mary Ann", "V 54", "Low  back"}},
  };
  test::TestClinic c;
  load_reference_lists(c);
  QList<qint64> rows;
  for (const Case& k : cases) {
    const qint64 plan = c.plan(c.patient(k.last, k.first));
    rows << c.diagnosis(plan, c.diag(k.code, k.desc));
  }
  DataSession s;
  const PreparationResult r = prepare_conversion(c.db(), s, kToday);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  ASSERT_EQ(r.count, cases.size());
  for (int i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const Stored got = row_of(c, rows[i]);
    EXPECT_EQ(got.lastname, cases[i].stored.lastname);
    EXPECT_EQ(got.firstname, cases[i].stored.firstname);
    EXPECT_EQ(got.org_diag, cases[i].stored.org_diag);
    EXPECT_EQ(got.diag_desc, cases[i].stored.diag_desc);
  }
}

TEST(WorkListValues, NullsBecomeEmptyAndTheRestIsSet) {
  test::TestClinic c;
  load_reference_lists(c);
  // Inserted without a first name, and the diagnosis below without a description, which leaves
  // both columns unset.
  const qint64 patient = c.insert("patients", {{"status_id", 1}, {"last_name", "Solo"}});
  const qint64 plan = c.plan(patient);
  const qint64 diag = c.insert("diagnostics", {{"diag_code", "7840"}});
  const qint64 row = c.diagnosis(plan, diag);
  DataSession s;
  ASSERT_EQ(prepare_conversion(c.db(), s, kToday).count, 1);
  // One count tests all these columns at once: a NULL in one of them makes its comparison unknown
  // rather than true, so the row drops out and the count is 0 instead of 1.
  EXPECT_EQ(c.count("remainingpatdiag",
                    "trtdiag_id = ? AND trtplan_id = ? AND patient_id = ? AND org_id = ? AND "
                    "firstname = '' AND diag_desc = '' AND lastname = 'Solo' AND org_diag = '7840' "
                    "AND converted = FALSE AND new_id = 0 AND new_diag = '' AND newtrtdiag = 0",
                    {row, plan, patient, diag}),
            1);
}

TEST(WorkListValues, RowsAreStoredInTheOrderOfTheDescriptions) {
  test::TestClinic c;
  load_reference_lists(c);
  const qint64 plan = c.plan(c.patient("Adams", "Ann"));
  const QStringList descs = {"Sprain of neck", "Cervicalgia", "Lumbago", "Headache"};
  // The first four letters serve as the code, so the four diagnoses get different ones: Spra,
  // Cerv, Lumb and Head.
  for (const QString& d : descs) c.diagnosis(plan, c.diag(d.left(4), d));
  DataSession s;
  ASSERT_EQ(prepare_conversion(c.db(), s, kToday).count, descs.size());
  QSqlQuery q(c.db().connection());
  // Reading by rempat_id shows the order in which the rows were stored. The descriptions went in
  // as Sprain, Cervicalgia, Lumbago, Headache, so rows kept in the order of entry would fail.
  ASSERT_TRUE(q.exec("SELECT diag_desc FROM remainingpatdiag ORDER BY rempat_id"));
  QStringList stored;
  while (q.next()) stored << q.value(0).toString();
  QStringList sorted = descs;
  sorted.sort();
  EXPECT_EQ(stored, sorted);
}

// Clinics whose texts are all clean but one: that one text is still trimmed or cut, whichever of
// the four fields and two tables it is in.
TEST(WorkListValues, OneTextNeedingItIsTrimmedAmongCleanOnes) {
  struct Case {
    const char* what;
    QString last, first, code, desc;
    Stored stored;
    bool file_only = false;  // a text wider than its field: the server refuses to store it
  };
  // The accented name is one letter over the limit: its 31 letters take 62 bytes in UTF-8, and the
  // 30 expected take 60. A cut at 30 bytes would leave only 15 letters.
  const QString long_name(35, 'N'), long_desc(260, 'D'), accented(31, QChar(0x00E9));
  const QList<Case> cases = {
      {"last name padded",
       "Adams  ",
       "Ann",
       "7242",
       "Lumbago",
       {"Adams", "Ann", "7242", "Lumbago"}},
      {"first name padded",
       "Adams",
       "Ann\t",
       "7242",
       "Lumbago",
       {"Adams", "Ann", "7242", "Lumbago"}},
      {"code padded", "Adams", "Ann", " 7242 ", "Lumbago", {"Adams", "Ann", "7242", "Lumbago"}},
      {"code with a leading blank only",
       "Adams",
       "Ann",
       "\t7242",
       "Lumbago",
       {"Adams", "Ann", "7242", "Lumbago"}},
      {"description padded",
       "Adams",
       "Ann",
       "7242",
       "Lumbago ",
       {"Adams", "Ann", "7242", "Lumbago"}},
      {"last name too long",
       long_name,
       "Ann",
       "7242",
       "Lumbago",
       {long_name.left(30), "Ann", "7242", "Lumbago"},
       true},
      {"last name a letter too long, in letters of two bytes",
       accented,
       "Ann",
       "7242",
       "Lumbago",
       {accented.left(30), "Ann", "7242", "Lumbago"},
       true},
      {"description too long",
       "Adams",
       "Ann",
       "7242",
       long_desc,
       {"Adams", "Ann", "7242", long_desc.left(250)},
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new clinic for each case, so that no text of an earlier case needs trimming too and the
    // one under test stands alone among clean ones.
    test::TestClinic c;
    // Passes over this case alone; the ones after it still run.
    if (k.file_only && c.db().is_server()) continue;
    load_reference_lists(c);
    const qint64 clean = c.plan(c.patient("Baker", "Bob"));
    c.diagnosis(clean, c.diag("8470", "Sprain of neck"));
    const qint64 row = c.diagnosis(c.plan(c.patient(k.last, k.first)), c.diag(k.code, k.desc));
    DataSession s;
    ASSERT_EQ(prepare_conversion(c.db(), s, kToday).count, 2);
    const Stored got = row_of(c, row);
    EXPECT_EQ(got.lastname, k.stored.lastname);
    EXPECT_EQ(got.firstname, k.stored.firstname);
    EXPECT_EQ(got.org_diag, k.stored.org_diag);
    EXPECT_EQ(got.diag_desc, k.stored.diag_desc);
  }
}
