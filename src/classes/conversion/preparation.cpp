#include "classes/conversion/preparation.h"

#include <QSet>

#include "classes/business/diagnosis_index.h"
#include "classes/business/gem_index.h"
#include "classes/business/obdiagnostics.h"
#include "classes/business/obgem.h"
#include "classes/business/obicd.h"
#include "classes/business/obrempatdiag.h"
#include "classes/business/obtreatment_plans.h"
#include "classes/util/translate.h"
#include "core/dates.h"
#include "core/text.h"
#include "db/database.h"
#include "db/schema.h"

namespace orx {

namespace {

PreparationResult failed(const QString& error) {
  PreparationResult r;
  r.ok = false;
  r.error = error;
  return r;
}

// Every character that alltrim and rtrim remove (QChar::isSpace), for SQL's trim functions,
// whose default removes only the space.
const QString& blank_chars() {
  static const QString chars = [] {
    QString out;
    for (char32_t c = 1; c <= 0xFFFF; ++c)
      if (!QChar::isSurrogate(c) && QChar(char16_t(c)).isSpace()) out += QChar(char16_t(c));
    return out;
  }();
  return chars;
}

// Steps 2 and 3 in one statement: every diagnosis that get_rem_diag lists becomes a work-list
// row, in its order, with the values a row of that list would store (codes trimmed, texts without
// trailing blanks and cut to their widths, nulls as empty). Set-based, so the rows never pass
// through the program. A work list whose key column is a plain integer gets its keys here,
// numbered above the highest under the transaction's write lock.
qint64 write_work_list(Database& db, const QDate& today) {
  const QString day = format_date(today);
  const TableDef* rem = find_table("remainingpatdiag");
  auto text = [&](const QString& expr, const char* field, bool both_ends) {
    return QString("substr(COALESCE(%1(%2, ?), ''), 1, %3)")
        .arg(both_ends ? "trim" : "rtrim", expr)
        .arg(rem->field(field)->width);
  };
  QString key_column, key_value;
  QVariantList params;
  if (db.assigns_keys("remainingpatdiag")) {
    const qint64 next = db.next_key("remainingpatdiag", "rempat_id");
    if (next < 0) return -1;
    key_column = "rempat_id, ";
    key_value = "? + row_number() OVER (ORDER BY d.diag_desc, td.trtdiag_id), ";
    params << next - 1;
  }
  params << blank_chars() << blank_chars() << blank_chars() << blank_chars() << day << day;
  return db.exec("INSERT INTO remainingpatdiag (" + key_column +
                     "trtplan_id, patient_id, lastname, firstname, org_diag, "
                     "org_id, diag_desc, trtdiag_id, converted, new_id, new_diag, newtrtdiag) "
                     "SELECT " +
                     key_value + "COALESCE(tp.trtplan_id, 0), COALESCE(p.patient_id, 0), " +
                     text("p.last_name", "lastname", false) + ", " +
                     text("p.first_name", "firstname", false) + ", " +
                     text("d.diag_code", "org_diag", true) + ", COALESCE(d.diag_id, 0), " +
                     text("d.diag_desc", "diag_desc", false) +
                     ", COALESCE(td.trtdiag_id, 0), FALSE, 0, '', 0 " + rem_diag_source(),
                 params);
}

// The reference tables the matching needs, with the command that fills each.
struct Reference {
  const char* table;
  const char* what;
  const char* command;
};
constexpr Reference kReferences[] = {
    {"icdgem", "the GEM table", "orx-icd10 import-gem FILE"},
    {"icd10_import", "the ICD-10 code list", "orx-icd10 import-icd10 FILE"},
};

// Diagnoses to convert but an empty reference table: nothing is prepared, and the user learns
// which table is empty and how to fill it. False when the check itself failed (error set).
bool check_references(Database& db, const QDate& today, PreparationResult* result) {
  QStringList told;
  for (const Reference& ref : kReferences) {
    const QVariant any = db.scalar(QString("SELECT EXISTS (SELECT 1 FROM %1)").arg(ref.table));
    if (!any.isValid()) return false;
    if (any.toBool()) continue;
    result->empty_tables << ref.table;
    told << QString("%1 %2 is empty (load it with: %3)").arg(ref.what, ref.table, ref.command);
  }
  if (result->empty_tables.isEmpty()) return true;
  const QString day = format_date(today);
  const QVariant waiting =
      db.scalar("SELECT count(*) FROM (SELECT td.trtdiag_id " + rem_diag_source() + ") AS waiting",
                {day, day});
  if (!waiting.isValid()) return false;
  if (waiting.toLongLong() == 0) {
    result->empty_tables.clear();  // nothing to convert: no table is missed
    return true;
  }
  result->ok = false;
  result->error = "Nothing was prepared: " + told.join(", and ") + ".";
  return true;
}

// Step 6: the distinct ICD-10 codes of every GEM row matching a unique code, in GEM order.
QStringList matched_icd10(const GemIndex& gem, const WorkTable& codes) {
  QVector<int> rows;
  for (int r = 0; r < codes.physical_count(); ++r)
    rows += gem.matching(codes.value(r, 0).toString(), GemIndex::Form::Normalised);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  QStringList out;
  QSet<QString> seen;
  for (int r : rows) {
    const QString& code = gem.rows()[r].icd10;
    if (!seen.contains(code)) {
      seen.insert(code);
      out << code;
    }
  }
  return out;
}

}  // namespace

PreparationResult prepare_conversion(Database& db, DataSession& session, const QDate& today,
                                     const PreparationProgress& progress) {
  auto say = [&](const QString& stage, qint64 done, qint64 total) {
    if (progress) progress(stage, done, total);
  };
  obrempatdiag rem(db, session);
  obgem gem(db, session);
  obicd icd(db, session);
  obdiagnostics diagnostics(db, session);

  // The work list counted where it is stored (reading it only to count it took seconds on a
  // large clinic): a list that exists is reused without taking the write lock, so that a
  // workstation starting never waits for one that converts.
  PreparationResult result;
  say(orx::i("Reading the work list"), 0, 0);
  auto count_work_list = [&db, &result]() {
    const QVariant n = db.scalar("SELECT count(*) FROM remainingpatdiag");
    result.count = n.isValid() ? int(n.toLongLong()) : 0;
    result.reused = result.count != 0;
    return n.isValid();
  };
  if (!count_work_list()) return failed(db.last_error());
  if (result.reused) return result;

  // Holding the write lock from the second count on keeps two workstations from both preparing.
  Transaction tx(db);
  if (!tx.ok() || !db.lock_table("remainingpatdiag")) return failed(db.last_error());
  if (!count_work_list()) return failed(db.last_error());
  if (result.reused) return result;

  if (!check_references(db, today, &result)) return failed(db.last_error());
  if (!result.empty_tables.isEmpty()) return result;

  say(orx::i("Writing the work list"), 0, 0);
  const qint64 written = write_work_list(db, today);
  if (written < 0) return failed(db.last_error());
  result.count = int(written);

  say(orx::i("Matching the GEM table"), 0, 0);
  rem.get_unique_codes("cCodes");
  if (rem.lError) return failed(rem.cErrorMsg);
  auto index = GemIndex::of(db);
  if (!index) return failed(db.last_error());
  const QStringList codes = matched_icd10(*index, *session.table("cCodes"));
  session.close("cCodes");

  // Every look-up before the first write: a write moves the database's change stamp, and the
  // description list and the diagnosis index would be read again after each added code.
  auto existing = DiagnosisIndex::of(db);
  if (!existing) return failed(db.last_error());
  QStringList descs;
  descs.reserve(codes.size());
  for (const QString& code : codes) descs << icd.get_desc(code);
  if (icd.lError) return failed(icd.cErrorMsg);
  QSet<QString> added;  // as get_diag_id compares: trimmed, then exactly
  for (int n = 0; n < codes.size(); ++n) {
    say(orx::i("Adding ICD-10 codes"), n, codes.size());
    const QString& code = codes[n];
    const QString wanted = alltrim(code);
    // A GEM row without a target offers no code to add.
    if (wanted.isEmpty() || added.contains(wanted) || !existing->with_code(wanted).isEmpty())
      continue;
    diagnostics.GetBlankRecord();
    diagnostics.oData.set("diag_code", code);
    diagnostics.oData.set("diag_desc", descs[n]);
    diagnostics.oData.set("icd10", true);
    if (!diagnostics.Save()) return failed(diagnostics.cErrorMsg);
    added.insert(wanted);
    ++result.codes_added;
  }
  say(orx::i("Adding ICD-10 codes"), codes.size(), codes.size());
  if (!tx.commit()) return failed(db.last_error());
  return result;
}

}  // namespace orx
