/*
 * Holds a private copy of a session work table's rows and writes it to the database table in one
 * transaction. loadfromcursor has to succeed before savetocursor has anything to save. Saving
 * tries an update for rows with a positive key and inserts the rest, writing the resulting keys
 * back into the list.
 */
#include "db/orxitemlist.h"

#include <QStringList>

#include "core/text.h"
#include "db/dialect.h"
#include "db/schema.h"

namespace orx {

bool orxitemlist::loadfromcursor(const QString& cursor) {
  SetError();
  auto source = session().table(cursor);
  if (!source) return fail(QString("No work table %1").arg(cursor));
  auto copy = std::make_shared<WorkTable>(cfilename, source->columns());
  // Only visible rows are copied, value by value, so later edits to the source do not reach the
  // list.
  for (int r : source->visible_rows()) {
    WorkTable::Row row;
    row.reserve(source->column_count());
    for (int c = 0; c < source->column_count(); ++c) row.push_back(source->value(r, c));
    copy->append_row(std::move(row));
  }
  copy->go_top();
  // Replaced once the copy is complete; a missing work table leaves the former list in place.
  items_ = copy;
  return true;
}

bool orxitemlist::savetocursor() {
  SetError();
  if (!items_) return fail("No rows to save");
  const TableDef* def = table_def();
  if (!def) return fail(QString("Unknown table %1").arg(cfilename));

  // Only the list's columns that the table has, the key aside.
  QList<int> cols;
  QStringList sets;
  // cols and sets grow together, so the values gathered through cols match the markers in the
  // update.
  for (int c = 0; c < items_->column_count(); ++c) {
    const QString& n = items_->columns()[c].name;
    if (n.compare(cpkfield, Qt::CaseInsensitive) == 0 || !def->field(n)) continue;
    cols << c;
    sets << "\"" + n + "\" = ?";
  }
  const QString update =
      QString("UPDATE \"%1\" SET %2 WHERE \"%3\" = ?").arg(cfilename, sets.join(", "), cpkfield);
  // Negative when the list has no key column; its rows then count as new.
  const int key_col = items_->column(cpkfield);
  Transaction tx(db());
  if (!tx.ok()) return fail(db().last_error());
  auto stop = [&] {
    SetError(QString("Cannot store the %1 rows: %2").arg(cfilename, db().last_error()));
    return false;
  };
  for (int r = 0; r < items_->physical_count(); ++r) {
    // A row deleted in the list is passed over; its table row stays.
    if (items_->is_deleted(r)) continue;
    const qint64 key = key_col < 0 ? 0 : to_int(items_->value(r, key_col));
    if (key > 0) {
      QVariantList params;
      for (int c : cols) {
        const FieldType type = items_->columns()[c].type;
        QVariant v = db().dialect().bound(items_->value(r, c), type);
        const int width = def->field(items_->columns()[c].name)->width;
        // The width comes from the table's definition, not from the list's column.
        if (type == FieldType::Text && width > 0 && !v.isNull()) v = cut(v.toString(), width);
        params << v;
      }
      const qint64 updated = db().exec(update, params << key);
      if (updated < 0) return stop();
      // An update that met no row falls through to the insert.
      if (updated > 0) continue;
    }
    // A new row, or a key the table no longer has: inserted with the same key, so references to
    // the row stay good.
    QVariantMap fields;
    for (int c : cols) fields.insert(items_->columns()[c].name, items_->value(r, c));
    if (key > 0) fields.insert(cpkfield, key);
    const qint64 added = db().insert(cfilename, fields);
    if (added < 0) return stop();
    // With the key in the list, a second save updates this row instead of adding it again.
    if (key_col >= 0) items_->set_value(r, key_col, added);
  }
  if (!tx.commit()) return fail(db().last_error());
  return true;
}

}  // namespace orx
