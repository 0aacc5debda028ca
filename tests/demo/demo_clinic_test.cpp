#include "app/demo_clinic.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMultiHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

#include "app/demo_facts.h"
#include "classes/schedule/day_grid.h"
#include "classes/schedule/schedule.h"
#include "classes/session/session.h"
#include "core/value.h"
#include "db/database.h"
#include "db/schema.h"

namespace orx {
namespace {

std::string str(const QString& s) { return s.toStdString(); }

// Gives an empty array for a file that cannot be opened; a real SHA-256 digest has 32 bytes, so
// the two cannot be confused, even for an empty file.
QByteArray file_hash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every row of every table, in key order, as text.
QStringList dump(Database& db) {
  QStringList out;
  for (const TableDef& t : practice_tables()) {
    QSqlQuery q(db.connection());
    EXPECT_TRUE(q.exec(QString("SELECT * FROM \"%1\" ORDER BY rowid").arg(t.name))) << str(t.name);
    while (q.next()) {
      // The table's name leads the line, so a difference between two dumps tells which table it is
      // in. NULL and an empty string both come out as an empty cell.
      QStringList cells{t.name};
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
      out << cells.join('|');
    }
  }
  return out;
}

// Building the clinic is the slow part, so it happens once for the suite. gtest makes a new
// fixture object for each test, which is why the shared state has to be static.
class DemoClinic : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The outcome stays in made_ and db_, and SetUp
  // turns a failed build into a failure of each test.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    // Read once and kept: a run that passes midnight still compares with the day the clinic was
    // built around.
    today_ = QDate::currentDate();
    QString error;
    made_ = make_demo_clinic(dir_->filePath("demo"), today_, &error);
    EXPECT_TRUE(made_) << error.toStdString();
    db_ = new Database;
    EXPECT_TRUE(db_->open(dir_->filePath("demo"))) << db_->last_error().toStdString();
  }
  static void TearDownTestSuite() {
    // The database goes first, because its file lies in the folder that the next line removes.
    delete db_;
    delete dir_;
  }
  // A fatal failure here keeps gtest from running the test's body, so the queries never meet a
  // clinic that was not made. made_ is looked at before the database.
  void SetUp() override { ASSERT_TRUE(made_ && db_->is_open()); }

  // Runs a query that gives one number. An invalid result would turn into 0 and satisfy the many
  // checks that expect 0, so it is reported as a failure with the database's own message.
  static qint64 count(const QString& sql, const QVariantList& params = {}) {
    const QVariant v = db_->scalar(sql, params);
    EXPECT_TRUE(v.isValid()) << db_->last_error().toStdString();
    return v.toLongLong();
  }
  // treatment_diag rows (alias d) in effect today, joined to plan t and patient p.
  static QString in_effect_today() {
    // Starts at FROM, so that callers put their own SELECT list before it and add further AND
    // conditions behind it. The two placeholders both take today, in ISO form, where text order is
    // date order. Both ends count: a diagnosis that starts or ends today is in effect. A missing
    // date, NULL or empty, leaves that side open.
    return " FROM treatment_diag d JOIN treatment_plans t ON t.trtplan_id = d.trtplan_id"
           " JOIN patients p ON p.patient_id = t.patient_id"
           " WHERE (d.effective_date IS NULL OR d.effective_date = '' OR d.effective_date <= ?)"
           " AND (d.ended_date IS NULL OR d.ended_date = '' OR d.ended_date >= ?)";
  }
  // The same day twice, one for each placeholder of in_effect_today(). Queries with a single
  // placeholder take today()[0], as a surplus value would not match their parameters.
  static QVariantList today() {
    return {today_.toString(Qt::ISODate), today_.toString(Qt::ISODate)};
  }

  static inline QTemporaryDir* dir_ = nullptr;
  static inline Database* db_ = nullptr;
  static inline QDate today_;
  static inline bool made_ = false;
};

TEST_F(DemoClinic, HoldsASmallPracticeWithEveryPatientStatus) {
  EXPECT_GE(count("SELECT count(*) FROM patients"), 180);
  EXPECT_LE(count("SELECT count(*) FROM patients"), 220);
  for (int status = 1; status <= 6; ++status)
    EXPECT_GT(count("SELECT count(*) FROM patients WHERE status_id = ?", {status}), 0)
        << "status " << status;
  // Active patients are more than half of all: with 200 patients at least 101 must have status 1,
  // since 100 * 2 is not greater than 200.
  EXPECT_GT(count("SELECT count(*) FROM patients WHERE status_id = 1") * 2,
            count("SELECT count(*) FROM patients"));
  // One or two phones each, every number ten digits; names and pro_id always valid.
  EXPECT_EQ(count("SELECT count(*) FROM patients p WHERE (SELECT count(*) FROM pat_phones f"
                  " WHERE f.patient_id = p.patient_id AND length(f.phone_no) = 10) NOT IN (1, 2)"),
            0);
  EXPECT_EQ(count("SELECT count(*) FROM patients WHERE rtrim(first_name) = ''"
                  " OR rtrim(last_name) = '' OR (pro_id <> 0 AND pro_id NOT IN"
                  " (SELECT pro_id FROM providers))"),
            0);
  EXPECT_GT(count("SELECT count(*) FROM patients WHERE email LIKE '%@example.%'"), 20);
  EXPECT_GT(count("SELECT count(DISTINCT card_number) FROM patients WHERE card_number <> ''"), 20);
  EXPECT_GT(count("SELECT count(DISTINCT last_name || first_name) FROM patients"), 150);

  EXPECT_GE(count("SELECT count(*) FROM providers"), 3);
  EXPECT_EQ(count("SELECT count(*) FROM providers WHERE inactive = 1"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM providers WHERE time_interval <> 15"
                  " OR pat_per_int <> 1"),
            0);

  // Support is user 1; an administrator and a front-desk account follow; none can be locked
  // out, and the stored password values are those the account list gives.
  EXPECT_EQ(count("SELECT group_id FROM users WHERE user_id = 1"), 1);
  // Each group has exactly one account that can sign in: active, not locked and with its code in
  // capitals. A second such account in a group fails this as much as a missing one.
  for (int group = 1; group <= 3; ++group) {
    EXPECT_EQ(count("SELECT count(*) FROM users WHERE group_id = ? AND user_active = 1"
                    " AND is_locked = 0 AND user_code = upper(user_code)",
                    {group}),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM user_groups WHERE group_id = ?", {group}), 1);
  }
  // coalesce makes a stored NULL password equal to an empty one in the account list; without it
  // the two could not be told from a user who is not there by the query's result alone.
  for (const DemoUser& u : demo_users())
    EXPECT_EQ(str(db_->scalar("SELECT coalesce(user_pass, '') FROM users WHERE user_code = ?",
                              {u.user_code})
                      .toString()),
              str(u.user_pass));

  EXPECT_EQ(str(db_->scalar("SELECT c.phone_mask FROM clinic k JOIN countries c"
                            " ON c.country_id = k.country_id")
                    .toString()),
            "(999) 999-9999");
  EXPECT_EQ(count("SELECT count(*) FROM sysinfo WHERE co_name = ? AND first_find = 1"
                  " AND auto_shutdown = 0",
                  {kDemoClinicName}),
            1);
  EXPECT_EQ(count("SELECT count(*) FROM pitstop WHERE log_new = 1 AND log_view = 1 AND log_chg = 1"
                  " AND log_sys = 1 AND log_sticky = 1 AND log_trans = 1 AND log_appts = 1"),
            1);
  // Together with the check above, this says that the one row there is has all its log switches
  // on.
  EXPECT_EQ(count("SELECT count(*) FROM pitstop"), 1);
}

TEST_F(DemoClinic, AppointmentBookFillsTheGridAndRevalidationFindsTheDaysOff) {
  Session s(*db_);
  s.ocProviders.load_providers(s.oProviders, s.aProviders, s.aDoctors);
  s.oSchedule = std::make_unique<schedule>(s.schedule_sources());
  // The first chiropractor's next full day: a morning and an afternoon, some of it booked.
  int separators = 0, booked = 0;
  for (QDate d = today_.addDays(1); d < today_.addDays(8) && separators < 2; d = d.addDays(1)) {
    DataSession work;
    const auto grid = work.create("cTimes", day_grid_columns());
    if (!s.oSchedule->load_pro_times(d, 1, "cTimes", work).isEmpty()) continue;
    s.oSchedule->load_pro_blocks(d, 1, "cTimes", work);
    separators = booked = 0;
    for (int r : grid->visible_rows()) {
      separators += !to_datetime(grid->value(r, "ap_date")).isValid();
      booked += to_int(grid->value(r, "blocks_used")) > 0;
    }
  }
  EXPECT_EQ(separators, 2);
  EXPECT_GT(booked, 3);

  std::shared_ptr<WorkTable> found;
  EXPECT_FALSE(s.oSchedule->test_future(0, today_, today_.addDays(28), &found));
  ASSERT_TRUE(found);
  QSet<QString> why;
  for (int r : found->visible_rows()) why << to_text(found->value(r, "errmsg"));
  EXPECT_TRUE(why.contains("Dr. Ellen Marsh is on holiday"));
  EXPECT_TRUE(why.contains("Dr. Ellen Marsh is on vacation"));
  EXPECT_TRUE(why.contains("Not a scheduled time for regular hours"));
  EXPECT_TRUE(why.contains("Not a scheduled time for exception hours"));
}

TEST_F(DemoClinic, EveryDiagnosisInEffectForAnActivePatientHasAMapping) {
  const QString active = in_effect_today() + " AND p.status_id = 1";
  EXPECT_GT(count("SELECT count(DISTINCT p.patient_id)" + active, today()), 100);
  // Counts the diagnoses that fail, so 0 means all pass. To pass, the code must be an ICD-9 one
  // (icd10 = 0) with an icdgem row whose ICD-10 code is itself in icd10_import; a mapping to a
  // code missing there does not count. rtrim on both sides keeps trailing blanks from hiding a
  // match.
  EXPECT_EQ(count("SELECT count(*)" + active +
                      " AND NOT EXISTS (SELECT 1 FROM diagnostics g WHERE g.diag_id = d.diag_id"
                      " AND g.icd10 = 0 AND EXISTS (SELECT 1 FROM icdgem m"
                      " JOIN icd10_import c ON rtrim(c.diag_code) = rtrim(m.icd10)"
                      " WHERE rtrim(m.icd9) = rtrim(g.diag_code)))",
                  today()),
            0);
  // The chiropractor's usual codes are all in use, with their CMS titles.
  const QList<QPair<QString, QString>> titles = {
      {"7242", "Lumbago"},
      {"7231", "Cervicalgia"},
      {"8470", "Sprain of neck"},
      {"7243", "Sciatica"},
      {"7840", "Headache"},
      {"3540", "Carpal tunnel syndrome"},
      {"7393", "Nonallopathic lesions, lumbar region"},
  };
  for (const auto& [code, title] : titles)
    EXPECT_EQ(str(db_->scalar("SELECT diag_desc FROM diagnostics WHERE diag_code = ?"
                              " AND icd10 = 0 AND inactive = 0",
                              {code})
                      .toString()),
              str(title));
  // Exactly 15 different codes are in effect for active patients today, so adding a code to the
  // demo's plans or dropping one means changing this number.
  EXPECT_EQ(count("SELECT count(DISTINCT d.diag_id)" + active, today()), 15);
  EXPECT_EQ(count("SELECT count(*) FROM diagnostics WHERE inactive = 1"), 2);
  EXPECT_EQ(
      str(db_->scalar("SELECT diag_desc FROM icd10_import WHERE diag_code = 'M54'").toString()),
      "Dorsalgia");
}

TEST_F(DemoClinic, SomeDiagnosesAreEndedStartLaterOrBelongToOtherPatients) {
  EXPECT_GT(count("SELECT count(*) FROM treatment_diag WHERE ended_date < ?", {today()[0]}), 20);
  // Planned diagnoses of active patients: not due for conversion today.
  EXPECT_GT(count("SELECT count(*) FROM treatment_diag d JOIN treatment_plans t"
                  " ON t.trtplan_id = d.trtplan_id JOIN patients p ON p.patient_id = t.patient_id"
                  " WHERE d.effective_date > ? AND p.status_id = 1",
                  {today()[0]}),
            5);
  EXPECT_GT(count("SELECT count(*)" + in_effect_today() + " AND p.status_id <> 1", today()), 5);
  // Inactive codes only on diagnoses that have ended.
  EXPECT_GT(count("SELECT count(*) FROM treatment_diag d JOIN diagnostics g"
                  " ON g.diag_id = d.diag_id WHERE g.inactive = 1"),
            0);
  // A missing end date means still running, and an end date of today still counts as in effect, so
  // either one on an inactive code is an error.
  EXPECT_EQ(count("SELECT count(*) FROM treatment_diag d JOIN diagnostics g"
                  " ON g.diag_id = d.diag_id"
                  " WHERE g.inactive = 1 AND (d.ended_date IS NULL OR d.ended_date >= ?)",
                  {today()[0]}),
            0);
  // One plan per active patient, some with two; 1-4 distinct diagnoses numbered 1..n.
  EXPECT_EQ(count("SELECT count(*) FROM patients p WHERE p.status_id = 1 AND (SELECT count(*)"
                  " FROM treatment_plans t WHERE t.patient_id = p.patient_id) NOT IN (1, 2)"),
            0);
  EXPECT_GT(count("SELECT count(*) FROM (SELECT patient_id FROM treatment_plans"
                  " GROUP BY patient_id HAVING count(*) = 2) x"),
            10);
  // Lists the plans that break the numbering: with three diagnoses the lowest disp_order must be
  // 1, the highest 3, and the three diag_id values must differ. A fifth diagnosis also puts a plan
  // on the list.
  EXPECT_EQ(count("SELECT count(*) FROM (SELECT trtplan_id FROM treatment_diag GROUP BY trtplan_id"
                  " HAVING min(disp_order) <> 1 OR max(disp_order) <> count(*) OR count(*) > 4"
                  " OR count(DISTINCT diag_id) <> count(*)) x"),
            0);
  // Needed beside the check above, which groups treatment_diag rows and so never sees a plan that
  // has none.
  EXPECT_EQ(count("SELECT count(*) FROM treatment_plans t WHERE NOT EXISTS (SELECT 1 FROM"
                  " treatment_diag d WHERE d.trtplan_id = t.trtplan_id)"),
            0);
  // A comparison with NULL is not true in SQL, so diagnoses without an end or a start date are not
  // counted here.
  EXPECT_EQ(count("SELECT count(*) FROM treatment_diag WHERE ended_date < effective_date"), 0);
}

// Lines of a CMS file with fixed columns: key (first `width` characters, trimmed) -> rest.
QMultiHash<QString, QString> read_columns(const QString& path, int width, int rest_from,
                                          bool latin1 = false) {
  // A multi-hash, because one code can have several lines, as the GEM file gives one for each
  // target. A file that cannot be opened gives an empty result.
  QMultiHash<QString, QString> out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  while (!f.atEnd()) {
    const QByteArray raw = f.readLine();
    // Read as UTF-8, a lone Latin-1 byte for an accented letter would become a replacement
    // character and the title would no longer compare equal.
    QString line = latin1 ? QString::fromLatin1(raw) : QString::fromUtf8(raw);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    // Positions count from 0. With width 5 and rest_from 6, a line "7242  M545" gives the key
    // "7242" and the rest "M545".
    out.insert(line.left(width).trimmed(), line.mid(rest_from));
  }
  return out;
}

TEST(DemoFacts, AgreeWithTheCmsFiles) {
  const QString data = ORX_SHARED_DATA;
  // Today's code set and the last GEM published.
  const QString gem_file = data + "/cdc/2018/2018_I9gem.txt";
  const QString titles_file = data + "/cms/CMS31_DESC_LONG_DX.txt";
  const QString order_file = data + "/cdc/2026/icd10cm-order-2026.txt";
  for (const QString& f : {gem_file, titles_file, order_file})
    if (!QFile::exists(f)) GTEST_SKIP() << "CMS data not found: " << f.toStdString();

  const auto gem = read_columns(gem_file, 5, 6);
  const auto titles = read_columns(titles_file, 5, 6, true);
  QHash<QString, QString> long_desc, flag;
  for (const auto& [code, rest] : read_columns(order_file, 13, 77).asKeyValueRange())
    long_desc.insert(code.mid(6).trimmed(), rest);
  for (const auto& [code, rest] : read_columns(order_file, 13, 14).asKeyValueRange())
    flag.insert(code.mid(6).trimmed(), rest.left(1));

  for (const DemoDiagnosis& d : demo_diagnoses()) {
    EXPECT_EQ(str(titles.value(d.code)), str(d.title)) << str(d.code);
    if (d.inactive) continue;
    // Every GEM row of a code in use, and no other.
    QStringList want, have;
    for (const QString& rest : gem.values(d.code)) want << rest.simplified().replace(' ', '|');
    for (const DemoGemPair& g : demo_gem_pairs())
      if (g.icd9 == d.code) have << g.icd10 + "|" + g.flags;
    want.sort();
    have.sort();
    EXPECT_EQ(str(have.join(", ")), str(want.join(", "))) << str(d.code);
  }
  for (const DemoIcd10& c : demo_icd10_codes()) {
    EXPECT_EQ(str(long_desc.value(c.code)), str(c.desc)) << str(c.code);
    EXPECT_EQ(flag.value(c.code), c.valid ? "1" : "0") << str(c.code);
  }
}

TEST(DemoClinicFolder, IsTheSameOnEveryRunAndMadeInMissingFolders) {
  QTemporaryDir dir;
  // A fixed day for both runs, since the clinic's content is built around the day it is given.
  const QDate day(2026, 3, 2);
  QString error;
  ASSERT_TRUE(make_demo_clinic(dir.filePath("a/b/data"), day, &error)) << error.toStdString();
  ASSERT_TRUE(make_demo_clinic(dir.filePath("c"), day, &error)) << error.toStdString();
  Database a, b;
  ASSERT_TRUE(a.open(dir.filePath("a/b/data")));
  ASSERT_TRUE(b.open(dir.filePath("c")));
  const QStringList rows = dump(a), again = dump(b);
  // Two empty databases would also be equal; this makes sure that there is something to compare.
  EXPECT_GT(rows.size(), 1000);
  ASSERT_EQ(rows.size(), again.size());
  for (qsizetype i = 0; i < rows.size(); ++i)
    if (rows[i] != again[i]) {
      ADD_FAILURE() << str(rows[i]) << "\n  differs from\n" << str(again[i]);
      // One shifted row would make all later ones differ too, so the first difference is enough.
      break;
    }
}

TEST(DemoClinicFolder, RefusesAFolderThatHoldsADatabaseAndLeavesItAlone) {
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(make_demo_clinic(dir.filePath("demo"), &error)) << error.toStdString();
  QFile foreign(dir.filePath("other/orxdb.db"));
  // Opening a file for writing does not create its folder, so the folder has to be there first.
  ASSERT_TRUE(QDir().mkpath(dir.filePath("other")));
  ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
  // Plain text and no SQLite file: the refusal must hold for whatever stands under that name, not
  // just for a practice database.
  foreign.write("not a database of ours");
  foreign.close();

  for (const QString& folder : {dir.filePath("demo"), dir.filePath("other")}) {
    const QString file = QDir(folder).filePath("orxdb.db");
    const QByteArray before = file_hash(file);
    // The list of files is compared as well as the hash, so a refused run may not leave a journal
    // or a half-made file beside the database.
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    error.clear();
    EXPECT_FALSE(make_demo_clinic(folder, &error));
    EXPECT_TRUE(error.contains("orxdb.db")) << error.toStdString();
    EXPECT_EQ(file_hash(file), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), entries);
  }

  // A path naming a file is no folder to make the demo in.
  error.clear();
  EXPECT_FALSE(make_demo_clinic(dir.filePath("other/orxdb.db"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(make_demo_clinic("", &error));
}

TEST(DemoClinicFolder, ARunKilledHalfwayLeavesNothingThatBlocksTheNext) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const QDate day(2026, 3, 2);
  // Where the run is killed, and whether the target folder existed before it.
  const struct {
    const char* stage;
    bool folder_exists;
  } cases[] = {
      {"patients", false},
      {"patients", true},
      {"installation settings", true},
      {"into place", false},
  };
  // The killed child runs this test again from its start: it must work in the parent's
  // folders, and only the parent checks what is left (and removes the folders).
  const bool child = !GTEST_FLAG_GET(internal_run_death_test).empty();
  std::unique_ptr<QTemporaryDir> own;
  if (!child) {
    own = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(own->isValid());
    qputenv("ORX_TEST_KILLED_DEMO_ROOT", QFile::encodeName(own->path()));
  }
  const QString root = QFile::decodeName(qgetenv("ORX_TEST_KILLED_DEMO_ROOT"));
  ASSERT_FALSE(root.isEmpty());
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + (c.folder_exists ? ", folder there" : ", no folder"));
    const QDir dir(QDir(root).filePath(QString::number(++n)));
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    const QString demo = dir.filePath("demo");
    if (c.folder_exists) {
      ASSERT_TRUE(QDir().mkpath(demo));
    }
    const QString stage = c.stage;
    EXPECT_EXIT(make_demo_clinic(demo, day, nullptr,
                                 [&](const QString& now) {
                                   if (now.contains(stage)) _exit(9);
                                 }),
                ::testing::ExitedWithCode(9), "");
    if (child) continue;
    // The killed run worked here: its work folder is left behind.
    EXPECT_EQ(QDir(dir.path())
                  .entryList({".demo.demo-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              1);
    EXPECT_FALSE(QFileInfo::exists(QDir(demo).filePath("orxdb.db")));
    EXPECT_FALSE(QFileInfo::exists(QDir(demo).filePath(kDemoSettingsFile)));
    // The work folder of a run still going (this process) is not the next run's to clear.
    const QString running = QString(".demo.demo-%1-busy").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(running));
    QString error;
    EXPECT_TRUE(make_demo_clinic(demo, day, &error)) << error.toStdString();
    Database db;
    ASSERT_TRUE(db.open(demo)) << db.last_error().toStdString();
    EXPECT_GT(db.scalar("SELECT count(*) FROM patients").toInt(), 100);
    EXPECT_EQ(QDir(dir.path())
                  .entryList({".demo.demo-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({running}));
  }
}

}  // namespace
}  // namespace orx
