/*
 * Checks how obusers finds accounts and judges roles, using a clinic database filled with a few
 * users. A lookup returns its row count and leaves the rows in the shared DataSession under the
 * cursor name it was given, so the tests run the lookup first and then fetch the table by that
 * name. Expected results are the ids kept when the users were inserted. The save and role tests
 * instead work on the current record, which Load must bring in first.
 */
#include "classes/business/obusers.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "core/value.h"
#include "support/test_clinic.h"

using namespace orx;
using orx::test::TestClinic;

namespace {

// Both flags are inserted after the caller's fields and replace the same keys if passed in, so an
// inactive or locked account cannot be built with this helper.
QVariantMap active(QVariantMap more = {}) {
  more.insert("user_active", true);
  more.insert("is_locked", false);
  return more;
}

class UsersLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    support_ = clinic_.user("SUPPORT", active({{"user_name", "Support"}, {"group_id", 1}}));
    // Fills every field that the login lookup returns with something other than zero, blank or
    // false, so a field lost on the way cannot pass for a default.
    admin_ = clinic_.user("ADMIN", active({{"user_name", "Zed Admin"},
                                           {"user_pass", "ABCDEFGH"},
                                           {"group_id", 2},
                                           {"user_initials", "ZA"},
                                           {"seek_interval", 1.5},
                                           {"is_security", true},
                                           {"pro_id", 4},
                                           {"is_pro", true}}));
    padded_ = clinic_.user("PADDED", active({{"user_name", "Padded"}}));
    // Data moved from older systems keeps the field's blanks.
    clinic_.db().exec("UPDATE users SET user_code = 'PADDED    ' WHERE user_id = ?", {padded_});
    // This account and the next each fail just one condition, so the two filters are tested apart.
    // Their ids are not kept because a login must not find them.
    clinic_.user("INACTIVE", {{"user_active", false}, {"is_locked", false}});
    clinic_.user("LOCKED", {{"user_active", true}, {"is_locked", true}});
    never_locked_ = clinic_.user("NEVERSET", {{"user_active", true}});
    quote_ = clinic_.user("O'BRIEN", active());
    // The percent sign is a LIKE wildcard: an exact comparison finds this code, while a typed "5%"
    // must find nothing.
    percent_ = clinic_.user("50%", active());
  }

  TestClinic clinic_;
  DataSession session_;
  // Declared after clinic_ and session_ because its initializer uses both, and members are built
  // in declaration order.
  obusers users_{clinic_.db(), session_};
  qint64 support_ = 0, admin_ = 0, padded_ = 0, never_locked_ = 0, quote_ = 0, percent_ = 0;
};

}  // namespace

TEST_F(UsersLookup, LoginMatchesActiveUnlockedAccountsExactly) {
  struct Case {
    QString typed;
    qint64 expected;  // 0: no account
  };
  // Built inside the test because the ids exist only once SetUp has run.
  const std::vector<Case> cases = {
      {"ADMIN", admin_},
      {"  ADMIN  ", admin_},  // the typed text is trimmed
      {"admin", 0},           // case counts
      {"Admin", 0},
      {"ADMI", 0},  // no prefix match
      {"ADMINX", 0},
      {"PADDED", padded_},  // the field's trailing blanks do not count
      {"PADDED    ", padded_},
      {"INACTIVE", 0},
      {"LOCKED", 0},
      {"NEVERSET", never_locked_},  // a lock flag never set is no lock
      {"", 0},
      // Hostile input is text, never part of the statement.
      {"O'BRIEN", quote_},
      {"' OR '1'='1", 0},
      {"ADMIN' --", 0},
      {"ADMIN\" OR 1=1 --", 0},
      {"x'); DELETE FROM users; --", 0},
      {"50%", percent_},
      {"5%", 0},
      {"%", 0},
      {"AD%", 0},
      {"_DMIN", 0},
      {"[ADMIN]", 0},
      {"ADMIN\\", 0},
      {QString(5000, 'A'), 0},
      {QString(5000, '\''), 0},
  };
  // Taken before the loop, so typed text that ran as a statement and removed or added users would
  // show in the final comparison.
  const qint64 users_before = clinic_.count("users");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.left(40).toStdString());
    // Each pass reuses the same cursor name, so a lookup must replace the earlier rows: "admin"
    // follows a hit on "  ADMIN  " and still has to leave an empty table.
    const int n = users_.get_login("cUser", c.typed);
    auto t = session_.table("cUser");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(n, c.expected ? 1 : 0);
    EXPECT_EQ(t->row_count(), n);
    // Row 0 is read only when it exists; a wrong count has already been reported above.
    if (c.expected && n == 1) {
      EXPECT_EQ(to_int(t->value(0, "user_id")), c.expected);
    }
  }
  EXPECT_EQ(clinic_.count("users"), users_before);
}

TEST_F(UsersLookup, LoginLeavesTheFieldsTheLoginScreenReads) {
  ASSERT_EQ(users_.get_login("cUser", "ADMIN"), 1);
  auto t = session_.table("cUser");
  QStringList names;
  for (const Column& c : t->columns()) names << c.name.toLower();
  EXPECT_EQ(names, QStringList({"user_pass", "group_id", "user_id", "user_initials",
                                "seek_interval", "is_security", "pro_id", "is_pro"}));
  // Eight characters were inserted and five come back, so callers must not expect the full text
  // given at set-up.
  EXPECT_EQ(t->value(0, "user_pass").toString(), "ABCDE");
  EXPECT_EQ(to_int(t->value(0, "group_id")), 2);
  EXPECT_EQ(rtrim(to_text(t->value(0, "user_initials"))), "ZA");
  EXPECT_DOUBLE_EQ(to_number(t->value(0, "seek_interval")), 1.5);
  EXPECT_TRUE(to_bool(t->value(0, "is_security")));
  EXPECT_EQ(to_int(t->value(0, "pro_id")), 4);
  EXPECT_TRUE(to_bool(t->value(0, "is_pro")));
}

// A check character of code 0 (the pair 00) is stored, read back and compared as it is, on
// either back end.
TEST_F(UsersLookup, CheckValueWithCodeZeroReadsAndComparesAsStored) {
  // Joined piece by piece because a C string literal would end at the first zero. The result has
  // five characters, with code 0 at indexes 1 and 3, so it fits the five that a login returns.
  const QString value = QString("7") + QChar(0) + "8" + QChar(0) + "9";
  clinic_.user("ZERO", active({{"user_pass", value}}));
  ASSERT_EQ(users_.get_login("cUser", "ZERO"), 1);
  EXPECT_EQ(session_.table("cUser")->value(0, "user_pass").toString(), value);
  // Here the database compares against a bound value, whereas the check above compares in Qt after
  // reading.
  EXPECT_EQ(clinic_.count("users", "user_pass = ?", {value}), 1);
  EXPECT_EQ(clinic_.db().scalar("SELECT user_pass FROM users WHERE user_code = 'ZERO'").toString(),
            value);
}

TEST_F(UsersLookup, NoMatchStillLeavesAnEmptyTableWithItsColumns) {
  EXPECT_EQ(users_.get_login("cUser", "NOBODY"), 0);
  auto t = session_.table("cUser");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->row_count(), 0);
  EXPECT_TRUE(t->has_column("user_pass"));
}

TEST_F(UsersLookup, LockedAccountIsNoLongerFoundAndValidationStoresSeekInterval) {
  // This account was inserted without a seek interval, so a single save can show both the lock
  // taking effect and the interval being filled in.
  ASSERT_TRUE(users_.Load(quote_));
  users_.oData.set("is_locked", true);
  ASSERT_TRUE(users_.Save()) << users_.cErrorMsg.toStdString();
  EXPECT_EQ(users_.get_login("cUser", "O'BRIEN"), 0);
  // The save ran the validation: the unset seek interval became 2.
  EXPECT_DOUBLE_EQ(
      clinic_.db().scalar("SELECT seek_interval FROM users WHERE user_id = ?", {quote_}).toDouble(),
      2.0);
  // A set interval is kept.
  ASSERT_TRUE(users_.Load(admin_));
  // An unrelated field is changed, so the save has something to write while the interval of 1.5
  // must survive.
  users_.oData.set("user_name", "Renamed");
  ASSERT_TRUE(users_.Save());
  EXPECT_DOUBLE_EQ(
      clinic_.db().scalar("SELECT seek_interval FROM users WHERE user_id = ?", {admin_}).toDouble(),
      1.5);
}

TEST_F(UsersLookup, SingleUserAndUserList) {
  EXPECT_EQ(users_.get_single_user("cOne", admin_), 1);
  auto one = session_.table("cOne");
  EXPECT_EQ(one->value(0, "user_name").toString(), "Zed Admin");
  // The login table does not carry this column, so the two lookups are not interchangeable.
  EXPECT_TRUE(one->has_column("is_locked"));
  EXPECT_EQ(users_.get_single_user("cOne", 999), 0);

  auto names = [&](const QString& cursor) {
    QStringList out;
    auto t = session_.table(cursor);
    // Goes through the visible rows in table order, which lets the same list serve the checks on
    // content and on sorting.
    for (int r : t->visible_rows()) out << to_text(t->value(r, "user_name"));
    return out;
  };
  users_.get_user_list(false, "cList");
  const QStringList without = names("cList");
  EXPECT_FALSE(without.contains("Support"));
  EXPECT_TRUE(without.contains("Zed Admin"));
  users_.get_user_list(true, "cAll");
  const QStringList with = names("cAll");
  // Support is the one extra row; comparing the two lists avoids relying on a fixed number of
  // users.
  EXPECT_EQ(with.size(), without.size() + 1);
  EXPECT_TRUE(with.contains("Support"));
  EXPECT_EQ(with.last(), "Zed Admin");  // ordered by name
  auto all = session_.table("cAll");
  QStringList cols;
  for (const Column& c : all->columns()) cols << c.name.toLower();
  EXPECT_EQ(cols, QStringList({"user_name", "user_id", "user_active"}));
}

TEST(UsersRoles, TestsOnTheCurrentRecord) {
  TestClinic clinic;
  DataSession session;
  obusers users(clinic.db(), session);
  struct Case {
    int group;
    bool security;
    bool reg, support, admin;
  };
  // Group 1 is support and group 2 is admin. Groups 3 and 7 are regular, but group 3 with the
  // security flag is not, and group 0 has no role at all.
  const std::vector<Case> cases = {
      {1, false, false, true, false}, {2, false, false, false, true},
      {3, false, true, false, false}, {3, true, false, false, false},
      {7, false, true, false, false}, {0, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << " security " << c.security);
    const qint64 id = clinic.user("U", {{"group_id", c.group}, {"is_security", c.security}});
    // The role tests read the current record, so the checks below mean nothing unless this load
    // succeeds.
    ASSERT_TRUE(users.Load(id));
    EXPECT_EQ(users.isreguser(), c.reg);
    EXPECT_EQ(users.issupport(), c.support);
    EXPECT_EQ(users.isadmin(), c.admin);
    EXPECT_EQ(users.issecurity(), c.security);
  }
}
