#pragma once
// What the reference-data importers (GEM pairs, ICD-10 code list) share: their options and
// result, reading a CMS file as numbered lines, and replacing a table's rows in one transaction.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>

namespace orx {

class Database;

// Rows written so far of the rows to write; called at the start, now and then, and at the end.
using ImportProgress = std::function<void(qint64 done, qint64 total)>;

struct ImportOptions {
  bool dotted = false;  // write codes in their dotted form (724.2, M54.5)
  ImportProgress progress;
};

struct ImportResult {
  bool ok = false;
  QString error;  // one line a user can act on; "line 17: ..." for a malformed line
  qint64 loaded = 0;
  qint64 skipped = 0;
};

namespace reference {

// The whole file (the largest CMS file is about 14 MB); false with the error set when it cannot
// be read.
bool read_file(const QString& file, QByteArray& data, QString& error);

// Calls fn with each line's 1-based number and bytes, without the line end (LF or CRLF) and
// trailing blanks. Blank lines at the very end of the file are not lines; a last line without a
// line end is. Stops when fn returns false.
void for_each_line(const QByteArray& data,
                   const std::function<bool(qint64 number, QByteArrayView line)>& fn);

bool is_ascii_alnum(char c);

// A fixed-width code field holds letters and digits from its first column, then only blanks.
// The code, or an empty view when the field does not hold one.
QByteArrayView code_in_field(QByteArrayView field);

// What a code field that code_in_field rejected holds, for the error message.
QString describe_bad_code(const char* what, QByteArrayView field);

// Deletes every row of table and inserts rows (values in the order of columns) with one
// prepared statement, all in one transaction; on failure the table is as it was.
bool replace_rows(Database& db, const QString& table, const QStringList& columns,
                  const QVector<QVariantList>& rows, const ImportProgress& progress,
                  QString& error);

}  // namespace reference
}  // namespace orx
