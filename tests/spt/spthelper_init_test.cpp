// Creation of the SQL link: reading orx.ini and choosing the mode.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>

#include "case_name.h"
#include "classes/spt/installation_settings.h"
#include "classes/spt/spthelper.h"
#include "spt/recording_host.h"
#include "support/test_clinic.h"

namespace orx {
namespace {

// One orx.ini and what the link makes of it. The first line is the server name or the data folder,
// depending on whether the second line selects server mode.
struct IniCase {
  const char* what;
  std::optional<QByteArray> ini;  // nullopt: no file
  bool server;
  QString cserver;
  QString setpath;  // g_setpath afterwards ("./data/" before)
};

void PrintTo(const IniCase& c, std::ostream* os) { *os << c.what; }

class OrxIniReading : public ::testing::TestWithParam<IniCase> {};

TEST_P(OrxIniReading, ChoosesModeAndDataFolder) {
  const IniCase& c = GetParam();
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  // The block closes the file, which writes out its buffered text before the link reads it.
  if (c.ini) {
    QFile f(work.filePath("orx.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(*c.ini);
  }
  InstallationSettings settings;
  settings.sql_user = "orx";
  // Answers only for the SQL password, so a request for another secret would come back empty.
  settings.set_secret_source(
      [](Secret which) { return which == Secret::sql_password ? QString("s3cret") : QString(); });
  settings.default_data_folder = "/opt/orx/data/";
  test::TestClinic clinic;
  test::RecordingHost host;
  QString g_setpath = "./data/";

  // The constructor does all the work under test: it reads orx.ini in the given folder, sets the
  // mode and, in local mode, changes g_setpath, which it receives by reference.
  spthelper spt(host, clinic.db(), g_setpath, settings, work.path());

  EXPECT_EQ(spt.lpostgresql, c.server) << c.what;
  EXPECT_EQ(spt.cserver, c.cserver) << c.what;
  EXPECT_EQ(g_setpath, c.setpath) << c.what;
  EXPECT_EQ(spt.nconnection, 0) << c.what;
  // Server mode leaves both the table path and g_setpath alone. Local mode hands the host the same
  // folder that it stores in g_setpath.
  if (c.server)
    EXPECT_TRUE(host.table_paths.isEmpty()) << c.what;
  else
    EXPECT_EQ(host.table_paths, QStringList{c.setpath}) << c.what;
  if (c.ini) {
    EXPECT_TRUE(host.warnings.isEmpty()) << c.what;
    EXPECT_EQ(spt.cuser, "orx") << c.what;
  } else {
    // Without the file the link falls back to local mode with the default folder of the
    // installation settings, and the user name is not taken over.
    EXPECT_EQ(host.warnings, QStringList{"INI file not found.  Using default"}) << c.what;
    EXPECT_TRUE(spt.cuser.isEmpty()) << c.what;
  }
  // The password waits for a connection; creating the link does not read it.
  EXPECT_TRUE(spt.cpassword.isEmpty()) << c.what;
  EXPECT_EQ(settings.secret_reads(), 0) << c.what;
  EXPECT_TRUE(host.traps.empty()) << c.what;
}

const QByteArray a254(254, 'a');

INSTANTIATE_TEST_SUITE_P(
    Files, OrxIniReading,
    ::testing::Values(
        IniCase{"missing file", std::nullopt, false, "", "/opt/orx/data/"},
        IniCase{"folder without separator, .f.", "/srv/clinic\r\n.f.\r\n", false, "/srv/clinic",
                "/srv/clinic/"},
        IniCase{"folder with separator kept", "/srv/clinic/\r\n", false, "/srv/clinic/",
                "/srv/clinic/"},
        IniCase{"Windows folder keeps its backslash", "c:\\orx\\data\\\r\n", false,
                "c:\\orx\\data\\", "c:\\orx\\data\\"},
        IniCase{".T. in capitals is local", "/srv/clinic\n.T.\n", false, "/srv/clinic",
                "/srv/clinic/"},
        IniCase{".t. is server mode, blanks trimmed", "  dbhost  \r\n  .t.  \r\nignored\r\n", true,
                "dbhost", "./data/"},
        IniCase{"no line end at all", "dbhost\r.t.", true, "dbhost", "./data/"},
        IniCase{"only one line, no line end", "/srv/clinic", false, "/srv/clinic", "/srv/clinic/"},
        IniCase{"more than .t. is local", "dbhost\n.t.x\n", false, "dbhost", "dbhost/"},
        IniCase{"a tab is not a blank", "dbhost\n\t.t.\n", false, "dbhost", "dbhost/"},
        IniCase{"overlong line cut at 254, rest skipped", a254 + "bbbb\n.t.\n", true, QString(a254),
                "./data/"},
        IniCase{"the rest of a long line is not line 2", a254 + ".t.\n.f.\n", false, QString(a254),
                QString(a254) + "/"},
        IniCase{"long UTF-8 line stays UTF-8", QString(400, QChar(0x00E9)).toUtf8() + "\n.t.", true,
                QString(254, QChar(0x00E9)), "./data/"},
        IniCase{"empty first line", "\n.t.\n", true, "", "./data/"},
        IniCase{"empty first line, local", "\r\n", false, "", "/"},
        IniCase{"empty file", "", false, "", "/"},
        IniCase{"byte-order mark", "\xEF\xBB\xBF/srv/x\n", false, "/srv/x", "/srv/x/"}),
    case_name<IniCase>);

}  // namespace
}  // namespace orx
