/*
 * Reads the conversion report and gives it out in two shapes from the same result: report_table
 * lays out aligned columns for a terminal, report_csv keeps each text whole for a file. Table
 * cells go through fit and so printable, which blank out characters that would upset the terminal,
 * while the CSV skips that step. run_report picks the shape by cl.csv_file and ends either way
 * with the totals and the code set line.
 */
#include "app/report_command.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "app/commands.h"
#include "app/console.h"
#include "classes/reference/code_set_record.h"
#include "core/output_file.h"
#include "core/text.h"
#include "db/database.h"

namespace orx {

namespace {

QString state_text(ReportState s) {
  switch (s) {
    case ReportState::Converted:
      return "Converted";
    case ReportState::Ended:
      return "Ended";
    case ReportState::Open:
      return "Open";
  }
  // Reached only by a value outside the enumeration.
  return {};
}

QString when_text(const QDateTime& t, const char* format) {
  return t.isValid() ? t.toString(format) : QString();
}

// Direction marks, embeddings, overrides and isolates: they reorder what a terminal shows.
bool changes_direction(QChar c) {
  const char16_t u = c.unicode();
  return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
         (u >= 0x2066 && u <= 0x2069);
}

// Control characters (line ends, tabs, escapes) and direction changes become blanks on the
// terminal.
QString printable(const QString& s) {
  // One blank replaces one character, so the length, and the alignment built on it, holds.
  QString out = s;
  for (QChar& c : out)
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator || changes_direction(c))
      c = ' ';
  return out;
}

// Made printable before measuring. The ellipsis counts towards the width: 14 characters at width
// 10 become the first 9 and the ellipsis.
QString fit(const QString& s, int width) {
  const QString p = printable(s);
  return p.size() <= width ? p : p.left(width - 1) + QChar(0x2026);
}

}  // namespace

QStringList report_table(const ConversionReportResult& report) {
  struct Col {
    QString header;
    int cap;
    bool right = false;
  };
  // The number is the widest a column may grow; one with shorter contents stays narrower.
  const QList<Col> cols = {{"Patient", 10, true}, {"Last name", 20},   {"First name", 20},
                           {"ICD 9", 10},         {"Description", 30}, {"ICD 10", 10},
                           {"Description", 30},   {"By", 20},          {"When", 16}};
  QList<QStringList> cells;
  for (const ReportRow& r : report.rows) {
    // The table has no status column, so an open diagnosis is marked in the place of its new code;
    // the CSV tells it in Status.
    const QString code = r.state == ReportState::Open ? QString("(open)") : r.new_code;
    cells.push_back({QString::number(r.patient_id), r.lastname, r.firstname, r.old_code, r.old_desc,
                     code, r.new_desc, r.user_name, when_text(r.when, "yyyy-MM-dd HH:mm")});
  }
  QList<int> widths;
  // Widths start at the headers, then grow with the cut cells: Last name starts at 9, stays there
  // for a name of 8 letters and reaches 20 for one of 25, which is cut to 20.
  for (const Col& c : cols) widths << int(c.header.size());
  for (QStringList& line : cells)
    for (int i = 0; i < cols.size(); ++i) {
      line[i] = fit(line[i], cols[i].cap);
      widths[i] = std::max(widths[i], int(line[i].size()));
    }
  auto join = [&](const QStringList& line) {
    QStringList parts;
    for (int i = 0; i < cols.size(); ++i)
      parts << (cols[i].right ? line[i].rightJustified(widths[i])
                              : line[i].leftJustified(widths[i]));
    // Trims the padding of the last column, which is all blanks for a row without a valid time.
    return rtrim(parts.join("  "));
  };
  QStringList headers, rules;
  for (int i = 0; i < cols.size(); ++i) {
    headers << cols[i].header;
    rules << QString(widths[i], '-');
  }
  QStringList lines = {join(headers), join(rules)};
  for (const QStringList& line : cells) lines << join(line);
  return lines;
}

// The diagnoses are the sum of the three states: 7 converted, 2 ended and 3 open print as 12.
QStringList report_totals(const ReportTotals& t) {
  return {QString("Converted: %1  Ended: %2  Open: %3  (%4 diagnoses)")
              .arg(t.done)
              .arg(t.ended)
              .arg(t.open)
              .arg(t.done + t.ended + t.open),
          QString("Patients complete: %1 of %2").arg(t.patients_complete).arg(t.patients)};
}

QByteArray report_csv(const ConversionReportResult& report) {
  auto line = [](const QStringList& fields) {
    QStringList quoted;
    for (const QString& f : fields) quoted << csv_field(f);
    return quoted.join(',') + "\r\n";
  };
  QString text = line({"Patient ID", "Last name", "First name", "ICD 9", "ICD 9 description",
                       "ICD 10", "ICD 10 description", "Status", "User", "Date"});
  for (const ReportRow& r : report.rows)
    text += line({QString::number(r.patient_id), r.lastname, r.firstname, r.old_code, r.old_desc,
                  r.new_code, r.new_desc, state_text(r.state), r.user_name,
                  when_text(r.when, "yyyy-MM-dd HH:mm:ss")});
  // The byte order mark first: without it a spreadsheet reads the UTF-8 as the machine's own
  // code page and garbles accented names.
  return "\xEF\xBB\xBF" + text.toUtf8();
}

bool write_csv_file(const QByteArray& data, const QString& file, const QString& database_file,
                    QString* error) {
  OutputFile f(file, {database_file});
  // Stops at the first step that fails, so commit is reached only after a whole write.
  if (!f.open() || !f.write(data) || !f.commit()) {
    *error = f.error();
    return false;
  }
  return true;
}

bool write_report_csv(const ConversionReportResult& report, const QString& file,
                      const QString& database_file, QString* error) {
  return write_csv_file(report_csv(report), file, database_file, error);
}

int run_report(const CommandLine& cl) {
  Database db;
  // Read only: a report never prepares or changes the database it describes.
  QString error;
  if (!open_practice_database(db, cl, &error, warn, Access::read_only)) return fail(error);
  const ConversionReportResult report = ConversionReport(db).read();
  if (!report.ok) return fail(report.error);
  if (cl.csv_file.isEmpty()) {
    for (const QString& l : report_table(report)) out(l);
    out("");
  } else {
    // In server mode there is no local database file to name, so the path is empty.
    if (!write_report_csv(report, cl.csv_file, db.is_server() ? QString() : db.file_path(), &error))
      return fail(error);
    out(QString("%1 diagnoses written to %2").arg(report.rows.size()).arg(cl.csv_file));
  }
  for (const QString& l : report_totals(report.totals)) out(l);
  out(reference::icd10_code_set_line(db));
  return 0;
}

}  // namespace orx
