#include "classes/business/obsysinfo.h"

#include "classes/util/translate.h"
#include "db/schema.h"

namespace orx {

obsysinfo::obsysinfo(Database& db, DataSession& session)
    : orxbusiness(db, session, "sysinfo", "co_name") {
  lcompareupdates = true;
  llogchanges = true;
  // The company name is the record's key and the clinic's to change: a save writes it.
  cskipfieldsforupdates.clear();
}

bool obsysinfo::take_first(const WorkTable& table) {
  const QVector<int> rows = table.visible_rows();
  if (rows.isEmpty()) return false;
  oData = Record(table_columns());
  for (int i = 0; i < table.column_count(); ++i)
    oData.set(table.columns()[i].name, table.value(rows.front(), i));
  oOrigData = oData;
  nUpdateMode = 1;
  return true;
}

bool obsysinfo::load(const QVariant&, const QVariant&) {
  SetError();
  if (!Open()) return fail(orx::i("Cannot open sysinfo"));
  const bool remote = ndatamode == kServerMode || ndatamode == kHttpMode;
  const QString cursor = "_sysinfo";
  bool loaded = false;
  if (!remote) {
    auto t = db().select("SELECT * FROM sysinfo LIMIT 1", {}, cursor, "sysinfo");
    if (!t) return fail(db().last_error());
    loaded = take_first(*t);
  } else {
    if (!oSQL) return fail("No SQL command object");
    DataSession scratch;
    if (!oSQL->execute("SELECT * FROM sysinfo", cursor, scratch)) {
      // Keep whatever the command object said; a silent failure leaves the error state clear.
      if (!oSQL->cErrorMsg.isEmpty()) fail(oSQL->cErrorMsg);
      return false;
    }
    const auto t = scratch.table(cursor);
    loaded = t && take_first(*t);
  }
  if (loaded) return true;
  GetBlankRecord();
  return fail(remote ? orx::i("No match found.") : orx::i("GetRecord - Record not found."));
}

QVariant obsysinfo::lookup_field(const QString& field) {
  const TableDef* def = table_def();
  const FieldDef* f = def ? def->field(field.trimmed()) : nullptr;
  // Only a field of the table may name a column; the name never goes into the statement else.
  if (!f) {
    fail(QString("sysinfo has no field %1").arg(field.trimmed()));
    return false;
  }
  const QString cursor = "fldvalue";
  Query(QString("SELECT \"%1\" AS fldvalue FROM sysinfo").arg(f->name), cursor);
  const auto t = lError ? nullptr : session().table(cursor);
  if (t) t->set_column_type("fldvalue", f->type);
  const QVariant value =
      t && t->row_count() > 0 ? t->value(t->visible_rows().front(), 0) : QVariant(false);
  session().close(cursor);
  return value;
}

}  // namespace orx
