/*
 * Reads and extends the diagnostics table by code and by id. The list methods fill a cursor that
 * the caller names, while the single look-ups go straight to the database. add_icd10 builds on
 * get_diag_id, calling it once to find an existing row and once more to learn the id of the row
 * just saved.
 */
#include "classes/business/obdiagnostics.h"

#include "core/text.h"
#include "db/database.h"

namespace orx {

obdiagnostics::obdiagnostics(Database& db, DataSession& session)
    : orxitemlist(db, session, "diagnostics", "diag_id") {
  lcompareupdates = true;
  lusekeycursor = true;
}

int obdiagnostics::get_diagnosis_selector(const QString& cursor) {
  const int n = Query(
      "SELECT diag_id, diag_code, diag_desc, icd10, inactive, FALSE AS is_selected FROM "
      "diagnostics "
      "WHERE COALESCE(inactive, FALSE) = FALSE AND icd10 = TRUE",
      cursor);
  // is_selected is a constant in the SELECT and no stored field, so its type is set on the
  // finished cursor.
  if (auto t = this->cursor(cursor)) t->set_column_type("is_selected", FieldType::Logical);
  return n;
}

QString obdiagnostics::get_diag_code(qint64 diag_id) {
  if (diag_id == 0) return QString();
  const QVariant v = db().scalar("SELECT diag_code FROM diagnostics WHERE diag_id = ?", {diag_id});
  return v.isNull() ? QString() : v.toString();
}

qint64 obdiagnostics::get_diag_id(const QString& code) {
  SetError();
  const QString wanted = alltrim(code);
  // A blank code counts as not found: 0 with the error cleared and no query run.
  if (wanted.isEmpty()) return 0;
  // A failed read is told apart from a code that is not there: lError is set.
  const auto found = db().select(
      "SELECT diag_id FROM diagnostics WHERE rtrim(diag_code) = ? ORDER BY diag_id LIMIT 1",
      {wanted}, "_diag_id", "diagnostics");
  if (!found) {
    fail(db().last_error());
    return 0;
  }
  return found->physical_count() > 0 ? found->value(0, 0).toLongLong() : 0;
}

qint64 obdiagnostics::add_icd10(const QString& code, const QString& desc) {
  Transaction tx(db());
  // The lock comes before the look-up: two workstations that looked first could both miss the code
  // and both add it.
  if (!tx.ok() || !db().lock_table("diagnostics")) {
    fail(db().last_error());
    return 0;
  }
  qint64 id = get_diag_id(code);
  if (id != 0) return tx.commit() ? id : 0;
  GetBlankRecord();
  oData.set("diag_code", alltrim(code));
  oData.set("diag_desc", desc);
  oData.set("icd10", true);
  if (!Save()) return 0;
  // The new id is read back by code inside the transaction, while the lock is still held.
  id = get_diag_id(code);
  if (!tx.commit()) {
    fail(db().last_error());
    return 0;
  }
  return id;
}

int obdiagnostics::get_codes(const QString& cursor) {
  return Query(
      "SELECT diag_id, upper(trim(diag_code)) AS diag_code, diag_desc FROM diagnostics "
      "WHERE COALESCE(icd10, FALSE) = FALSE",
      cursor);
}

}  // namespace orx
