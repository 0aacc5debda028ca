// The connection's trims with a set of characters give what SQLite's own give, value for value.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QSqlDriver>
#include <QSqlQuery>

#include "db/database.h"
#include "support/test_backend.h"
#include "test_clinic.h"

namespace orx::test {
namespace {

// SQLite's own answer on a connection of its own, where nothing is replaced: hex of the result,
// or "null".
std::string builtin(const QByteArray& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_stmt* st = nullptr;
  std::string out = "error";
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    out = sqlite3_column_type(st, 0) == SQLITE_NULL
              ? "null"
              : QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(st, 0)),
                           sqlite3_column_bytes(st, 0))
                    .toHex()
                    .toStdString();
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

TEST(SqliteTrim, TheSetFormsGiveWhatSqliteItselfGives) {
  if (test::on_server()) GTEST_SKIP() << "these trim forms are SQLite's";
  TestClinic clinic;
  const QByteArray blanks = "' ' || char(9, 10, 13, 160, 5760, 8192, 8239, 12288, 65279)";
  const char* texts[] = {
      "'  Smith \t'",
      "char(160, 65, 12288)",
      "''",
      "NULL",
      "42",
      "4.5",
      "' '",
      "char(8192, 8192)",
      "CAST(X'20C2A0FF20' AS TEXT)",
      "CAST(X'E3808041E380' AS TEXT)",
      "'xxAxx'",
  };
  const QByteArray sets[] = {
      blanks, "' '", "''", "NULL", "'x'", "'xA'", "CAST(X'80C2' AS TEXT)", "CAST(X'E380' AS TEXT)",
      "'é '"};
  for (const char* fn : {"trim", "ltrim", "rtrim"}) {
    for (const char* text : texts) {
      for (const QByteArray& set : sets) {
        const QByteArray expr = QByteArray(fn) + "(" + text + ", " + set + ")";
        const QByteArray sql = "SELECT CAST(" + expr + " AS BLOB)";
        QSqlQuery q(clinic.db().connection());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql.constData();
        ASSERT_TRUE(q.next());
        const std::string ours =
            q.value(0).isNull() ? "null" : q.value(0).toByteArray().toHex().toStdString();
        EXPECT_EQ(ours, builtin(sql)) << expr.constData();
      }
    }
  }
  // One statement over many rows keeps the set between them and still trims each row.
  QSqlQuery rows(clinic.db().connection());
  ASSERT_TRUE(
      rows.exec("WITH t(v) AS (VALUES ('  a '), (' b'), (NULL), ('c  ')) "
                "SELECT group_concat(COALESCE(trim(v, ' '), '-'), '|') FROM t"));
  ASSERT_TRUE(rows.next());
  EXPECT_EQ(rows.value(0).toString(), "a|b|-|c");
}

}  // namespace
}  // namespace orx::test
