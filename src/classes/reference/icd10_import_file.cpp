#include "classes/reference/icd10_import_file.h"

#include "classes/reference/dotted_codes.h"
#include "core/text.h"
#include "db/database.h"

namespace orx {

namespace {

constexpr qsizetype kCodeWidth = 7;
// Order-file columns (bytes, 1-based): 1-5 order number, 6 blank, 7-13 code, 14 blank, 15 valid
// flag, 16 blank, 17-76 short description, 77 blank, 78-end long description.
constexpr qsizetype kLongDescColumn = 78;

struct CodeLine {
  QByteArrayView code, desc;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An order file's lines begin with their five-digit order number; ICD-10 codes begin with a
// letter, so a codes file never does.
bool looks_like_order_line(QByteArrayView line) {
  if (line.size() < 6 || line[5] != ' ') return false;
  for (qsizetype i = 0; i < 5; ++i)
    if (!is_digit(line[i])) return false;
  return true;
}

QString parse_order_line(QByteArrayView line, CodeLine& out) {
  if (line.isEmpty()) return "the line is empty";
  if (line.size() < kLongDescColumn)
    return QString("an order-file line has its long description from column %1, this one has "
                   "%2 characters")
        .arg(kLongDescColumn)
        .arg(line.size());
  for (qsizetype i = 0; i < 5; ++i)
    if (!is_digit(line[i])) return "the order number (columns 1-5) must be five digits";
  if (line[5] != ' ') return "column 6 must be blank";
  out.code = reference::code_in_field(line.sliced(6, kCodeWidth));
  if (out.code.isEmpty())
    return reference::describe_bad_code("code (columns 7-13)", line.sliced(6, kCodeWidth));
  if (line[13] != ' ') return "column 14 must be blank";
  if (line[14] != '0' && line[14] != '1') return "the valid flag (column 15) must be 0 or 1";
  if (line[15] != ' ') return "column 16 must be blank";
  if (line[76] != ' ') return "column 77 must be blank (the short description is 60 wide)";
  out.desc = line.sliced(kLongDescColumn - 1);
  return {};
}

QString parse_codes_line(QByteArrayView line, CodeLine& out) {
  if (line.isEmpty()) return "the line is empty";
  qsizetype n = 0;
  while (n < line.size() && reference::is_ascii_alnum(line[n])) ++n;
  if (n == 0) return "the line does not begin with a code of letters and digits";
  if (n > kCodeWidth)
    return QString("the code '%1' is longer than %2 characters")
        .arg(QString::fromLatin1(line.data(), n))
        .arg(kCodeWidth);
  if (n == line.size()) return "the description is missing";
  if (line[n] != ' ') return "a blank must follow the code";
  out.code = line.first(n);
  out.desc = line.sliced(n);
  return {};
}

QString decode(QByteArrayView bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return from_latin1_or_utf8(bytes.toByteArray());
  return QString::fromLatin1(bytes.data(), bytes.size());
}

}  // namespace

ImportResult import_icd10(Database& db, const QString& file, const ImportOptions& opt) {
  ImportResult result;
  QByteArray data;
  if (!reference::read_file(file, data, result.error)) return result;

  QVector<QVariantList> rows;
  rows.reserve(data.size() / 100 + 1);
  QString error;
  bool order_format = false;
  reference::for_each_line(data, [&](qint64 number, QByteArrayView line) {
    if (number == 1) order_format = looks_like_order_line(line);
    CodeLine c;
    const QString why = order_format ? parse_order_line(line, c) : parse_codes_line(line, c);
    if (!why.isEmpty()) {
      error = QString("line %1: %2").arg(number).arg(why);
      return false;
    }
    QString code = QString::fromLatin1(c.code.data(), c.code.size());
    if (opt.dotted) code = dotted_icd10(code);
    rows.push_back({code, alltrim(decode(c.desc))});
    return true;
  });
  if (!error.isEmpty()) {
    result.error = error;
    return result;
  }
  if (rows.isEmpty()) {
    result.error = "no ICD-10 rows";
    return result;
  }
  if (!reference::replace_rows(db, "icd10_import", {"diag_code", "diag_desc"}, rows,
                               opt.progress, result.error))
    return result;
  result.ok = true;
  result.loaded = rows.size();
  return result;
}

}  // namespace orx
