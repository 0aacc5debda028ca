// The report command: the CSV survives any name a patient can have, a spreadsheet never runs a
// formula from it, the terminal table stays one line per row, and the command only reads.
#include "app/report_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "classes/business/obtreatment_diag.h"
#include "classes/conversion/conversion_writer.h"
#include "classes/conversion/preparation.h"
#include "core/datasession.h"
#include "core/dates.h"
#include "core/value.h"
#include "run_binary.h"
#include "test_clinic.h"

using namespace orx;

using test::Outcome;
using test::run;

namespace {

// A strict RFC 4180 reader: fields quoted or bare, "" inside quotes, CRLF between records,
// after the UTF-8 byte order mark by which spreadsheets know the text's encoding.
QList<QStringList> parse_csv(const QByteArray& bytes, QString* problem) {
  if (!bytes.startsWith("\xEF\xBB\xBF")) {
    *problem = "no UTF-8 byte order mark first: a spreadsheet would garble accented names";
    return {};
  }
  const QString s = QString::fromUtf8(bytes.mid(3));
  QList<QStringList> records;
  QStringList record;
  QString field;
  bool quoted = false, was_quoted = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (quoted) {
      if (c != '"')
        field += c;
      else if (i + 1 < s.size() && s[i + 1] == '"')
        field += '"', ++i;
      else
        quoted = false;
    } else if (c == '"' && field.isEmpty() && !was_quoted) {
      quoted = was_quoted = true;
    } else if (c == ',') {
      record << field, field.clear(), was_quoted = false;
    } else if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      record << field, field.clear(), was_quoted = false, ++i;
      records << record, record.clear();
    } else if (was_quoted || c == '\n' || c == '\r' || c == '"') {
      *problem = QString("stray character at %1").arg(i);
      return {};
    } else {
      field += c;
    }
  }
  if (quoted || !field.isEmpty() || !record.isEmpty()) *problem = "last record not ended by CRLF";
  return records;
}

ReportRow row(const QString& last, const QString& first, const QString& old_desc) {
  ReportRow r;
  r.patient_id = 7;
  r.lastname = last;
  r.firstname = first;
  r.old_code = "7242";
  r.old_desc = old_desc;
  r.state = ReportState::Converted;
  r.new_code = "M545";
  r.new_desc = "Low back pain";
  r.user_name = "Front Desk";
  r.when = wall_time(QDate(2015, 10, 2), QTime(9, 15, 7));
  return r;
}

}  // namespace

TEST(ReportCsv, FieldsRoundTripAndFormulasAreNeutralised) {
  struct Case {
    QString text, read_back;
  };
  const QList<Case> cases = {
      {"O\"Brien, Jr", "O\"Brien, Jr"},
      {"Mary\r\nAnn", "Mary\r\nAnn"},
      {"Line\nfeed", "Line\nfeed"},
      {"=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"http://x\",\"y\")"},
      {"+1+2", "'+1+2"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=1", "'\t=1"},
      {"\r=1", "'\r=1"},
      {"a=b", "a=b"},  // only a leading sign is a formula
      {"", ""},
      {"Zoë Ñúñez", "Zoë Ñúñez"},
      // A spreadsheet ends a field at code 0: it is shown as its symbol, the rest kept.
      {QString("Nul") + QChar(0) + "after", QString("Nul") + QChar(0x2400) + "after"},
  };
  ConversionReportResult report;
  for (const Case& c : cases) report.rows << row(c.text, "Ann", "Lumbago");
  report.rows << row("Smith", "Ann", "Lumbago");
  report.rows.last().state = ReportState::Open;
  report.rows.last().new_code.clear();
  report.rows.last().user_name.clear();
  report.rows.last().when = QDateTime();

  QString problem;
  const QList<QStringList> records = parse_csv(report_csv(report), &problem);
  ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
  ASSERT_EQ(records.size(), cases.size() + 2);
  EXPECT_EQ(records[0],
            QStringList({"Patient ID", "Last name", "First name", "ICD 9", "ICD 9 description",
                         "ICD 10", "ICD 10 description", "Status", "User", "Date"}));
  for (int i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].text.toStdString());
    ASSERT_EQ(records[i + 1].size(), 10);
    EXPECT_EQ(records[i + 1][1], cases[i].read_back);
  }
  EXPECT_EQ(records[1],
            QStringList({"7", "O\"Brien, Jr", "Ann", "7242", "Lumbago", "M545", "Low back pain",
                         "Converted", "Front Desk", "2015-10-02 09:15:07"}));
  EXPECT_EQ(records.last(), QStringList({"7", "Smith", "Ann", "7242", "Lumbago", "",
                                         "Low back pain", "Open", "", ""}));
}

TEST(ReportTable, OneAlignedLinePerRowWithLongTextsCut) {
  ConversionReportResult report;
  report.rows << row("Smith", "Ann", QString(60, 'x'));
  report.rows << row("Two\nLines", "Esc\x1b[2J", QString("evil") + QChar(0x202E) + "txt.exe");
  report.rows.last().state = ReportState::Open;
  report.rows.last().patient_id = 12345;
  const QStringList lines = report_table(report);
  ASSERT_EQ(lines.size(), 4);
  for (const QString& l : lines) {
    EXPECT_FALSE(l.contains('\n') || l.contains(QChar(0x1b))) << l.toStdString();
    // Direction overrides would make a terminal show the line in another order.
    for (const char16_t c : {u'\u202E', u'\u202D', u'\u2066', u'\u200F'})
      EXPECT_FALSE(l.contains(QChar(c))) << l.toStdString();
  }
  // Every column starts where its header does.
  const qsizetype icd10 = lines[0].indexOf("ICD 10");
  EXPECT_EQ(lines[2].mid(icd10, 4), "M545");
  EXPECT_EQ(lines[3].mid(icd10, 6), "(open)");
  EXPECT_EQ(lines[3].indexOf("Two Lines"), lines[0].indexOf("Last name"));
  EXPECT_TRUE(lines[2].contains(QString(29, 'x') + QChar(0x2026)));
  EXPECT_FALSE(lines[2].contains(QString(30, 'x')));
  EXPECT_EQ(lines[3].left(7), "  12345");
  EXPECT_EQ(
      report_totals({3, 2, 1, 1, 4}),
      QStringList({"Converted: 3  Ended: 2  Open: 1  (6 diagnoses)", "Patients complete: 1 of 4"}));
}

// The built program on a clinic with a converted row and names that test the CSV.
TEST(ReportCommand, PrintsOrWritesTheReportAndChangesNothing) {
  test::TestClinic clinic;
  const qint64 front = clinic.user("FRONT", {{"user_name", "Front Desk"}});
  const qint64 lumbago = clinic.diag("7242", "Lumbago");
  const qint64 m545 = clinic.diag("M545", "Low back pain", true);
  clinic.gem("7242", "M545");
  clinic.icd10("M545", "Low back pain");
  const qint64 odd = clinic.patient("O\"Brien, Jr", "Mary\nAnn");
  const qint64 formula = clinic.patient("Zed", "=cmd|' /C calc'!A0");
  const qint64 converted = clinic.diagnosis(clinic.plan(odd), lumbago);
  clinic.diagnosis(clinic.plan(formula), lumbago);
  DataSession session;
  ASSERT_TRUE(prepare_conversion(clinic.db(), session, QDate(2015, 9, 1)).ok);
  obtreatment_diag td(clinic.db(), session);
  ConversionWriter writer(clinic.db(), td);
  WorkRow w;
  w.rempat_id =
      clinic.db()
          .scalar("SELECT rempat_id FROM remainingpatdiag WHERE trtdiag_id = ?", {converted})
          .toLongLong();
  w.trtplan_id =
      clinic.db()
          .scalar("SELECT trtplan_id FROM treatment_diag WHERE trtdiag_id = ?", {converted})
          .toLongLong();
  w.trtdiag_id = converted;
  w.org_diag = "7242";
  ASSERT_TRUE(
      writer.convert(w, m545, "M545", 1, front, wall_time(QDate(2015, 10, 2), QTime(9, 15, 7))).ok);
  // A table the report does not need: were the database prepared, it would come back.
  ASSERT_GE(clinic.db().exec("DROP TABLE pitstop"), 0);
  const qint64 log_rows = clinic.count("userlog");

  Outcome r = run({"--data", clinic.folder(), "report"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList lines = r.out.split('\n');
  ASSERT_GE(lines.size(), 6) << r.out.toStdString();
  EXPECT_TRUE(lines[0].startsWith("Patient  Last name")) << r.out.toStdString();
  EXPECT_TRUE(lines[2].contains("O\"Brien, Jr") && lines[2].contains("Mary Ann") &&
              lines[2].contains("Front Desk") && lines[2].contains("2015-10-02 09:15"))
      << r.out.toStdString();
  EXPECT_TRUE(lines[3].contains("(open)")) << r.out.toStdString();
  EXPECT_TRUE(
      r.out.contains("Converted: 1  Ended: 0  Open: 1  (2 diagnoses)\n"
                     "Patients complete: 1 of 2\n"))
      << r.out.toStdString();
  // The code list in use, which the clinic loaded without an import that records its file.
  EXPECT_TRUE(r.out.contains("ICD-10-CM: the file the code list came from is not recorded"))
      << r.out.toStdString();

  QTemporaryDir out_dir;
  const QString csv = out_dir.filePath("report.csv");
  r = run({"--data", clinic.folder(), "report", "--csv", csv});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("Patients complete: 1 of 2")) << r.out.toStdString();
  EXPECT_EQ(QDir(out_dir.path()).entryList(QDir::Files), QStringList({"report.csv"}));
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QString problem;
  const QList<QStringList> records = parse_csv(f.readAll(), &problem);
  ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
  ASSERT_EQ(records.size(), 3);
  EXPECT_EQ(records[1], QStringList({QString::number(odd), "O\"Brien, Jr", "Mary\nAnn", "7242",
                                     "Lumbago", "M545", "Low back pain", "Converted", "Front Desk",
                                     "2015-10-02 09:15:07"}));
  EXPECT_EQ(records[2].mid(0, 3),
            QStringList({QString::number(formula), "Zed", "'=cmd|' /C calc'!A0"}));

  // Only read: no table made, no log row written.
  EXPECT_FALSE(clinic.db().has_table("pitstop"));
  EXPECT_EQ(clinic.count("userlog"), log_rows);
}

TEST(ReportCommand, ErrorsAreOneLineAndLeaveNoFiles) {
  QTemporaryDir dir;
  struct Case {
    QStringList args;
    QString says;
  };
  test::TestClinic unprepared;
  const QList<Case> cases = {
      {{"--data", dir.filePath("missing"), "report"}, "does not exist"},
      {{"--data", dir.path(), "report"}, "no practice database"},
      {{"--data", unprepared.folder(), "report"}, "work list"},
      {{"report", "--csv"}, "--csv needs a value"},
      {{"prepare", "--csv", "x.csv"}, "--csv is an option of report and audit-codes only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Outcome r = run(c.args);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
  }
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

  // A prepared clinic, but a CSV that cannot be written: the error names the file.
  test::TestClinic clinic;
  clinic.diagnosis(clinic.plan(clinic.patient("Smith", "Ann")), clinic.diag("7242", "Lumbago"));
  clinic.gem("7242", "M545");
  clinic.icd10("M545", "Low back pain");
  DataSession session;
  ASSERT_TRUE(prepare_conversion(clinic.db(), session, QDate(2015, 9, 1)).ok);
  const QString nowhere = dir.filePath("no/such/folder/report.csv");
  Outcome r = run({"--data", clinic.folder(), "report", "--csv", nowhere});
  EXPECT_NE(r.code, 0);
  EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(nowhere)) << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("no")));

  EXPECT_EQ(clinic.count("remainingpatdiag"), 1);
  // The practice database's own file; on the server it is none of the folder's.
  if (clinic.db().is_server()) return;
  const QString db_file = QDir(clinic.folder()).filePath("orxdb.db");
  const qint64 size = QFileInfo(db_file).size();
  r = run({"--data", clinic.folder(), "report", "--csv", db_file});
  EXPECT_NE(r.code, 0);
  EXPECT_TRUE(r.err.contains("practice database")) << r.err.toStdString();
  EXPECT_EQ(QFileInfo(db_file).size(), size);
  EXPECT_EQ(clinic.count("remainingpatdiag"), 1);
}

// A data folder that cannot be written (a read-only medium, a folder of another user): the
// report reads it all the same and leaves nothing behind.
TEST(ReportCommand, ReadsAFolderThatCannotBeWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ReadOther |
                                                    QFile::ExeOther));
  const QString clinic = dir.filePath("clinic");
  ASSERT_EQ(run({"demo", clinic}).code, 0);
  ASSERT_EQ(run({"--data", clinic, "prepare"}).code, 0);
  const QFile::Permissions read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  const QFile::Permissions exec = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
  for (const QString& f : QDir(clinic).entryList(QDir::Files))
    ASSERT_TRUE(QFile::setPermissions(QDir(clinic).filePath(f), read));
  ASSERT_TRUE(QFile::setPermissions(clinic, read | exec));
  const QStringList before = QDir(clinic).entryList(QDir::Files | QDir::Hidden);

  // Root may write anywhere: the report then runs as nobody, who may not.
  QStringList command = {ORX_ICD10_BIN};
  if (::geteuid() == 0) {
    if (!QFile::exists("/usr/sbin/runuser")) GTEST_SKIP() << "runuser is needed as root";
    command = QStringList{"/usr/sbin/runuser", "-u", "nobody", "--"} + command;
  }
  QProcess p;
  p.setWorkingDirectory(dir.path());
  p.start(command.first(), command.mid(1) + QStringList{"--data", clinic, "report"});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
  EXPECT_TRUE(out.contains("Patients complete: 0 of")) << out.toStdString() << err.toStdString();
  EXPECT_EQ(QDir(clinic).entryList(QDir::Files | QDir::Hidden), before);
  QFile::setPermissions(clinic, read | exec | QFile::WriteOwner);
}

// A folder where SQLite's shared-memory file cannot be made (a full disk does that): the report
// still reads, and a log holding changes is refused, never read past.
TEST(ReportCommand, ReadsWhereTheSharedMemoryFileCannotBeMade) {
  QTemporaryDir dir;
  const QString clinic = dir.filePath("clinic");
  ASSERT_EQ(run({"demo", clinic}).code, 0);
  ASSERT_EQ(run({"--data", clinic, "prepare"}).code, 0);
  ASSERT_TRUE(QDir(clinic).mkdir("orxdb.db-shm"));  // a folder where the file would go
  Outcome r = run({"--data", clinic, "report"});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("Patients complete: 0 of")) << r.out.toStdString();

  QFile log(QDir(clinic).filePath("orxdb.db-wal"));
  ASSERT_TRUE(log.open(QIODevice::WriteOnly));
  log.write(QByteArray(4096, 'w'));
  log.close();
  r = run({"--data", clinic, "report"});
  EXPECT_NE(r.code, 0);
  EXPECT_TRUE(r.err.contains("holds changes not yet in the database")) << r.err.toStdString();
}
