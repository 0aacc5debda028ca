#pragma once
// orx-icd10 report [--csv FILE]: the conversion report as an aligned table on the terminal, or as
// a CSV file with the totals on the terminal.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "app/cli.h"
#include "classes/conversion/conversion_report.h"

namespace orx {

int run_report(const CommandLine& cl);

// The table's lines: a header, a rule and one line per row, columns aligned; long texts cut with
// an ellipsis and control characters shown as blanks, so no name can upset the terminal.
QStringList report_table(const ConversionReportResult& report);
QStringList report_totals(const ReportTotals& totals);

// One CSV field: always quoted, inner quotes doubled, and a text a spreadsheet would take for a
// formula (= + - @, tab, carriage return first) led by an apostrophe.
QString csv_field(const QString& text);
// The whole CSV file (RFC 4180: UTF-8 after a byte order mark, CRLF line ends, a header line).
QByteArray report_csv(const ConversionReportResult& report);

// Writes the CSV through the one output writer (core/output_file.h): never onto the practice
// database, a device or a folder, and a failure leaves an older report whole. False with
// *error naming the file.
bool write_report_csv(const ConversionReportResult& report, const QString& file,
                      const QString& database_file, QString* error);
// The same for any CSV text.
bool write_csv_file(const QByteArray& data, const QString& file, const QString& database_file,
                    QString* error);

}  // namespace orx
