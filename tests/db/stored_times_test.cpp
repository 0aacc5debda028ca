// Stored date-times read back exactly as stored, whatever the machine's time zone, also the
// times its clock skips or shows twice on the days it changes.
#include <gtest/gtest.h>

#include "core/dates.h"
#include "core/value.h"
#include "test_backend.h"
#include "test_clinic.h"
#include "zone_scope.h"

namespace orx::test {
namespace {

struct StoredTimeCase {
  const char* zone;
  const char* stored;
};

const StoredTimeCase kStoredTimes[] = {
    {"America/Havana", "2027-03-14 00:00:00"},       // midnight is skipped
    {"America/Havana", "2027-03-14 00:45:00"},       // and the hour after it
    {"America/Havana", "2027-03-13 23:30:00"},       // the day before
    {"America/Toronto", "2027-03-14 02:30:00"},      // skipped
    {"America/Toronto", "2027-11-07 01:30:00"},      // shown twice
    {"Australia/Lord_Howe", "2027-10-03 02:15:00"},  // skipped by half an hour
    {"UTC", "2027-03-14 02:30:00"},
};

TEST(StoredTimes, ComeBackAsStoredInEveryZone) {
  ORX_SKIP_WITHOUT_SERVER();
  TestClinic clinic;
  Database& db = clinic.db();
  for (const StoredTimeCase& c : kStoredTimes) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.stored);
    const ZoneScope zone(c.zone);
    const QDateTime expected = parse_datetime(c.stored);
    ASSERT_TRUE(expected.isValid());
    ASSERT_GE(db.exec("DELETE FROM appointments"), 0) << db.last_error().toStdString();
    ASSERT_GE(db.exec("INSERT INTO appointments (ap_date, patient_id, pro_id, ap_type_id, "
                      "ap_stat_id) VALUES (?, 1, 1, 1, 0)",
                      {expected}),
              0)
        << db.last_error().toStdString();

    // A work table, a single value and a column no table names.
    const auto rows =
        db.select("SELECT ap_date, ap_date AS later FROM appointments", {}, "t", "appointments");
    ASSERT_TRUE(rows) << db.last_error().toStdString();
    ASSERT_EQ(rows->row_count(), 1);
    for (int col = 0; col < 2; ++col) {
      EXPECT_EQ(to_datetime(rows->value(0, col)), expected) << col;
      EXPECT_EQ(to_storage(rows->value(0, col), FieldType::DateTime).toString(), c.stored) << col;
    }
    EXPECT_EQ(to_datetime(db.scalar("SELECT ap_date FROM appointments")), expected);
    // Compared on the server as stored.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM appointments WHERE ap_date = ?", {expected}).toInt(),
              1);
  }
}

}  // namespace
}  // namespace orx::test
