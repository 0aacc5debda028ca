/*
 * Copies the local practice file into the server's empty practice database. run_migrate_to_server
 * finds and opens both sides, migrate_database does the work, and the command then reports the
 * result and writes the list of cuts. The order matters: the emptiness test and the search for too
 * wide texts come before the transaction, then the rows, the change counters, the key sequences
 * and a count of both sides, and last the commit. A MigrationResult passes through these steps
 * gathering totals and the error; its ok is set only after the commit.
 */
#include "app/migrate_command.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "app/commands.h"
#include "app/console.h"
#include "app/data_location.h"
#include "app/report_command.h"
#include "app/terminal_progress.h"
#include "classes/spt/installation_settings.h"
#include "classes/spt/orx_ini.h"
#include "core/output_file.h"
#include "core/text.h"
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
  // LIMIT 0 brings back the columns without any rows. A failed probe gives an empty list, which
  // copy_table passes over; the row counts before the commit still stop the migration if that
  // table holds rows.
  QList<FieldDef> out;
  auto probe = from.select(QString("SELECT * FROM %1 LIMIT 0").arg(quoted(table.name)), {},
                           "cProbe", table.name);
  if (!probe) return out;
  for (const FieldDef& f : table.fields)
    if (probe->column(f.name) >= 0) out << f;
  return out;
}

// Every text of the file longer than its server column. Blanks past the width are no loss:
// the server drops those itself.
bool find_wide_texts(Database& from, QList<WideText>* wide, QString* error) {
  for (const TableDef& table : practice_tables()) {
    if (!from.has_table(table.name)) continue;
    QStringList tests;
    QList<FieldDef> texts;
    for (const FieldDef& f : shared_fields(from, table))
      if (f.type == FieldType::Text && f.width > 0) {
        texts << f;
        // Measured without trailing blanks: with a width of 10, 8 letters and 5 blanks count as 8
        // and pass, while 11 letters are listed.
        tests << QString("length(rtrim(%1)) > %2").arg(quoted(f.name)).arg(f.width);
      }
    if (texts.isEmpty()) continue;
    QStringList columns;
    for (const FieldDef& f : texts) columns << quoted(f.name);
    const QString key = table.key.isEmpty() ? QString("rowid") : quoted(table.key);
    auto rows =
        from.select(QString("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1")
                        .arg(key, columns.join(", "), quoted(table.name), tests.join(" OR ")),
                    {}, "cWide", table.name);
    if (!rows) {
      *error = QString("Cannot read %1: %2").arg(table.name, from.last_error());
      return false;
    }
    for (int r = 0; r < rows->physical_count(); ++r)
      for (int c = 0; c < texts.size(); ++c) {
        // Column 0 is the key, so text c sits in column c + 1. The query's OR returns a row for a
        // single wide text, so each text of the row is measured again here.
        const QString value = rows->value(r, c + 1).toString();
        const qint64 length = rtrim(value).size();
        if (length > texts[c].width)
          *wide << WideText{table.name,     rows->value(r, 0).toString(),
                            texts[c].name,  length,
                            texts[c].width, value};
      }
  }
  return true;
}

// Returns true for a table it passes over as well, because the file may lack it or share no field
// with it; false comes only with result->error set. Runs inside the caller's transaction and
// relies on find_wide_texts having gone first, since it cuts without listing what it cuts.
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
  // In parts, so that a large table's values are never in memory twice.
  for (qint64 first = 0; first < total; first += kRowsPerPart) {
    // With 120000 rows the parts hold 50000, 50000 and 20000.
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
          // Trailing blanks past the width go here without being listed, as they were not counted
          // as too wide. The cut comes before the test for code 0, so a 0 beyond the width is not
          // counted.
          if (f.type == FieldType::Text && f.width > 0) text = text.left(f.width);
          if (text.contains(QChar(0))) ++result->code_zero;
          // A null stays null and keeps the string type; an empty text stays an empty text.
          values << (v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text));
        } else if (v.isNull()) {
          values << d.bound(QVariant(), f.type);
        } else {
          values << v;
        }
      }
      part << values;
    }
    if (!to.insert_all(table.name, columns, std::move(part))) {
      result->error = QString("Cannot write %1 on the server: %2").arg(table.name, to.last_error());
      return false;
    }
    if (progress) progress(table.name, first + n, total);
  }
  result->rows += total;
  ++result->tables;
  return true;
}

// The next key an insert on the server takes: above the highest stored, and above any key the file
// gave once (SQLite never gives a deleted key again).
bool move_sequence(Database& from, Database& to, const TableDef& table, QString* error) {
  if (table.key.isEmpty() || !table.key_assigned || to.assigns_keys(table.name)) return true;
  qint64 highest = to.scalar(QString("SELECT COALESCE(MAX(%1), 0) FROM %2")
                                 .arg(quoted(table.key), quoted(table.name)))
                       .toLongLong();
  // SQLite creates sqlite_sequence only with the first AUTOINCREMENT table, so the file may have
  // none. It keeps the highest key ever given: with 41 stored and 57 recorded, the sequence goes
  // on after 57.
  if (from.has_table("sqlite_sequence"))
    highest = std::max(highest, from.scalar("SELECT COALESCE(MAX(seq), 0) FROM sqlite_sequence "
                                            "WHERE lower(name) = lower(?)",
                                            {table.name})
                                    .toLongLong());
  // pg_get_serial_sequence reads its first argument as an identifier, folding case unless quoted,
  // but takes the column name literally, hence quotes on the table alone. The last argument says
  // whether the value is already used: highest 57 makes 58 the next key; highest 0 sets 1 as
  // unused, so the next key is 1, since 0 lies below a sequence's default minimum.
  if (!to.scalar("SELECT setval(pg_get_serial_sequence(?, ?), ?, ?)",
                 {quoted(table.name), table.key, std::max<qint64>(highest, 1), highest > 0})
           .isValid()) {
    *error = QString("Cannot set the next key of %1: %2").arg(table.name, to.last_error());
    return false;
  }
  return true;
}

}  // namespace

// Has the whole value, not the cut one, so that the file shows what the server lost.
QByteArray wide_texts_csv(const QList<WideText>& wide) {
  QString text = "table,key,column,length,width,value\r\n";
  for (const WideText& w : wide)
    text += QStringList({csv_field(w.table), csv_field(w.key), csv_field(w.column),
                         QString::number(w.length), QString::number(w.width), csv_field(w.value)})
                .join(',') +
            "\r\n";
  return text.toUtf8();
}

// Each early return hands back a result with ok still false, and inside the transaction it leaves
// before the commit. The source database is only read.
MigrationResult migrate_database(
    Database& from, Database& to,
    const std::function<void(const QString&, qint64, qint64)>& progress, bool cut_to_width) {
  if (!to.is_server()) return failed("The target of a migration is the server's database.");
  // The change counters are the server's own from its first change; every other table must be
  // empty, so that nothing on the server is mixed with the file's rows or overwritten.
  for (const TableDef& t : practice_tables()) {
    if (t.name == "table_versions") continue;
    // EXISTS answers true or false even for an empty table, so an invalid value means the query
    // itself failed, for example because the table is not there.
    const QVariant any = to.scalar(QString("SELECT EXISTS (SELECT 1 FROM %1)").arg(quoted(t.name)));
    if (!any.isValid()) return failed(to.last_error());
    if (any.toBool())
      return failed(QString("%1 already holds practice data (table %2 is not empty); nothing "
                            "was copied. Migrate only into an empty database.")
                        .arg(to.file_path(), t.name));
  }
  MigrationResult result;
  // Searched before the transaction opens, so that a refusal lists the wide texts of all tables at
  // once and has written nothing.
  if (!find_wide_texts(from, &result.wide, &result.error)) return result;
  if (!result.wide.isEmpty() && !cut_to_width) {
    result.error = QString(
                       "%1 text(s) are longer than their columns on the server; nothing was "
                       "copied. Shorten them, or run again with --cut-to-width to copy them "
                       "cut, with the list of cuts written to a file.")
                       .arg(result.wide.size());
    return result;
  }
  Transaction tx(to);
  if (!tx.ok()) return failed(to.last_error());
  for (const TableDef& t : practice_tables())
    if (t.name != "table_versions" && !copy_table(from, to, t, &result, progress)) return result;
  // Copying diagnostics moved the server's counter; the file's counters replace it.
  if (to.exec("DELETE FROM table_versions") < 0) return failed(to.last_error());
  if (!copy_table(from, to, *find_table("table_versions"), &result, progress)) return result;
  // After the rows, because the highest stored key is read from the server's tables, where this
  // transaction sees its own uncommitted rows.
  for (const TableDef& t : practice_tables())
    if (!move_sequence(from, to, t, &result.error)) return result;

  // Every table counted on both sides before the commit.
  for (const TableDef& t : practice_tables()) {
    if (!from.has_table(t.name)) continue;
    const QString count = QString("SELECT count(*) FROM %1").arg(quoted(t.name));
    // These counts run within the transaction and so include its uncommitted rows. They also catch
    // rows in a table that copy_table passed over for want of shared fields.
    const QVariant here = from.scalar(count), there = to.scalar(count);
    if (!here.isValid() || !there.isValid() || here.toLongLong() != there.toLongLong())
      return failed(QString("%1 has %2 rows in the file but %3 on the server; nothing was kept.")
                        .arg(t.name, here.toString(), there.toString()));
  }
  if (!tx.commit()) return failed(to.last_error());
  result.ok = true;
  return result;
}

// Needs orx.ini to select server mode, yet reads from the data folder's own file. Returns 0 after
// a full copy, else what fail() gives.
int run_migrate_to_server(const CommandLine& cl) {
  const DataLocation where = locate_data(cl);
  const OrxIni& ini = where.ini;
  if (!where.server())
    return fail(
        "orx.ini in this folder does not select server mode: put the server's name on "
        "its first line and .t. on its second, then run migrate-to-server again.");
  // The file copied from: --data, else the default data folder (orx.ini names the server).
  const QString& folder = where.folder;
  // Opening a folder without a database would make an empty one and copy nothing.
  if (!QFileInfo(QDir(folder).filePath("orxdb.db")).isFile())
    return fail(
        QString("There is no orxdb.db in %1 to copy.").arg(QDir::toNativeSeparators(folder)));
  Database from;
  if (!from.open(folder)) return fail(from.last_error());
  const InstallationSettings settings = InstallationSettings::load(where.settings_file);
  for (const QString& w : settings.warnings) warn(w);
  for (const QString& w : where.warnings) warn(w);
  Database to;
  if (!to.open_server(server_login(ini, settings))) return fail(to.last_error());
  // Beside the file, which still has the whole texts: the list says which ones the server has
  // cut.
  const QString cuts_file = QDir(folder).filePath(
      "migrate-cuts-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss") + ".csv");
  TerminalProgress progress;
  const MigrationResult r = migrate_database(
      from, to,
      [&](const QString& table, qint64 done, qint64 total) {
        progress.show("Copying " + table, done, total);
      },
      cl.cut_to_width);
  progress.finish();
  if (!r.ok) {
    // Without cut_to_width the wide texts are the likely reason for the failure: of 120, the first
    // 50 are shown, then "... and 70 more". With it they cannot be the reason for a refusal, so
    // they are left out.
    constexpr int kShown = 50;
    for (int k = 0; k < r.wide.size() && k < kShown && !cl.cut_to_width; ++k) {
      const WideText& w = r.wide[k];
      warn(QString("%1 key %2 %3: %4 characters, the server holds %5")
               .arg(w.table, w.key, w.column)
               .arg(w.length)
               .arg(w.width));
    }
    if (r.wide.size() > kShown && !cl.cut_to_width)
      warn(QString("... and %1 more").arg(r.wide.size() - kShown));
    return fail(r.error);
  }
  // A filled list on success means cut_to_width was given, as the copy is refused otherwise.
  if (!r.wide.isEmpty()) {
    OutputFile list(cuts_file, {from.file_path()});
    if (!list.open() || !list.write(wide_texts_csv(r.wide)) || !list.commit())
      return fail(list.error() + " The copy on the server is whole but its cuts are not listed.");
    out(QString("%1 text(s) were cut to the server's widths; each is listed, whole, in %2")
            .arg(r.wide.size())
            .arg(QDir::toNativeSeparators(cuts_file)));
  }
  if (r.code_zero > 0)
    out(QString("%1 text(s) held the character code 0, which the server refuses: it is stored "
                "there as U+2400 and reads back as code 0.")
            .arg(r.code_zero));
  out(QString("%1 rows of %2 tables copied from %3 to %4")
          .arg(r.rows)
          .arg(r.tables)
          .arg(QDir::toNativeSeparators(from.file_path()), to.file_path()));
  return 0;
}

}  // namespace orx
