#pragma once
// What the reference-data importers (GEM pairs, ICD-10 code list) share: their options and
// result, reading a CMS file as numbered lines, the shapes of ICD-9 and ICD-10 codes, and
// replacing a table's rows in one transaction.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>

namespace orx {

class Database;

// Rows written so far and rows to write in all; called at the start, now and then, and at the end.
using ImportProgress = std::function<void(qint64 done, qint64 total)>;

struct ImportOptions {
  bool dotted = false;  // write codes in their dotted form (724.2, M54.5)
  ImportProgress progress;
};

struct ImportResult {
  bool ok = false;
  // What failed, in one line a user can act on ("line 17: ..." for a bad line); the caller
  // names the file.
  QString error;
  qint64 loaded = 0;
  qint64 skipped = 0;
  QString table;  // the table the file is for
};

namespace reference {

// Well above the largest CMS file (about 14 MB), low enough that a wrong file cannot exhaust
// memory.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
// The longest CMS line is about 300 characters.
constexpr qsizetype kMaxLineLength = 1000;
// The most of a bad line an error message quotes.
constexpr qsizetype kExcerptLength = 60;

// The whole of a regular file of at most kMaxFileBytes; false with the error set otherwise, so
// that a device or a pipe given by mistake neither hangs nor fills the memory.
bool read_file(const QString& file, QByteArray& data, QString& error);

// Calls fn with each line's 1-based number and bytes, without the line end (LF or CRLF) and
// trailing blanks. Blank lines at the very end of the file are not lines; a last line without a
// line end is. Stops when fn returns false.
void for_each_line(const QByteArray& data,
                   const std::function<bool(qint64 number, QByteArrayView line)>& fn);

// Runs parse on each line; parse returns why a line is bad, or an empty text. Empty lines and
// lines over kMaxLineLength are bad before parse sees them. False at the first bad line, with
// error "line N: why: "excerpt"".
bool parse_lines(const QByteArray& data,
                 const std::function<QString(qint64 number, QByteArrayView line)>& parse,
                 QString& error);

// Text from a file's bytes: UTF-8 when it is valid UTF-8, else Latin-1.
QString decode(QByteArrayView bytes);
// Text safe to print on one line: control characters become '?'.
QString printable(const QString& text);
// The start of a line for an error message: printable, at most kExcerptLength characters.
QString excerpt(QByteArrayView line);

bool is_ascii_alnum(char c);
bool has_letter(QByteArrayView text);

// A fixed-width code field holds letters and digits (and with dot, dots) from its first column,
// then only blanks. The code, or an empty view when the field does not hold one.
QByteArrayView code_in_field(QByteArrayView field, bool dot = false);

// Why a code field that code_in_field rejected is bad, for the error message.
QString describe_bad_code(const char* what, QByteArrayView field);

// An ICD-9-CM diagnosis code without its dot: 3 to 5 characters, digits, or V or E followed by
// digits. Upper case expected.
bool is_icd9_code(QByteArrayView code);
// An ICD-10-CM code: a letter, then letters and digits, 3 to 7 characters; with dotted also its
// dotted form (M54.5, S13.4XXA). Upper case expected.
bool is_icd10_code(QByteArrayView code, bool dotted = false);

// Deletes every row of table and inserts rows (values in the order of columns) in one bulk
// insert, all in one transaction; on failure the table is as it was. Texts are cut
// to their field's width.
bool replace_rows(Database& db, const QString& table, const QStringList& columns,
                  QVector<QVariantList> rows, const ImportProgress& progress, QString& error);

}  // namespace reference
}  // namespace orx
