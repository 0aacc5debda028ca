#include "classes/reference/gem_import.h"

#include "classes/reference/code_set_record.h"
#include "classes/reference/dotted_codes.h"
#include "db/database.h"

namespace orx {

namespace {

// Columns of a GEM line: 1-5 ICD-9 code, 6 blank, 7-13 ICD-10 code, 14 blank, 15-19 flags
// (approximate, no map, combination, scenario, choice list).
constexpr qsizetype kGemWidth = 19;

struct GemLine {
  QByteArray icd9, icd10;
  QByteArrayView flags;
  bool no_map = false;
};

bool all_digits(QByteArrayView v) {
  for (char c : v)
    if (c < '0' || c > '9') return false;
  return !v.isEmpty();
}

// Empty when the line is a well-formed ICD-9 -> ICD-10 GEM row, else why not.
QString parse_gem_line(QByteArrayView line, GemLine& g) {
  if (line.size() != kGemWidth)
    return QString("a GEM line has %1 characters, this one has %2").arg(kGemWidth).arg(line.size());
  const QByteArrayView icd9 = reference::code_in_field(line.sliced(0, 5));
  if (icd9.isEmpty())
    return reference::describe_bad_code("ICD-9 code (columns 1-5)", line.sliced(0, 5));
  g.icd9 = icd9.toByteArray().toUpper();
  if (!reference::is_icd9_code(g.icd9)) {
    QString why =
        "the ICD-9 code (columns 1-5) is not an ICD-9 code (3 to 5 characters: digits, "
        "or V or E followed by digits)";
    // The reverse mapping file has the same width and is easily taken for this one.
    if (reference::is_icd10_code(g.icd9))
      why += "; it looks like an ICD-10 code, so this may be the ICD-10 to ICD-9 GEM";
    return why;
  }
  if (line[5] != ' ') return "column 6 must be blank";
  const QByteArrayView icd10 = reference::code_in_field(line.sliced(6, 7));
  if (icd10.isEmpty())
    return reference::describe_bad_code("ICD-10 code (columns 7-13)", line.sliced(6, 7));
  g.icd10 = icd10.toByteArray().toUpper();
  const bool nodx = g.icd10 == "NODX";
  if (!nodx && !reference::is_icd10_code(g.icd10))
    return "the ICD-10 code (columns 7-13) is not an ICD-10-CM code (a letter, then letters and "
           "digits, 3 to 7 characters)";
  if (line[13] != ' ') return "column 14 must be blank";
  g.flags = line.sliced(14, 5);
  const bool binary =
      all_digits(g.flags) && g.flags[0] <= '1' && g.flags[1] <= '1' && g.flags[2] <= '1';
  if (!binary) return "the flags (columns 15-19) must be five digits, the first three 0 or 1";
  g.no_map = g.flags[1] == '1';
  if (g.no_map && !nodx) return "the no-map flag (column 16) is set but the target is not NoDx";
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
  qint64 skipped = 0;
  const bool parsed = reference::parse_lines(
      data,
      [&](qint64, QByteArrayView line) {
        GemLine g;
        const QString why = parse_gem_line(line, g);
        if (!why.isEmpty()) return why;
        if (g.no_map) {
          ++skipped;
          return QString();
        }
        QString icd9 = QString::fromLatin1(g.icd9);
        QString icd10 = QString::fromLatin1(g.icd10);
        if (opt.dotted) {
          icd9 = dotted_icd9(icd9);
          icd10 = dotted_icd10(icd10);
        }
        rows.push_back({icd9, icd10, QString::fromLatin1(g.flags.data(), g.flags.size())});
        return QString();
      },
      result.error);
  if (!parsed) return result;
  if (rows.isEmpty()) {
    // Loading nothing would only empty the table the conversion maps with.
    result.error = skipped ? QString("no GEM rows: all %1 lines are NoDx").arg(skipped)
                           : QString("no GEM rows");
    return result;
  }
  const qint64 count = rows.size();
  if (!reference::replace_recorded(db, "icdgem", {"icd9", "icd10", "flags"}, std::move(rows),
                                   opt.progress, file, data, result.error))
    return result;
  result.ok = true;
  result.loaded = count;
  result.skipped = skipped;
  return result;
}

}  // namespace orx
