#include "classes/business/obgem.h"

#include "classes/business/diagnosis_index.h"
#include "classes/business/gem_index.h"
#include "classes/business/obicd.h"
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
                                       {"current", FieldType::Logical},
                                       {"why", FieldType::Text, 120},
                                       {"replaces", FieldType::Text, 8}});
  auto gem = GemIndex::of(db());
  auto diagnoses = DiagnosisIndex::of(db());
  if (!gem || !diagnoses) {
    fail(db().last_error());
    return 0;
  }
  const QString wanted = upper(alltrim(icd9));
  const QVector<int> found = gem->matching(alltrim(icd9), GemIndex::Form::Stored);
  struct Match {
    DiagnosisIndex::Entry diagnosis;
    const GemIndex::Row* pair;  // held by gem
    bool same;
  };
  QList<Match> matches;
  QStringList codes;
  for (const bool same : {true, false}) {
    for (int r : found) {
      const GemIndex::Row& g = gem->rows()[r];
      if ((upper(alltrim(g.icd9)) == wanted) != same) continue;
      for (const DiagnosisIndex::Entry& d : diagnoses->with_code(g.icd10)) {
        matches.push_back({d, &g, same});
        codes << g.icd10;
      }
    }
  }
  // One look at the category headers for every match: a code such as V5412 lists hundreds.
  const QList<bool> billable = obicd(db(), session()).is_billable(codes);
  for (qsizetype i = 0; i < matches.size(); ++i) {
    const Match& m = matches[i];
    out->append_row({m.diagnosis.diag_id, m.pair->icd10, m.diagnosis.diag_desc, m.same,
                     alltrim(m.pair->icd9), m.pair->flags, billable[i]});
  }
  if (!add_successor_rows(db(), session(), cursor)) {
    fail(db().last_error());
    return 0;
  }
  return session().table(cursor)->row_count();
}

QString gem_flags_text(const QString& flags) {
  const QString f = alltrim(flags);
  if (f.size() != 5) return {};
  for (QChar c : f)
    if (!c.isDigit()) return {};
  QStringList words;
  if (f[1] == '1') return orx::i("No map");
  words << (f[0] == '1' ? orx::i("Approximate") : orx::i("Identical"));
  if (f[2] == '1') words << orx::i("combination: scenario %1, choice %2").arg(f[3]).arg(f[4]);
  return words.join(", ");
}

}  // namespace orx
