#pragma once
// The cells of a spreadsheet file as rows of texts: the first sheet of an Excel workbook (.xlsx,
// a zip of XML parts, opened with libzip and read with Qt's XML reader), or a CSV file (RFC 4180).
// Empty rows are dropped, as a person reading the sheet would skip them; a cell holds its text,
// or a number as the sheet stores it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace orx::reference {

struct SheetRow {
  qint64 number = 0;  // 1-based row of the sheet, or record of the CSV file
  QStringList cells;
};

// Whether the bytes are a zip archive (an .xlsx), by its signature.
bool is_zip(const QByteArray& data);

// False with error set when the file is not a workbook or its first sheet cannot be read.
bool read_xlsx_rows(const QByteArray& data, QVector<SheetRow>& rows, QString& error);

// False with error set at the first record that breaks RFC 4180 (an unclosed quote, or text
// after a closing quote). UTF-8, else Latin-1.
bool read_csv_rows(const QByteArray& data, QVector<SheetRow>& rows, QString& error);

}  // namespace orx::reference
