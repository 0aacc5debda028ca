/*
 * Looks up one ICD-9 code through obgem, which leaves its ranked matches in the session's cMatch
 * table. The visible rows become text lines under a header, and these go out as CSV or as padded
 * columns. No match is a result, not an error: the command still returns 0.
 */
#include "app/matches_command.h"

#include "app/commands.h"
#include "app/console.h"
#include "classes/business/obgem.h"
#include "core/datasession.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

int run_matches(const CommandLine& cl) {
  bool csv = false;
  QStringList codes;
  for (const QString& w : cl.args) {
    if (w == "--csv")
      csv = true;
    else if (w.startsWith("--"))
      return fail("unknown option " + w);
    else
      codes << w;
  }
  if (codes.size() != 1) return fail("matches needs exactly one ICD-9 code");
  const QString code = upper(alltrim(codes.first()));
  // An argument of blanks only passes the count above but is empty once trimmed.
  if (code.isEmpty()) return fail("matches needs exactly one ICD-9 code");

  Database db;
  QString error;
  if (!open_practice_database(db, cl, &error, warn)) return fail(error);
  DataSession session;
  obgem gem(db, session);
  gem.get_ranked_matches("cMatch", code);
  if (gem.lError) return fail(gem.cErrorMsg);
  auto t = session.table("cMatch");

  QList<QStringList> lines = {{"code", "description", "found_by", "flags", "billable"}};
  for (int r : t->visible_rows())
    lines << QStringList{rtrim(to_text(t->value(r, "new_diag"))),
                         rtrim(to_text(t->value(r, "new_desc"))), to_text(t->value(r, "how")),
                         gem_flags_text(to_text(t->value(r, "flags"))),
                         to_bool(t->value(r, "billable")) ? "billable" : "not billable"};
  // The CSV branch leaves before the cut to 60 characters, so it has the descriptions in full, and
  // it prints the header even when nothing matched.
  if (csv) {
    for (const QStringList& l : lines) {
      QStringList quoted;
      for (const QString& f : l) quoted << csv_field(f);
      out(quoted.join(','));
    }
    return 0;
  }
  // The header is the first entry, so a size of 1 means no matches.
  if (lines.size() == 1) {
    out(QString("No ICD-10 codes offered for %1").arg(code));
    return 0;
  }
  // Columns as wide as their longest text, the description cut so that a line stays readable.
  QList<qsizetype> widths(lines.first().size(), 0);
  for (QStringList& l : lines) {
    l[1] = l[1].left(60);
    for (int c = 0; c < l.size(); ++c) widths[c] = std::max(widths[c], l[c].size());
  }
  for (const QStringList& l : lines) {
    QStringList padded;
    // The last column gets no padding, so that no blanks trail the line.
    for (int c = 0; c < l.size(); ++c)
      padded << (c + 1 < l.size() ? l[c].leftJustified(widths[c]) : l[c]);
    out(padded.join("  "));
  }
  return 0;
}

}  // namespace orx
