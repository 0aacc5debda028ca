// Many rows at once, as the imports and the preparation write them: every kind of value arrives
// as it was given, a failure anywhere leaves none of the rows and the connection usable, and the
// rows belong to the caller's transaction.
#include "db/bulk_insert.h"

#include <gtest/gtest.h>

#include "classes/business/obdiagnostics.h"
#include "core/datasession.h"
#include "db/dialect.h"
#include "db/schema.h"
#include "import_fixture.h"
#include "test_backend.h"
#include "test_clinic.h"

using namespace orx;
using namespace orx::test;

namespace {

// Checks bulk_insert and the orx::BulkInsert class beneath a probe table with a column for each of
// several field types, and then on the diagnostics table. Values are written in one call or row by
// row and read back as text, so that both back ends can be held to the same expectations. Other
// tests make a row fail, leave an insert unfinished or roll back the surrounding transaction, and
// count what remains. The last two cover obdiagnostics.insert_all, which must match Save, and the
// number of changes the server records.
const TableDef kProbe{"bulk_probe",
                      "probe_id",
                      {{"probe_id", FieldType::Integer},
                       {"label", FieldType::Text, 20},
                       {"note", FieldType::Memo},
                       {"amount", FieldType::Integer},
                       {"price", FieldType::Number},
                       {"flag", FieldType::Logical},
                       {"day", FieldType::Date},
                       {"stamp", FieldType::DateTime}},
                      false};
// Values are matched to columns by position, so each test row that uses this list must keep its
// order.
const QStringList kColumns{"probe_id", "label", "note", "amount", "price", "flag", "day", "stamp"};

// A row read back with its values in one text form on both back ends (prices in thousandths).
const char* const kReadBack =
    "SELECT probe_id, COALESCE(label, '<null>'), COALESCE(note, '<null>'), "
    "COALESCE(CAST(amount AS TEXT), '<null>'), "
    "COALESCE(CAST(CAST(price * 1000 AS INTEGER) AS TEXT), '<null>'), "
    "CASE WHEN flag IS NULL THEN 'null' WHEN flag THEN 'yes' ELSE 'no' END, "
    "COALESCE(CAST(day AS TEXT), '<null>'), COALESCE(CAST(stamp AS TEXT), '<null>') "
    "FROM bulk_probe ORDER BY probe_id";

// The fixture has the same name as the class under test, so the tests have to write
// orx::BulkInsert when they mean the latter.
class BulkInsert : public ::testing::Test {
 protected:
  void SetUp() override {
    ORX_SKIP_WITHOUT_SERVER();
    // exec reports failure as a negative number; zero is a success, which is why this asks for at
    // least 0.
    ASSERT_GE(db().exec(db().dialect().create_table(kProbe)), 0) << db().last_error().toStdString();
  }
  Database& db() { return clinic_.db(); }
  // Counts on the connection that did the insert, so rows of a transaction still open are
  // included.
  qint64 probes() { return db().scalar("SELECT count(*) FROM bulk_probe").toLongLong(); }

  TestClinic clinic_;
};

TEST_F(BulkInsert, EveryKindOfValueArrivesAsGiven) {
  // A null that still carries the type QString, as opposed to the untyped QVariant() beside it.
  // Both must be stored as NULL, while the empty text of the third case must stay an empty text.
  const QVariant null_text{QMetaType(QMetaType::QString)};
  const struct {
    const char* what;
    QVariantList row;
    const char* stored;
  } cases[] = {
      {"plain values",
       {1, "Ann", "a note", 42, 2.5, true, QDate(2015, 10, 1),
        QDateTime(QDate(2015, 9, 30), QTime(17, 5, 9))},
       "1|Ann|a note|42|2500|yes|2015-10-01|2015-09-30 17:05:09"},
      {"nulls",
       {2, null_text, QVariant(), QVariant(), QVariant(), QVariant(), QDate(), QDateTime()},
       "2|<null>|<null>|<null>|<null>|null|<null>|<null>"},
      {"an empty text is not a null",
       {3, "", "", 0, -0.125, false, QVariant(), QVariant()},
       "3|||0|-125|no|<null>|<null>"},
      {"characters the stream itself uses",
       {4, "tab\there", "line\nnext\r\nback\\slash \\N", -7, 1e-3, false, QVariant(), QVariant()},
       "4|tab\there|line\nnext\r\nback\\slash \\N|-7|1|no|<null>|<null>"},
      {"letters beyond ASCII",
       {5, "Hélène Çœur", "naïve – €", 1, 0, true, QVariant(), QVariant()},
       "5|Hélène Çœur|naïve – €|1|0|yes|<null>|<null>"},
      {"a date-time keeps its wall-clock value",
       {6, "x", "x", 1, 1, true, QDate(2015, 3, 8), QDateTime(QDate(2015, 3, 8), QTime(2, 30))},
       "6|x|x|1|1000|yes|2015-03-08|2015-03-08 02:30:00"},
  };
  // All the cases go in with one call, so values that use the stream's own characters are followed
  // by further rows and would disturb those if badly escaped. The probe_id values rise in case
  // order, which lets the sorted result be compared by index.
  QVector<QVariantList> rows;
  Rows want;
  for (const auto& c : cases) {
    rows << c.row;
    want.push_back(c.stored);
  }
  ASSERT_TRUE(bulk_insert(db(), "bulk_probe", kColumns, rows)) << db().last_error().toStdString();
  const Rows got = table_rows(db(), kReadBack, "bulk_probe");
  // Must be an ASSERT: the loop below indexes got by the size of want and would run past its end
  // if rows were lost.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << cases[i].what;
}

TEST_F(BulkInsert, CodeZeroInATextReadsBackAsCodeZero) {
  // Put together from parts, because a plain C string would end at the zero character and lose the
  // b.
  const QString text = QString("a") + QChar(0) + "b";
  ASSERT_TRUE(bulk_insert(db(), "bulk_probe", {"probe_id", "label"}, {{1, text}}))
      << db().last_error().toStdString();
  auto t = db().select("SELECT label FROM bulk_probe", {}, "cProbe", "bulk_probe");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->value(0, 0).toString(), text);
}

TEST_F(BulkInsert, ManyRowsArriveInOrderWithProgressToTheEnd) {
  constexpr int kRows = 20000;  // several chunks of the stream
  QVector<QVariantList> rows;
  for (int i = 1; i <= kRows; ++i)
    rows << QVariantList{i, QString("row %1").arg(i), QString(40, QChar('a' + i % 26))};
  QList<qsizetype> told;
  ASSERT_TRUE(bulk_insert(db(), "bulk_probe", {"probe_id", "label", "note"}, rows,
                          [&](qsizetype done) { told << done; }))
      << db().last_error().toStdString();
  EXPECT_EQ(probes(), kRows);
  // The sum complements the count: with keys 1 to 20000 it must be 200010000, so a row lost and
  // another one doubled would show.
  EXPECT_EQ(db().scalar("SELECT sum(probe_id) FROM bulk_probe").toLongLong(),
            qint64(kRows) * (kRows + 1) / 2);
  EXPECT_EQ(db().scalar("SELECT label FROM bulk_probe WHERE probe_id = ?", {kRows}).toString(),
            QString("row %1").arg(kRows));
  // Progress must be told at the start, at least once on the way and at the end. Equal neighbours
  // are allowed, falling numbers are not.
  ASSERT_GE(told.size(), 3);
  EXPECT_EQ(told.front(), 0);
  EXPECT_EQ(told.back(), kRows);
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
}

TEST_F(BulkInsert, AFailingRowLeavesNoneAndTheConnectionUsable) {
  ASSERT_GE(db().exec("INSERT INTO bulk_probe (probe_id, label) VALUES (1, 'kept')"), 0);
  QVector<QVariantList> rows;
  // The 4998 good rows with keys 2 to 4999 come first and the clashing key 1 comes last, so the
  // failure arrives when there is much to undo.
  for (int i = 2; i < 5000; ++i) rows << QVariantList{i, "new"};
  rows << QVariantList{1, "the same key again"};
  EXPECT_FALSE(bulk_insert(db(), "bulk_probe", {"probe_id", "label"}, rows));
  EXPECT_FALSE(db().last_error().isEmpty());
  EXPECT_EQ(table_rows(db(), "SELECT probe_id, label FROM bulk_probe", "bulk_probe"),
            Rows{"1|kept"});
  // A row of the wrong length is refused too, before anything is written.
  EXPECT_FALSE(bulk_insert(db(), "bulk_probe", {"probe_id", "label"}, {{7, "x"}, {8}}));
  // Key 2 was also in the failed batch, so this insert would itself fail if that row had stayed.
  ASSERT_TRUE(bulk_insert(db(), "bulk_probe", {"probe_id", "label"}, {{2, "after"}}))
      << db().last_error().toStdString();
  EXPECT_EQ(probes(), 2);
}

// The legacy import gives its rows one at a time while it reads the files: rows left unfinished
// (a file that fails to read part-way) are none, and the connection takes the next statement.
TEST_F(BulkInsert, RowsGivenOneAtATimeAndLeftUnfinishedAreNone) {
  for (const int given : {1, 20000}) {  // one row; several chunks of the stream
    SCOPED_TRACE(given);
    {
      // Goes out of scope without finish(), so its destructor has to discard the rows and free the
      // connection for the count that follows. The inner braces are what brings this about.
      orx::BulkInsert insert(db(), "bulk_probe", {"probe_id", "label"});
      for (int i = 1; i <= given; ++i) ASSERT_TRUE(insert.add({i, "unfinished"}));
    }
    EXPECT_EQ(probes(), 0);
    // Uses the same keys as the abandoned insert, on the same connection; rows left over from it
    // would clash here.
    orx::BulkInsert insert(db(), "bulk_probe", {"probe_id", "label"});
    for (int i = 1; i <= given; ++i) ASSERT_TRUE(insert.add({i, "finished"}));
    ASSERT_TRUE(insert.finish()) << insert.error().toStdString();
    EXPECT_EQ(insert.rows(), given);
    EXPECT_EQ(probes(), given);
    // Empties the table so that the second round can start again from key 1.
    ASSERT_GE(db().exec("DELETE FROM bulk_probe"), 0) << db().last_error().toStdString();
  }
  orx::BulkInsert wrong(db(), "bulk_probe", {"probe_id", "label"});
  EXPECT_TRUE(wrong.add({1, "a"}));
  // The row has one value for two columns. The refusal stays with the object: finish() fails as
  // well, and the good first row is not stored either.
  EXPECT_FALSE(wrong.add({2}));
  EXPECT_TRUE(wrong.error().contains("row 2 has 1 values")) << wrong.error().toStdString();
  EXPECT_FALSE(wrong.finish());
  EXPECT_EQ(probes(), 0);
}

TEST_F(BulkInsert, RowsBelongToTheCallersTransaction) {
  {
    // Leaving the scope without commit() rolls back. The insert must therefore not commit by
    // itself, or its two rows would outlast the block.
    Transaction tx(db());
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(bulk_insert(db(), "bulk_probe", {"probe_id"}, {{1}, {2}}));
    EXPECT_EQ(probes(), 2);
  }  // rolled back
  EXPECT_EQ(probes(), 0);
  Transaction tx(db());
  ASSERT_TRUE(bulk_insert(db(), "bulk_probe", {"probe_id"}, {{3}}));
  ASSERT_TRUE(tx.commit());
  // A second connection sees committed rows only. It must find one, the row with key 3, since keys
  // 1 and 2 were rolled back.
  Database other;
  ASSERT_TRUE(other.open_like(db())) << other.last_error().toStdString();
  EXPECT_EQ(other.scalar("SELECT count(*) FROM bulk_probe").toLongLong(), 1);
}

// The preparation adds its ICD-10 codes so: each gets a key and the values Save gives it, and
// the list's readers see that it changed.
TEST_F(BulkInsert, NewRecordsOfADataObjectGetKeysAndMoveTheChangeStamp) {
  const qint64 before = db().change_stamp();
  DataSession session;
  obdiagnostics diagnostics(db(), session);
  QVector<Record> records;
  for (const char* code : {"M545", "S134XXA", "M5450"}) {
    diagnostics.GetBlankRecord();
    diagnostics.oData.set("diag_code", code);
    diagnostics.oData.set("diag_desc", QString("about %1").arg(code));
    diagnostics.oData.set("icd10", true);
    // Appending stores the record's present values, so oData can be blanked and filled again for
    // the next code.
    records << diagnostics.oData;
  }
  // The same as Save writes, for comparison.
  diagnostics.GetBlankRecord();
  diagnostics.oData.set("diag_code", "SAVED");
  diagnostics.oData.set("diag_desc", "about SAVED");
  diagnostics.oData.set("icd10", true);
  // Saved before insert_all, so this record gets the lowest key and becomes row 0, the pattern for
  // the others.
  ASSERT_TRUE(diagnostics.Save()) << diagnostics.cErrorMsg.toStdString();
  ASSERT_TRUE(diagnostics.insert_all(records)) << diagnostics.cErrorMsg.toStdString();
  EXPECT_NE(db().change_stamp(), before);

  auto t = db().select("SELECT * FROM diagnostics ORDER BY diag_id", {}, "cAll", "diagnostics");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->physical_count(), 4);
  const int key = t->column("diag_id");
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    if (r > 0) {
      EXPECT_GT(t->value(r, key).toLongLong(), t->value(r - 1, key).toLongLong());
    }
    // Goes over whatever columns the table has, so a column added later is compared too. The key,
    // code and description are left out because they differ by design.
    for (int c = 0; c < t->column_count(); ++c) {
      const QString name = t->columns()[c].name;
      if (name == "diag_id" || name == "diag_code" || name == "diag_desc") continue;
      EXPECT_EQ(t->value(r, c), t->value(0, c)) << name.toStdString();
    }
  }
  EXPECT_EQ(
      table_rows(db(), "SELECT diag_code, diag_desc FROM diagnostics ORDER BY diag_id",
                 "diagnostics"),
      (Rows{"SAVED|about SAVED", "M545|about M545", "S134XXA|about S134XXA", "M5450|about M5450"}));
}

// The server counts a table's changes once per statement: a bulk insert of many rows must be one.
TEST_F(BulkInsert, OnTheServerTheRowsGoInOneStatement) {
  if (!db().is_server())
    GTEST_SKIP() << "the file takes the rows through one prepared statement run for each row";
  // COALESCE gives 0 for a table that has no version recorded yet, so the difference below works
  // from the first change on.
  auto version = [&] {
    return db()
        .scalar("SELECT COALESCE(max(version), 0) FROM table_versions WHERE table_name = ?",
                {"diagnostics"})
        .toLongLong();
  };
  const qint64 before = version();
  QVector<QVariantList> rows;
  for (int i = 0; i < 50; ++i) rows << QVariantList{QString("C%1").arg(i), "a code"};
  ASSERT_TRUE(bulk_insert(db(), "diagnostics", {"diag_code", "diag_desc"}, rows))
      << db().last_error().toStdString();
  // Fifty rows must raise the version by 1; sent as a statement each they would raise it by 50.
  EXPECT_EQ(version() - before, 1);
}

}  // namespace
