/*
 * Copies a folder of .dbf files into the database in three stages. First each file is opened and
 * its fields are matched to columns, giving one Source per table; then the target is checked for
 * rows already there; then one transaction prepares each table, copies its rows, moves its key
 * sequence and counts the result. Helpers report failure by returning false with a text in *error,
 * and import_legacy turns that into a result holding nothing but the error.
 */
#include "db/legacy_import.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <memory>
#include <vector>

#include "db/bulk_insert.h"
#include "db/database.h"
#include "db/dialect.h"
#include "db/legacy_values.h"
#include "db/schema.h"
#include "db/xbase_container.h"
#include "db/xbase_table.h"

namespace orx {

qint64 LegacyImportResult::rows() const {
  qint64 n = 0;
  for (const LegacyTable& t : tables) n += t.rows;
  return n;
}

namespace {

constexpr const char* kContainer = "orxdb.dbc";
constexpr qint64 kProgressEvery = 1000;  // rows

// One file on its way into the database. columns and extra run parallel to file->fields():
// name_fields appends one entry to both for each field, and the copy relies on index i meaning the
// same field in all three.
struct Source {
  QString path;
  QString table;  // lower case, as the database names it
  std::unique_ptr<XbaseTable> file;
  QList<FieldDef> columns;  // one per field of the file
  QList<bool> extra;        // a field the program does not know
};

QString quoted(const QString& name) { return "\"" + name + "\""; }
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Names from the files become names in SQL: only those an xBase table can have.
bool usable_name(const QString& name) {
  // Capitals do not match, so names must be lowered before they get here. One first character plus
  // up to 62 more gives 63, the longest name PostgreSQL keeps without truncating; the two refused
  // prefixes are reserved by the back ends.
  static const QRegularExpression plain("^[a-z_][a-z0-9_]{0,62}$");
  return plain.match(name).hasMatch() && !name.startsWith("sqlite_") && !name.startsWith("pg_");
}

// Starts from a fresh result, so ok stays false and tables or notes gathered before the failure
// are not passed on.
LegacyImportResult failed(const QString& error) {
  LegacyImportResult r;
  r.error = error;
  return r;
}

// The fields' names: the container's long ones where it lists the table, which must be the
// file's fields, in order.
bool name_fields(Source& s, const XbaseContainer& container, QString* error) {
  const QList<XbaseField>& fields = s.file->fields();
  const QStringList long_names = container.fields_of(s.table);
  if (!long_names.isEmpty()) {
    bool same = long_names.size() == fields.size();
    // The file's own names are short, so each need only begin the long one: PATIENT_NA matches
    // patient_name. The size comparison comes first and stops the loop at once when it fails,
    // which keeps long_names[i] in range.
    for (int i = 0; same && i < fields.size(); ++i)
      same = long_names[i].startsWith(fields[i].name, Qt::CaseInsensitive);
    if (!same) {
      *error = QString(
                   "%1 lists the fields %2 for %3, which holds %4: the container and the "
                   "table do not match")
                   .arg(kContainer, long_names.join(", "), shown(s.path), [&] {
                     QStringList n;
                     for (const XbaseField& f : fields) n << f.name.toLower();
                     return n.join(", ");
                   }());
      return false;
    }
  }
  const TableDef* known = find_table(s.table);
  QStringList seen;
  for (int i = 0; i < fields.size(); ++i) {
    const QString name = long_names.isEmpty() ? fields[i].name.toLower() : long_names[i];
    // Names that differ only in case become equal once lowered, and a table cannot hold both, so a
    // repeat is refused like an unusable name.
    if (!usable_name(name) || seen.contains(name)) {
      *error = QString("%1: the field name %2 cannot be kept (not a plain name, or twice)")
                   .arg(shown(s.path), name);
      return false;
    }
    seen << name;
    const FieldDef* f = known ? known->field(name) : nullptr;
    // A known field takes the program's type and width, whatever the file declares, and
    // stored_value later converts to that; any other field gets a column derived from the file.
    s.columns << (f ? *f : column_for(fields[i], name));
    // Marked only within a known table. In an unknown table every field is new, which new_table
    // already tells.
    s.extra << (f == nullptr && known != nullptr);
  }
  return true;
}

// Makes the table, or the columns it lacks.
bool prepare_table(Database& db, const Source& s, LegacyTable* out, QString* error) {
  const Dialect& d = db.dialect();
  if (!db.has_table(s.table)) {
    TableDef def{s.table, "", s.columns};
    if (db.exec(d.create_table(def)) < 0) {
      *error = QString("Cannot make the table %1: %2").arg(s.table, db.last_error());
      return false;
    }
    out->new_table = find_table(s.table) == nullptr;
    if (!out->new_table)
      for (int i = 0; i < s.columns.size(); ++i)
        if (s.extra[i]) out->extra_fields << s.columns[i].name;
    return true;
  }
  // Selects no rows: only the result's list of columns is wanted, to see which ones the existing
  // table lacks.
  auto probe = db.select(QString("SELECT * FROM %1 WHERE 1 = 0").arg(quoted(s.table)), {}, "cProbe",
                         s.table);
  if (!probe) {
    *error = db.last_error();
    return false;
  }
  out->new_table = find_table(s.table) == nullptr;
  for (int i = 0; i < s.columns.size(); ++i) {
    // Noted before the test for presence, so an extra field is listed even when the table already
    // has a column for it.
    if (s.extra[i]) out->extra_fields << s.columns[i].name;
    if (probe->column(s.columns[i].name) >= 0) continue;
    if (db.exec(d.add_column(TableDef{s.table, "", {}}, s.columns[i])) < 0) {
      *error = QString("Cannot add the field %1 to %2: %3")
                   .arg(s.columns[i].name, s.table, db.last_error());
      return false;
    }
  }
  return true;
}

struct Copy {
  Database& db;
  Source& s;
  LegacyTable* out;
  QMap<QString, qint64>* cuts;  // "table.field" -> texts cut
  const std::function<void(const QString&, qint64, qint64)>& progress;
};

// Streams the file row by row through stored_value into the bulk insert, and stops at the first
// value that cannot be converted. It must run inside the caller's transaction, since rows added
// before a failure are not removed here.
bool copy_rows(Copy c, QString* error) {
  XbaseTable& file = *c.s.file;
  const int n_cols = int(c.s.columns.size());
  QStringList names;
  for (const FieldDef& f : c.s.columns) names << f.name;
  BulkInsert insert(c.db, c.s.table, names);
  const Dialect& d = c.db.dialect();
  // values is reused for every row; stored_value fills each slot whenever it returns true, so
  // nothing from the previous row is left when the row is added.
  QVariantList row, values(n_cols);
  while (file.next(&row)) {
    for (int i = 0; i < n_cols; ++i) {
      QString why;
      bool cut = false;
      if (!stored_value(row[i], c.s.columns[i], d, &values[i], &why, &cut)) {
        *error = QString("%1: row %2, field %3: %4")
                     .arg(shown(c.s.path))
                     .arg(file.row_number())
                     .arg(c.s.columns[i].name, why);
        return false;
      }
      if (cut) ++(*c.cuts)[c.s.table + "." + c.s.columns[i].name];
    }
    if (!insert.add(values)) {
      *error = insert.error();
      return false;
    }
    if (c.progress && file.row_number() % kProgressEvery == 0)
      c.progress(c.s.table, file.row_number(), file.record_count());
  }
  // The loop also ends when next fails, so the error has to be looked at before the rows are taken
  // as complete.
  if (!file.error().isEmpty()) {
    *error = file.error();
    return false;
  }
  if (!insert.finish()) {
    *error = insert.error();
    return false;
  }
  c.out->rows = insert.rows();
  c.out->deleted = file.deleted();
  // Reports the record count as both done and total, so progress ends at full even if the last row
  // was no multiple of 1000 or deleted rows were skipped.
  if (c.progress) c.progress(c.s.table, file.record_count(), file.record_count());
  return true;
}

// The next key an insert takes on the server: past the highest one read. (SQLite's key counter
// already skips past any key inserted.)
bool move_sequence(Database& db, const QString& table, QString* error) {
  const TableDef* def = find_table(table);
  // Returns true where there is nothing to move: SQLite, a table the program does not know, a key
  // given by the caller, or a table for which assigns_keys holds.
  if (!db.is_server() || !def || def->key.isEmpty() || !def->key_assigned || db.assigns_keys(table))
    return true;
  const qint64 highest =
      db.scalar(QString("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(quoted(def->key), quoted(table)))
          .toLongLong();
  // The last argument tells setval whether the number is already used. With 41 as the highest key
  // it sets 41 and true, so the next key is 42; an empty table sets 1 and false, so the next is 1,
  // as 0 is below a sequence's usual minimum. The table name is passed quoted because
  // pg_get_serial_sequence parses it as an identifier, but takes the column name literally.
  if (!db.scalar("SELECT setval(pg_get_serial_sequence(?, ?), ?, ?)",
                 {quoted(table), def->key, std::max<qint64>(highest, 1), highest > 0})
           .isValid()) {
    *error = QString("Cannot set the next key of %1: %2").arg(table, db.last_error());
    return false;
  }
  return true;
}

}  // namespace

LegacyImportResult import_legacy(
    Database& db, const QString& folder,
    const std::function<void(const QString&, qint64, qint64)>& progress) {
  const QDir dir(folder);
  if (!dir.exists()) return failed(QString("There is no folder %1.").arg(shown(folder)));
  QString container_path;
  QStringList table_paths;
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
    if (name.compare(kContainer, Qt::CaseInsensitive) == 0) container_path = dir.filePath(name);
    if (QFileInfo(name).suffix().compare("dbf", Qt::CaseInsensitive) == 0)
      table_paths << dir.filePath(name);
  }
  if (container_path.isEmpty() && table_paths.isEmpty())
    return failed(QString("%1 holds neither a database container (%2) nor tables (.dbf); nothing "
                          "was imported.")
                      .arg(shown(folder), kContainer));

  LegacyImportResult result;
  XbaseContainer container;
  QString error;
  if (!container_path.isEmpty() && !container.read(container_path, &error)) return failed(error);

  // Every file is read whole before anything is written, so a damaged one changes nothing; its
  // header is checked here, its rows while they are copied, in the transaction.
  std::vector<Source> sources;
  for (const QString& path : table_paths) {
    Source s;
    s.path = path;
    s.table = QFileInfo(path).completeBaseName().toLower();
    if (!usable_name(s.table))
      return failed(QString("%1: %2 cannot be the name of a table").arg(shown(path), s.table));
    s.file = std::make_unique<XbaseTable>();
    if (!s.file->open(path)) return failed(s.file->error());
    if (!name_fields(s, container, &error)) return failed(error);
    if (s.file->code_page().unmarked())
      result.notes << QString("%1 marks no code page; its texts were read as Windows-1252")
                          .arg(QFileInfo(path).fileName());
    sources.push_back(std::move(s));
  }
  // Each table the container lists must have its file. The reverse is not asked: a .dbf the
  // container does not list is still imported.
  for (const QString& listed : container.tables()) {
    bool found = false;
    for (const Source& s : sources) found = found || s.table == listed;
    if (!found)
      return failed(QString("%1 lists the table %2, but %3 has no %2.dbf; nothing was imported.")
                        .arg(kContainer, listed, shown(folder)));
  }

  // Asked without has_table first, so a database that has no patients table yet fails here with
  // the database's error.
  const QVariant patients = db.scalar("SELECT EXISTS (SELECT 1 FROM patients)");
  if (!patients.isValid()) return failed(db.last_error());
  if (patients.toBool())
    return failed(QString("%1 already holds patients; nothing was imported. Import only into a "
                          "new practice database.")
                      .arg(db.file_path()));
  // A table that already has rows is refused even if its file is empty. This also lets the count
  // after the copy be compared directly with the rows inserted.
  for (const Source& s : sources) {
    if (!db.has_table(s.table)) continue;
    const QVariant any =
        db.scalar(QString("SELECT EXISTS (SELECT 1 FROM %1)").arg(quoted(s.table)));
    if (!any.isValid()) return failed(db.last_error());
    if (any.toBool())
      return failed(QString("The table %1 already holds rows in %2; nothing was imported.")
                        .arg(s.table, db.file_path()));
  }

  // The returns below call no rollback themselves; they rely on tx going out of scope without a
  // commit.
  Transaction tx(db);
  if (!tx.ok()) return failed(db.last_error());
  QMap<QString, qint64> cuts;
  for (Source& s : sources) {
    LegacyTable t;
    t.name = s.table;
    if (!prepare_table(db, s, &t, &error) || !copy_rows(Copy{db, s, &t, &cuts, progress}, &error) ||
        !move_sequence(db, s.table, &error))
      return failed(error);
    // Counted again before the commit: every row read is in the table.
    const QVariant count = db.scalar(QString("SELECT count(*) FROM %1").arg(quoted(s.table)));
    if (!count.isValid() || count.toLongLong() != t.rows)
      return failed(QString("%1 has %2 rows to import but the database counts %3; nothing was "
                            "imported.")
                        .arg(s.table)
                        .arg(t.rows)
                        .arg(count.toString()));
    result.tables << t;
  }
  if (!tx.commit()) return failed(db.last_error());
  for (auto it = cuts.begin(); it != cuts.end(); ++it) {
    // usable_name admits no dot in a table or field name, so the key always splits into exactly
    // two parts.
    const QStringList part = it.key().split('.');
    const FieldDef* f = find_table(part[0]) ? find_table(part[0])->field(part[1]) : nullptr;
    result.notes << QString("%1: %2 texts longer than %3 characters were cut to that width")
                        .arg(it.key())
                        .arg(it.value())
                        .arg(f ? f->width : 0);
  }
  result.ok = true;
  return result;
}

}  // namespace orx
