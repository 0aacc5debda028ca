/*
 * Reads the conversion sheet, checks every row and only then replaces the contents of
 * icd10_conversion. import_conversion finds the column names, then turns each row below them into
 * one database row per code or range that codes_named finds in the third cell, with the year from
 * fiscal_year_of. The first bad row ends the import with a message quoting it, before anything is
 * written.
 */
#include "classes/reference/conversion_table_import.h"

#include <QDate>
#include <QRegularExpression>

#include "classes/reference/code_set_record.h"
#include "classes/reference/spreadsheet_cells.h"
#include "core/text.h"

namespace orx {

namespace reference {

QList<NamedCodes> codes_named(const QString& cell) {
  // The lookarounds stop a match from starting or ending inside a longer word. Letters must be
  // capitals, so "None" yields nothing.
  static const QRegularExpression code(
      R"((?<![A-Za-z0-9.])([A-Z][0-9][0-9A-Z])(\.[0-9A-Z]{1,4}|\.-)?(?![A-Za-z0-9]))");
  static const QRegularExpression dash(R"(^\s*-\s*$)");
  QList<NamedCodes> out;
  qsizetype last_end = -1;
  for (auto it = code.globalMatch(cell); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString tail = m.captured(2);
    const QString key = m.captured(1) + (tail == ".-" ? QString() : tail.mid(1));
    // A code closes a range when only a dash separates it from the previous code and that entry is
    // still open. In "H35.20-H35.23" the first match gives H3520 and the second fills its to with
    // H3523; with "and" between them they stay two entries. A category such as I63.- already has
    // its to, so it is never extended.
    const bool range_end = !out.isEmpty() && out.back().to.isEmpty() && last_end >= 0 &&
                           dash.match(cell.mid(last_end, m.capturedStart() - last_end)).hasMatch();
    if (range_end)
      out.back().to = key;
    else
      out.push_back({key, tail == ".-" ? key : QString()});
    last_end = m.capturedEnd();
  }
  return out;
}

int fiscal_year_of(const QString& cell) {
  bool ok = false;
  const qint64 n = alltrim(cell).toLongLong(&ok);
  if (!ok) return 0;
  // Plain years are tested first; the day numbers below start far above 2200, so the two readings
  // cannot collide.
  if (n >= 2000 && n <= 2200) return int(n) + 1;
  // A day number of the spreadsheet, counted from 30 December 1899.
  if (n > 36526 && n < 120000) {
    const QDate d = QDate(1899, 12, 30).addDays(n);
    // The fiscal year starts in October: day 44105 is 1 October 2020 and gives 2021, the same as a
    // cell holding just 2020.
    return d.month() >= 10 ? d.year() + 1 : d.year();
  }
  return 0;
}

}  // namespace reference

namespace {

const QStringList& column_names() {
  static const QStringList names = {"Current code assignment", "Effective",
                                    "Previous Code(s) Assignment"};
  return names;
}

// Only the first three cells count, compared without regard to case or extra white space, so line
// breaks within a heading do no harm and further columns are ignored.
bool is_header(const QStringList& cells) {
  if (cells.size() < 3) return false;
  for (int i = 0; i < 3; ++i)
    if (QString::compare(alltrim(cells[i]).simplified(), column_names()[i], Qt::CaseInsensitive))
      return false;
  return true;
}

// A note above the column names has text in its first cell only.
bool is_note(const QStringList& cells) {
  for (qsizetype i = 1; i < cells.size(); ++i)
    if (!alltrim(cells[i]).isEmpty()) return false;
  return true;
}

// The two-argument arg fills both places in one pass, so a percent sign and digit in the quoted
// cells is not taken for a placeholder.
QString row_error(const reference::SheetRow& row, const QString& why) {
  return QString("row %1: %2: \"%3\"")
      .arg(row.number)
      .arg(why, reference::printable(cut(row.cells.join(","), reference::kExcerptLength)));
}

}  // namespace

ImportResult import_conversion(Database& db, const QString& file, const ImportOptions& opt) {
  ImportResult result;
  QByteArray data;
  if (!reference::read_file(file, data, result.error)) return result;
  QVector<reference::SheetRow> sheet;
  const bool read = reference::is_zip(data) ? reference::read_xlsx_rows(data, sheet, result.error)
                                            : reference::read_csv_rows(data, sheet, result.error);
  if (!read) return result;

  constexpr int kMostNotes = 3;
  qsizetype first = 0;
  // At most three notes are skipped, so the column names must stand in one of the first four rows.
  while (first < sheet.size() && first < kMostNotes && !is_header(sheet[first].cells) &&
         is_note(sheet[first].cells))
    ++first;
  if (first >= sheet.size() || !is_header(sheet[first].cells)) {
    // A file of another kind has no note either: its first row is the bad one.
    const qsizetype bad = first < sheet.size() && first < kMostNotes ? first : 0;
    result.error = sheet.isEmpty()
                       ? QString("no rows")
                       : row_error(sheet[bad], "not the Conversion Table's column names (" +
                                                   column_names().join(", ") + ")");
    return result;
  }

  QVector<QVariantList> rows;
  rows.reserve(sheet.size() * 2);
  qint64 codes = 0, without_previous = 0;
  for (qsizetype r = first + 1; r < sheet.size(); ++r) {
    const reference::SheetRow& row = sheet[r];
    // Rows may have fewer than three cells; padding a copy makes the indexes below valid and
    // leaves row as read for the error text.
    QStringList cells = row.cells;
    while (cells.size() < 3) cells << QString();
    const QString code = upper(alltrim(cells[0])).remove('.');
    if (!reference::is_icd10_code(code.toLatin1())) {
      result.error = row_error(row, "the current code (column 1) is not an ICD-10-CM code");
      return result;
    }
    const int year = reference::fiscal_year_of(cells[1]);
    if (year == 0) {
      result.error = row_error(row, "the effective year (column 2) is not a year");
      return result;
    }
    const QString previous = alltrim(cells[2]).simplified();
    const QList<reference::NamedCodes> named = reference::codes_named(previous);
    ++codes;
    if (named.isEmpty()) {
      // Still listed, so that the code is known to be new.
      ++without_previous;
      rows.push_back({code, year, QString(), QString(), previous});
    }
    // "G56.01 and G56.02" makes two rows with the same code, year and text, which is why codes,
    // not rows, is reported as loaded.
    for (const reference::NamedCodes& n : named)
      rows.push_back({code, year, n.from, n.to, previous});
  }
  // Stops a sheet with headings alone from replacing the table with nothing.
  if (codes == 0) {
    result.error = "no codes below the column names";
    return result;
  }
  if (!reference::replace_recorded(
          db, "icd10_conversion", {"diag_code", "fiscal_year", "prev_code", "prev_to", "prev_text"},
          std::move(rows), opt.progress, file, data, result.error))
    return result;
  result.ok = true;
  result.loaded = codes;
  result.skipped = without_previous;
  return result;
}

}  // namespace orx
