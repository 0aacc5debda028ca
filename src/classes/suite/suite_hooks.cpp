/*
 * Gives the default behaviour behind the library's calls to the rest of the suite: messages go to
 * standard error and dates are written in the C locale, while exec_report writes a file and
 * SetNextAppt updates a patient's row. The methods are virtual, so a session can carry a
 * replacement. exec_report announces its outcome through tell, so a subclass that overrides tell
 * receives the report's messages too. The one piece of state is report_path, which exec_report
 * reads to choose its target.
 */
#include "classes/suite/suite_hooks.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <cstdio>

#include "classes/suite/appts_invalid.h"
#include "classes/suite/suite_objects.h"
#include "classes/util/translate.h"
#include "core/colour.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

void SuiteHooks::errortrap(const QString& where, const QString& message) {
  // The two-argument arg() fills both places in one pass, so a "%2" inside `where` is printed as
  // it stands.
  const QByteArray line = QString("orx: error in %1: %2\n").arg(where, message).toLocal8Bit();
  std::fputs(line.constData(), stderr);
  std::fflush(stderr);
}

void SuiteHooks::tell(const QString&, const QString& text) {
  const QByteArray line = (text + "\n").toLocal8Bit();
  std::fputs(line.constData(), stderr);
  std::fflush(stderr);
}

QString SuiteHooks::fmtdate(const QDateTime& value, bool long_form) const {
  if (!value.isValid()) return {};
  return QLocale::c().toString(value.date(), long_form ? "dddd, MMMM d, yyyy" : "MM/dd/yyyy");
}

QString SuiteHooks::fmttime(const QDateTime& value) const {
  return value.isValid() ? QLocale::c().toString(value.time(), "h:mm AP") : QString();
}

void SuiteHooks::appoint_special(AppointInfo& info) { info.is_skip = true; }

QString SuiteHooks::exec_report(const ReportRun& run) {
  // Another report's name, or no work table, gives the empty text without a word to the user.
  if (!run.selected || run.name.compare("appts_invalid", Qt::CaseInsensitive) != 0) return {};
  QString path = report_path;
  if (path.isEmpty()) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a usable documents folder the report goes to the temporary folder.
    if (folder.isEmpty() || !QDir().mkpath(folder)) folder = QDir::tempPath();
    path = QDir(folder).filePath("appts_invalid-" +
                                 QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss") + ".pdf");
  }
  const QString error =
      write_appts_invalid(*run.selected, run.clinic, run.from, run.to, path, run.database_file);
  if (!error.isEmpty()) {
    tell(orx::i("Orvex - Appointments"), error);
    return {};
  }
  tell(orx::i("Orvex - Appointments"), orx::i("The report was written to %1").arg(path));
  return path;
}

QString SuiteHooks::fmtday(const QDateTime& day, bool short_form) {
  if (!day.isValid()) return {};
  // English day names, as fmtdate writes them.
  return QLocale::c().toString(day.date(), short_form ? "ddd MM/dd/yy" : "dddd MM/dd/yyyy");
}

qint64 SuiteHooks::al_colour(const QDateTime& ap_date, int ap_stat_id, const QDate& today) {
  switch (ap_stat_id) {
    case 0:
    case 1: {
      const QDate d = ap_date.date();
      // A missing date takes the same grey as a past one, whichever of the two statuses it has.
      if (!d.isValid() || d < today) return rgb(216, 216, 216);  // past, never marked
      if (d == today) return ap_stat_id == 1 ? rgb(214, 240, 150) : rgb(255, 240, 150);
      return ap_stat_id == 1 ? rgb(205, 230, 250) : rgb(255, 255, 255);
    }
    case 2:
      return rgb(225, 215, 250);
    case 3:  // adjusted: the visit took place
      return rgb(180, 220, 190);
    case 4:  // missed
      return rgb(250, 180, 180);
    case 5:  // cancelled
      return rgb(250, 210, 160);
    case 6:  // rescheduled
      return rgb(240, 205, 235);
    default:
      return rgb(240, 240, 240);
  }
}

bool SuiteHooks::SetNextAppt(Database& db, qint64 patient_id, const QDateTime& now) {
  // A null status counts as 0, so such a visit is still booked.
  const QVariant next = db.scalar(
      "SELECT min(ap_date) FROM appointments WHERE patient_id = ? AND coalesce(ap_stat_id, 0) < 2 "
      "AND ap_date >= ?",
      {patient_id, to_storage(now, FieldType::DateTime)});
  // min() yields a row even when no visit is left, so an invalid value means failure only when the
  // database also reports an error.
  if (!next.isValid() && !db.last_error().isEmpty()) return false;
  return db.exec("UPDATE patients SET next_visit = ? WHERE patient_id = ?",
                 {to_storage(to_datetime(next), FieldType::DateTime), patient_id}) >= 0;
}

}  // namespace orx
