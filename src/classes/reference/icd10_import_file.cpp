#include "classes/reference/icd10_import_file.h"

#include "classes/reference/code_set_record.h"
#include "classes/reference/dotted_codes.h"
#include "core/text.h"
#include "db/database.h"

namespace orx {

namespace {

constexpr qsizetype kCodeWidth = 7;
// Order-file columns (bytes, 1-based): 1-5 order number, 6 blank, 7-13 code, 14 blank, 15 valid
// flag, 16 blank, 17-76 short description, 77 blank, 78-end long description.
constexpr qsizetype kShortDescColumn = 17;
constexpr qsizetype kLongDescColumn = 78;

struct CodeLine {
  QByteArray code;
  QByteArrayView desc;
  int valid = 1;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char* const kNotIcd10 =
    "is not an ICD-10-CM code (a letter, then letters and digits, 3 to 7 characters)";

// An order file's lines begin with their five-digit order number; ICD-10 codes begin with a
// letter, so a codes file never does.
bool looks_like_order_line(QByteArrayView line) {
  if (line.size() < 6 || line[5] != ' ') return false;
  for (qsizetype i = 0; i < 5; ++i)
    if (!is_digit(line[i])) return false;
  return true;
}

// Both GEM files have 19 columns ending in five flag digits; either is easily given here by
// mistake, and its lines would otherwise pass for a code and a description.
bool looks_like_gem_line(QByteArrayView line) {
  if (line.size() != 19 || line[13] != ' ') return false;
  for (qsizetype i = 14; i < 19; ++i)
    if (!is_digit(line[i])) return false;
  return true;
}

const char* const kGemLine =
    "this is a line of a GEM file (code pairs with five flags), not of an ICD-10 code list";

// The code in its stored case, checked; empty with why set when it is not an ICD-10 code.
QByteArray icd10_code(QByteArrayView code, bool dotted, const char* what, QString& why) {
  QByteArray upper = code.toByteArray().toUpper();
  if (reference::is_icd10_code(upper, dotted)) return upper;
  why = QString("the %1 %2").arg(what, kNotIcd10);
  if (reference::is_icd9_code(upper) && is_digit(upper[0]))
    why += "; it looks like an ICD-9 code, so this may be a list of ICD-9 titles";
  return {};
}

QString parse_order_line(QByteArrayView line, bool dotted, CodeLine& out) {
  if (looks_like_gem_line(line)) return kGemLine;
  if (line.size() < kLongDescColumn)
    return QString(
               "an order-file line has its long description from column %1, this one has "
               "%2 characters")
        .arg(kLongDescColumn)
        .arg(line.size());
  for (qsizetype i = 0; i < 5; ++i)
    if (!is_digit(line[i])) return "the order number (columns 1-5) must be five digits";
  if (line[5] != ' ') return "column 6 must be blank";
  const QByteArrayView code = reference::code_in_field(line.sliced(6, kCodeWidth), dotted);
  if (code.isEmpty())
    return reference::describe_bad_code("code (columns 7-13)", line.sliced(6, kCodeWidth));
  QString why;
  out.code = icd10_code(code, dotted, "code (columns 7-13)", why);
  if (out.code.isEmpty()) return why;
  if (line[13] != ' ') return "column 14 must be blank";
  if (line[14] != '0' && line[14] != '1') return "the valid flag (column 15) must be 0 or 1";
  out.valid = line[14] - '0';
  if (line[15] != ' ') return "column 16 must be blank";
  const QByteArrayView short_desc = line.sliced(kShortDescColumn - 1, 60);
  // Two lines of the CMS files begin their short description with a blank.
  if (!reference::has_letter(short_desc)) return "the short description (columns 17-76) is missing";
  if (line[76] != ' ') return "column 77 must be blank (the short description is 60 wide)";
  out.desc = line.sliced(kLongDescColumn - 1);
  if (!reference::has_letter(out.desc)) return "the long description (from column 78) is missing";
  return {};
}

QString parse_codes_line(QByteArrayView line, bool dotted, CodeLine& out) {
  if (looks_like_gem_line(line)) return kGemLine;
  qsizetype n = 0;
  while (n < line.size() && (reference::is_ascii_alnum(line[n]) || (dotted && line[n] == '.'))) ++n;
  if (n == 0) return "the line does not begin with a code of letters and digits";
  QString why;
  out.code = icd10_code(line.first(n), dotted, "code at the start of the line", why);
  if (out.code.isEmpty()) return why;
  if (n < line.size() && line[n] != ' ') return "a blank must follow the code";
  out.desc = line.sliced(n);
  while (!out.desc.isEmpty() && out.desc[0] == ' ') out.desc = out.desc.sliced(1);
  if (!reference::has_letter(out.desc)) return "the description after the code is missing";
  out.valid = 1;  // a codes file lists billable codes only
  return {};
}

}  // namespace

ImportResult import_icd10(Database& db, const QString& file, const ImportOptions& opt) {
  ImportResult result;
  result.table = "icd10_import";
  QByteArray data;
  if (!reference::read_file(file, data, result.error)) return result;

  QVector<QVariantList> rows;
  rows.reserve(data.size() / 100 + 1);
  bool order_format = false;
  const bool parsed = reference::parse_lines(
      data,
      [&](qint64 number, QByteArrayView line) {
        // The first line tells the two formats apart; every other line must be of that kind.
        if (number == 1) order_format = looks_like_order_line(line);
        CodeLine c;
        const QString why = order_format ? parse_order_line(line, opt.dotted, c)
                                         : parse_codes_line(line, opt.dotted, c);
        if (!why.isEmpty()) return why;
        QString code = QString::fromLatin1(c.code);
        if (opt.dotted) code = dotted_icd10(code);
        rows.push_back({code, alltrim(reference::decode(c.desc)), c.valid});
        return QString();
      },
      result.error);
  if (!parsed) return result;
  if (rows.isEmpty()) {
    result.error = "no ICD-10 rows";
    return result;
  }
  const qint64 count = rows.size();
  if (!reference::replace_recorded(db, "icd10_import", {"diag_code", "diag_desc", "valid"},
                                   std::move(rows), opt.progress, file, data, result.error))
    return result;
  result.ok = true;
  result.loaded = count;
  return result;
}

}  // namespace orx
