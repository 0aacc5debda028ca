/*
 * These tests drive the user object owned by a session through log-in, logging and log-out against
 * a test clinic database. A log-in reads the user's record, the group, the provider and the log
 * switches, then writes a row to userloga; later calls stamp further rows with the same user and
 * workstation. The fixture seeds the switches and one group record, and each test inserts the
 * users and providers it needs before logging in. Expectations are checked on the public fields
 * and on row counts in the log tables, so both the state in memory and the stored rows are pinned.
 */
#include "classes/session/user_info.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "classes/business/obsysinfo.h"
#include "classes/schedule/appointment_ledger_actions.h"
#include "classes/session/session.h"
#include "core/value.h"
#include "support/test_clinic.h"

using namespace orx;
using orx::test::TestClinic;

namespace {

// Stands in for the real link and notes each number it is called with. It writes through a
// reference to the fixture's list because the session takes ownership of this object, yet the
// tests still have to read the calls.
class RecordingTavlo : public TavloLink {
 public:
  explicit RecordingTavlo(QList<qint64>& calls) : calls_(calls) {}
  void tavlo_login(qint64 pro_id) override { calls_ << pro_id; }

 private:
  QList<qint64>& calls_;
};

class UserSession : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name has to be set before a log-in, since the tests look for ROOM1 in the rows that
    // log-in writes.
    session_.oCurRoom.compname = "ROOM1";
    session_.oTavlo = std::make_unique<RecordingTavlo>(tavlo_calls_);
    // The values alternate, so a switch copied from its neighbour's column shows up as a mismatch.
    clinic_.insert("pitstop", {{"log_new", true},
                               {"log_view", false},
                               {"log_chg", true},
                               {"log_sys", false},
                               {"log_sticky", true},
                               {"log_trans", false},
                               {"log_appts", true}});
    // Most of these rights differ from what a log-in without a group record leaves behind, for
    // example "W" against "D" and read_only false against true, so a passing test shows the record
    // was read.
    clinic_.insert("user_groups", {{"group_id", 3},
                                   {"read_only", false},
                                   {"self_only", false},
                                   {"date_range", "W"},
                                   {"can_modify", true},
                                   {"can_schedule", true},
                                   {"see_financial", false},
                                   {"see_transledger", true},
                                   {"all_disciplines", false}});
  }

  // Inserts an active user and returns the number to log in with. The map is a by-value copy, so
  // the additions stay local; group 3, the seeded record, is filled in unless the test names
  // another group.
  qint64 user(QVariantMap more) {
    more.insert("user_active", true);
    if (!more.contains("group_id")) more.insert("group_id", 3);
    return clinic_.user("ANN", more);
  }

  qint64 logins() { return clinic_.count("userloga", "user_action = 'In'"); }

  // Declaration order matters here: session_ is built from clinic_'s database, and oUser is a
  // reference into session_, so each must come after the one it depends on.
  TestClinic clinic_;
  Session session_{clinic_.db()};
  user_info& oUser = session_.oUser;
  QList<qint64> tavlo_calls_;
};

}  // namespace

TEST_F(UserSession, LogInCopiesIdentityGroupRightsAndSwitches) {
  const qint64 id = user({{"user_initials", "AB"}, {"is_security", true}});
  oUser.log_in(session_, id);

  EXPECT_TRUE(oUser.user_valid);
  EXPECT_EQ(oUser.user_id(), id);
  EXPECT_EQ(session_.g_user_id(), id);
  EXPECT_EQ(oUser.user_code, "ANN");
  EXPECT_EQ(oUser.user_initials, "AB");
  EXPECT_EQ(oUser.group_id, 3);
  EXPECT_TRUE(oUser.is_security);
  EXPECT_FALSE(oUser.is_support);
  EXPECT_FALSE(oUser.is_admin);
  EXPECT_FALSE(oUser.read_only);
  EXPECT_FALSE(oUser.self_only);
  EXPECT_EQ(oUser.date_range, "W");
  EXPECT_TRUE(oUser.can_modify);
  EXPECT_TRUE(oUser.can_schedule);
  EXPECT_FALSE(oUser.see_financial);
  EXPECT_TRUE(oUser.see_transledger);
  EXPECT_FALSE(oUser.all_disciplines);
  EXPECT_EQ(oUser.pro_id, 0);
  EXPECT_TRUE(tavlo_calls_.isEmpty());  // no provider, no call
  // Both arrays follow the column order of the pitstop record in SetUp; the index in a failure
  // message is the position in that order.
  const bool switches[] = {oUser.log_new,    oUser.log_view,  oUser.log_chg,  oUser.log_sys,
                           oUser.log_sticky, oUser.log_trans, oUser.log_appts};
  const bool expected[] = {true, false, true, false, true, false, true};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(switches[i], expected[i]) << "switch " << i;

  EXPECT_EQ(clinic_.count("userloga",
                          "user_id = ? AND user_action = 'In' AND comp_name = 'ROOM1' "
                          "AND time_stamp IS NOT NULL AND patient_id IS NULL",
                          {id}),
            1);
  // Saves that log their changes carry the user.
  EXPECT_EQ(clinic_.db().log_user_id, id);
  EXPECT_EQ(clinic_.db().log_comp_name, "ROOM1");
}

TEST_F(UserSession, LogInWithoutGroupRecordKeepsDefaultsAndPreviousFinancialRights) {
  // These three start out opposite to what a blanket reset or a skipped default would give. Group
  // 9 has no record, so all_disciplines must turn from false to true while the two financial
  // rights keep their earlier true.
  oUser.see_financial = true;
  oUser.see_transledger = true;
  oUser.all_disciplines = false;
  const qint64 id = user({{"group_id", 9}});
  oUser.log_in(session_, id);
  EXPECT_TRUE(oUser.user_valid);
  EXPECT_TRUE(oUser.read_only);
  EXPECT_TRUE(oUser.self_only);
  EXPECT_EQ(oUser.date_range, "D");
  EXPECT_FALSE(oUser.can_modify);
  EXPECT_FALSE(oUser.can_schedule);
  EXPECT_TRUE(oUser.all_disciplines);
  EXPECT_TRUE(oUser.see_financial);
  EXPECT_TRUE(oUser.see_transledger);
}

// Neither group 1 nor group 2 has a user_groups record, so the roles must follow from the group
// number itself. The second log-in comes without a log-out between, which also proves that
// is_support is cleared again.
TEST_F(UserSession, LogInGroupRoles) {
  oUser.log_in(session_, user({{"group_id", 1}}));
  EXPECT_TRUE(oUser.is_support);
  EXPECT_FALSE(oUser.is_admin);
  oUser.log_in(session_, user({{"group_id", 2}}));
  EXPECT_FALSE(oUser.is_support);
  EXPECT_TRUE(oUser.is_admin);
}

TEST_F(UserSession, LogInProviderTable) {
  // None leaves the provider number at 0, while Missing gives the user a number that no provider
  // record carries.
  enum class Pro { None, Active, Inactive, Missing };
  struct Case {
    const char* name;
    bool is_pro;
    Pro pro;
    bool student;
    bool approval;
    // expected
    bool keeps_pro_id;
    qint64 disc_id;
    bool is_student;
    bool needs_approval;
    bool tavlo_called;
  };
  // The inactive row is the subtle one: the provider number falls to 0, but discipline 4 and the
  // student flags are still copied and the link is still called. A missing record does the
  // reverse, keeping the number with discipline 0. Approval counts just for students, and without
  // the is_pro flag nothing of the provider is taken over.
  const std::vector<Case> cases = {
      {"active provider", true, Pro::Active, false, false, true, 4, false, false, true},
      {"not a student: approval ignored", true, Pro::Active, false, true, true, 4, false, false,
       true},
      {"student needing approval", true, Pro::Active, true, true, true, 4, true, true, true},
      {"student without approval", true, Pro::Active, true, false, true, 4, true, false, true},
      {"inactive provider keeps discipline", true, Pro::Inactive, true, true, false, 4, true, true,
       true},
      {"provider record missing", true, Pro::Missing, false, false, true, 0, false, false, true},
      {"provider number but not flagged", false, Pro::Active, true, true, false, 0, false, false,
       false},
      {"no provider", true, Pro::None, false, false, false, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so calls noted by the previous case must go before this one is
    // counted.
    tavlo_calls_.clear();
    qint64 pro_id = 0;
    if (c.pro == Pro::Active || c.pro == Pro::Inactive)
      pro_id = clinic_.provider("Dr X", {{"disc_id", 4},
                                         {"is_student", c.student},
                                         {"needs_approval", c.approval},
                                         {"inactive", c.pro == Pro::Inactive}});
    if (c.pro == Pro::Missing) pro_id = 9999;
    // No log-out happens between cases, so each log-in must overwrite what the last one left. The
    // missing-provider case, for instance, expects discipline 0 right after a case that set 4.
    oUser.log_in(session_, user({{"is_pro", c.is_pro}, {"pro_id", pro_id}}));
    ASSERT_TRUE(oUser.user_valid);
    EXPECT_EQ(oUser.pro_id, c.keeps_pro_id ? pro_id : 0);
    EXPECT_EQ(oUser.disc_id, c.disc_id);
    EXPECT_EQ(oUser.is_student, c.is_student);
    EXPECT_EQ(oUser.needs_approval, c.needs_approval);
    if (c.tavlo_called) {
      // Exactly one call is expected, carrying the number as it stands after the inactive check;
      // for the inactive provider that is 0, not the number in the user's record.
      EXPECT_EQ(tavlo_calls_, QList<qint64>({oUser.pro_id}));
    } else {
      EXPECT_TRUE(tavlo_calls_.isEmpty());
    }
  }
}

TEST_F(UserSession, LogInWithoutTavloObjectSkipsTheCall) {
  // With the link gone, a provider log-in must still complete and keep the provider number.
  session_.oTavlo.reset();
  const qint64 pro = clinic_.provider("Dr Y", {{"inactive", false}});
  oUser.log_in(session_, user({{"is_pro", true}, {"pro_id", pro}}));
  EXPECT_EQ(oUser.pro_id, pro);
}

TEST_F(UserSession, UnknownUserChangesNothing) {
  // A marker value: if the failed log-in touched the identity fields, this text would be lost.
  oUser.user_initials = "Sys";
  oUser.log_in(session_, 4242);
  EXPECT_FALSE(oUser.user_valid);
  EXPECT_EQ(oUser.user_id(), 0);
  EXPECT_EQ(oUser.user_initials, "Sys");
  EXPECT_FALSE(oUser.read_only);  // the defaults were not applied either
  EXPECT_EQ(session_.g_user_id(), 0);
  EXPECT_EQ(clinic_.count("userloga"), 0);
}

// The row has to be written before the fields are cleared, because it carries the user's number
// and the reset sets that number to 0.
TEST_F(UserSession, LogOutWritesTheRowThenResets) {
  oUser.see_financial = true;
  const qint64 pro =
      clinic_.provider("Dr Z", {{"disc_id", 2}, {"is_student", true}, {"needs_approval", true}});
  const qint64 id = user({{"user_initials", "AB"},
                          {"group_id", 2},
                          {"is_security", true},
                          {"is_pro", true},
                          {"pro_id", pro}});
  oUser.log_in(session_, id);
  oUser.log_out(session_);

  EXPECT_EQ(clinic_.count("userloga", "user_id = ? AND user_action = 'Out' AND comp_name = 'ROOM1'",
                          {id}),
            1);
  EXPECT_FALSE(oUser.user_valid);
  EXPECT_EQ(oUser.user_id(), 0);
  EXPECT_EQ(session_.g_user_id(), 0);
  EXPECT_EQ(clinic_.db().log_user_id, 0);
  EXPECT_EQ(oUser.group_id, 0);
  EXPECT_FALSE(oUser.is_security);
  EXPECT_FALSE(oUser.is_admin);
  EXPECT_FALSE(oUser.is_support);
  EXPECT_EQ(oUser.pro_id, 0);
  EXPECT_TRUE(oUser.read_only);
  EXPECT_TRUE(oUser.self_only);
  EXPECT_EQ(oUser.date_range, "D");
  EXPECT_FALSE(oUser.can_modify);
  EXPECT_FALSE(oUser.can_schedule);
  // Log-in left this true, as group 2 has no record, so the false comes from the log-out. The
  // cleared state therefore differs from the log-in defaults on this right.
  EXPECT_FALSE(oUser.all_disciplines);
  EXPECT_EQ(oUser.disc_id, 0);
  EXPECT_FALSE(oUser.is_student);
  EXPECT_FALSE(oUser.needs_approval);
  // Kept for the next log-in to overwrite.
  EXPECT_EQ(oUser.user_code, "ANN");
  EXPECT_EQ(oUser.user_initials, "AB");
  EXPECT_TRUE(oUser.log_chg);
  EXPECT_TRUE(oUser.see_financial);  // group 2 has no record: the earlier value, left as it was

  // And the object can log in again.
  oUser.log_in(session_, id);
  EXPECT_TRUE(oUser.user_valid);
  EXPECT_EQ(logins(), 2);
}

TEST_F(UserSession, LogOutActionText) {
  const qint64 id = user({});
  struct Case {
    QVariant action;
    QString written;
  };
  // An action that is not a string, whether empty, a number or a boolean, is written as "Out". The
  // text with an apostrophe must reach the column unchanged rather than end the SQL literal early.
  const std::vector<Case> cases = {{QVariant(), "Out"},
                                   {QVariant(5), "Out"},
                                   {QVariant(true), "Out"},
                                   {QString("Timeout"), "Timeout"},
                                   {QString("Shut'down"), "Shut'down"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written.toStdString());
    oUser.log_in(session_, id);
    oUser.log_out(session_, c.action);
    EXPECT_EQ(clinic_.count("userloga", "user_action = ? AND user_id = ?", {c.written, id}), 1);
    // Three cases expect the same "Out" text for the same user, so leftover rows would push the
    // next count above 1.
    clinic_.db().exec("DELETE FROM userloga");
  }
}

TEST_F(UserSession, ChangeAndViewRowsCarryUserAndWorkstation) {
  const qint64 id = user({});
  oUser.log_in(session_, id);
  // The old and new values are stored as text, so 5 March 2015 becomes '20150305', whereas the
  // same date passed last is stored in orig_date as a date with a midnight time.
  oUser.log_change(session_, "Chg", "appointments", 12, QString("ap_date"), QDate(2015, 3, 5),
                   QDate(2015, 3, 6), qint64(88), QDate(2015, 3, 5));
  // Leaves out the optional arguments to pin their stored defaults: field 'Unknown', both values
  // 'False', record 0 and no original date.
  oUser.log_change(session_, "Del", "appointments", 12);
  oUser.log_views(session_, "View", "find_patient", 12);

  EXPECT_EQ(clinic_.count("userlog",
                          "user_id = ? AND user_action = 'Chg' AND mod_field = 'ap_date' "
                          "AND old_val = '20150305' AND new_val = '20150306' AND "
                          "rec_id = 88 AND orig_date = '2015-03-05 00:00:00' AND "
                          "comp_name = 'ROOM1' AND form_name = 'appointments'",
                          {id}),
            1);
  EXPECT_EQ(clinic_.count("userlog",
                          "user_action = 'Del' AND mod_field = 'Unknown' AND "
                          "old_val = 'False' AND new_val = 'False' AND rec_id = 0 AND "
                          "orig_date IS NULL"),
            1);
  EXPECT_EQ(clinic_.count("userloga",
                          "user_id = ? AND user_action = 'View' AND patient_id = 12 AND "
                          "form_name = 'find_patient' AND comp_name = 'ROOM1'",
                          {id}),
            1);
}

// The user's number is stored once; the session's readers and every writer of the activity log
// take it from there, so no writer can stamp another user.
TEST_F(UserSession, LogInSetsTheUserOnceForEveryWriter) {
  const qint64 other = user({{"user_code", "BOB"}});
  const qint64 id = user({});
  // Another user logs in and out first, so a writer holding on to an old number would stamp BOB's
  // and fail the counts below.
  oUser.log_in(session_, other);
  oUser.log_out(session_);
  oUser.log_in(session_, id);
  EXPECT_EQ(oUser.user_id(), id);
  EXPECT_EQ(session_.g_user_id(), id);
  EXPECT_EQ(clinic_.db().log_user_id, id);

  oUser.log_views(session_, "View", "find_patient", 12);
  oUser.log_change(session_, "Chg", "appointments", 12, QString("ap_date"));
  // This object is given the database and the session's data but no user, so its log row can be
  // right just when the number is found through those.
  obsysinfo sysinfo{clinic_.db(), session_.data};
  sysinfo.GetBlankRecord();
  sysinfo.oData.set("co_name", "Riverside");
  ASSERT_TRUE(sysinfo.Save()) << sysinfo.cErrorMsg.toStdString();
  const QDateTime at(QDate(2026, 3, 2), QTime(9, 0));
  LedgerAppt booked;
  booked.ap_date = at;
  booked.patient_id = clinic_.patient("Smith", "Ann");
  booked.ap_id = clinic_.insert(
      "appointments",
      {{"ap_date", at}, {"patient_id", booked.patient_id}, {"ap_stat_id", 0}, {"ap_type_id", 0}});
  // The appointment was inserted with status 0, so moving it to 3 is a real change that leaves a
  // log row.
  ASSERT_TRUE(ledger_actions(session_.ledger_sources(), "patient_appointments")
                  .set_status(booked, 3, at)
                  .ok());

  // Two rows are expected, one 'In' from the second log-in and one 'View'.
  EXPECT_EQ(clinic_.count("userloga", "user_id = ? AND user_action IN ('In', 'View')", {id}), 2);
  EXPECT_EQ(clinic_.count("userlog", "user_id = ? AND form_name = 'appointments'", {id}), 1);
  EXPECT_EQ(clinic_.count("userlog", "user_id = ? AND form_name = 'sysinfo'", {id}), 1);
  EXPECT_EQ(clinic_.count("userlog", "user_id = ? AND form_name = 'patient_appointments'", {id}),
            1);
  EXPECT_EQ(clinic_.count("userlog", "user_id <> ?", {id}), 0);
  // Restricted to 'View' because the first user's own 'In' and 'Out' rows rightly remain in
  // userloga.
  EXPECT_EQ(clinic_.count("userloga", "user_id <> ? AND user_action = 'View'", {id}), 0);

  oUser.log_out(session_);
  EXPECT_EQ(clinic_.count("userloga", "user_id = ? AND user_action = 'Out'", {id}), 1);
  EXPECT_EQ(oUser.user_id(), 0);
  EXPECT_EQ(session_.g_user_id(), 0);
  EXPECT_EQ(clinic_.db().log_user_id, 0);
}

// The setting is in seconds and becomes milliseconds, capped at 5.5 seconds: 1.5 gives 1500 and 9
// gives 5500. Zero or a negative value leaves the application's interval alone.
TEST_F(UserSession, SeekIntervalSetsTheIncrementalSearchInterval) {
  struct Case {
    double seek;
    int expected_ms;
  };
  const int untouched = 777;
  const std::vector<Case> cases = {{9, 5500},  {5.5, 5500},    {1.5, 1500},
                                   {0.3, 300}, {0, untouched}, {-2, untouched}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seek);
    // The interval is application-wide and outlives each log-in, so it is put back to a value no
    // case computes; otherwise the untouched cases would see the 300 set before them.
    QApplication::setKeyboardInputInterval(untouched);
    oUser.log_in(session_, user({{"seek_interval", c.seek}}));
    ASSERT_TRUE(oUser.user_valid);
    EXPECT_EQ(QApplication::keyboardInputInterval(), c.expected_ms);
  }
}

// A fresh object is not in the logged-out state: read_only starts false and date_range empty,
// while a log-out leaves true and "D".
TEST(UserInfo, StartsEmptyAndRegularUserTest) {
  user_info u;
  EXPECT_EQ(u.user_id(), 0);
  EXPECT_FALSE(u.user_valid);
  EXPECT_FALSE(u.read_only);
  EXPECT_TRUE(u.date_range.isEmpty());
  EXPECT_TRUE(u.user_code.isEmpty());
  EXPECT_FALSE(u.is_admin);

  struct Case {
    bool admin, student, security, reg;
  };
  // Each of the three flags is raised alone, showing that any one of them is enough to stop a user
  // counting as regular.
  const std::vector<Case> cases = {{false, false, false, true},
                                   {true, false, false, false},
                                   {false, true, false, false},
                                   {false, false, true, false}};
  for (const Case& c : cases) {
    u.is_admin = c.admin;
    u.is_student = c.student;
    u.is_security = c.security;
    EXPECT_EQ(u.isreguser(), c.reg) << c.admin << c.student << c.security;
  }
}
