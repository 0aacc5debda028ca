/*
 * Runs selects on a SQLite connection and delivers their rows in the types of the caller's
 * columns. Statements go through prepared(), which compiles the text, binds the parameters and
 * collects the column names. sqlite_select then builds typed QVariants with typed_value, while
 * sqlite_read_each and sqlite_read_parts lend their sink a StatementRow that reads the current row
 * in place. A column marked as inferred takes its type from its first non-null value. Failures
 * come back in SqliteRows with ok left false.
 */
#include "db/sqlite_select.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <memory>

#include "core/offered_task.h"
#include "core/value.h"

namespace orx {

namespace {

// Binds as Qt's SQLite driver does, so that a statement means the same on both paths.
int bind(sqlite3_stmt* st, int at, const QVariant& v) {
  if (!v.isValid() || v.isNull()) return sqlite3_bind_null(st, at);
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return sqlite3_bind_int64(st, at, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return sqlite3_bind_double(st, at, v.toDouble());
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      // SQLite copies the bytes during the call, here and for the text below, because b and s are
      // gone before the statement is stepped.
      return sqlite3_bind_blob64(st, at, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    default: {
      const QString s = v.toString();
      // The length is in bytes, not characters: a text of 5 UTF-16 units is passed as 10. Types
      // without a case above, dates among them, are bound as the text QVariant makes of them.
      return sqlite3_bind_text16(st, at, s.utf16(), int(s.size() * sizeof(char16_t)),
                                 SQLITE_TRANSIENT);
    }
  }
}

// The value as Qt's driver hands it over.
QVariant driver_value(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
      return QVariant(qlonglong(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(st, col));
    case SQLITE_BLOB:
      return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)),
                        sqlite3_column_bytes(st, col));
    case SQLITE_NULL:
      return QVariant();
    default:
      return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(st, col)),
                                sqlite3_column_bytes16(st, col) / 2);
  }
}

// A text value. SQLite keeps the file's texts in UTF-8: plain ASCII, most of a clinic's texts,
// is taken as it is, without SQLite making a UTF-16 copy first; anything else as the driver
// reads it, so that even a malformed text reads the same on both paths.
QString column_text(sqlite3_stmt* st, int col) {
  // Fetched before the length, so that sqlite3_column_bytes counts the bytes of this UTF-8 form.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  const int n = sqlite3_column_bytes(st, col);
  // A null pointer skips the scan and the Latin-1 shortcut. An empty text has a pointer and no
  // bytes, so it stays ascii and gives an empty string.
  bool ascii = bytes != nullptr;
  for (int i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
  if (ascii) return QString::fromLatin1(bytes, n);
  return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(st, col)),
                            sqlite3_column_bytes16(st, col) / 2);
}

// The value in the column's type; the usual cases without a detour through a QVariant.
QVariant typed_value(sqlite3_stmt* st, int col, FieldType type) {
  // Asked before a value is fetched: SQLite leaves the type undefined once a fetch has converted
  // the value.
  const int stored = sqlite3_column_type(st, col);
  switch (type) {
    case FieldType::Integer:
      if (stored == SQLITE_INTEGER) return QVariant(qint64(sqlite3_column_int64(st, col)));
      break;
    case FieldType::Logical:
      // Any non-zero integer is true, so a stored 2 reads the same as a stored 1.
      if (stored == SQLITE_INTEGER) return QVariant(sqlite3_column_int64(st, col) != 0);
      break;
    case FieldType::Text:
    case FieldType::Memo:
      if (stored == SQLITE_TEXT) return column_text(st, col);
      break;
    default:
      break;
  }
  // Reached by nulls, by types without a shortcut and by values stored in another form than their
  // column's, such as a text in an Integer column. to_type then does the conversion.
  return to_type(driver_value(st, col), type);
}

// Called with the storage class of a non-null value; a blob falls under Text like a string.
FieldType inferred_type(int stored) {
  switch (stored) {
    case SQLITE_INTEGER:
      return FieldType::Integer;
    case SQLITE_FLOAT:
      return FieldType::Number;
    default:
      return FieldType::Text;
  }
}

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// The statement prepared with its values bound, its column names in out; null, with the error
// in out, when it cannot be.
Statement prepared(sqlite3* db, const QString& sql, const QVariantList& params, SqliteRows& out) {
  sqlite3_stmt* raw = nullptr;
  const QByteArray text = sql.toUtf8();
  // No tail pointer is passed, so only the first statement in the text is compiled and anything
  // after it goes unnoticed.
  int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr);
  Statement st(raw, sqlite3_finalize);
  // SQLite numbers parameters from 1, so params[0] goes to position 1. One value too many ends the
  // loop with SQLite's range error; a placeholder without a value stays null.
  for (int i = 0; rc == SQLITE_OK && i < params.size(); ++i) rc = bind(st.get(), i + 1, params[i]);
  if (rc != SQLITE_OK) {
    out.error_code = rc;
    // The message belongs to the connection's latest call, so it is copied before st finalizes the
    // statement on return.
    out.error = QString::fromUtf8(sqlite3_errmsg(db));
    return Statement(nullptr, sqlite3_finalize);
  }
  for (int i = 0; i < sqlite3_column_count(st.get()); ++i)
    out.names << QString::fromUtf8(sqlite3_column_name(st.get(), i));
  return st;
}

// The current row of a statement, read by its columns' types.
class StatementRow final : public RowReader {
 public:
  StatementRow(sqlite3_stmt* st, const QList<Column>& columns) : st_(st), columns_(columns) {}

  qint64 integer(int col) const override {
    const int stored = sqlite3_column_type(st_, col);
    const FieldType type = columns_[col].type;
    if (stored == SQLITE_INTEGER && type == FieldType::Integer)
      return sqlite3_column_int64(st_, col);
    // A null ends up here too, as does a column that is not Integer: the value is first brought to
    // the column's type and then to a number, as a stored row would be read.
    return to_int(typed_value(st_, col, type));
  }

  // Appends to what the caller's buffer already holds and does not clear it, so several columns
  // can be gathered in one string.
  void append_text(int col, std::u16string& to) const override {
    const int stored = sqlite3_column_type(st_, col);
    const FieldType type = columns_[col].type;
    const bool text = type == FieldType::Text || type == FieldType::Memo;
    if (text && stored == SQLITE_NULL) return;  // an empty text
    if (!text || stored != SQLITE_TEXT) {
      const QString text = to_text(typed_value(st_, col, type));
      to.append(reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size()));
      return;
    }
    // As column_text reads it: plain ASCII widened in place, anything else as SQLite converts it.
    const auto* bytes = reinterpret_cast<const unsigned char*>(sqlite3_column_text(st_, col));
    const int n = sqlite3_column_bytes(st_, col);
    bool ascii = bytes != nullptr;
    for (int i = 0; i < n && ascii; ++i) ascii = bytes[i] < 0x80;
    if (ascii) {
      const size_t at = to.size();
      // Grown once by the whole length, then filled: with 3 units already there and 4 bytes to
      // add, the string becomes 7 long and the bytes go to 3 through 6.
      to.resize(at + size_t(n));
      for (int i = 0; i < n; ++i) to[at + size_t(i)] = char16_t(bytes[i]);
      return;
    }
    to.append(static_cast<const char16_t*>(sqlite3_column_text16(st_, col)),
              size_t(sqlite3_column_bytes16(st_, col) / 2));
  }

 private:
  sqlite3_stmt* st_;
  // A reference, not a copy: sqlite_read_each changes a column's type while rows are being read,
  // and the reader must see it. The list has to outlive the reader.
  const QList<Column>& columns_;
};

}  // namespace

SqliteRows sqlite_read_each(sqlite3* db, const QString& sql, const QVariantList& params,
                            const ColumnTyper& typer, QList<Column>& columns,
                            const ReaderSink& sink) {
  SqliteRows out;
  const Statement st = prepared(db, sql, params, out);
  if (!st) return out;
  const int n = int(out.names.size());
  QVector<bool> inferred;
  // The typer must give one column and one inferred flag for each name, because the loops below
  // index both lists by the statement's column number.
  columns = typer(out.names, inferred);
  const StatementRow row(st.get(), columns);
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    for (int i = 0; i < n; ++i) {
      if (!inferred[i]) continue;
      const int stored = sqlite3_column_type(st.get(), i);
      if (stored == SQLITE_NULL) continue;
      // Set before the row reaches the sink. For the values null, 5, 7 the first row is read as
      // Text and the column is Integer from the second row on; later values no longer change it.
      columns[i].type = inferred_type(stored);
      inferred[i] = false;
    }
    // The reader shows the statement's current row, so it is good only during this call; the next
    // step replaces the values.
    sink(row);
  }
  // The loop also ends on an error. Rows handed over before it are not taken back, so the caller
  // must check ok before trusting what the sink gathered.
  if (rc != SQLITE_DONE) {
    out.error_code = rc;
    out.error = QString::fromUtf8(sqlite3_errmsg(db));
    return out;
  }
  out.ok = true;
  return out;
}

// Works in one of three ways: without a sink the values are stored by column; with a sink and no
// inferred column each row is passed on at once; with a sink and an inferred column the rows are
// stored first and passed on after the last step.
SqliteRows sqlite_select(sqlite3* db, const QString& sql, const QVariantList& params,
                         const ColumnTyper& typer, QList<Column>& columns, const RowSink& sink) {
  SqliteRows out;
  const Statement st = prepared(db, sql, params, out);
  if (!st) return out;
  auto failed = [&](int code) {
    out.error_code = code;
    out.error = QString::fromUtf8(sqlite3_errmsg(db));
    return out;
  };
  int rc = SQLITE_OK;
  const int n = int(out.names.size());
  QVector<bool> inferred;
  columns = typer(out.names, inferred);
  // Untyped columns hold what the driver gives until their first non-null value types them.
  QVector<QVector<int>> untyped_nulls(n);
  // A null before its column is typed can only be typed once the read has ended.
  const bool streamed = sink && !inferred.contains(true);
  if (!streamed) out.columns.resize(n);
  WorkTable::Row row(n);
  qsizetype count = 0;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    if (streamed) row.resize(n);  // the sink may have moved the whole row away
    for (int i = 0; i < n; ++i) {
      if (inferred[i]) {
        const int stored = sqlite3_column_type(st.get(), i);
        if (stored == SQLITE_NULL) {
          // count is still this row's index, as it moves on only after the row's last column. For
          // null, null, 7 the list becomes 0, 1, and those two places are filled again once the
          // column is Integer.
          untyped_nulls[i].push_back(int(count));
          // The placeholder keeps the columns equally long, so that index r means the same row in
          // each of them.
          if (!streamed) out.columns[i].push_back(QVariant());
          continue;
        }
        columns[i].type = inferred_type(stored);
        inferred[i] = false;
      }
      if (streamed)
        row[i] = typed_value(st.get(), i, columns[i].type);
      else
        out.columns[i].push_back(typed_value(st.get(), i, columns[i].type));
    }
    ++count;
    if (streamed) sink(row);
  }
  if (rc != SQLITE_DONE) {
    out.columns.clear();
    return failed(rc);
  }
  // Nulls read before their column was typed, and columns that were null throughout.
  for (int i = 0; i < n; ++i)
    for (int r : untyped_nulls[i]) out.columns[i][r] = to_type(QVariant(), columns[i].type);
  // Reached only after a complete read, so a buffered select that fails has given its sink
  // nothing, whereas a streamed one may already have passed rows on.
  if (sink && !streamed) {
    for (qsizetype r = 0; r < count; ++r) {
      row.resize(n);
      for (int i = 0; i < n; ++i) row[i] = std::move(out.columns[i][r]);
      sink(row);
    }
    out.columns.clear();
  }
  out.ok = true;
  return out;
}

// Binds the parameters too, so a value that cannot be bound makes this fail although no row is
// read.
SqliteRows sqlite_names(sqlite3* db, const QString& sql, const QVariantList& params) {
  SqliteRows out;
  out.ok = bool(prepared(db, sql, params, out));
  return out;
}

SqliteRows sqlite_read_parts(const QByteArray& file, const QString& sql, const QVariantList& params,
                             const std::vector<KeyRange>& ranges, const QList<Column>& columns,
                             const std::function<bool(sqlite3*)>& connect, const PartSink& sink) {
  auto read_part = [&](int part) {
    SqliteRows out;
    sqlite3* raw = nullptr;
    // Each connection is used by its one thread only.
    const int rc = sqlite3_open_v2(file.constData(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // Declared before the statement, so it is destroyed after it. It also closes the handle SQLite
    // may leave behind when opening fails.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
    auto failed = [&](int code) {
      out.error_code = code;
      out.error = raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString("out of memory");
      return out;
    };
    if (rc != SQLITE_OK) return failed(rc);
    // Waits up to 5 seconds for another connection's lock before a step fails as busy.
    sqlite3_busy_timeout(raw, 5000);
    if (connect && !connect(raw)) {
      out.error_code = SQLITE_ERROR;
      out.error = "the program's SQL functions cannot be added to a reading connection";
      return out;
    }
    QVariantList bound = params;
    // The range takes the last two positions: with 2 parameters, first is bound at 3 and last at
    // 4.
    bound << ranges[size_t(part)].first << ranges[size_t(part)].last;
    const Statement st = prepared(raw, sql, bound, out);
    if (!st) return out;
    // All parts share the one list of columns across their threads, so it must not change during
    // the read.
    const StatementRow row(st.get(), columns);
    int step = SQLITE_OK;
    while ((step = sqlite3_step(st.get())) == SQLITE_ROW) sink(part, row);
    if (step != SQLITE_DONE) return failed(step);
    out.ok = true;
    return out;
  };
  std::vector<OfferedTask<SqliteRows>> parts;
  for (int i = 0; i < int(ranges.size()); ++i)
    parts.emplace_back([&read_part, i] { return read_part(i); });
  SqliteRows result;
  result.ok = true;
  for (OfferedTask<SqliteRows>& part : parts) {
    SqliteRows read = part.take();
    // The first failure in part order is kept, not the earliest in time. The loop still takes the
    // remaining parts, which use read_part and the caller's arguments by reference. On success the
    // result carries no column names.
    if (result.ok && !read.ok) result = std::move(read);
  }
  return result;
}

}  // namespace orx
