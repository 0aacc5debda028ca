#pragma once
// What differs between the two back ends, one small class each: the SQL the schema is made of,
// how a new key comes back, how a writer takes its lock, the functions a statement may name,
// and the stored forms of logicals and dates. (Literals in the suite's query texts are handled
// by the SQL link, in etoc.) Everything else is written once, in standard SQL, for both.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "db/schema.h"

struct sqlite3;

class QSqlDatabase;

namespace orx {

class Dialect {
 public:
  virtual ~Dialect() = default;
  virtual QString name() const = 0;

  // The schema.
  virtual QString column_type(const FieldDef& field) const = 0;
  // The key column of a new table: assigned by an insert, or given by the caller.
  virtual QString key_column(const FieldDef& key, bool assigned) const = 0;
  QString create_table(const TableDef& table) const;
  QString add_column(const TableDef& table, const FieldDef& field) const;
  QString create_index(const IndexDef& index) const;
  QString create_view(const ViewDef& view) const;
  // The statements that make the database count a versioned table's changes in
  // table_versions, and the names of the objects they make (to tell whether they exist).
  virtual QStringList count_changes(const QString& table) const = 0;
  virtual QStringList change_counter_names(const QString& table) const = 0;

  // An insert that hands back its new key.
  QString returning(const QString& key) const { return QString(" RETURNING \"%1\"").arg(key); }

  // Writing: the statement that starts a write transaction, and what a select adds to keep the
  // rows it read from changing until the commit.
  virtual QString begin_write() const = 0;
  virtual QString lock_rows() const = 0;
  // What makes the other writers of a table wait until the commit (empty where the write
  // transaction already does), and what stops two connections changing the schema at once.
  virtual QString lock_table(const QString& table) const = 0;
  virtual QString schema_lock() const = 0;

  // What orders a keyless table's rows as they were written (an update moves a row to the end
  // on the server).
  virtual QString row_order() const = 0;

  // Whether trimming a text's blanks (bound after it; at both ends, or trailing) and cutting it
  // to width characters would change it, a null and a value that is not a text counting as
  // changed.
  virtual QString cleaning_changes(const QString& column, int width, bool both_ends) const = 0;
  // Whether a stored date is empty or compares with the day bound after it ("<=" or ">=").
  virtual QString empty_or_date(const QString& column, const char* compare) const = 0;

  // Functions the program's statements name that the back end lacks, made on the connection.
  virtual bool register_functions(const QSqlDatabase& connection) const = 0;

  // Stored forms, as bound values.
  virtual QVariant stored_logical(bool value) const = 0;
  virtual QVariant stored_date(const QDate& value) const = 0;          // null for an empty date
  virtual QVariant stored_datetime(const QDateTime& value) const = 0;  // null when empty
  // Texts as the back end stores them and as they come back: the same where code 0 may be stored.
  virtual QString stored_text(const QString& text) const { return text; }
  virtual QString read_text(const QString& text) const { return text; }
  // A value for a field of this type, in this back end's stored form (texts without trailing
  // blanks; the caller cuts them to the field's width).
  QVariant bound(const QVariant& value, FieldType type) const;
};

const Dialect& sqlite_dialect();
const Dialect& postgres_dialect();
// The functions this program's SQL uses beyond SQLite's own, on one SQLite connection.
bool register_sqlite_functions(sqlite3* handle);
// The dialect of a Qt SQL driver (QSQLITE, QPSQL; QODBC reaches the PostgreSQL server); null
// for a driver this program does not speak.
const Dialect* dialect_of_driver(const QString& driver_name);

}  // namespace orx
