#include "classes/business/successor_matches.h"

#include <QHash>

#include "classes/business/code_successors.h"
#include "classes/business/diagnosis_index.h"
#include "core/datasession.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

bool add_successor_rows(Database& db, DataSession& session, const QString& cursor) {
  auto matches = session.table(cursor);
  auto successors = CodeSuccessors::of(db);
  auto diagnoses = DiagnosisIndex::of(db);
  if (!matches || !successors || !diagnoses) return false;
  auto out = std::make_shared<WorkTable>(cursor, matches->columns());
  const int code = out->column("new_diag");
  const int current = out->column("current");
  const int why = out->column("why");
  const int replaces = out->column("replaces");
  const int flags = out->column("flags");
  const int billable = out->column("billable");
  const int id = out->column("new_id");
  const int desc = out->column("new_desc");
  // A code such as V5412 lists hundreds of matches: each code is looked at once.
  QHash<QString, CodeStatus> known;
  for (int r : matches->visible_rows()) {
    WorkTable::Row row;
    for (int c = 0; c < matches->column_count(); ++c) row << matches->value(r, c);
    const QString matched = to_text(row[code]);
    auto it = known.find(matched);
    if (it == known.end()) it = known.insert(matched, successors->status(matched));
    const CodeStatus& s = *it;
    row[current] = s.current();
    row[why] = s.why();
    const WorkTable::Row match = row;
    out->append_row(std::move(row));
    for (const QString& next : s.successors) {
      for (const DiagnosisIndex::Entry& d : diagnoses->with_code(next)) {
        WorkTable::Row r2 = match;
        r2[id] = d.diag_id;
        r2[code] = next;
        r2[desc] = d.diag_desc;
        r2[flags] = QString();
        r2[billable] = true;
        r2[current] = true;
        r2[why] = QString();
        r2[replaces] = alltrim(matched);
        out->append_row(std::move(r2));
      }
    }
  }
  out->go_top();
  session.put(out);
  return true;
}

}  // namespace orx
