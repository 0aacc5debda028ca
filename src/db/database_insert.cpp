#include <QStringList>

#include "core/text.h"
#include "core/value.h"
#include "db/database.h"
#include "db/dialect.h"
#include "db/schema.h"

namespace orx {

qint64 Database::insert(const QString& table, const QVariantMap& fields) {
  Database& db = *this;
  const TableDef* def = find_table(table);
  if (!def) {
    db.report("insert", QString("the table %1 is unknown").arg(table));
    return -1;
  }
  QStringList names, marks;
  QVariantList params;
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const FieldDef* f = def->field(it.key());
    if (!f) {
      db.report("insert", QString("the table %1 has no field %2").arg(table, it.key()));
      return -1;
    }
    QVariant v = to_storage(it.value(), f->type);
    if (f->type == FieldType::Text && f->width > 0 && !v.isNull()) v = cut(v.toString(), f->width);
    names << "\"" + f->name + "\"";
    marks << "?";
    params << v;
  }
  Transaction tx(db);
  if (!tx.ok()) return -1;
  qint64 key = 0;
  if (def->key.isEmpty() || !def->key_assigned) {
    if (db.exec(QString("INSERT INTO \"%1\" (%2) VALUES (%3)")
                    .arg(def->name, names.join(", "), marks.join(", ")),
                params) < 0)
      return -1;
  } else if (db.assigns_keys(def->name)) {
    // A plain integer key column: the next key, under the transaction's write lock.
    key = db.next_key(def->name, def->key);
    if (key < 0) return -1;
    names.prepend("\"" + def->key + "\"");
    marks.prepend("?");
    params.prepend(key);
    if (db.exec(QString("INSERT INTO \"%1\" (%2) VALUES (%3)")
                    .arg(def->name, names.join(", "), marks.join(", ")),
                params) < 0)
      return -1;
  } else {
    const QVariant k = db.scalar(QString("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                         .arg(def->name, names.join(", "), marks.join(", ")) +
                                     db.dialect().returning(def->key),
                                 params);
    if (!k.isValid()) return -1;
    key = to_int(k);
  }
  if (!tx.commit()) return -1;
  return key;
}

}  // namespace orx
