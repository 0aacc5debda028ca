#pragma once
// Reads a select through SQLite's own interface straight into work-table rows: the lists the
// screens open with (every patient, every phone, the work list) hold hundreds of thousands of
// values, and a QVariant from the driver per value, converted again by the table, doubles the
// wait. Values come out exactly as the driver's path gives them after the work table's typing.
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <vector>

#include "core/worktable.h"
#include "db/row_reader.h"

struct sqlite3;

namespace orx {

struct SqliteRows {
  bool ok = false;
  int error_code = 0;          // SQLite's result code when not ok
  QString error;               // SQLite's message
  QStringList names;           // column names as the statement gives them
  WorkTable::Columns columns;  // the values by column, as a work table stores them
};

// Types the columns once their names are known; an unknown name is typed by its first
// non-null value (the returned type is then FieldType::Text with inferred set).
using ColumnTyper = std::function<QList<Column>(const QStringList& names, QVector<bool>& inferred)>;

// Each row handed to the sink as it is read, none stored in columns; a row may be moved from.
using RowSink = std::function<void(WorkTable::Row& row)>;

// With a sink, rows go to it instead of into columns: in reading order, typed as they would be
// stored (a select with a column typed by its values buffers its rows until the end, then hands
// them over).
SqliteRows sqlite_select(sqlite3* db, const QString& sql, const QVariantList& params,
                         const ColumnTyper& typer, QList<Column>& columns,
                         const RowSink& sink = nullptr);

// Each row handed to the sink as a reader of its values, in reading order. Values read as stored
// rows would have them; a column no table names is typed by its first non-null value, a null met
// before that value reading as 0 and an empty text.
using ReaderSink = std::function<void(const RowReader& row)>;
SqliteRows sqlite_read_each(sqlite3* db, const QString& sql, const QVariantList& params,
                            const ColumnTyper& typer, QList<Column>& columns,
                            const ReaderSink& sink);

// The statement's column names, prepared and not run.
SqliteRows sqlite_names(sqlite3* db, const QString& sql, const QVariantList& params);

// One statement read in parts side by side, part i on a separate read-only connection to the file
// (made ready by connect) with ranges[i] bound after the parameters, on a worker thread or this
// one. The columns are typed already. sink(i, row) runs on part i's thread; the first failure
// is the result.
struct KeyRange {
  qint64 first = 0, last = 0;
};
using PartSink = std::function<void(int part, const RowReader& row)>;
SqliteRows sqlite_read_parts(const QByteArray& file, const QString& sql, const QVariantList& params,
                             const std::vector<KeyRange>& ranges, const QList<Column>& columns,
                             const std::function<bool(sqlite3*)>& connect, const PartSink& sink);

}  // namespace orx
