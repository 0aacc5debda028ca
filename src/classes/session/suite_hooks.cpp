/*
 * Gives the hooks plain defaults: messages go to standard error, and dates and times are formatted
 * in the C locale. exec_report can run one report, appts_invalid, and announces both success and
 * failure through tell. Its result is the PDF's path, or empty text on failure or for another
 * report.
 */
#include "classes/session/suite_hooks.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <cstdio>

#include "classes/schedule/appts_invalid.h"
#include "classes/session/suite_objects.h"
#include "classes/util/translate.h"

namespace orx {

void SuiteHooks::errortrap(const QString& where, const QString& message) {
  // The two-argument arg fills both places in one pass, so a %2 inside where is kept as text.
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
  // A run without a selection is ignored; letter case in the name does not matter.
  if (!run.selected || run.name.compare("appts_invalid", Qt::CaseInsensitive) != 0) return {};
  QString path = report_path;
  if (path.isEmpty()) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a Documents folder that exists or can be made, the report goes to the temporary
    // folder.
    if (folder.isEmpty() || !QDir().mkpath(folder)) folder = QDir::tempPath();
    path = QDir(folder).filePath("appts_invalid-" +
                                 QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss") + ".pdf");
  }
  const QString error = write_appts_invalid(*run.selected, run.clinic, run.from, run.to, path);
  if (!error.isEmpty()) {
    tell(orx::i("Orvex - Appointments"), error);
    return {};
  }
  tell(orx::i("Orvex - Appointments"), orx::i("The report was written to %1").arg(path));
  return path;
}

}  // namespace orx
