// Creating and releasing the session objects, and the settings oGlobal reads at creation.
#include "classes/session/session_start.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "classes/session/session.h"
#include "support/test_clinic.h"

namespace orx {
namespace {

// Collects trapped errors in a list that belongs to the test. The list is held by reference, so it
// has to outlive the hooks.
class RecordingHooks : public SuiteHooks {
 public:
  explicit RecordingHooks(QStringList& log) : log_(log) {}
  void errortrap(const QString& where, const QString& message) override {
    log_ << where + ": " + message;
  }

 private:
  QStringList& log_;
};

TEST(SessionStart, CreatesEveryObjectWithItsStartValues) {
  test::TestClinic clinic;
  clinic.provider("Ann", {{"pro_id", 1}});
  clinic.provider("Cy", {{"pro_id", 3}, {"inactive", true}});
  Session s(clinic.db());
  s.g_setpath = "./clinic-data/";
  // Starts with text in it, so the check below shows that a successful start clears the message.
  QString error = "stale";
  // The key is handed over as a callable and not as text. Its result comes back through
  // oGlobal->cryptkey().
  ASSERT_TRUE(start_session(s, &error, [] { return QString("0123456789abcdef"); }));
  EXPECT_TRUE(error.isEmpty());

  ASSERT_TRUE(s.oGlobal);
  EXPECT_EQ(s.oGlobal->setpath, "./clinic-data/");
  EXPECT_EQ(s.oGlobal->cryptkey(), "0123456789abcdef");
  EXPECT_EQ(s.oGlobal->schedule_date, QDate::currentDate());
  EXPECT_TRUE(s.oGlobal->cashdate.isNull());
  EXPECT_FALSE(s.oGlobal->trace_dtl);
  EXPECT_EQ(s.oGlobal->vtc_appt_pos, 4);
  EXPECT_EQ(s.oGlobal->max_error_count, 3);
  EXPECT_TRUE(s.oGlobal->has_loc);
  EXPECT_EQ(s.oGlobal->first_find, 1);

  EXPECT_EQ(s.oUser.user_id(), 0);
  EXPECT_FALSE(s.oUser.user_valid);
  EXPECT_EQ(s.oUser.user_initials, "Sys");

  // Three rows for two providers: the array runs up to the highest pro_id, 3, and row 2 is a gap.
  // The collection counts Ann and Cy, of whom only Ann is active.
  EXPECT_EQ(s.aProviders.rows(), 3);
  EXPECT_EQ(s.ocProviders.count(), 2);
  EXPECT_EQ(s.ocProviders.nproactive, 1);

  const ccurroom& room = s.oCurRoom;
  EXPECT_TRUE(room.room_rfid);
  EXPECT_EQ(room.rfid_type, "PK");
  EXPECT_EQ(room.pro_id, 0);
  EXPECT_EQ(room.room_id, 0);
  EXPECT_TRUE(room.compname.isEmpty());
  for (bool off : {room.do_backup, room.fobout, room.show_assign, room.show_status, room.start_room,
                   room.pitstop, room.max_window, room.touch_screen, room.has_qt, room.has_player,
                   room.has_email, room.has_mysql, room.has_postgres})
    EXPECT_FALSE(off);

  EXPECT_FALSE(s.oChas);
  EXPECT_FALSE(s.oVTC);
  EXPECT_FALSE(s.oicdselpat);
}

TEST(SessionStart, MakesTheSqlLinkAfterOGlobalAndBeforeOUser) {
  test::TestClinic clinic;
  Session s(clinic.db());
  // The checks inside the callback prove nothing if it never runs, so this flag records that it
  // did.
  bool called = false;
  // The error pointer may be null and the key source empty; the start still succeeds. oUser's
  // initials become "Sys" later in the start, so finding them blank in the callback fixes its
  // place in the order.
  ASSERT_TRUE(start_session(s, nullptr, {}, [&](Session& in) {
    called = true;
    EXPECT_TRUE(in.oGlobal);
    EXPECT_TRUE(in.oUser.user_initials.isEmpty());
    in.g_setpath = "./elsewhere/";  // the link may move the data folder
  }));
  EXPECT_TRUE(called);
  EXPECT_EQ(s.oUser.user_initials, "Sys");
  // The callback's folder stays in the session, while oGlobal keeps the copy it made earlier.
  // g_setpath was not set in this test, so that copy is the default folder.
  EXPECT_EQ(s.g_setpath, "./elsewhere/");
  EXPECT_EQ(s.oGlobal->setpath, "./data/");  // taken before the link ran
}

TEST(SessionStart, EmptyProvidersTableStartsWithNoProviders) {
  test::TestClinic clinic;
  Session s(clinic.db());
  QString error;
  ASSERT_TRUE(start_session(s, &error)) << error.toStdString();
  EXPECT_EQ(s.aProviders.rows(), 0);
  EXPECT_EQ(s.ocProviders.count(), 0);
  EXPECT_EQ(s.ocProviders.find(1), nullptr);
}

TEST(SessionStart, FailsWithAReasonWhenTheDatabaseIsClosed) {
  // This Database was never opened, so the start has to fail. It returns false, gives a reason and
  // leaves oGlobal unset.
  Database closed;
  Session s(closed);
  QString error;
  EXPECT_FALSE(start_session(s, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(s.oGlobal);
}

TEST(SessionStart, ReleaseDropsOGlobalTheLinkAndTheDataFolder) {
  test::TestClinic clinic;
  Session s(clinic.db());
  // The session is the only argument needed; the error pointer, the key source and the link can be
  // left out.
  ASSERT_TRUE(start_session(s));
  release_session(s);
  EXPECT_FALSE(s.oGlobal);
  EXPECT_FALSE(s.oSpt);
  EXPECT_TRUE(s.g_setpath.isEmpty());
  EXPECT_EQ(s.oUser.user_initials, "Sys");  // the rest lives to the end of the program
}

TEST(SessionStart, DatabaseErrorsReachTheHooksWhileTheSessionLives) {
  test::TestClinic clinic;
  // Declared outside the inner block so that it outlives the session and its hooks and can still
  // be counted after them.
  QStringList log;
  {
    Session s(clinic.db());
    s.hooks = std::make_unique<RecordingHooks>(log);
    ASSERT_TRUE(start_session(s));
    clinic.db().exec("SELECT * FROM no_such_table");
    // Exactly one entry also means that the start itself raised no database error.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("no_such_table"));
  }
  // The database outlives the session. A trap still tied to the destroyed hooks would be called
  // here, so the session has to detach it when it ends.
  clinic.db().exec("SELECT * FROM no_such_table");  // the session is gone: no trap to call
  EXPECT_EQ(log.size(), 1);
}

struct ClinicCase {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  bool has_clinic;
  QVariant country_mask;  // invalid: the clinic's country does not exist
  QString email_server, email_from, c_email;
  // This and email_is_setup are the expected results; the fields above them are input.
  QString phone_mask;
  bool email_is_setup;
};

class ClinicSettings : public ::testing::TestWithParam<ClinicCase> {};

TEST_P(ClinicSettings, PhoneMaskAndMailFromTheClinicsFirstRow) {
  const ClinicCase& c = GetParam();
  test::TestClinic clinic;
  if (c.country_mask.isValid())
    clinic.insert("countries",
                  {{"country_id", 7}, {"country", "Here"}, {"phone_mask", c.country_mask}});
  // A second country with a mask of its own. Getting "99-99" would mean the mask was not looked up
  // by the clinic's country_id, 7.
  clinic.insert("countries", {{"country_id", 8}, {"country", "There"}, {"phone_mask", "99-99"}});
  if (c.has_clinic)
    clinic.insert("clinic", {{"country_id", 7},
                             {"email_server", c.email_server},
                             {"email_from", c.email_from},
                             {"c_email", c.c_email}});
  Session s(clinic.db());
  ASSERT_TRUE(start_session(s));
  EXPECT_EQ(s.oGlobal->phone_mask, c.phone_mask);
  EXPECT_EQ(s.g_phone_mask, c.phone_mask);
  EXPECT_EQ(s.oGlobal->email_is_setup, c.email_is_setup);
}

// The mask (999) 999-9999 is the fallback in three cases: the country's mask is empty, country 7
// does not exist, or there is no clinic row to point to it. The first and last cases differ in
// c_email while server and sender are the same, which shows that those two alone do not make mail
// count as set up.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClinicSettings,
    ::testing::Values(
        ClinicCase{"CountryMaskTrimmed", true, "  (99) 9999-9999 ", "smtp.x", "a@x", "c@x",
                   "(99) 9999-9999", true},
        ClinicCase{"CountryWithoutMask", true, "", "smtp.x", "a@x", "", "(999) 999-9999", false},
        ClinicCase{"CountryMissing", true, QVariant(), "", "", "", "(999) 999-9999", false},
        ClinicCase{"NoClinicRow", false, "9-9", "", "", "", "(999) 999-9999", false},
        ClinicCase{"MailWithoutClinicAddress", true, "9-9", "smtp.x", "a@x", "", "9-9", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orx
