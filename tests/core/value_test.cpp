/*
 * Pins how stored values of differing form are read as booleans, dates and times, how values are
 * brought into storage form, and what text they get in the activity log. The conversions are free
 * functions without shared state, so each expectation stands alone.
 */
#include "core/value.h"

#include <gtest/gtest.h>

#include "core/dates.h"

using namespace orx;

TEST(Values, StoredFormsReadTolerantly) {
  EXPECT_TRUE(to_bool(QVariant(qint64(1))));
  EXPECT_TRUE(to_bool(QVariant("T")));
  EXPECT_TRUE(to_bool(QVariant(".T.")));
  EXPECT_FALSE(to_bool(QVariant("0")));
  EXPECT_FALSE(to_bool(QVariant()));
  EXPECT_EQ(to_date(QVariant("2015-10-01")), QDate(2015, 10, 1));
  EXPECT_EQ(to_date(QVariant("2015-10-01T08:30:00")), QDate(2015, 10, 1));
  EXPECT_EQ(to_date(QVariant("2015-10-01 ")), QDate(2015, 10, 1));
  EXPECT_FALSE(to_date(QVariant("")).isValid());
  EXPECT_FALSE(to_date(QVariant("  ")).isValid());
  EXPECT_EQ(to_datetime(QVariant("2015-10-01T08:30:05")),
            wall_time(QDate(2015, 10, 1), QTime(8, 30, 5)));
}

TEST(Values, StorageFormsAreFixed) {
  EXPECT_EQ(to_storage(QDate(2015, 9, 30), FieldType::Date).toString(), "2015-09-30");
  EXPECT_TRUE(to_storage(QDate(), FieldType::Date).isNull());
  EXPECT_EQ(
      to_storage(wall_time(QDate(2015, 9, 30), QTime(7, 5, 0)), FieldType::DateTime).toString(),
      "2015-09-30 07:05:00");
  // A logical stays a bool, so that binding gives each back end its own form.
  for (const QVariant& stored : {QVariant(1), QVariant("T"), QVariant(true)}) {
    const QVariant v = to_storage(stored, FieldType::Logical);
    EXPECT_EQ(v.typeId(), QMetaType::Bool);
    EXPECT_TRUE(v.toBool());
  }
  // Trailing blanks are cut: seven characters come in and four remain.
  EXPECT_EQ(to_storage("M545   ", FieldType::Text).toString(), "M545");
}

TEST(Values, ActivityLogForms) {
  EXPECT_EQ(activity_log_text(true), "True");
  // The half goes up to 13, where rounding to even would give 12, and the number is right-aligned
  // in ten characters.
  EXPECT_EQ(activity_log_text(12.5), "        13");
  EXPECT_EQ(activity_log_text(QDate(2015, 3, 5)), "20150305");
  EXPECT_EQ(activity_log_text(wall_time(QDate(2015, 3, 5), QTime(14, 7, 9))), "20150305140709");
  EXPECT_EQ(activity_log_text(QVariant()), "False");
  // Text keeps its trailing blank here, unlike in to_storage.
  EXPECT_EQ(activity_log_text("x "), "x ");
}
