/*
 * Compares the tables, views, indexes and change counters the program needs with what the database
 * has, and adds what is missing. The planning methods only read: they collect SchemaSteps, which
 * ensure_schema runs in order inside one transaction. Planning also notes existing tables whose
 * key the database does not assign on insert. Those names end up in assigned_keys_, where
 * assigns_keys looks them up, and next_key works out a new key for such a table.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <set>

#include "db/database.h"
#include "db/dialect.h"
#include "db/schema.h"

namespace orx {

// When nothing is missing this only reads and takes no write lock, so an ordinary start does not
// hold up other workstations.
bool Database::ensure_schema() {
  QList<SchemaStep> steps;
  std::set<QString> assigned;
  if (!plan_schema(&steps, &assigned)) return false;
  if (!steps.isEmpty()) {
    // Something is missing: take the write lock, then look again, as another workstation may
    // have added it meanwhile.
    Transaction tx(*this);
    if (!tx.ok()) return false;
    if (const QString lock = dialect_->schema_lock(); !lock.isEmpty() && exec(lock) < 0)
      return false;
    // Planning appends to both, so leftovers of the first look would run twice, and adding the
    // same column again fails.
    steps.clear();
    assigned.clear();
    // This look runs inside the transaction, so what it reads, such as the highest key that rows
    // are numbered from, still holds when the steps run.
    if (!plan_schema(&steps, &assigned)) return false;
    for (const SchemaStep& step : steps)
      if (exec(step.sql, step.params) < 0) return false;
    if (!tx.commit()) return false;
  }
  // Replaced only after everything succeeded; a failed run leaves the former set in place.
  assigned_keys_ = std::move(assigned);
  return true;
}

bool Database::plan_schema(QList<SchemaStep>* steps, std::set<QString>* assigned) {
  if (server_) return plan_server_schema(steps, assigned);
  // Names are compared in upper case throughout, as a table may have been created with other
  // capitals than its definition.
  std::set<QString> existing;
  {
    QSqlQuery q(connection());
    if (!q.exec("SELECT upper(name) FROM sqlite_master WHERE type IN ('table','view')")) {
      error_ = QString("Cannot read %1: %2").arg(file_, q.lastError().databaseText());
      return false;
    }
    while (q.next()) existing.insert(q.value(0).toString());
  }
  for (const TableDef& t : practice_tables()) {
    // A missing table is created whole and not put into assigned; only one that already exists has
    // its columns and key examined.
    if (!existing.count(t.name.toUpper()))
      *steps << SchemaStep{dialect_->create_table(t), {}};
    else if (!plan_table(t, steps, assigned))
      return false;
  }
  for (const ViewDef& v : practice_views())
    if (!existing.count(v.name.toUpper())) *steps << SchemaStep{dialect_->create_view(v), {}};
  std::set<QString> indexes_and_triggers;
  {
    QSqlQuery q(connection());
    if (!q.exec("SELECT upper(name) FROM sqlite_master WHERE type IN ('index','trigger')")) {
      error_ = QString("Cannot read %1: %2").arg(file_, q.lastError().databaseText());
      return false;
    }
    while (q.next()) indexes_and_triggers.insert(q.value(0).toString());
  }
  for (const IndexDef& i : practice_indexes())
    if (!indexes_and_triggers.count(i.name.toUpper()))
      *steps << SchemaStep{dialect_->create_index(i), {}};
  for (const QString& table : versioned_tables()) {
    // Stays true when the dialect names no counters for the table. If just one name is missing,
    // all of count_changes is planned, so its statements must cope with parts that already exist.
    bool made = true;
    for (const QString& name : dialect_->change_counter_names(table))
      made = made && indexes_and_triggers.count(name.toUpper());
    if (!made)
      for (const QString& sql : dialect_->count_changes(table)) *steps << SchemaStep{sql, {}};
  }
  return true;
}

bool Database::plan_server_schema(QList<SchemaStep>* steps, std::set<QString>* assigned) {
  // Adds to the set and does not clear it. The query is local, so it is closed before the next one
  // starts.
  auto names = [this](const QString& sql, std::set<QString>* out) {
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
      error_ = QString("Cannot read %1: %2").arg(file_, q.lastError().databaseText());
      return false;
    }
    while (q.next()) out->insert(q.value(0).toString().toUpper());
    return true;
  };
  // Indexes, triggers and functions share one set, so a change counter's name is found whichever
  // of them it belongs to.
  std::set<QString> existing, others;
  if (!names("SELECT upper(table_name) FROM information_schema.tables "
             "WHERE table_schema = current_schema()",
             &existing) ||
      !names("SELECT upper(indexname) FROM pg_indexes WHERE schemaname = current_schema() "
             "UNION SELECT upper(tgname) FROM pg_trigger WHERE NOT tgisinternal "
             "UNION SELECT upper(proname) FROM pg_proc "
             "WHERE pronamespace = current_schema()::regnamespace",
             &others))
    return false;
  // Columns, and whether an insert assigns the key: an identity or a default (a sequence).
  struct ColumnInfo {
    bool assigned;
  };
  // Column id of table visits is kept as VISITS.ID.
  std::map<QString, ColumnInfo> columns;  // TABLE.COLUMN
  {
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.exec("SELECT upper(table_name), upper(column_name), "
                "is_identity = 'YES' OR column_default IS NOT NULL "
                "FROM information_schema.columns WHERE table_schema = current_schema()")) {
      error_ = QString("Cannot read %1: %2").arg(file_, q.lastError().databaseText());
      return false;
    }
    while (q.next())
      columns[q.value(0).toString() + "." + q.value(1).toString()] = {q.value(2).toBool()};
  }
  for (const TableDef& t : practice_tables()) {
    if (!existing.count(t.name.toUpper())) {
      *steps << SchemaStep{dialect_->create_table(t), {}};
      // Without this, each field would also be planned as a column to add to the table just
      // created.
      continue;
    }
    for (const FieldDef& f : t.fields)
      if (!columns.count(t.name.toUpper() + "." + f.name.toUpper()))
        *steps << SchemaStep{dialect_->add_column(t, f), {}};
    if (t.key.isEmpty() || !t.key_assigned) continue;
    const auto key = columns.find(t.name.toUpper() + "." + t.key.toUpper());
    // A key column that is missing altogether goes on as well: the database cannot be numbering it
    // yet.
    if (key != columns.end() && key->second.assigned) continue;
    // A table made by another program: the program numbers its rows, above the highest key.
    assigned->insert(t.name.toUpper());
    // The highest key can be read from an index's end instead of scanning the table, which
    // next_key needs for every new row.
    const QString index = QString("orx_%1_%2").arg(t.name, t.key);
    if (!others.count(index.toUpper()))
      *steps << SchemaStep{
          QString("CREATE INDEX IF NOT EXISTS \"%1\" ON \"%2\" (\"%3\")").arg(index, t.name, t.key),
          {}};
  }
  for (const ViewDef& v : practice_views())
    if (!existing.count(v.name.toUpper())) *steps << SchemaStep{dialect_->create_view(v), {}};
  for (const IndexDef& i : practice_indexes())
    if (!others.count(i.name.toUpper())) *steps << SchemaStep{dialect_->create_index(i), {}};
  for (const QString& table : versioned_tables()) {
    // The same test as for SQLite, against the names gathered in others.
    bool made = true;
    for (const QString& name : dialect_->change_counter_names(table))
      made = made && others.count(name.toUpper());
    if (!made)
      for (const QString& sql : dialect_->count_changes(table)) *steps << SchemaStep{sql, {}};
  }
  return true;
}

// Looks at one existing SQLite table: plans its missing columns and, if SQLite does not number its
// key, the numbering of rows without one and an index. False means only that a read failed, with
// the reason in error_.
bool Database::plan_table(const TableDef& table, QList<SchemaStep>* steps,
                          std::set<QString>* assigned) {
  auto read_failed = [&](const QSqlQuery& q) {
    error_ = QString("Cannot read %1: %2").arg(file_, q.lastError().databaseText());
    return false;
  };
  struct ColumnInfo {
    QString type;
    int pk = 0;
  };
  std::map<QString, ColumnInfo> columns;
  // table_info gives each column's place in the primary key, counted from 1, or 0 outside it. The
  // first column of a two-column key also has place 1, so the count is needed to tell a lone key.
  int pk_columns = 0;
  {
    QSqlQuery q(connection());
    if (!q.exec(QString("PRAGMA table_info(\"%1\")").arg(table.name))) return read_failed(q);
    while (q.next()) {
      columns[q.value(1).toString().toUpper()] = {q.value(2).toString().toUpper(),
                                                  q.value(5).toInt()};
      if (q.value(5).toInt() > 0) ++pk_columns;
    }
  }
  // Planned ahead of the numbering below, which may fill a key column that this step adds.
  for (const FieldDef& f : table.fields)
    if (!columns.count(f.name.toUpper())) *steps << SchemaStep{dialect_->add_column(table, f), {}};
  if (table.key.isEmpty()) return true;

  // Only a lone INTEGER PRIMARY KEY is SQLite's own row number, which an insert assigns.
  const auto key = columns.find(table.key.toUpper());
  // The declared type must be exactly INTEGER: with INT or BIGINT the key is an ordinary column
  // that an insert can leave null.
  if (key != columns.end() && key->second.pk == 1 && pk_columns == 1 &&
      key->second.type == "INTEGER")
    return true;
  assigned->insert(table.name.toUpper());
  const QString t = QString("\"%1\"").arg(table.name), k = QString("\"%1\"").arg(table.key);

  // Every row gets a key: rows stored without one are numbered above the highest, in the
  // order they were stored.
  if (key == columns.end()) {
    *steps << SchemaStep{QString("UPDATE %1 SET %2 = rowid WHERE %2 IS NULL").arg(t, k), {}};
  } else {
    // The update is planned only if a row lacks its key. Planned regardless, it would leave steps
    // to run at every start, and each start would take the write lock.
    QSqlQuery q(connection());
    if (!q.exec(QString("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 IS NULL), "
                        "COALESCE(MAX(%2), 0) FROM %1")
                    .arg(t, k)) ||
        !q.next())
      return read_failed(q);
    // With 40 as the highest key, keyless rows with rowid 3 and 7 become 43 and 47. Row numbers
    // are distinct, so the new keys are too, though gaps may remain.
    if (q.value(0).toBool())
      *steps << SchemaStep{QString("UPDATE %1 SET %2 = ? + rowid WHERE %2 IS NULL").arg(t, k),
                           {q.value(1).toLongLong()}};
  }

  // The next key and every look-up by key read an index on it.
  const QString index = QString("orx_%1_%2").arg(table.name, table.key);
  bool indexed = false;
  {
    QSqlQuery list(connection());
    if (!list.exec(QString("PRAGMA index_list(%1)").arg(t))) return read_failed(list);
    QStringList names;
    while (list.next()) names << list.value(1).toString();
    for (const QString& name : names) {
      QSqlQuery info(connection());
      if (!info.exec(QString("PRAGMA index_info(\"%1\")").arg(name))) return read_failed(info);
      // An index serves if it has our name or if the key is its first column; one with the key
      // further back cannot give the highest key directly. The first row of index_info is the
      // index's leading column.
      if (name.compare(index, Qt::CaseInsensitive) == 0 ||
          (info.next() && info.value(0).toInt() == 0 &&
           info.value(2).toString().compare(table.key, Qt::CaseInsensitive) == 0))
        indexed = true;
    }
  }
  if (!indexed)
    *steps << SchemaStep{QString("CREATE INDEX IF NOT EXISTS \"%1\" ON %2 (%3)").arg(index, t, k),
                         {}};
  return true;
}

bool Database::assigns_keys(const QString& table) const {
  return assigned_keys_.count(table.toUpper()) > 0;
}

// Gives the highest key plus one, 1 for an empty table, or -1 on failure. The number is not
// reserved: a second call before the row is inserted returns the same one.
qint64 Database::next_key(const QString& table, const QString& key) {
  // The table lock must last until the new row is committed; otherwise another workstation could
  // read the same highest key and use the same number.
  if (depth_ == 0) {
    report("next_key",
           QString("%1: a key of %2 is assigned only inside a transaction").arg(file_, table));
    return -1;
  }
  if (!lock_table(table)) return -1;
  const QVariant v =
      scalar(QString("SELECT COALESCE(MAX(\"%1\"), 0) + 1 FROM \"%2\"").arg(key, table));
  // COALESCE rules out a null answer, so an invalid value can only mean that scalar failed.
  return v.isValid() ? v.toLongLong() : -1;
}

}  // namespace orx
