/*
 * Checks how logged values become text, how a change row is put together from loosely typed
 * arguments, and how the two writers store rows. A change row passes its old and new values
 * through the same text conversion and puts defaults in place of arguments that are missing or of
 * the wrong type; append_userlog then stores the finished row, while append_userloga takes its
 * values directly. The first two tests need no database. The last one writes to a clinic of its
 * own and counts the rows matching an SQL condition.
 */
#include "classes/business/activity_log.h"

#include <gtest/gtest.h>

#include "core/dates.h"
#include "core/value.h"
#include "support/test_clinic.h"

using namespace orx;
using orx::test::TestClinic;

TEST(ActivityLogText, ValueConversions) {
  struct Case {
    QVariant value;
    QString text;
  };
  // Numbers are rounded to whole ones and right-aligned in ten characters. Halves go away from
  // zero, so 12.5 gives 13 and -12.5 gives -13. The 1e20 case is beyond a 64-bit integer, so the
  // conversion must not pass through one.
  const std::vector<Case> cases = {
      {true, "True"},
      {false, "False"},
      {QVariant(), "False"},  // a missing argument counts as the logical false
      {12.5, "        13"},
      {-12.5, "       -13"},
      {12.49, "        12"},
      {qint64(7), "         7"},
      {42, "        42"},
      {qint64(12345678901), "12345678901"},  // wider than ten: kept whole
      {1e20, "100000000000000000000"},
      {QDate(2015, 3, 5), "20150305"},
      {wall_time(QDate(2015, 3, 5), QTime(14, 7, 9)), "20150305140709"},
      {QString("M54.5  "), "M54.5  "},  // text unchanged
      {QString(""), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toString().toStdString());
    EXPECT_EQ(activity_log_text(c.value), c.text);
  }
}

TEST(ChangeRowDefaults, MissingAndWrongTypedArguments) {
  // The five empty arguments are the field name, old value, new value, record id and original
  // date. Each has its own default: "Unknown", "False" twice, zero and a null date.
  const ChangeRow none = make_change_row(5, "Chg", "appointments", 9, QVariant(), QVariant(),
                                         QVariant(), QVariant(), QVariant(), "ROOM1");
  EXPECT_EQ(none.mod_field, "Unknown");
  EXPECT_EQ(none.old_val, "False");
  EXPECT_EQ(none.new_val, "False");
  EXPECT_EQ(none.rec_id, 0);
  EXPECT_TRUE(none.orig_date.isNull());

  // The types decide, not the look of the values. The old and new values take any type and are
  // converted, but the field name must be text, the record id a number and the original date a
  // date.
  const ChangeRow wrong =
      make_change_row(5, "Chg", "appointments", 9, QVariant(17), true, 3.0, QVariant(QString("12")),
                      QVariant(QString("2015-03-05")), "ROOM1");
  EXPECT_EQ(wrong.mod_field, "Unknown");  // not text
  EXPECT_EQ(wrong.old_val, "True");
  EXPECT_EQ(wrong.new_val, "         3");
  EXPECT_EQ(wrong.rec_id, 0);  // a numeric-looking text is still no number
  EXPECT_TRUE(wrong.orig_date.isNull());

  // A record id given as a floating-point number is accepted and becomes 44. A plain date becomes
  // that day at midnight.
  const ChangeRow given =
      make_change_row(5, "Del", "appointments", 9, QString("appt_time"), QDate(2015, 3, 5),
                      QString("x"), 44.0, QDate(2015, 10, 1), "ROOM1");
  EXPECT_EQ(given.mod_field, "appt_time");
  EXPECT_EQ(given.old_val, "20150305");
  EXPECT_EQ(given.rec_id, 44);
  EXPECT_EQ(given.orig_date, wall_time(QDate(2015, 10, 1), QTime(0, 0)));
}

TEST(ActivityLogRows, WritersAppendOneRowEach) {
  TestClinic clinic;
  Database& db = clinic.db();
  // The time is passed in and not read from the clock, so the stored stamp can be compared
  // exactly.
  const QDateTime when(QDate(2015, 10, 1), QTime(8, 30, 5));
  ASSERT_TRUE(append_userloga(db, 3, "In", "", QVariant(), "ROOM1", when));
  ASSERT_TRUE(append_userloga(db, 3, "View", "find_patient", qint64(12), "ROOM1", when));
  EXPECT_EQ(clinic.count("userloga"), 2);
  // An invalid patient id is stored as NULL and not as zero, whereas an empty form name stays an
  // empty text.
  EXPECT_EQ(clinic.count("userloga",
                         "user_action = 'In' AND patient_id IS NULL AND form_name = '' AND "
                         "time_stamp = '2015-10-01 08:30:05' AND comp_name = 'ROOM1'"),
            1);
  EXPECT_EQ(clinic.count("userloga",
                         "user_action = 'View' AND patient_id = 12 AND "
                         "form_name = 'find_patient'"),
            1);

  // The quotes and the semicolon must be stored as plain text. The check below binds the same
  // strings as parameters, so they are compared unchanged.
  ChangeRow row =
      make_change_row(3, "Chg", "appointments", 12, QString("o'dd; DROP TABLE x"), QString("it's"),
                      QVariant(), qint64(77), wall_time(QDate(2015, 3, 5), QTime(9, 0)), "ROOM1");
  ASSERT_TRUE(append_userlog(db, row, when));
  // The same row with the same time is written twice on purpose: each call adds a row, and
  // duplicates are not merged.
  ASSERT_TRUE(append_userlog(db, row, when));
  EXPECT_EQ(clinic.count("userlog"), 2);
  EXPECT_EQ(clinic.count("userlog",
                         "mod_field = ? AND old_val = ? AND new_val = 'False' AND "
                         "rec_id = 77 AND orig_date = '2015-03-05 09:00:00' AND "
                         "patient_id = 12 AND user_id = 3",
                         {"o'dd; DROP TABLE x", "it's"}),
            2);
  // A null date is stored as NULL. The two earlier rows have a date, so just this third one
  // matches.
  row.orig_date = QDateTime();
  ASSERT_TRUE(append_userlog(db, row, when));
  EXPECT_EQ(clinic.count("userlog", "orig_date IS NULL"), 1);
}
