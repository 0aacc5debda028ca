// Account IDs and passwords that look like SQL, quoting, wildcards or that run to thousands of
// characters are plain text: they find exactly the account spelled so and change no statement.
#include "db/schema.h"
#include "login_fixture.h"

namespace orx::test {
namespace {

// Puts hostile text through the login screen and checks both the outcome shown and the rows in the
// database. SetUp adds ANNA and 50%, both with the password "right", once the base fixture has
// created their group. Tests that expect refusal compare users_table() before and after; tests
// that expect success log the user out again before the next round.
class HostileInput : public LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    anna = account("ANNA", "right");
    percent = account("50%", "right");
  }
  // Every account row as it stands, to see that nothing was changed or removed.
  QString users_table() {
    QStringList rows;
    // A NULL in a chain of || makes the whole row NULL and group_concat skips it, so coalesce
    // keeps an account without a lock value in the snapshot.
    for (const char* sql : {"SELECT count(*) FROM users", "SELECT count(*) FROM user_groups",
                            "SELECT group_concat(user_code || '|' || user_pass || '|' || "
                            "coalesce(is_locked, '') || '|' || user_active, ';') FROM users"})
      rows << clinic.db().scalar(sql).toString();
    return rows.join('\n');
  }
  qint64 anna = 0;
  qint64 percent = 0;
};

// Under LIKE, "A%" would match ANNA and "5_%" would match 50%. Each ID is tried with the password
// both accounts really have, so a wrong match would log in instead of passing unseen.
const char* const kHostileIds[] = {
    "' OR '1'='1",
    "ANNA' --",
    "ANNA'; DROP TABLE USERS; --",
    "X'); UPDATE USERS SET IS_LOCKED = 1; --",
    "%",
    "5_%",
    "A%",
    "[ANNA]",
    "\"ANNA\"",
    "ANNA\\",
    "ANNA OR 1=1",
    "?",
};

TEST_F(HostileInput, HostileAccountIdsFindNoAccountAndChangeNothing) {
  const QString before = users_table();
  for (const char* id : kHostileIds) {
    SCOPED_TRACE(id);
    // A new screen for each ID starts its count at zero, so the limit of attempts is not reached.
    frmSecurity& s = open();
    attempt(id, "right");
    EXPECT_EQ(child<mytextbox>(s, "txtAcct_ID")->text(), QString(id).toUpper());
    EXPECT_EQ(child<mylabel>(s, "err_msg")->text(), "Invalid account id");
    EXPECT_EQ(s.err_count(), 1);
    EXPECT_FALSE(session.oUser.user_valid);
  }
  EXPECT_EQ(users_table(), before);
}

TEST_F(HostileInput, AnAccountSpelledWithSuchCharactersIsFoundByExactlyThatText) {
  const QString long_id(4000, 'Q');
  QStringList codes = {
      "O'BRIEN", "' OR '1'='1", "[X]", "\"Q\"", "100%", "A_B", "R'); DROP TABLE USERS;--", long_id};
  // A server column holds no more than its field's width.
  if (clinic.db().is_server())
    for (QString& code : codes) code = code.left(find_table("users")->field("user_code")->width);
  QHash<QString, qint64> ids;
  for (const QString& code : codes) ids[code] = account(code, "pw" + code.left(8));
  for (const QString& code : codes) {
    SCOPED_TRACE(code.left(30).toStdString());
    frmSecurity& s = open();
    attempt(code.toLower(), "pw" + code.left(8));
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(session.oUser.user_valid);
    EXPECT_EQ(session.oUser.user_id(), ids[code]);
    session.oUser.log_out(session);
  }
  EXPECT_EQ(clinic.count("users"), codes.size() + 2);
  // The percent sign is no wildcard: "5%" and "50" are not "50%".
  for (const char* near : {"5%", "50", "50%%"}) {
    frmSecurity& s = open();
    attempt(near, "right");
    EXPECT_EQ(child<mylabel>(s, "err_msg")->text(), "Invalid account id") << near;
  }
}

TEST_F(HostileInput, HostilePasswordsAreOnlyCompared) {
  const QStringList passwords = {"'; DELETE FROM users; --",
                                 "' OR ''='",
                                 "%",
                                 "_%_",
                                 "[]",
                                 "\"right\"",
                                 "right' --",
                                 QString(3000, 'z'),
                                 QString::fromUtf8("r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC"
                                                   "5")};
  const QString before = users_table();
  for (const QString& pw : passwords) {
    SCOPED_TRACE(pw.left(30).toStdString());
    // So many failures in a row would make the account wait: each attempt is a first one.
    clinic.db().exec("DELETE FROM login_failures");
    frmSecurity& s = open();
    attempt("ANNA", pw);
    EXPECT_EQ(child<mylabel>(s, "err_msg")->text(), "Invalid password");
    EXPECT_FALSE(session.oUser.user_valid);
  }
  EXPECT_EQ(users_table(), before);

  // And each of them, made the stored value of an account, logs that account in.
  for (const QString& pw : passwords) {
    SCOPED_TRACE(pw.left(30).toStdString());
    clinic.db().exec("UPDATE users SET user_pass = ? WHERE user_id = ?", {stored_value(pw), anna});
    frmSecurity& s = open();
    attempt("ANNA", pw);
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(session.oUser.user_valid);
    session.oUser.log_out(session);
  }
}

}  // namespace
}  // namespace orx::test
