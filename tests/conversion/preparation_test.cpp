/*
 * Exercises prepare_conversion, which fills remainingpatdiag with the active patients' diagnoses
 * in effect and adds the ICD-10 codes offered for them to diagnostics. The tests compare the
 * counts in its result with what the tables hold afterwards. A work list that already has rows is
 * reused as it is, so a fresh preparation needs that table empty. Failures are provoked by a
 * trigger in SQLite or a check constraint on a server, and both tables must then be as they were,
 * or the next start would take a partial list for a finished one.
 */
#include "classes/conversion/preparation.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "classes/business/obicd.h"
#include "core/datasession.h"
#include "db/database.h"
#include "test_clinic.h"

using namespace orx;

namespace {
// Passed in as the day of the conversion, so which diagnoses are in effect does not depend on when
// the tests run.
const QDate kToday(2026, 3, 10);

// A clinic with known answers: two diagnoses to convert, both Ann's, and three codes offered for
// them, M545 for 7242 and S134XXA and S138XXA for 8470. S13 is listed without the longer codes so
// that their descriptions have to fall back to it. A change to these rows changes the counts that
// many tests below expect.
struct Clinic : test::TestClinic {
  Clinic() {
    lumbago = diag("7242", "Lumbago");
    neck = diag("8470", "Sprain of neck");
    const qint64 p1 = plan(patient("Adams", "Ann"));
    diagnosis(p1, lumbago);
    diagnosis(p1, neck);
    diagnosis(plan(patient("Baker", "Bob", 2)), lumbago);  // inactive patient
    gem("7242", "M545");
    gem("8470", "S134XXA");
    gem("8470", "S138XXA");
    gem("3540", "G5600");  // not in use
    icd10("M545", "Low back pain");
    icd10("S13", "Neck sprains");
  }
  // Uses the same session on every call, so a test can prepare twice as two program starts would.
  PreparationResult prepare() { return prepare_conversion(db(), session, kToday); }
  qint64 lumbago, neck;
  DataSession session;
};
}  // namespace

TEST(Preparation, BuildsTheWorkListAndAddsTheOfferedCodes) {
  Clinic c;
  const PreparationResult r = c.prepare();
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_FALSE(r.reused);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.codes_added, 3);
  // New rows start with zeros and empty text, not nulls. A null would fail these comparisons and
  // the row would not be counted.
  EXPECT_EQ(c.count("remainingpatdiag",
                    "converted = FALSE AND new_id = 0 AND new_diag = '' AND newtrtdiag = 0 "
                    "AND lastname = 'Adams' AND firstname = 'Ann'"),
            2);
  EXPECT_EQ(c.count("remainingpatdiag", "org_diag = '7242' AND org_id = ?", {c.lumbago}), 1);
  EXPECT_EQ(
      c.count("diagnostics", "diag_code = 'M545' AND diag_desc = 'Low back pain' AND icd10 = TRUE"),
      1);
  // S138XXA is not in the code list, so it takes the description of S13, its nearest shorter
  // listed code.
  EXPECT_EQ(c.count("diagnostics", "diag_code = 'S138XXA' AND diag_desc = 'Neck sprains'"), 1);
  EXPECT_EQ(c.count("diagnostics", "diag_code = 'G5600'"), 0);
}

TEST(Preparation, SecondStartUsesTheWorkListUnchanged) {
  Clinic c;
  ASSERT_TRUE(c.prepare().ok);
  // Leaves a list with no open rows and removes the added codes. Neither may trigger a rebuild:
  // the presence of rows decides, not whether work remains.
  c.db().exec("UPDATE remainingpatdiag SET converted = TRUE");
  c.db().exec("DELETE FROM diagnostics WHERE icd10 = TRUE");
  const PreparationResult r = c.prepare();
  EXPECT_TRUE(r.reused);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.codes_added, 0);
  // The deleted codes stay deleted, since a reused list skips the step that adds them.
  EXPECT_EQ(c.count("diagnostics", "icd10 = TRUE"), 0);
}

TEST(Preparation, NothingToConvert) {
  test::TestClinic clinic;
  DataSession s;
  // No gem or code-list rows were inserted here either; having nothing to convert is a success,
  // not an error.
  const PreparationResult r = prepare_conversion(clinic.db(), s, kToday);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.count, 0);
}

TEST(Preparation, ContainmentMatchesInBothDirectionsAndAnywhere) {
  test::TestClinic c;
  DataSession s;
  const qint64 p = c.plan(c.patient("A", "A"));
  // The lower-case v must still match the gem's V724, so case is ignored when old codes are
  // compared. The offered new codes are treated differently: their case counts.
  c.diagnosis(p, c.diag(" v7242 ", "odd case and blanks"));
  c.diagnosis(p, c.diag("722", "short code"));
  c.gem("V724", "X1");   // within the code, at the start
  c.gem("242", "X2");    // within the code, in its middle
  c.gem("72210", "X3");  // the code within it
  c.gem("7229", "X4");   // the code at the start of it
  c.gem("", "X5");       // empty occurs nowhere
  c.gem("999", "X6");
  // Keeps the code list from being empty, which would stop the preparation. As it fits none of X1
  // to X4, all four get the fallback text.
  c.icd10("Z000", "General examination");  // none of the offered codes
  const PreparationResult r = prepare_conversion(c.db(), s, kToday);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.codes_added, 4);
  EXPECT_EQ(c.count("diagnostics", "diag_code IN ('X1','X2','X3','X4')"), 4);
  EXPECT_EQ(c.count("diagnostics", "diag_desc = 'Description not available'"), 4);
}

TEST(Preparation, ExistingCodeIsLeftAloneButOtherCaseIsAdded) {
  Clinic c;
  // Flagged as not ICD-10, yet the code alone decides that it exists. It is neither added a second
  // time nor corrected.
  const qint64 old = c.diag("M545", "kept as it is", false, true);
  c.diag("s134xxa", "other case", true);
  const PreparationResult r = c.prepare();
  ASSERT_TRUE(r.ok);
  // S134XXA and S138XXA are added. M545 was there, and the lower-case s134xxa does not count as
  // S134XXA.
  EXPECT_EQ(r.codes_added, 2);
  EXPECT_EQ(c.count("diagnostics", "diag_code = 'M545'"), 1);
  EXPECT_EQ(c.count("diagnostics", "diag_id = ? AND diag_desc = 'kept as it is' AND icd10 = FALSE",
                    {old}),
            1);
  EXPECT_EQ(c.count("diagnostics", "diag_code = 'S134XXA'"), 1);
}

TEST(Preparation, GemRowsWithoutATargetAddNoDiagnosis) {
  Clinic c;
  // Empty, blank and null targets are three different ways of offering nothing. All are attached
  // to codes in use, so without a check each could add a diagnosis with no code.
  c.gem("7242", "");
  c.gem("8470", "   ");
  c.insert("icdgem", {{"icd9", "7242"}});  // a null target
  const PreparationResult r = c.prepare();
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.codes_added, 3);
  // COALESCE turns a null code into an empty one. Without it the comparison would yield null and
  // such a row would go unnoticed.
  EXPECT_EQ(c.count("diagnostics", "trim(COALESCE(diag_code, '')) = ''"), 0);
}

// Each added code gets the description obicd::get_desc gives it: its own, else the nearest
// shorter listed code's down to three characters, the first listed row of a code counting.
TEST(Preparation, AddedCodesGetTheDescriptionsOfTheCodeList) {
  test::TestClinic c;
  c.diagnosis(c.plan(c.patient("Adams", "Ann")), c.diag("7242", "Lumbago"));
  // M5414XZ falls back to M5414, S134XXA to S13 and " M543" to M54. Z999 finds nothing, ABC may
  // not go down to the two-letter AB, and m5414 differs in case, which makes the three codes
  // without a description counted at the end.
  for (const char* target :
       {"M5414", "M5414XZ", "M549", "M548", "S134XXA", "Z999", "ABC", "AB", "m5414", " M543"})
    c.gem("7242", target);
  c.icd10("M5414 ", "Radiculopathy, thoracic region");
  c.icd10("M54", "Dorsalgia");
  c.icd10("M549", "Dorsalgia, unspecified");
  c.icd10("M549", "listed twice");
  // The tab and blanks around the code and its description must be trimmed. Otherwise M548 would
  // be missed and fall back to M54's "Dorsalgia".
  c.icd10("\tM548 ", "Other dorsalgia ");
  c.icd10("S13", "Sprains at neck level");
  c.icd10("AB", "two letters");
  DataSession s;
  const PreparationResult r = prepare_conversion(c.db(), s, kToday);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // Stops the test here if codes are missing, since the loop below would pass over an empty result
  // without checking anything.
  ASSERT_EQ(r.codes_added, 10);
  obicd icd(c.db(), s);
  auto added = c.db().select("SELECT diag_code, diag_desc FROM diagnostics WHERE icd10 = TRUE", {},
                             "added", "diagnostics");
  ASSERT_TRUE(added);
  // Asks obicd for each code again, so the text stored during preparation cannot drift from what a
  // single lookup gives.
  for (int row = 0; row < added->physical_count(); ++row) {
    const QString code = added->value(row, 0).toString();
    SCOPED_TRACE(code.toStdString());
    EXPECT_EQ(added->value(row, 1).toString(), icd.get_desc(code));
  }
  // M549 is listed twice and the first row wins. It also has to win over the shorter M54.
  EXPECT_EQ(c.count("diagnostics", "diag_desc = 'Dorsalgia, unspecified'"), 1);
  EXPECT_EQ(c.count("diagnostics", "diag_code = 'M548' AND diag_desc = 'Other dorsalgia'"), 1);
  EXPECT_EQ(c.count("diagnostics", "trim(diag_code) = 'M543' AND diag_desc = 'Dorsalgia'"), 1);
  EXPECT_EQ(c.count("diagnostics", "diag_desc = 'Description not available'"), 3);
}

// The work list's look-up indexes are there after a preparation, and after one that failed.
bool has_index(Database& db, const QString& name) {
  // The two kinds of database keep their indexes in different catalogs: pg_indexes on a PostgreSQL
  // server, sqlite_master in SQLite.
  return db.scalar(db.is_server()
                       ? "SELECT count(*) FROM pg_indexes WHERE indexname = ?"
                       : "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                   {name})
             .toInt() == 1;
}

TEST(Preparation, TheWorkListKeepsItsIndexes) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failed" : "done");
    Clinic c;
    // Writing the work list itself fails, as on a full disk.
    if (fails) {
      // Both rows to be written belong to Adams, so the constraint refuses them just as the
      // trigger does. ASSERT_GE makes sure the obstacle itself was set up, as otherwise the
      // preparation would succeed.
      ASSERT_GE(c.db().exec(c.db().is_server()
                                ? "ALTER TABLE remainingpatdiag ADD CONSTRAINT \"disk full\" "
                                  "CHECK (lastname <> 'Adams')"
                                : "CREATE TRIGGER boom BEFORE INSERT ON remainingpatdiag BEGIN "
                                  "SELECT RAISE(ABORT, 'disk full'); END"),
                0);
    }
    EXPECT_EQ(c.prepare().ok, !fails);
    EXPECT_TRUE(has_index(c.db(), "remainingpatdiag_patient"));
  }
}

TEST(Preparation, AFailureLeavesTheDatabaseAsItWas) {
  Clinic c;
  // A trigger stands in for a full disk halfway through the added codes.
  ASSERT_GE(c.db().exec(c.db().is_server()
                            ? "ALTER TABLE diagnostics ADD CONSTRAINT \"disk full\" "
                              "CHECK (diag_code <> 'S138XXA')"
                            : "CREATE TRIGGER boom BEFORE INSERT ON diagnostics WHEN "
                              "NEW.diag_code = 'S138XXA' BEGIN SELECT RAISE(ABORT, 'disk full'); "
                              "END"),
            0);
  // Only S138XXA is refused, so the work list and other codes may already have been written when
  // the error comes. That is what makes the rollback worth testing.
  const PreparationResult r = c.prepare();
  EXPECT_FALSE(r.ok);
  // The text is the trigger's message in SQLite and the constraint's name on a server, which is
  // why the constraint is called "disk full".
  EXPECT_TRUE(r.error.contains("disk full"));
  // A work list left behind here would be reused at the next start, and the offered codes would
  // never be added.
  EXPECT_EQ(c.count("remainingpatdiag"), 0);
  EXPECT_EQ(c.count("diagnostics", "icd10 = TRUE"), 0);
  c.db().exec(c.db().is_server() ? "ALTER TABLE diagnostics DROP CONSTRAINT \"disk full\""
                                 : "DROP TRIGGER boom");
  EXPECT_EQ(c.prepare().count, 2);  // the next start prepares again
  EXPECT_EQ(c.count("diagnostics", "icd10 = TRUE"), 3);
}

TEST(Preparation, AddsWhatTheBackwardGemAndTheRefiningCodesOfferInTheSameTransaction) {
  Clinic c;
  // The backward table is read from the other end: it offers S161XXA because its old code 8470 is
  // in use. G5601 belongs to 3540, which no patient has.
  c.insert("icdgem_backward", {{"icd10", "S161XXA"}, {"icd9", "8470"}, {"flags", "10000"}});
  c.insert("icdgem_backward", {{"icd10", "G5601"}, {"icd9", "3540"}, {"flags", "10000"}});
  // With S134XXA offered by the gem, the billable S134XXD beside it in the list is offered as a
  // refinement. S134XXB carries flag 0 and stays out.
  c.icd10("S134XXA", "Sprain of ligaments of cervical spine, initial encounter", 1);
  c.icd10("S134XXD", "Sprain of ligaments of cervical spine, subsequent encounter", 1);
  c.icd10("S161XXA", "Strain of muscle of neck, initial encounter", 1);
  c.icd10("S134XXB", "A header, not billable", 0);
  // The refusal falls on a code that only a refinement offers.
  ASSERT_GE(c.db().exec(c.db().is_server()
                            ? "ALTER TABLE diagnostics ADD CONSTRAINT \"disk full\" "
                              "CHECK (diag_code <> 'S134XXD')"
                            : "CREATE TRIGGER boom BEFORE INSERT ON diagnostics WHEN "
                              "NEW.diag_code = 'S134XXD' BEGIN SELECT RAISE(ABORT, 'disk full'); "
                              "END"),
            0);
  EXPECT_FALSE(c.prepare().ok);
  // The refused code comes from a refinement, yet the work list and the gem's own codes are gone
  // too, so all of them share one transaction.
  EXPECT_EQ(c.count("remainingpatdiag"), 0);
  EXPECT_EQ(c.count("diagnostics", "icd10 = TRUE"), 0);
  c.db().exec(c.db().is_server() ? "ALTER TABLE diagnostics DROP CONSTRAINT \"disk full\""
                                 : "DROP TRIGGER boom");

  const PreparationResult r = c.prepare();
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // Three codes come from the forward gem, M545, S134XXA and S138XXA, then S161XXA from the
  // backward one and S134XXD as a refinement.
  EXPECT_EQ(r.codes_added, 5);
  for (auto [code, desc] :
       {std::pair{"S161XXA", "Strain of muscle of neck, initial encounter"},
        {"S134XXD", "Sprain of ligaments of cervical spine, subsequent encounter"}})
    EXPECT_EQ(
        c.count("diagnostics", "diag_code = ? AND diag_desc = ? AND icd10 = TRUE", {code, desc}), 1)
        << code;
  // Not for a code out of use (3540), nor a header.
  EXPECT_EQ(c.count("diagnostics", "diag_code IN ('G5601', 'S134XXB')"), 0);
}

// Its plan diagnosis has no key (a plain integer column there): it gets one at opening, which
// its work row carries.
TEST(Preparation, DatabaseFromAnotherProgramWithPaddedCodesAndNullDates) {
  QTemporaryDir dir;
  QProcess p;
  // The sqlite3 shell builds the file, so that Database meets tables it did not create. The script
  // and the open must agree on the name orxdb.db, because open() is given only the directory.
  p.start("sqlite3",
          {dir.filePath("orxdb.db"),
           "CREATE TABLE patients (patient_id INTEGER PRIMARY KEY, status_id INTEGER, "
           "first_name CHAR(20), last_name CHAR(20));"
           "CREATE TABLE treatment_plans (trtplan_id INTEGER PRIMARY KEY, patient_id INTEGER);"
           "CREATE TABLE treatment_diag (trtdiag_id INTEGER, trtplan_id INTEGER, "
           "diag_id INTEGER, disp_order NUMERIC, effective_date DATE, ended_date DATE);"
           "CREATE TABLE diagnostics (diag_id INTEGER PRIMARY KEY, diag_code CHAR(10), "
           "diag_desc CHAR(60), icd10 BOOLEAN, inactive BOOLEAN);"
           "CREATE TABLE icdgem (gem_id INTEGER PRIMARY KEY, icd9 CHAR(5), icd10 CHAR(7));"
           "CREATE TABLE icd10_import (icd_id INTEGER PRIMARY KEY, diag_code CHAR(7), diag_desc "
           "CHAR(250));"
           "INSERT INTO patients VALUES (1, 1, 'Ann                 ', 'Adams               ');"
           "INSERT INTO treatment_plans VALUES (1, 1);"
           "INSERT INTO diagnostics VALUES (1, '7242      ', 'Lumbago', 0, 0);"
           "INSERT INTO treatment_diag VALUES (NULL, 1, 1, 1, NULL, NULL);"
           "INSERT INTO icdgem VALUES (1, '7242 ', 'M545   ');"
           "INSERT INTO icd10_import VALUES (1, 'M545   ', 'Low back pain');"});
  // The shell must have ended before its exit code is read and before the file is opened.
  ASSERT_TRUE(p.waitForFinished());
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  Database db;
  ASSERT_TRUE(db.open(dir.path())) << db.last_error().toStdString();
  DataSession s;
  const PreparationResult r = prepare_conversion(db, s, kToday);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.codes_added, 1);
  // Stored as 7242 with six blanks, the code reaches the work list trimmed. The gem's "7242 " is
  // padded to another width, so the match cannot rely on the raw texts being equal.
  EXPECT_EQ(db.scalar("SELECT org_diag FROM remainingpatdiag").toString(), "7242");
  const QVariant key = db.scalar("SELECT trtdiag_id FROM treatment_diag");
  // Checked before the comparison below, which two null keys could also pass.
  EXPECT_FALSE(key.isNull());
  EXPECT_EQ(db.scalar("SELECT trtdiag_id FROM remainingpatdiag"), key);
  // The plain comparison finds the row only if the padded target "M545   " was trimmed before it
  // was stored.
  EXPECT_EQ(db.scalar("SELECT diag_desc FROM diagnostics WHERE diag_code = 'M545'").toString(),
            "Low back pain");
}

TEST(Preparation, AnEmptyReferenceTableStopsItAndSaysHowToFillIt) {
  // For each case, the tables to empty, which the result must name in this same order, and the
  // commands its message must offer.
  const struct {
    const char* emptied;
    QStringList empty_tables;
    QStringList commands;
  } cases[] = {
      {"icdgem", {"icdgem"}, {"orx-icd10 import-gem FILE"}},
      {"icd10_import", {"icd10_import"}, {"orx-icd10 import-icd10 FILE"}},
      {"both",
       {"icdgem", "icd10_import"},
       {"orx-icd10 import-gem FILE", "orx-icd10 import-icd10 FILE"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.emptied);
    // Every case gets a new clinic, so an emptied table does not carry over into the next one.
    Clinic c;
    for (const QString& t : k.empty_tables) c.db().exec("DELETE FROM " + t);
    const PreparationResult r = c.prepare();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.empty_tables, k.empty_tables);
    for (const QString& t : k.empty_tables)
      EXPECT_TRUE(r.error.contains(t)) << r.error.toStdString();
    for (const QString& cmd : k.commands)
      EXPECT_TRUE(r.error.contains(cmd)) << r.error.toStdString();
    EXPECT_EQ(c.count("remainingpatdiag"), 0);  // no work list is kept without codes
    EXPECT_EQ(c.count("diagnostics", "icd10 = TRUE"), 0);

    // Once the lists are loaded, the next start prepares.
    c.gem("7242", "M545");
    c.icd10("M545", "Low back pain");
    // Two rows are expected even where the gem now knows only 7242, because 8470 enters the work
    // list whether or not a code is offered for it. How many codes are added differs between the
    // cases, from one to three, hence the loose check.
    const PreparationResult again = c.prepare();
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_EQ(again.count, 2);
    EXPECT_GT(again.codes_added, 0);
  }
}

TEST(Preparation, EmptyReferenceTablesDoNotMatterWithAWorkListOrNothingToConvert) {
  Clinic c;
  // Has to succeed while the reference tables are still filled; it creates the work list that the
  // next call reuses.
  ASSERT_TRUE(c.prepare().ok);
  c.db().exec("DELETE FROM icdgem");
  c.db().exec("DELETE FROM icd10_import");
  PreparationResult r = c.prepare();
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.reused);

  // With no diagnoses to convert, the missing lists are not reported either: empty_tables stays
  // empty and the result is ok.
  test::TestClinic empty;
  DataSession s;
  r = prepare_conversion(empty.db(), s, kToday);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.empty_tables.isEmpty());
  EXPECT_EQ(r.count, 0);
}
