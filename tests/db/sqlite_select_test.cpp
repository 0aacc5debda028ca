// The select path through SQLite's own interface gives every value exactly as the driver's path
// does after the work table's typing: same type, same value, for every storage class a foreign
// program may have left in a column.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QThreadPool>
#include <algorithm>
#include <mutex>
#include <numeric>

#include "core/value.h"
#include "db/database.h"
#include "db/schema.h"
#include "support/test_backend.h"
#include "test_clinic.h"

namespace orx::test {
namespace {

// Runs each statement four ways: select, select_each, read_each and a plain driver query. The
// driver's values, converted by to_type, are the measure for select; the kept table that select
// returns is then the measure for the other two.
TEST(SqliteSelect, GivesWhatTheDriverGives) {
  if (test::on_server()) GTEST_SKIP() << "SQLite's own interface reads only files";
  TestClinic clinic;
  Database& db = clinic.db();
  // Integers, reals and texts in columns of every type, nulls, blanks and odd dates.
  const char* rows[] = {
      "(1, 7, 'Smith  ', 'Ann', '7242', 3, 'Lumbago', 11, 1, 5, 'M545', 9)",
      "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
      "(3, '12', 42, 2.5, '', '4', 'é \xe2\x80\x94 ü', '13', '1', 'x', 7, 'abc')",
      "(4, 3.75, '', ' ', ' 7242 ', 0, '', 0, 0, 0, '', 0)",
      "(5, -1, 'O''Brien', 'A\nB', 'V5412', -2, 'x', 2, 'T', 1.5, 'ENDED', 4)",
      // Bytes that are not UTF-8, as another program may have stored them.
      "(6, 1, CAST(X'41FF42' AS TEXT), CAST(X'C3' AS TEXT), CAST(X'80' AS TEXT), 1, '', 1, 0, 0, "
      "'', 0)",
  };
  // The values go into the SQL as literals, not bound, so that SQLite stores them in the class
  // written here, subject only to the column's affinity.
  for (const char* r : rows)
    ASSERT_GE(db.exec(QString("INSERT INTO remainingpatdiag (rempat_id, trtplan_id, lastname, "
                              "firstname, org_diag, org_id, diag_desc, trtdiag_id, converted, "
                              "new_id, new_diag, newtrtdiag) VALUES %1")
                          .arg(r)),
              0);
  // Dates in the forms that need care: a trailing blank, a T between date and time, an empty text,
  // a text that is no date and a plain number.
  ASSERT_GE(db.exec("INSERT INTO treatment_diag (trtdiag_id, disp_order, effective_date, "
                    "ended_date, entered_date) VALUES (1, 2, '2015-10-01', '2015-09-30 ', "
                    "'2015-10-01 08:30:00'), (2, '3', NULL, '', '2015-10-01T09:00:00'), "
                    "(3, 1.5, 'garbage', 20151001, NULL)"),
            0);
  // The hint names the table whose schema types the columns. The last select gives none, and its
  // column late is null for rows 1 and 2, so its type shows only at row 3.
  const struct {
    const char* sql;
    const char* hint;
  } selects[] = {
      {"SELECT * FROM remainingpatdiag ORDER BY rempat_id", "remainingpatdiag"},
      {"SELECT * FROM treatment_diag ORDER BY trtdiag_id", "treatment_diag"},
      // Columns no table names: typed by their first non-null value.
      {"SELECT rempat_id, CASE WHEN rempat_id > 2 THEN trtplan_id END AS late, "
       "upper(lastname) AS shout, count(*) OVER () AS n FROM remainingpatdiag ORDER BY 1",
       ""},
  };
  for (const auto& c : selects) {
    SCOPED_TRACE(c.sql);
    auto fast = db.select(c.sql, {}, "cFast", c.hint);
    ASSERT_TRUE(fast) << db.last_error().toStdString();
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec(c.sql));
    // r counts the driver's rows. The assertion in the loop stops a read past the end of the kept
    // table, and the comparison after the loop catches rows it has too many.
    int r = 0;
    for (; q.next(); ++r) {
      ASSERT_LT(r, fast->physical_count());
      for (int col = 0; col < fast->column_count(); ++col) {
        const QVariant expected = to_type(q.value(col), fast->columns()[col].type);
        const QVariant got = fast->value(r, col);
        // Types are compared on their own because QVariant counts numbers of different types as
        // equal: an int 1 equals a double 1.0.
        EXPECT_EQ(got.typeId(), expected.typeId()) << "row " << r << " col " << col;
        EXPECT_EQ(got, expected) << "row " << r << " col "
                                 << fast->columns()[col].name.toStdString();
      }
    }
    EXPECT_EQ(r, fast->physical_count());
    // Handed over row by row: the same columns, rows and values as the kept table.
    QList<Column> columns;
    QVector<WorkTable::Row> each;
    // The first callback receives the columns, the second each row; both are copied out so that
    // they can be compared after the call.
    ASSERT_TRUE(db.select_each(
        c.sql, {}, c.hint, [&](const QList<Column>& known) { columns = known; },
        [&](WorkTable::Row& row) { each.push_back(row); }));
    ASSERT_EQ(columns.size(), fast->column_count());
    for (int col = 0; col < columns.size(); ++col)
      EXPECT_EQ(columns[col].type, fast->columns()[col].type) << columns[col].name.toStdString();
    ASSERT_EQ(each.size(), fast->physical_count());
    for (int row = 0; row < each.size(); ++row)
      for (int col = 0; col < columns.size(); ++col) {
        EXPECT_EQ(each[row][col].typeId(), fast->value(row, col).typeId());
        EXPECT_EQ(each[row][col], fast->value(row, col)) << "row " << row << " col " << col;
      }
    // Read in place: each value's number and text as the kept value's, but that a null in a
    // column no table names reads as an empty text.
    QVector<QList<qint64>> numbers;
    QVector<QStringList> texts;
    ASSERT_TRUE(db.read_each(
        c.sql, {}, c.hint,
        [&](const QList<Column>& known) { EXPECT_EQ(known.size(), columns.size()); },
        [&](const RowReader& row) {
          numbers.push_back({});
          texts.push_back({});
          for (int col = 0; col < columns.size(); ++col) {
            // The text starts with a mark because append_text must add to what is there. If it
            // replaced the content, mid(1) would cut off a real character and the comparison would
            // fail.
            std::u16string text = u"<";
            row.append_text(col, text);
            numbers.back() << row.integer(col);
            texts.back() << QString::fromStdU16String(text).mid(1);
          }
        }));
    ASSERT_EQ(numbers.size(), fast->physical_count());
    // The kept value no longer tells for certain that the stored one was null, so a second driver
    // query is stepped alongside to ask.
    QSqlQuery raw(db.connection());
    ASSERT_TRUE(raw.exec(c.sql));
    for (int row = 0; row < numbers.size() && raw.next(); ++row)
      for (int col = 0; col < columns.size(); ++col) {
        const QVariant kept = fast->value(row, col);
        EXPECT_EQ(numbers[row][col], to_int(kept)) << "row " << row << " col " << col;
        // Only a select without a hint is excused: its nulls read as an empty text, whatever
        // to_text makes of the kept value.
        const bool untyped_null = QString(c.hint).isEmpty() && raw.value(col).isNull();
        EXPECT_EQ(texts[row][col], untyped_null ? QString() : to_text(kept))
            << "row " << row << " col " << col;
      }
  }
  // Bound values mean the same: texts, numbers, nulls.
  auto bound = db.select(
      "SELECT count(*) AS n FROM remainingpatdiag WHERE lastname = ? OR "
      "trtplan_id = ? OR org_diag IS ?",
      {"O'Brien", 7, QVariant()}, "cBound");
  ASSERT_TRUE(bound);
  // Row 5 matches by name, row 1 by the number 7 and row 2 by the null, which makes 3. The
  // statement uses IS for the last, since = with a null is never true in SQL.
  EXPECT_EQ(to_int(bound->value(0, 0)), 3);
  EXPECT_FALSE(db.select("SELECT nope FROM remainingpatdiag", {}, "cBad"));
  EXPECT_TRUE(db.last_error().contains("nope")) << db.last_error().toStdString();
  // The three read paths must fail alike: a false result, the column named in last_error and no
  // row handed to the callback.
  EXPECT_FALSE(db.select_each(
      "SELECT nope FROM remainingpatdiag", {}, {}, [](const QList<Column>&) {},
      [](WorkTable::Row&) { ADD_FAILURE() << "a row of a failed select"; }));
  EXPECT_TRUE(db.last_error().contains("nope")) << db.last_error().toStdString();
  EXPECT_FALSE(db.read_each(
      "SELECT nope FROM remainingpatdiag", {}, {}, [](const QList<Column>&) {},
      [](const RowReader&) { ADD_FAILURE() << "a row of a failed select"; }));
}

TEST(SqliteSelect, ReadInPartsGivesEveryRowOnceAndSeesWhatThisConnectionHasNotCommitted) {
  if (test::on_server()) GTEST_SKIP() << "SQLite's own interface reads only files";
  TestClinic clinic;
  Database& db = clinic.db();
  {
    Transaction tx(db);
    // The rows are committed before the first read, because parts on other connections see only
    // committed data. Names repeat in a cycle of seven, so each can be worked out from its key.
    for (int id = 1; id <= 100; ++id)
      ASSERT_EQ(db.exec("INSERT INTO remainingpatdiag (rempat_id, lastname) VALUES (?, ?)",
                        {id, QString("Name %1").arg(id % 7)}),
                1);
    ASSERT_TRUE(tx.commit());
  }
  // What one read gave: the keys are kept apart by part number, with room for parts 0 to 3, while
  // the names of all parts go into one map.
  struct Read {
    bool ok = false;
    int parts = 0;
    std::vector<std::vector<qint64>> ids = std::vector<std::vector<qint64>>(4);
    QMap<qint64, QString> names;
  };
  // The program's own functions work on the parts' connections too.
  const QString sql =
      "SELECT rempat_id, lastname FROM remainingpatdiag WHERE rempat_id > ? AND "
      "strpos(lastname, 'Name') = 1";
  // Used twice, first with nothing pending and then inside an open transaction, so that both reads
  // differ only in the connection's state. The bound 5 leaves out keys 1 to 5.
  auto read = [&] {
    Read r;
    std::mutex names;
    r.ok = db.read_parts(
        sql, "remainingpatdiag", "rempat_id", {5}, 10, [](const QList<Column>&) {},
        [&](int part, const RowReader& row) {
          // No lock is needed here, as each part appends only to its own vector. The map below is
          // shared between the parts' threads, and inserting into a QMap from several at once
          // would corrupt it, hence the mutex.
          r.ids[size_t(part)].push_back(row.integer(0));
          std::u16string text;
          row.append_text(1, text);
          const std::lock_guard<std::mutex> hold(names);
          r.names[row.integer(0)] = QString::fromStdU16String(text);
        },
        &r.parts);
    return r;
  };
  const Read apart = read();
  ASSERT_TRUE(apart.ok) << db.last_error().toStdString();
  const int threads = QThreadPool::globalInstance()->maxThreadCount();
  // The number of parts is the smaller of the limit and the pool's thread count; when that is
  // below 2, the read stays in one part.
  EXPECT_EQ(apart.parts, std::min(Database::kMostReadParts, threads) >= 2
                             ? std::min(Database::kMostReadParts, threads)
                             : 1);
  // Each part in key order, the parts one after another, every row once.
  std::vector<qint64> all;
  for (const std::vector<qint64>& part : apart.ids) {
    EXPECT_TRUE(std::is_sorted(part.begin(), part.end()));
    // A part may be empty, and front() or back() of an empty vector is undefined, so only parts
    // with rows are compared with what came before.
    if (!part.empty() && !all.empty()) {
      EXPECT_LT(all.back(), part.front());
    }
    all.insert(all.end(), part.begin(), part.end());
  }
  // Keys 6 to 100 are 95 rows. Equality with the full sequence proves that none is missing or
  // doubled where two parts meet.
  std::vector<qint64> expected(95);
  std::iota(expected.begin(), expected.end(), 6);
  EXPECT_EQ(all, expected);
  // 42 is divisible by 7, so its name ends in 0.
  EXPECT_EQ(apart.names.value(42), "Name 0");

  // Other connections would not see a row this one has not committed: read here, in one part.
  Transaction tx(db);
  ASSERT_EQ(db.exec("INSERT INTO remainingpatdiag (rempat_id, lastname) VALUES (101, 'Name 9')"),
            1);
  const Read open = read();
  ASSERT_TRUE(open.ok);
  EXPECT_EQ(open.parts, 1);
  // The 95 committed rows and the pending row 101 make 96, all in part 0.
  EXPECT_EQ(open.ids[0].size(), 96u);
  EXPECT_EQ(open.names.value(101), "Name 9");
  tx.rollback();

  int parts = 0;
  // The transaction was rolled back just before, so this failure is met with nothing pending; it
  // must come back as false with its error on the calling database, even if a part ran elsewhere.
  EXPECT_FALSE(db.read_parts(
      "SELECT nope FROM remainingpatdiag WHERE 1 = 1", "remainingpatdiag", "rempat_id", {}, 10,
      [](const QList<Column>&) {},
      [](int, const RowReader&) { ADD_FAILURE() << "a row of a failed select"; }, &parts));
  EXPECT_TRUE(db.last_error().contains("nope")) << db.last_error().toStdString();
}

}  // namespace
}  // namespace orx::test
