#include "app/migrate_command.h"

#include <QDir>
#include <QFileInfo>

#include "app/commands.h"
#include "app/console.h"
#include "app/data_folder.h"
#include "app/terminal_progress.h"
#include "classes/spt/installation_settings.h"
#include "classes/spt/orx_ini.h"
#include "core/text.h"
#include "db/bulk_insert.h"
#include "db/database.h"
#include "db/dialect.h"
#include "db/schema.h"

namespace orx {

namespace {

MigrationResult failed(const QString& error) {
  MigrationResult r;
  r.error = error;
  return r;
}

QString quoted(const QString& name) { return "\"" + name + "\""; }

// Rows go over in parts of this many, each streamed to the server at once.
constexpr qint64 kRowsPerPart = 50000;

// A table's fields that the local file holds (a file made by another program may lack some).
QList<FieldDef> shared_fields(Database& from, const TableDef& table) {
  QList<FieldDef> out;
  auto probe = from.select(QString("SELECT * FROM %1 LIMIT 0").arg(quoted(table.name)), {},
                           "cProbe", table.name);
  if (!probe) return out;
  for (const FieldDef& f : table.fields)
    if (probe->column(f.name) >= 0) out << f;
  return out;
}

bool copy_table(Database& from, Database& to, const TableDef& table, MigrationResult* result,
                const std::function<void(const QString&, qint64, qint64)>& progress) {
  if (!from.has_table(table.name)) return true;
  const QList<FieldDef> fields = shared_fields(from, table);
  if (fields.isEmpty()) return true;
  QStringList names;
  for (const FieldDef& f : fields) names << quoted(f.name);
  const QString order = table.key.isEmpty() ? QString("rowid") : quoted(table.key);
  auto rows = from.select(
      QString("SELECT %1 FROM %2 ORDER BY %3").arg(names.join(", "), quoted(table.name), order), {},
      "cCopy", table.name);
  if (!rows) {
    result->error = QString("Cannot read %1: %2").arg(table.name, from.last_error());
    return false;
  }
  const qint64 total = rows->physical_count();
  QStringList columns;
  for (const FieldDef& f : fields) columns << f.name;
  const Dialect& d = to.dialect();
  // In parts, so that the values are not held twice over for a large table.
  for (qint64 first = 0; first < total; first += kRowsPerPart) {
    const qint64 n = std::min<qint64>(kRowsPerPart, total - first);
    QVector<QVariantList> part;
    part.reserve(n);
    for (qint64 r = first; r < first + n; ++r) {
      QVariantList values;
      values.reserve(fields.size());
      for (int c = 0; c < fields.size(); ++c) {
        const FieldDef& f = fields[c];
        QVariant v = rows->value(int(r), c);
        if (f.type == FieldType::Text || f.type == FieldType::Memo) {
          // A text as stored, trailing blanks and all, cut to the server's width.
          QString text = v.isNull() ? QString() : v.toString();
          if (f.type == FieldType::Text && f.width > 0) text = text.left(f.width);
          values << (v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text));
        } else if (v.isNull()) {
          values << d.bound(QVariant(), f.type);
        } else {
          values << v;
        }
      }
      part << values;
    }
    if (!bulk_insert(to, table.name, columns, part)) {
      result->error = QString("Cannot write %1 on the server: %2").arg(table.name, to.last_error());
      return false;
    }
    if (progress) progress(table.name, first + n, total);
  }
  result->rows += total;
  ++result->tables;
  return true;
}

// The next key an insert on the server takes: above the highest kept, and above any key the file
// gave once (SQLite never gives a deleted key again).
bool move_sequence(Database& from, Database& to, const TableDef& table, QString* error) {
  if (table.key.isEmpty() || !table.key_assigned || to.assigns_keys(table.name)) return true;
  qint64 highest = to.scalar(QString("SELECT COALESCE(MAX(%1), 0) FROM %2")
                                 .arg(quoted(table.key), quoted(table.name)))
                       .toLongLong();
  if (from.has_table("sqlite_sequence"))
    highest = std::max(highest, from.scalar("SELECT COALESCE(MAX(seq), 0) FROM sqlite_sequence "
                                            "WHERE lower(name) = lower(?)",
                                            {table.name})
                                    .toLongLong());
  if (!to.scalar("SELECT setval(pg_get_serial_sequence(?, ?), ?, ?)",
                 {quoted(table.name), table.key, std::max<qint64>(highest, 1), highest > 0})
           .isValid()) {
    *error = QString("Cannot set the next key of %1: %2").arg(table.name, to.last_error());
    return false;
  }
  return true;
}

}  // namespace

MigrationResult migrate_database(
    Database& from, Database& to,
    const std::function<void(const QString&, qint64, qint64)>& progress) {
  if (!to.is_server()) return failed("The target of a migration is the server's database.");
  // The change counters are the server's own from its first change; every other table must be
  // empty, so that nothing on the server is mixed with the file's rows or overwritten.
  for (const TableDef& t : practice_tables()) {
    if (t.name == "table_versions") continue;
    const QVariant any = to.scalar(QString("SELECT EXISTS (SELECT 1 FROM %1)").arg(quoted(t.name)));
    if (!any.isValid()) return failed(to.last_error());
    if (any.toBool())
      return failed(QString("%1 already holds practice data (table %2 is not empty); nothing "
                            "was copied. Migrate only into an empty database.")
                        .arg(to.file_path(), t.name));
  }
  MigrationResult result;
  Transaction tx(to);
  if (!tx.ok()) return failed(to.last_error());
  for (const TableDef& t : practice_tables())
    if (t.name != "table_versions" && !copy_table(from, to, t, &result, progress)) return result;
  // Copying diagnostics moved the server's counter; the file's counters replace it.
  if (to.exec("DELETE FROM table_versions") < 0) return failed(to.last_error());
  if (!copy_table(from, to, *find_table("table_versions"), &result, progress)) return result;
  for (const TableDef& t : practice_tables())
    if (!move_sequence(from, to, t, &result.error)) return result;

  // Every table counted on both sides before the commit.
  for (const TableDef& t : practice_tables()) {
    if (!from.has_table(t.name)) continue;
    const QString count = QString("SELECT count(*) FROM %1").arg(quoted(t.name));
    const QVariant here = from.scalar(count), there = to.scalar(count);
    if (!here.isValid() || !there.isValid() || here.toLongLong() != there.toLongLong())
      return failed(QString("%1 has %2 rows in the file but %3 on the server; nothing was kept.")
                        .arg(t.name, here.toString(), there.toString()));
  }
  if (!tx.commit()) return failed(to.last_error());
  result.ok = true;
  return result;
}

int run_migrate_to_server(const CommandLine& cl) {
  const OrxIni ini = read_orx_ini(QDir::current().filePath("orx.ini"));
  if (!ini.found || !ini.server_mode())
    return fail(
        "orx.ini in this folder does not select server mode: put the server's name on "
        "its first line and .t. on its second, then run migrate-to-server again.");
  const QString folder =
      cl.data_dir.isEmpty()
          ? default_data_folder(InstallationSettings::load(cl.settings_file), QDir::currentPath())
          : cl.data_dir;
  // Opening a folder without a database would make an empty one and copy nothing.
  if (!QFileInfo(QDir(folder).filePath("orxdb.db")).isFile())
    return fail(
        QString("There is no orxdb.db in %1 to copy.").arg(QDir::toNativeSeparators(folder)));
  Database from;
  if (!from.open(folder)) return fail(from.last_error());
  const InstallationSettings settings = InstallationSettings::load(cl.settings_file);
  for (const QString& w : settings.warnings) warn(w);
  Database to;
  if (!to.open_server(server_login(ini, settings))) return fail(to.last_error());
  TerminalProgress progress;
  const MigrationResult r =
      migrate_database(from, to, [&](const QString& table, qint64 done, qint64 total) {
        progress.show("Copying " + table, done, total);
      });
  progress.finish();
  if (!r.ok) return fail(r.error);
  out(QString("%1 rows of %2 tables copied from %3 to %4")
          .arg(r.rows)
          .arg(r.tables)
          .arg(QDir::toNativeSeparators(from.file_path()), to.file_path()));
  return 0;
}

}  // namespace orx
