#include "classes/reference/gem_import.h"

#include "classes/reference/dotted_codes.h"
#include "db/database.h"

namespace orx {

namespace {

// Columns of a GEM line: 1-5 ICD-9 code, 6 blank, 7-13 ICD-10 code, 14 blank, 15-19 flags
// (approximate, no map, combination, scenario, choice list).
constexpr qsizetype kGemWidth = 19;

struct GemLine {
  QByteArrayView icd9, icd10, flags;
  bool no_map = false;
};

bool all_digits(QByteArrayView v) {
  for (char c : v)
    if (c < '0' || c > '9') return false;
  return !v.isEmpty();
}

// Empty when the line is a well-formed GEM row, else why not.
QString parse_gem_line(QByteArrayView line, GemLine& g) {
  if (line.isEmpty()) return "the line is empty";
  if (line.size() != kGemWidth)
    return QString("a GEM line has %1 characters, this one has %2").arg(kGemWidth).arg(line.size());
  g.icd9 = reference::code_in_field(line.sliced(0, 5));
  if (g.icd9.isEmpty())
    return reference::describe_bad_code("ICD-9 code (columns 1-5)", line.sliced(0, 5));
  if (line[5] != ' ') return "column 6 must be blank";
  g.icd10 = reference::code_in_field(line.sliced(6, 7));
  if (g.icd10.isEmpty())
    return reference::describe_bad_code("ICD-10 code (columns 7-13)", line.sliced(6, 7));
  if (line[13] != ' ') return "column 14 must be blank";
  g.flags = line.sliced(14, 5);
  const bool binary = all_digits(g.flags) && g.flags[0] <= '1' && g.flags[1] <= '1' &&
                      g.flags[2] <= '1';
  if (!binary)
    return QString("the flags (columns 15-19) must be five digits, the first three 0 or 1, not "
                   "'%1'")
        .arg(QString::fromLatin1(g.flags.data(), g.flags.size()));
  g.no_map = g.flags[1] == '1';
  const bool nodx = g.icd10 == QByteArrayView("NoDx");
  if (g.no_map && !nodx)
    return QString("the no-map flag is set but the target is %1, not NoDx")
        .arg(QString::fromLatin1(g.icd10.data(), g.icd10.size()));
  if (nodx && !g.no_map) return "the target is NoDx but the no-map flag (column 16) is not set";
  return {};
}

}  // namespace

ImportResult import_gem(Database& db, const QString& file, const ImportOptions& opt) {
  ImportResult result;
  QByteArray data;
  if (!reference::read_file(file, data, result.error)) return result;

  QVector<QVariantList> rows;
  rows.reserve(data.size() / (kGemWidth + 1) + 1);
  QString error;
  reference::for_each_line(data, [&](qint64 number, QByteArrayView line) {
    GemLine g;
    const QString why = parse_gem_line(line, g);
    if (!why.isEmpty()) {
      error = QString("line %1: %2").arg(number).arg(why);
      return false;
    }
    if (g.no_map) {
      ++result.skipped;
      return true;
    }
    QString icd9 = QString::fromLatin1(g.icd9.data(), g.icd9.size());
    QString icd10 = QString::fromLatin1(g.icd10.data(), g.icd10.size());
    if (opt.dotted) {
      icd9 = dotted_icd9(icd9);
      icd10 = dotted_icd10(icd10);
    }
    rows.push_back({icd9, icd10, QString::fromLatin1(g.flags.data(), g.flags.size())});
    return true;
  });
  if (!error.isEmpty()) {
    result.error = error;
    result.skipped = 0;
    return result;
  }
  if (rows.isEmpty()) {
    // Loading nothing would only empty the table the conversion maps with.
    result.error = result.skipped
                       ? QString("no GEM rows: all %1 lines are NoDx").arg(result.skipped)
                       : QString("no GEM rows");
    result.skipped = 0;
    return result;
  }
  if (!reference::replace_rows(db, "icdgem", {"icd9", "icd10", "flags"}, rows, opt.progress,
                               result.error)) {
    result.skipped = 0;
    return result;
  }
  result.ok = true;
  result.loaded = rows.size();
  return result;
}

}  // namespace orx
