/*
 * Turns an ICD-9 code into the ICD-10 diagnoses it may become, as rows of a cursor. The in-memory
 * indexes supply the pairs and the diagnosis list filters them: a target code without a diagnosis
 * there gives no row, and one with several gives a row for each. get_matching_codes lists the
 * plain forward pairs, while get_ranked_matches takes ranked candidates, describes how each was
 * found and then has the successor rows added.
 */
#include "classes/business/obgem.h"

#include "classes/business/backward_gem_index.h"
#include "classes/business/diagnosis_index.h"
#include "classes/business/gem_candidates.h"
#include "classes/business/gem_index.h"
#include "classes/business/icd10_index.h"
#include "classes/business/successor_matches.h"
#include "classes/util/translate.h"
#include "core/datasession.h"
#include "core/text.h"

namespace orx {

obgem::obgem(Database& db, DataSession& session) : orxitemlist(db, session, "icdgem", "gem_id") {
  lfreetable = true;
}

int obgem::get_matching_codes(const QString& cursor, const QString& icd9) {
  SetError();
  // The cursor is created before the indexes are fetched, so after a failure it exists with no
  // rows.
  auto out = session().create(cursor, {{"new_id", FieldType::Integer},
                                       {"new_diag", FieldType::Text, 7},
                                       {"new_desc", FieldType::Text, 250}});
  auto gem = GemIndex::of(db());
  auto diagnoses = DiagnosisIndex::of(db());
  if (!gem || !diagnoses) {
    fail(db().last_error());
    return 0;
  }
  // The rows go in already in the columns' types (a text is never null): a code such as V5412
  // lists hundreds.
  auto text = [](const QString& s) { return s.isNull() ? QString("") : s; };
  // matching gives positions in gem->rows(), not codes.
  for (int r : gem->matching(alltrim(icd9), GemIndex::Form::Stored)) {
    const QString icd10 = text(gem->rows()[r].icd10);
    for (const DiagnosisIndex::Entry& d : diagnoses->with_code(icd10))
      out->append_typed({d.diag_id, icd10, text(d.diag_desc)});
  }
  out->go_top();
  return out->row_count();
}

int obgem::get_ranked_matches(const QString& cursor, const QString& icd9) {
  SetError();
  auto out = session().create(cursor, {{"new_id", FieldType::Integer},
                                       {"new_diag", FieldType::Text, 7},
                                       {"new_desc", FieldType::Text, 250},
                                       {"same_code", FieldType::Logical},
                                       {"gem_icd9", FieldType::Text, 6},
                                       {"flags", FieldType::Text, 5},
                                       {"billable", FieldType::Logical},
                                       {"found", FieldType::Text, 10},
                                       {"how", FieldType::Text, 120},
                                       {"current", FieldType::Logical},
                                       {"why", FieldType::Text, 120},
                                       {"replaces", FieldType::Text, 8}});
  auto gem = GemIndex::of(db());
  auto backward = BackwardGemIndex::of(db());
  auto diagnoses = DiagnosisIndex::of(db());
  auto list = Icd10Index::of(db());
  if (!gem || !backward || !diagnoses || !list) {
    fail(db().last_error());
    return 0;
  }
  const FoundByWords words;
  // The rows go in by column at once, in the columns' types (a text is never null): V5412 lists
  // well over a thousand.
  auto text = [](const QString& s) { return s.isNull() ? QString("") : s; };
  // One vector per column, filled row by row below and handed over whole.
  WorkTable::Columns block(out->column_count());
  for (const Candidate& c : ranked_candidates({*gem, backward.get(), list.get()}, icd9)) {
    const QVector<DiagnosisIndex::Entry> found = diagnoses->with_code(c.icd10);
    if (found.isEmpty()) continue;
    const Icd10Index::Entry* listed = list->find(c.icd10);
    // A code that the ICD-10 list lacks counts as billable; only a listed entry can say otherwise.
    const bool billable = !listed || listed->billable;
    const QString code = text(c.icd10), key = found_by_key(c.found_by), how = text(words.text(c));
    const QString gem_icd9 = text(c.gem_icd9), flags = text(c.flags);
    for (const DiagnosisIndex::Entry& d : found) {
      // The values stand in the order of the columns created above. Each match starts as current,
      // with why and replaces empty, before add_successor_rows runs.
      const WorkTable::Row row{d.diag_id, code,  text(d.diag_desc), c.found_by == FoundBy::SameCode,
                               gem_icd9,  flags, billable,          key,
                               how,       true,  QString(""),       QString("")};
      for (int col = 0; col < block.size(); ++col) block[col].push_back(row[col]);
    }
  }
  out->append_columns(std::move(block));
  // This step finds the rows through the cursor's name, so they must already be in the table. The
  // count is taken afterwards from the session's table, to include what was added.
  if (!add_successor_rows(db(), session(), cursor)) {
    fail(db().last_error());
    return 0;
  }
  return session().table(cursor)->row_count();
}

// Reads five digits by position: the first tells approximate from identical, the second marks no
// map, the third a combination, whose scenario and choice are the last two. So "10112" gives
// "Approximate, combination: scenario 1, choice 2", and "00000" gives "Identical".
QString gem_flags_text(const QString& flags) {
  const QString f = alltrim(flags);
  if (f.size() != 5) return {};
  for (QChar c : f)
    if (!c.isDigit()) return {};
  QStringList words;
  // No map is tested first and stands alone, whatever the other digits say.
  if (f[1] == '1') return orx::i("No map");
  words << (f[0] == '1' ? orx::i("Approximate") : orx::i("Identical"));
  if (f[2] == '1') words << orx::i("combination: scenario %1, choice %2").arg(f[3]).arg(f[4]);
  return words.join(", ");
}

}  // namespace orx
