// The embedded back end's stored forms: a logical, a date or a date-time bound by a caller is
// written as the storage contract says, whatever type the caller bound it as.
#include "db/dialect.h"

#include <gtest/gtest.h>

#include "core/dates.h"
#include "core/value.h"
#include "db/database.h"
#include "test_clinic.h"

namespace orx::test {
namespace {

TEST(SqliteDialect, BoundValuesAreWrittenInTheStoredForms) {
  TestClinic clinic;
  Database& db = clinic.db();
  if (db.is_server()) GTEST_SKIP() << "the server's stored forms are its own dialect's test";
  EXPECT_EQ(&db.dialect(), &sqlite_dialect());
  ASSERT_EQ(db.exec("INSERT INTO treatment_diag (trtdiag_id, effective_date, ended_date, "
                    "entered_date) VALUES (1, ?, ?, ?)",
                    {QDate(2015, 10, 1), QDate(), wall_time(QDate(2015, 9, 30), QTime(17, 5, 9))}),
            1);
  ASSERT_EQ(
      db.exec("INSERT INTO diagnostics (diag_id, icd10, inactive) VALUES (1, ?, ?)", {true, false}),
      1);
  const struct {
    const char* sql;
    QVariant stored;
  } cases[] = {
      {"SELECT effective_date FROM treatment_diag", "2015-10-01"},
      {"SELECT typeof(ended_date) FROM treatment_diag", "null"},
      {"SELECT entered_date FROM treatment_diag", "2015-09-30 17:05:09"},
      {"SELECT typeof(icd10) || icd10 || inactive FROM diagnostics", "integer10"},
  };
  for (const auto& c : cases) EXPECT_EQ(db.scalar(c.sql), c.stored) << c.sql;
}

}  // namespace
}  // namespace orx::test
