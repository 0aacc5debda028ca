/*
 * Copies a work table into a list of its own and writes that list to the object's table.
 * loadfromcursor() has to succeed before savetocursor(), which works on items_; rows can be edited
 * through items() in between. Saving prepares three statements once and picks among them for each
 * row: an update for a known key, an insert with a given key, or an insert whose key the database
 * assigns. New keys are written back into the list.
 */
#include "db/orxitemlist.h"

#include <QSqlError>
#include <QSqlQuery>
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
  // Only the visible rows are taken, so in the copy they are numbered afresh from 0 without gaps.
  for (int r : source->visible_rows()) {
    WorkTable::Row row;
    row.reserve(source->column_count());
    for (int c = 0; c < source->column_count(); ++c) row.push_back(source->value(r, c));
    copy->append_row(std::move(row));
  }
  copy->go_top();
  // Replaced only once the copy is complete; a missing source table leaves the former list in
  // place.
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
  QStringList names, marks, sets;
  for (int c = 0; c < items_->column_count(); ++c) {
    const QString& n = items_->columns()[c].name;
    if (n.compare(cpkfield, Qt::CaseInsensitive) == 0 || !def->field(n)) continue;
    cols << c;
    names << "\"" + n + "\"";
    marks << "?";
    sets << "\"" + n + "\" = ?";
  }
  // Negative when the list has no key column; each row then counts as key 0 and is added.
  const int key_col = items_->column(cpkfield);
  const QSqlDatabase conn = db().connection();
  Transaction tx(db());
  if (!tx.ok()) return fail(db().last_error());
  QSqlQuery insert(conn), insert_keyed(conn), update(conn);
  // Marker positions differ: with two fields, the update takes them at 0 and 1 and its key at 2,
  // while the keyed insert takes the key at 0 and the fields at 1 and 2.
  const bool prepared =
      insert.prepare(QString("INSERT INTO \"%1\" (%2) VALUES (%3)")
                         .arg(cfilename, names.join(", "), marks.join(", ")) +
                     db().dialect().returning(cpkfield)) &&
      insert_keyed.prepare(QString("INSERT INTO \"%1\" (\"%4\", %2) VALUES (?, %3)")
                               .arg(cfilename, names.join(", "), marks.join(", "), cpkfield)) &&
      update.prepare(QString("UPDATE \"%1\" SET %2 WHERE \"%3\" = ?")
                         .arg(cfilename, sets.join(", "), cpkfield));
  if (!prepared) {
    SetError(insert.lastError().databaseText() + update.lastError().databaseText());
    return false;
  }
  // A plain integer key column gets the next keys, under the transaction's write lock.
  qint64 next_key = 0;
  if (db().assigns_keys(cfilename)) {
    next_key = db().next_key(cfilename, cpkfield);
    if (next_key < 0) return fail(db().last_error());
  }
  auto bind_fields = [&](QSqlQuery& q, int row, int first) {
    for (int i = 0; i < cols.size(); ++i) {
      const FieldType type = items_->columns()[cols[i]].type;
      QVariant v = db().dialect().bound(items_->value(row, cols[i]), type);
      const int width = def->field(items_->columns()[cols[i]].name)->width;
      // A null is passed through as null, since toString() would turn it into empty text.
      if (type == FieldType::Text && width > 0 && !v.isNull()) v = cut(v.toString(), width);
      q.bindValue(first + i, v);
    }
  };
  for (int r = 0; r < items_->physical_count(); ++r) {
    if (items_->is_deleted(r)) continue;
    const qint64 key = key_col < 0 ? 0 : to_int(items_->value(r, key_col));
    bool ok = true;
    if (key > 0) {
      bind_fields(update, r, 0);
      update.bindValue(int(cols.size()), key);
      ok = update.exec();
      if (ok && update.numRowsAffected() == 0) {
        // A key the table no longer has: keep it, so references to the row stay good.
        insert_keyed.bindValue(0, key);
        bind_fields(insert_keyed, r, 1);
        ok = insert_keyed.exec();
      }
    } else if (next_key > 0) {
      // With next_key at 41, two new rows get 41 and 42.
      insert_keyed.bindValue(0, next_key);
      bind_fields(insert_keyed, r, 1);
      ok = insert_keyed.exec();
      if (ok && key_col >= 0) items_->set_value(r, key_col, next_key);
      ++next_key;
    } else {
      bind_fields(insert, r, 0);
      ok = insert.exec() && insert.next();
      if (ok && key_col >= 0) items_->set_value(r, key_col, insert.value(0));
      // Frees the result holding the returned key, so that the statement can run again for the
      // next row.
      insert.finish();
    }
    if (!ok) {
      const QString e = insert.lastError().databaseText() + update.lastError().databaseText() +
                        insert_keyed.lastError().databaseText();
      SetError(QString("Cannot store the %1 rows: %2").arg(cfilename, e));
      return false;
    }
  }
  if (!tx.commit()) return fail(db().last_error());
  return true;
}

}  // namespace orx
