#include <QStringList>

#include "core/text.h"
#include "core/value.h"
#include "db/bulk_insert.h"
#include "db/database.h"
#include "db/dialect.h"
#include "db/schema.h"

namespace orx {

namespace {

QString insert_statement(const TableDef& def, const QStringList& names) {
  return QString("INSERT INTO \"%1\" (%2) VALUES (%3)")
      .arg(def.name, names.join(", "), QStringList(QList<QString>(names.size(), "?")).join(", "));
}

// A key the caller gives: a row put back under its old number. Zero or none asks for a new one.
bool key_given(const QVariant& v) { return !v.isNull() && to_int(v) != 0; }

}  // namespace

qint64 Database::insert(const QString& table, const QVariantMap& fields) {
  const TableDef* def = find_table(table);
  if (!def) {
    report("insert", QString("the table %1 is unknown").arg(table));
    return -1;
  }
  QStringList names;
  QVariantList params;
  qint64 given = 0;
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const FieldDef* f = def->field(it.key());
    if (!f) {
      report("insert", QString("the table %1 has no field %2").arg(table, it.key()));
      return -1;
    }
    const bool is_key = def->key_assigned && !def->key.isEmpty() &&
                        f->name.compare(def->key, Qt::CaseInsensitive) == 0;
    if (is_key && !key_given(it.value())) continue;
    QVariant v = to_storage(it.value(), f->type);
    if (f->type == FieldType::Text && f->width > 0 && !v.isNull()) v = cut(v.toString(), f->width);
    if (is_key) given = to_int(v);
    names << "\"" + f->name + "\"";
    params << v;
  }
  Transaction tx(*this);
  if (!tx.ok()) return -1;
  qint64 key = given;
  if (def->key.isEmpty() || !def->key_assigned || given != 0) {
    if (exec(insert_statement(*def, names), params) < 0) return -1;
  } else if (assigns_keys(def->name)) {
    // A plain integer key column: the next key, under the transaction's write lock.
    key = next_key(def->name, def->key);
    if (key < 0) return -1;
    names.prepend("\"" + def->key + "\"");
    params.prepend(key);
    if (exec(insert_statement(*def, names), params) < 0) return -1;
  } else {
    const QVariant k =
        scalar(insert_statement(*def, names) + dialect_->returning(def->key), params);
    if (!k.isValid()) return -1;
    key = to_int(k);
  }
  if (!tx.commit()) return -1;
  return key;
}

bool Database::insert_all(const QString& table, QStringList columns, QVector<QVariantList> rows,
                          const std::function<void(qsizetype done)>& progress) {
  if (rows.isEmpty()) return true;
  const TableDef* def = find_table(table);
  // A table the schema does not know (a temporary one) takes the rows as they are.
  if (def) {
    for (qsizetype c = 0; c < columns.size(); ++c) {
      const FieldDef* f = def->field(columns[c]);
      if (!f || f->type != FieldType::Text || f->width <= 0) continue;
      for (QVariantList& row : rows)
        if (row[c].typeId() == QMetaType::QString && row[c].toString().size() > f->width)
          row[c] = cut(row[c].toString(), f->width);
    }
  }
  Transaction tx(*this);
  if (!tx.ok()) return false;
  if (def && def->key_assigned && !def->key.isEmpty() && assigns_keys(def->name) &&
      !columns.contains(def->key, Qt::CaseInsensitive)) {
    // A plain integer key column: keys above the highest, under the transaction's write lock.
    const qint64 first = next_key(def->name, def->key);
    if (first < 0) return false;
    columns.prepend(def->key);
    for (qsizetype i = 0; i < rows.size(); ++i) rows[i].prepend(first + i);
  }
  return bulk_insert(*this, table, columns, rows, progress) && tx.commit();
}

}  // namespace orx
