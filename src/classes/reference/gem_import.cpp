#include "classes/reference/gem_import.h"

#include "classes/reference/code_set_record.h"
#include "classes/reference/dotted_codes.h"
#include "db/database.h"

namespace orx {

namespace {

// Columns of a forward GEM line: 1-5 ICD-9 code, 6 blank, 7-13 ICD-10 code, 14 blank, 15-19
// flags (approximate, no map, combination, scenario, choice list). The backward file has the
// same width with the codes the other way round: 1-7 ICD-10, 8 blank, 9-13 ICD-9.
constexpr qsizetype kGemWidth = 19;

struct Layout {
  qsizetype icd9_at, icd10_at, blank_at;
  const char* icd9_field;
  const char* icd10_field;
  const char* blank_column;
};
constexpr Layout kForward{0,         6, 5, "ICD-9 code (columns 1-5)", "ICD-10 code (columns 7-13)",
                          "column 6"};
constexpr Layout kBackward{
    8, 0, 7, "ICD-9 code (columns 9-13)", "ICD-10 code (columns 1-7)", "column 8"};

// The codes are upper-cased copies, but flags is a view into the file's bytes and holds only while
// those bytes live.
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

// Empty when the line is a well-formed GEM row of the file's direction, else why not.
QString parse_gem_line(QByteArrayView line, GemDirection direction, GemLine& g) {
  if (line.size() != kGemWidth)
    return QString("a GEM line has %1 characters, this one has %2").arg(kGemWidth).arg(line.size());
  const bool forward = direction == GemDirection::Forward;
  const Layout& at = forward ? kForward : kBackward;
  auto code = [&](qsizetype from, qsizetype width, const char* what, QByteArray& into) {
    const QByteArrayView c = reference::code_in_field(line.sliced(from, width));
    if (c.isEmpty()) return reference::describe_bad_code(what, line.sliced(from, width));
    into = c.toByteArray().toUpper();
    return QString();
  };
  // The source code first, as a reader of the file would check it.
  QString why = forward ? code(at.icd9_at, 5, at.icd9_field, g.icd9)
                        : code(at.icd10_at, 7, at.icd10_field, g.icd10);
  if (!why.isEmpty()) return why;
  if (forward && !reference::is_icd9_code(g.icd9)) {
    why = QString(
              "the %1 is not an ICD-9 code (3 to 5 characters: digits, or V or E followed by "
              "digits)")
              .arg(at.icd9_field);
    // The reverse mapping file has the same width and is easily taken for this one.
    if (reference::is_icd10_code(g.icd9))
      why += "; it looks like an ICD-10 code, so this may be the ICD-10 to ICD-9 GEM";
    return why;
  }
  if (!forward && !reference::is_icd10_code(g.icd10))
    return QString(
               "the %1 is not an ICD-10-CM code (a letter, then letters and digits, 3 to 7 "
               "characters)")
        .arg(at.icd10_field);
  if (line[at.blank_at] != ' ') return QString("%1 must be blank").arg(at.blank_column);
  why = forward ? code(at.icd10_at, 7, at.icd10_field, g.icd10)
                : code(at.icd9_at, 5, at.icd9_field, g.icd9);
  if (!why.isEmpty()) return why;
  QByteArray& target = forward ? g.icd10 : g.icd9;
  const bool nodx = target == "NODX";
  if (!nodx && forward && !reference::is_icd10_code(g.icd10))
    return QString(
               "the %1 is not an ICD-10-CM code (a letter, then letters and digits, 3 to 7 "
               "characters)")
        .arg(at.icd10_field);
  if (!nodx && !forward && !reference::is_icd9_code(g.icd9))
    return QString(
               "the %1 is not an ICD-9 code (3 to 5 characters: digits, or V or E followed by "
               "digits)")
        .arg(at.icd9_field);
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

// The direction of the file's first line: forward unless that line is a good backward row and
// not a good forward one, so that a bad first line is reported as a forward file's.
GemDirection direction_of(const QByteArray& data) {
  GemDirection found = GemDirection::Forward;
  reference::for_each_line(data, [&found](qint64, QByteArrayView line) {
    GemLine g;
    if (!parse_gem_line(line, GemDirection::Forward, g).isEmpty() &&
        parse_gem_line(line, GemDirection::Backward, g).isEmpty())
      found = GemDirection::Backward;
    return false;
  });
  return found;
}

}  // namespace

ImportResult import_gem(Database& db, const QString& file, const ImportOptions& opt) {
  ImportResult result;
  QByteArray data;
  if (!reference::read_file(file, data, result.error)) return result;
  const GemDirection direction = direction_of(data);
  result.table = gem_table(direction);

  QVector<QVariantList> rows;
  rows.reserve(data.size() / (kGemWidth + 1) + 1);
  qint64 skipped = 0;
  const bool parsed = reference::parse_lines(
      data,
      [&](qint64, QByteArrayView line) {
        GemLine g;
        const QString why = parse_gem_line(line, direction, g);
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
        const QString flags = QString::fromLatin1(g.flags.data(), g.flags.size());
        if (direction == GemDirection::Forward)
          rows.push_back({icd9, icd10, flags});
        else
          rows.push_back({icd10, icd9, flags});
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
  const QStringList columns = direction == GemDirection::Forward
                                  ? QStringList{"icd9", "icd10", "flags"}
                                  : QStringList{"icd10", "icd9", "flags"};
  if (!reference::replace_recorded(db, result.table, columns, std::move(rows), opt.progress, file,
                                   data, result.error))
    return result;
  result.ok = true;
  result.loaded = count;
  result.skipped = skipped;
  return result;
}

QString gem_table(GemDirection direction) {
  return direction == GemDirection::Forward ? "icdgem" : "icdgem_backward";
}

}  // namespace orx
