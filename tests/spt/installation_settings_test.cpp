/*
 * Runs InstallationSettings::load on real files in a temporary folder and checks which file is
 * chosen, how its entries are read, what the environment overrides and which problems become
 * warnings. Plain settings are fields of the loaded object. Secrets take one more step: secret()
 * gives a reader, and the value is fetched only when that reader is called. Some tests depend on
 * that delay. Others change state of the whole process, such as environment variables and the
 * dumpable flag, so they set the starting state they need themselves.
 */
#include "classes/spt/installation_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace orx {
namespace {

class InstallationSettingsFile : public ::testing::Test {
 protected:
  // The default mode is owner-only, so the warning about other users does not turn up in tests of
  // something else. setPermissions sets the mode outright, whatever the umask left on the new
  // file.
  QString write(const QString& name, const QByteArray& text,
                QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    EXPECT_TRUE(QFile::setPermissions(path, perms));
    return path;
  }
  static QString joined(const InstallationSettings& s) { return s.warnings.join('\n'); }

  QTemporaryDir dir_;
  // A default-constructed QProcessEnvironment does not copy that of the process, so ORX_ variables
  // set on the machine do not reach tests that pass this one.
  QProcessEnvironment env_;  // empty: nothing overrides
  // Some entries are written so that the load has to tidy them: blanks around the database name,
  // mixed case in sslmode, and a data folder without its final slash. The quoted password holds a
  // comma and a semicolon, which must both survive.
  const QByteArray full_ =
      "[login]\npass_start=Start#1\n"
      "[security]\ncryptkey=0123456789abcdef\n"
      "[sql]\ndatabase= clinic_two \nuser=orx\npassword=\"p,w;1\"\nport=5433\nsslmode=Verify-Full\n"
      "sslrootcert=/etc/orx/ca.crt\nanswer_timeout=45\n"
      "[update]\nhost=ftp.example.org\nuser=upd\npassword=UpdPw9\n"
      "[paths]\ndefault_data=/srv/orx/data\n";
};

TEST_F(InstallationSettingsFile, ReadsEveryValue) {
  const auto s = InstallationSettings::load(write("orx.conf", full_), env_);
  EXPECT_EQ(s.secret(Secret::pass_start)(), "Start#1");
  EXPECT_EQ(s.secret(Secret::cryptkey)(), "0123456789abcdef");
  EXPECT_EQ(s.sql_user, "orx");
  EXPECT_EQ(s.secret(Secret::sql_password)(), "p,w;1");
  EXPECT_EQ(s.sql_port, 5433);
  EXPECT_EQ(s.sql_database, "clinic_two");
  EXPECT_EQ(s.sql_sslmode, "verify-full");
  EXPECT_EQ(s.sql_sslrootcert, "/etc/orx/ca.crt");
  EXPECT_EQ(s.sql_answer_timeout, 45);
  EXPECT_EQ(s.update_host, "ftp.example.org");
  EXPECT_EQ(s.update_user, "upd");
  EXPECT_EQ(s.secret(Secret::update_password)(), "UpdPw9");
  EXPECT_EQ(s.default_data_folder, "/srv/orx/data/");
  EXPECT_TRUE(s.warnings.isEmpty()) << joined(s).toStdString();
  EXPECT_FALSE(s.file.isEmpty());
}

TEST_F(InstallationSettingsFile, UnquotedCommasStayInTheValue) {
  const auto s = InstallationSettings::load(write("c.ini", "[sql]\npassword=a,b,c\n"), env_);
  EXPECT_EQ(s.secret(Secret::sql_password)(), "a,b,c");
  EXPECT_EQ(s.sql_sslmode, "prefer");  // libpq's own default when the file says nothing
  EXPECT_EQ(InstallationSettings::load(write("d.ini", "[sql]\ndatabase=  \n"), env_).sql_database,
            "orxdb");  // a blank name is the usual one
}

TEST_F(InstallationSettingsFile, EnvironmentOverridesTheFile) {
  env_.insert("ORX_SQL_PASSWORD", "fromenv");
  env_.insert("ORX_SQL_USER", "");  // set but empty still overrides
  env_.insert("ORX_SQL_PORT", "6543");
  env_.insert("ORX_SQL_ANSWER_TIMEOUT", "12");
  env_.insert("ORX_SQL_SSLMODE", "require");
  env_.insert("ORX_SQL_DATABASE", "clinic_three");
  env_.insert("ORX_CRYPTKEY", "fedcba9876543210");
  env_.insert("ORX_PASS_START", "env-start");
  env_.insert("ORX_UPDATE_HOST", "h");
  env_.insert("ORX_UPDATE_USER", "u");
  env_.insert("ORX_UPDATE_PASSWORD", "p");
  const auto s = InstallationSettings::load(write("orx.conf", full_), env_);
  // Secrets follow the same rule as the plain fields: the reader gives the environment's value
  // although the file has one too.
  EXPECT_EQ(s.secret(Secret::sql_password)(), "fromenv");
  EXPECT_EQ(s.sql_user, "");
  EXPECT_EQ(s.sql_port, 6543);
  EXPECT_EQ(s.sql_answer_timeout, 12);
  EXPECT_EQ(s.sql_sslmode, "require");
  EXPECT_EQ(s.sql_database, "clinic_three");
  EXPECT_EQ(s.secret(Secret::cryptkey)(), "fedcba9876543210");
  EXPECT_EQ(s.secret(Secret::pass_start)(), "env-start");
  EXPECT_EQ(s.update_host, "h");
  EXPECT_EQ(s.update_user, "u");
  EXPECT_EQ(s.secret(Secret::update_password)(), "p");
  EXPECT_EQ(s.default_data_folder, "/srv/orx/data/");  // not overridden
}

TEST_F(InstallationSettingsFile, OptionBeatsEnvironmentPath) {
  const QString a = write("a.ini", "[sql]\nuser=from_option\n");
  const QString b = write("b.ini", "[sql]\nuser=from_env\n");
  env_.insert("ORX_SETTINGS", b);
  // A path given to load wins over ORX_SETTINGS, and an empty path lets the variable decide. Both
  // files exist, so neither result comes from falling back after a missing file.
  EXPECT_EQ(InstallationSettings::load(a, env_).sql_user, "from_option");
  EXPECT_EQ(InstallationSettings::load({}, env_).sql_user, "from_env");
}

TEST_F(InstallationSettingsFile, NamedFileMissingIsAWarning) {
  const auto s = InstallationSettings::load(dir_.filePath("absent.ini"), env_);
  // An empty file name tells the caller that nothing was read. The secret readers can still be
  // called and give empty text.
  EXPECT_TRUE(s.file.isEmpty());
  ASSERT_EQ(s.warnings.size(), 1);
  EXPECT_TRUE(s.warnings[0].contains("absent.ini"));
  EXPECT_TRUE(s.secret(Secret::sql_password)().isEmpty());
}

#ifdef Q_OS_UNIX
TEST_F(InstallationSettingsFile, FileOthersMayReadOrWriteIsAWarningWithoutValues) {
  // In the last two octal digits, for the group and for others, 4 is read, 2 is write and 1 is
  // execute. So 0610 gives no warning, 0620 lets the group change the file, and 0606 lets others
  // do both.
  const struct {
    int mode;
    const char* exposure;  // nullptr: no warning
  } cases[] = {
      {0600, nullptr},
      {0400, nullptr},
      {0700, nullptr},
      {0610, nullptr},
      {0601, nullptr},  // executing it reads nothing
      {0640, "read"},
      {0604, "read"},
      {0644, "read"},
      {0620, "changed"},
      {0602, "changed"},
      {0622, "changed"},
      {0660, "read and changed"},
      {0606, "read and changed"},
      {0666, "read and changed"},
  };
  for (const auto& c : cases) {
    // Shown in base 8, so a failure names the mode as the table writes it; 0640 would otherwise
    // appear as 416.
    SCOPED_TRACE(QString::number(c.mode, 8).toStdString());
    const QString path = write("open.ini", full_);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.mode)), 0);
    const auto s = InstallationSettings::load(path, env_);
    EXPECT_EQ(s.sql_user, "orx");  // still read
    if (!c.exposure) {
      EXPECT_TRUE(s.warnings.isEmpty()) << joined(s).toStdString();
      continue;
    }
    // One warning covers the group and others together: 0666 opens the file to both and still
    // gives a single entry.
    ASSERT_EQ(s.warnings.size(), 1);
    EXPECT_TRUE(s.warnings[0].contains(QString("can be %1 by other users").arg(c.exposure)))
        << s.warnings[0].toStdString();
    for (const char* secret : {"p,w;1", "UpdPw9", "0123456789abcdef", "Start#1"})
      EXPECT_FALSE(joined(s).contains(secret)) << secret;
  }
}
#endif

TEST_F(InstallationSettingsFile, MalformedValuesAreWarnings) {
  const auto s = InstallationSettings::load(
      write("bad.ini", "[sql]\nport=54x32\npassword=\"open quote\nanswer_timeout=1\n"), env_);
  // Each of the three bad entries gives a warning, and loading goes on with the default number.
  // "54x32" has to be refused whole and not read as 54.
  EXPECT_EQ(s.sql_port, 5432);
  EXPECT_EQ(s.sql_answer_timeout, 30);  // too short to tell a slow server from a stopped one
  ASSERT_EQ(s.warnings.size(), 3) << joined(s).toStdString();
  // A warning must not quote the text that was typed, since for a password that would show the
  // secret itself.
  EXPECT_FALSE(joined(s).contains("open quote"));
  EXPECT_FALSE(joined(s).contains("54x32"));
}

// The entries read as QSettings reads them, commas aside (kept as typed, where QSettings would
// make a list of the parts).
TEST_F(InstallationSettingsFile, ValuesReadAsQSettingsReadsThem) {
  // Outside quotes a semicolon starts a comment, while # is ordinary text. Quotes keep blanks and
  // semicolons, and they drop out even in the middle of a value, so half"way" reads as halfway.
  const struct {
    const char* line;  // after "password="
    const char* value;
  } cases[] = {
      {"plain", "plain"},
      {"  blanks around  ", "blanks around"},
      {"\"  kept blanks ; and semicolon \"", "  kept blanks ; and semicolon "},
      {"cut ; a comment", "cut"},
      {"a#b", "a#b"},
      {"x=y", "x=y"},
      {"back\\\\slash", "back\\slash"},
      {"tab\\tin", "tab\tin"},
      {"\\\"quote", "\"quote"},
      {"half\"way\"", "halfway"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A file of its own each: QSettings keeps what it read of a file name.
    const QString path =
        write(QString("v%1.ini").arg(++n), QByteArray("; settings\n[General]\nport=1\n[sql]\n") +
                                               "password=" + c.line + "\r\n[other]\npassword=no\n");
    // The tested line stands under [sql] and ends in CRLF, with a second password under [other].
    // Reading "no" would mean that sections are mixed up, and a carriage return left on the value
    // would fail the comparison.
    const auto s = InstallationSettings::load(path, env_);
    EXPECT_TRUE(s.warnings.isEmpty()) << joined(s).toStdString();
    EXPECT_EQ(s.secret(Secret::sql_password)(), QString::fromUtf8(c.value));
    // QSettings reads the same file, so the expected values are checked against QSettings itself
    // and not just against the table.
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("sql/password").toString(),
              QString::fromUtf8(c.value));
  }
}

TEST_F(InstallationSettingsFile, LoadingReadsNoSecretAndEachUseReadsAfresh) {
  const QString path = write("orx.conf", full_);
  const auto s = InstallationSettings::load(path, env_);
  EXPECT_EQ(s.secret_reads(), 0);
  const SecretReader password = s.secret(Secret::sql_password);
  EXPECT_EQ(s.secret_reads(), 0);  // a reader reads only when it is called
  EXPECT_EQ(password(), "p,w;1");
  // The file is rewritten while the reader is still in use. Getting the old password again would
  // mean that the value had been kept in memory.
  write("orx.conf", "[sql]\npassword=changed\n");
  EXPECT_EQ(password(), "changed");
  EXPECT_EQ(s.secret_reads(), 2);
  const InstallationSettings copy = s;
  // The rewritten file has no cryptkey, so the copy's reader gives empty text. That read raises
  // the count seen through s from 2 to 3.
  EXPECT_EQ(copy.secret(Secret::cryptkey)(), "");
  EXPECT_EQ(s.secret_reads(), 3);  // copies count together
}

#ifdef Q_OS_LINUX
TEST_F(InstallationSettingsFile, HoldingASecretMakesTheProcessNonDumpable) {
  // As a fresh process is; an earlier test here may already have read a secret.
  ASSERT_EQ(::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0), 0);
  const auto s = InstallationSettings::load(write("orx.conf", full_), env_);
  // The file holds secrets, yet loading it leaves the flag at 1. It drops to 0 once a reader has
  // fetched one.
  EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
  EXPECT_EQ(s.secret(Secret::pass_start)(), "Start#1");
  EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
  EXPECT_FALSE(process_dumpable());

  // A secret in the process's own environment is held from the start.
  ASSERT_EQ(::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0), 0);
  // The test removes this variable at the end, so it must not start with a value that the process
  // was given from outside.
  ASSERT_FALSE(qEnvironmentVariableIsSet("ORX_CRYPTKEY"));
  qputenv("ORX_CRYPTKEY", "fedcba9876543210");
  // Without a second argument, load takes the process's own environment, where the key now is.
  // Passing the empty env_ would not show this case.
  const auto from_env = InstallationSettings::load(write("plain.ini", "[sql]\nuser=u\n"));
  // Taken before the reader is called, because a secret read clears the flag as well and would
  // hide whether the load had done it.
  const int dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
  const QString key = from_env.secret(Secret::cryptkey)();
  qunsetenv("ORX_CRYPTKEY");
  EXPECT_EQ(dumpable, 0);
  EXPECT_EQ(key, "fedcba9876543210");
  EXPECT_EQ(from_env.secret_reads(), 1);
}
#endif

TEST_F(InstallationSettingsFile, StandardLocationWhenNothingIsNamed) {
  // The standard configuration folders follow XDG_CONFIG_HOME/XDG_CONFIG_DIRS on this platform.
  const QByteArray old_home = qgetenv("XDG_CONFIG_HOME"), old_dirs = qgetenv("XDG_CONFIG_DIRS");
  qputenv("XDG_CONFIG_HOME", dir_.filePath("home").toUtf8());
  qputenv("XDG_CONFIG_DIRS", dir_.filePath("etc").toUtf8());
  // Neither folder exists yet, so this load finds nothing. The second one finds the file under
  // XDG_CONFIG_DIRS while the home folder is still missing, so the search goes on past the user's
  // own folder.
  const auto none = InstallationSettings::load({}, env_);
  // QFile creates no folders, so the path has to be there before write() is called.
  ASSERT_TRUE(QDir().mkpath(dir_.filePath("etc/orx")));
  write("etc/orx/installation.ini", "[sql]\nuser=standard\n");
  const auto found = InstallationSettings::load({}, env_);
  qputenv("XDG_CONFIG_HOME", old_home);
  qputenv("XDG_CONFIG_DIRS", old_dirs);

  EXPECT_TRUE(none.file.isEmpty());
  EXPECT_TRUE(none.warnings.isEmpty());  // no file at all is not a problem
  EXPECT_TRUE(none.sql_user.isEmpty());
  EXPECT_EQ(none.sql_port, 5432);
  EXPECT_EQ(none.sql_database, "orxdb");
  EXPECT_TRUE(none.default_data_folder.endsWith('/'));
  EXPECT_EQ(found.sql_user, "standard");
}

}  // namespace
}  // namespace orx
