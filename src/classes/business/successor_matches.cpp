/*
 * Marks each match with whether its code is current and puts the codes that replace it right after
 * it. A first pass over the visible rows writes current and why into the existing table and notes
 * whether any successor turned up. Only then does a second pass build a new table, which takes the
 * old one's name in the session.
 */
#include "classes/business/successor_matches.h"

#include <QHash>

#include "classes/business/code_successors.h"
#include "classes/business/diagnosis_index.h"
#include "classes/business/obicd.h"
#include "classes/util/translate.h"
#include "core/datasession.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

bool add_successor_rows(Database& db, DataSession& session, const QString& cursor) {
  auto matches = session.table(cursor);
  auto successors = CodeSuccessors::of(db);
  auto diagnoses = DiagnosisIndex::of(db);
  // Checked before anything is written, so on this false the match table is as it was.
  if (!matches || !successors || !diagnoses) return false;
  const int code = matches->column("new_diag");
  const int current = matches->column("current");
  const int why = matches->column("why");
  // A code such as V5412 lists hundreds of matches: each code is looked at once, and the rows
  // are copied only when some of them gain successors.
  QHash<QString, CodeStatus> known;
  const QVector<int> rows = matches->visible_rows();
  QVector<const CodeStatus*> status_of;
  status_of.reserve(rows.size());
  bool any_successor = false;
  for (int r : rows) {
    const QString matched = to_text(matches->value(r, code));
    auto it = known.find(matched);
    if (it == known.end()) it = known.insert(matched, successors->status(matched));
    matches->set_value(r, current, it->current());
    // why is written only for a code that is not current; a current row keeps what the column
    // held.
    if (!it->current()) matches->set_value(r, why, it->why());
    any_successor = any_successor || !it->successors.isEmpty();
    status_of << &*it;
  }
  // The marks are already in the session's own table, so without successors there is nothing to
  // rebuild.
  if (!any_successor) {
    matches->go_top();
    return true;
  }
  auto out = std::make_shared<WorkTable>(cursor, matches->columns());
  obicd codes(db, session);
  const int replaces = out->column("replaces");
  const int flags = out->column("flags");
  const int billable = out->column("billable");
  const int id = out->column("new_id");
  const int desc = out->column("new_desc");
  // These two columns may be absent, hence the tests for a negative position below; the other
  // columns are used without one.
  const int found_by = out->column("found"), how = out->column("how");
  const QString replaces_words = orx::i("replaces %1");
  for (qsizetype i = 0; i < rows.size(); ++i) {
    WorkTable::Row row;
    for (int c = 0; c < matches->column_count(); ++c) row << matches->value(rows[i], c);
    const QString matched = alltrim(to_text(row[code]));
    // Copied before row is moved into the table: each successor row starts from this copy and so
    // keeps the match's values in the columns not set below.
    const WorkTable::Row match = row;
    out->append_row(std::move(row));
    for (const QString& next : status_of[i]->successors) {
      QVector<DiagnosisIndex::Entry> found = diagnoses->with_code(next);
      // A code set loaded after the preparation: the code is offered all the same, and added to
      // the diagnosis list when it is chosen.
      if (found.isEmpty()) found << DiagnosisIndex::Entry{0, codes.get_desc(next)};
      // A match with two successors, one held by two diagnoses and one by none, yields 1 + 2 + 1 =
      // 4 rows.
      for (const DiagnosisIndex::Entry& d : found) {
        WorkTable::Row added = match;
        added[id] = d.diag_id;
        added[code] = next;
        added[desc] = d.diag_desc;
        added[flags] = QString();
        added[billable] = true;
        added[current] = true;
        added[why] = QString();
        added[replaces] = matched;
        if (found_by >= 0) added[found_by] = QString("successor");
        if (how >= 0) added[how] = replaces_words.arg(matched);
        out->append_row(std::move(added));
      }
    }
  }
  out->go_top();
  session.put(out);
  return true;
}

}  // namespace orx
