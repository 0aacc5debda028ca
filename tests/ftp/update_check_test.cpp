// The update check against a real FTP server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "classes/session/session.h"
#include "core/value.h"
#include "ftp_server.h"
#include "support/test_clinic.h"

namespace orx {
namespace {

using test::FtpServer;

// Runs check_for_update() end to end against a live FTP server and a clinic database. A test seeds
// sysinfo with the installed version, publishes a version file under updates/ with put(), and
// points the session's update_server at the server and at a temporary download folder. The outcome
// is read in three places: the returned UpdateCheck, the rows of stickynotes, and the
// update_warned date. That date is stored state which one check leaves for the next, so tests that
// need several notices clear it or take a new clinic.
UpdateServer server_at(int port, const QString& folder, const QString& password) {
  UpdateServer s;
  s.host = "127.0.0.1";
  s.port = port;
  s.user = FtpServer::kUser;
  s.password = [password] { return password; };
  s.folder = folder;
  // Short limits: a server that does not answer must not hold the tests for 10 s.
  s.connect_timeout_ms = 300;
  s.transfer_timeout_ms = 1500;
  return s;
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on without a server or
  // a download folder. The fixture is built anew for each test, and with it the server and its
  // served files.
  void SetUp() override {
    ASSERT_TRUE(ftp.started()) << "the FTP server (/usr/bin/python3 -m pyftpdlib) did not start";
    ASSERT_TRUE(work.isValid());
  }

  // A clinic whose sysinfo holds the installed version, patch level and code.
  void install(double db_ver, double patch, const QString& code = "CH", const QDate& warned = {}) {
    clinic.insert("sysinfo", {{"co_name", "Clinic"},
                              {"db_ver", db_ver},
                              {"patch_level", patch},
                              {"update_warned", warned},
                              {"update_msg", "Version 12 is out; call us."}});
    // As stored by an older program: the code's trailing blanks are kept.
    clinic.db().exec("UPDATE sysinfo SET update_code = ?", {code});
  }

  // The whole update_server is set again on each call, so a host, port or password changed by an
  // earlier step does not carry over. Tests that need another server or password callback set the
  // field themselves and call check_for_update() directly.
  UpdateCheck check(Session& s, const QString& password = FtpServer::kPassword) {
    s.oGlobal->update_server = server_at(ftp.port(), work.path(), password);
    return s.oGlobal->check_for_update();
  }

  qint64 notes() { return clinic.count("stickynotes"); }

  FtpServer ftp;
  QTemporaryDir work;
  // Declared before the session, which is built on its database; members are destroyed in reverse,
  // so the session goes first.
  test::TestClinic clinic;
  Session s{clinic.db()};
  // Must run before check(), which dereferences s.oGlobal.
  void make_global() { s.oGlobal = std::make_unique<global_variables>(s); }
};

// Either number being higher on the server is enough for a notice: installed 11 with patch 9
// against 12,3.05 is noticed for the version, although its patch is the higher one. Only the first
// line counts, its line end may be missing, and blanks or text around a number do not matter.
TEST_F(UpdateCheckTest, EachPairIsComparedOnItsOwn) {
  struct Case {
    double db_ver, patch;
    QByteArray line;
    UpdateCheck expected;
  } cases[] = {
      {12, 3.05, "12,3.05\r\nignored,99\r\n", UpdateCheck::not_due},
      {12, 3.04, "12,3.05\n", UpdateCheck::noticed},
      {13, 2, "12,3.05\n", UpdateCheck::noticed},  // the patch alone decides
      {11, 9, "12,3.05", UpdateCheck::noticed},
      {12, 3.05, " 12 , 3.05 beta\n", UpdateCheck::not_due},
      {12, 3.05, "12\n", UpdateCheck::no_comma},
      {0, 0, ",\n", UpdateCheck::not_due},  // no numbers read as 0
  };
  // A notice stamps update_warned, which would silence the cases after it, so each case has its
  // own clinic and session. The server is shared; put() overwrites the file of the case before.
  for (const Case& c : cases) {
    test::TestClinic one;
    Session session{one.db()};
    session.oGlobal = std::make_unique<global_variables>(session);
    one.insert("sysinfo", {{"db_ver", c.db_ver},
                           {"patch_level", c.patch},
                           {"update_code", "CH"},
                           {"update_msg", "New release"}});
    ftp.put("updates/versionCH.txt", c.line);
    session.oGlobal->update_server = server_at(ftp.port(), work.path(), FtpServer::kPassword);
    EXPECT_EQ(session.oGlobal->check_for_update(), c.expected) << c.line.toStdString();
    EXPECT_EQ(one.count("stickynotes"), c.expected == UpdateCheck::noticed ? 1 : 0)
        << c.line.toStdString();
  }
}

TEST_F(UpdateCheckTest, TheNoticeIsTheLocalMessageOnABlueNote) {
  install(12, 3.04);
  make_global();
  ftp.put("updates/versionCH.txt", "12,3.05\n");
  ASSERT_EQ(check(s), UpdateCheck::noticed);
  const auto note = clinic.db().select(
      "SELECT scr_type, patient_id, user_id, is_visible, is_deleted, last_top, last_left, "
      "last_height, last_width, back_colour, fore_colour, sticky_title, sticky_msg "
      "FROM stickynotes",
      {}, "note", "stickynotes");
  ASSERT_TRUE(note && note->physical_count() == 1);
  QStringList got;
  for (int c = 0; c < note->column_count(); ++c) got << note->value(0, c).toString();
  // One string compares all 13 columns in the order of the SELECT, so a change to one list needs
  // the same change in the other. The back colour 16711680 is 255 * 65536, which puts blue in the
  // highest of three bytes. The last field is update_msg from sysinfo, not text from the server.
  EXPECT_EQ(
      got.join("|").toStdString(),
      "C|0|0|true|false|198|285|226|368|16711680|16777215|New Update|Version 12 is out; call us.");
  // The notice also stamps today's date, from which the weekly limit counts.
  EXPECT_EQ(clinic.db().scalar("SELECT update_warned FROM sysinfo").toString(),
            QDate::currentDate().toString(Qt::ISODate));
  // The downloaded file stays in the working folder.
  EXPECT_TRUE(QFile::exists(QDir(work.path()).filePath("versionCH.txt")));
}

TEST_F(UpdateCheckTest, FailuresEndTheCheckSilentlyWithoutANote) {
  install(1, 1);
  make_global();
  // A copy of an earlier check is never read as this one's answer.
  const QString stale = QDir(work.path()).filePath("versionCH.txt");
  {
    QFile f(stale);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("99,99\n");
  }
  EXPECT_EQ(check(s), UpdateCheck::no_file);  // nothing on the server
  EXPECT_FALSE(QFile::exists(stale));

  // Without a connection the earlier download stays.
  {
    QFile f(stale);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12,3.05\n");
  }
  ftp.put("updates/versionCH.txt", "12,3.05\n");
  EXPECT_EQ(check(s, "wrong password"), UpdateCheck::no_connection);
  EXPECT_TRUE(QFile::exists(stale));
  QFile::remove(stale);

  test::SilentServer silent;
  s.oGlobal->update_server = server_at(silent.port(), work.path(), FtpServer::kPassword);
  EXPECT_EQ(s.oGlobal->check_for_update(), UpdateCheck::no_connection);

  s.oGlobal->update_server.host.clear();
  EXPECT_EQ(s.oGlobal->check_for_update(), UpdateCheck::no_connection);
  EXPECT_EQ(notes(), 0);
  // No partial download is left behind.
  EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A version file is a few bytes: a far larger file is not kept, and neither it nor a first line
// longer than a version line adds a note.
TEST_F(UpdateCheckTest, AFileOrLineLargerThanAVersionFileIsRefused) {
  install(1, 1);
  make_global();
  struct Case {
    QByteArray content;
    UpdateCheck expected;
    bool kept;
  } cases[] = {
      {QByteArray(300 * 1024, '1'), UpdateCheck::too_large, false},  // no line feed at all
      {"12,3.05\n" + QByteArray(80 * 1024, 'x'), UpdateCheck::too_large, false},
      {QByteArray(2000, '1') + ",3.05\n", UpdateCheck::too_large, true},
      {"12,3.05\n" + QByteArray(60 * 1024, 'x'), UpdateCheck::noticed, true},  // within the cap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.size());
    clinic.db().exec("UPDATE sysinfo SET update_warned = NULL");
    clinic.db().exec("DELETE FROM stickynotes");
    ftp.put("updates/versionCH.txt", c.content);
    EXPECT_EQ(check(s), c.expected);
    EXPECT_EQ(notes(), c.expected == UpdateCheck::noticed ? 1 : 0);
    EXPECT_EQ(QFileInfo::exists(QDir(work.path()).filePath("versionCH.txt")), c.kept);
  }
}

// The limit ends on the seventh day: a warning 6 days old still silences the check, one 7 days old
// does not. Patch 3 is below 3.05 in every case, so the date alone decides.
TEST_F(UpdateCheckTest, OneNoticeAWeek) {
  struct Case {
    int days_ago;  // -1: never warned
    UpdateCheck expected;
  } cases[] = {{-1, UpdateCheck::noticed},
               {6, UpdateCheck::warned_recently},
               {7, UpdateCheck::noticed},
               {30, UpdateCheck::noticed},
               {0, UpdateCheck::warned_recently}};
  ftp.put("updates/versionCH.txt", "12,3.05\n");
  for (const Case& c : cases) {
    test::TestClinic one;
    Session session{one.db()};
    session.oGlobal = std::make_unique<global_variables>(session);
    const QDate warned = c.days_ago < 0 ? QDate() : QDate::currentDate().addDays(-c.days_ago);
    one.insert(
        "sysinfo",
        {{"db_ver", 12}, {"patch_level", 3}, {"update_code", "CH"}, {"update_warned", warned}});
    session.oGlobal->update_server = server_at(ftp.port(), work.path(), FtpServer::kPassword);
    EXPECT_EQ(session.oGlobal->check_for_update(), c.expected) << c.days_ago;
    const bool noticed = c.expected == UpdateCheck::noticed;
    EXPECT_EQ(one.count("stickynotes"), noticed ? 1 : 0) << c.days_ago;
    // A silenced check must leave the old date alone. If it stamped today, a clinic that checks
    // daily would push the limit ahead each time and not be told again.
    EXPECT_EQ(to_date(one.db().scalar("SELECT update_warned FROM sysinfo")),
              noticed ? QDate::currentDate() : warned)
        << c.days_ago;
  }
}

TEST_F(UpdateCheckTest, TheWeeklyLimitHoldsAcrossRunsAndConnections) {
  install(12, 3);
  ftp.put("updates/versionCH.txt", "12,3.05\n");
  make_global();
  EXPECT_EQ(check(s), UpdateCheck::noticed);
  // A later run of the program.
  s.oGlobal = std::make_unique<global_variables>(s);
  EXPECT_EQ(check(s), UpdateCheck::warned_recently);
  EXPECT_EQ(notes(), 1);

  // Two workstations, each with its own connection.
  clinic.db().exec("UPDATE sysinfo SET update_warned = NULL");
  Database second;
  ASSERT_TRUE(second.open_like(clinic.db()));
  Session other{second};
  other.oGlobal = std::make_unique<global_variables>(other);
  EXPECT_EQ(check(other), UpdateCheck::noticed);
  EXPECT_EQ(check(s), UpdateCheck::warned_recently);
  EXPECT_EQ(notes(), 2);

  // The second workstation's whole check runs while the first one's is under way (as it
  // connects): still one note between them.
  clinic.db().exec("UPDATE sysinfo SET update_warned = NULL");
  UpdateCheck inner = UpdateCheck::failed;
  s.oGlobal->update_server = server_at(ftp.port(), work.path(), FtpServer::kPassword);
  s.oGlobal->update_server.password = [&] {
    other.oGlobal->update_server = server_at(ftp.port(), work.path(), FtpServer::kPassword);
    inner = other.oGlobal->check_for_update();
    return QString(FtpServer::kPassword);
  };
  EXPECT_EQ(s.oGlobal->check_for_update(), UpdateCheck::warned_recently);
  EXPECT_EQ(inner, UpdateCheck::noticed);
  EXPECT_EQ(notes(), 3);
}

TEST_F(UpdateCheckTest, TheStoredCodeNamesTheFileAndCannotLeaveTheFolder) {
  install(12, 3, "CH  ");
  make_global();
  ftp.put("updates/versionCH  .txt", "12,3.05\n");
  // The file for the trimmed code offers 12,3, which is what is installed and would give not_due.
  // Only the file whose name keeps the two blanks can lead to a notice.
  ftp.put("updates/versionCH.txt", "12,3\n");
  EXPECT_EQ(check(s), UpdateCheck::noticed);
  EXPECT_TRUE(QFile::exists(QDir(work.path()).filePath("versionCH  .txt")));

  struct Case {
    QString code;
  } refused[] = {{"/../../x"}, {"..\\x"}, {"a/b"}, {".."}, {QString("CH\n")}, {QString("C\tH")}};
  for (const Case& c : refused) {
    // The date is cleared along with each code; otherwise the notice above would end the check as
    // warned_recently and hide whether the name is refused.
    clinic.db().exec("UPDATE sysinfo SET update_code = ?, update_warned = NULL", {c.code});
    EXPECT_EQ(check(s), UpdateCheck::refused_name) << c.code.toStdString();
  }
  EXPECT_EQ(notes(), 1);
  // Only the first check's download is there, so none of the refused names put a file into the
  // folder.
  EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{"versionCH  .txt"});
}

}  // namespace
}  // namespace orx
