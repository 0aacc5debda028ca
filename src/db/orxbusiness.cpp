/*
 * Keeps one table row as an editable record, writes it back, and runs selects whose results go to
 * the session as work tables. A record enters oData through Load, Find or GetBlankRecord, and
 * nUpdateMode then tells Save whether to update (1) or insert. A save passes through Validate, the
 * list of fields to leave out and the conversion to stored values, then runs in a transaction that
 * also takes the change-log rows when llogchanges is on. Change detection, logging and the lookup
 * of a renamed key rest on the snapshot in oOrigData. Failures end in lError and cErrorMsg.
 */
#include "db/orxbusiness.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <atomic>

#include "core/dates.h"
#include "core/text.h"
#include "db/bulk_insert.h"
#include "db/dialect.h"
#include "db/schema.h"

namespace orx {

namespace {

// Top-level keyword positions outside quotes and brackets, upper-cased words only.
qsizetype find_keyword(const QString& sql, const QString& word, qsizetype from = 0) {
  // A FROM inside a subselect's brackets or a quoted text must not count as the statement's own. A
  // doubled quote inside a text closes and at once reopens it, so the scan stays in step.
  int depth = 0;
  QChar quote;
  for (qsizetype i = from; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    if (c == '(') {
      ++depth;
      continue;
    }
    if (c == ')') {
      --depth;
      continue;
    }
    if (depth != 0) continue;
    if (sql.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0) continue;
    // The word must stand alone: the underscore counts as a letter here, so neither valid_from nor
    // from_date matches FROM.
    const bool start_ok = i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == '_');
    const qsizetype e = i + word.size();
    const bool end_ok = e >= sql.size() || !(sql[e].isLetterOrNumber() || sql[e] == '_');
    if (start_ok && end_ok) return i;
  }
  return -1;
}

// Upper-cased because never_written's callers look names up with toUpper: "id, name" gives ID and
// NAME.
QStringList skip_list(const QString& text) {
  QStringList out;
  for (const QString& s : text.split(',', Qt::SkipEmptyParts)) out << s.trimmed().toUpper();
  return out;
}

// A field's value as the table stores it: texts cut to the field's width.
QVariant stored(const Dialect& d, const QVariant& v, const Column& c) {
  // Conversion comes before the cut, since the width applies to the text the back end receives. A
  // null stays null and does not turn into an empty text.
  const QVariant out = d.bound(v, c.type);
  return c.type == FieldType::Text && c.width > 0 && !out.isNull()
             ? QVariant(cut(out.toString(), c.width))
             : out;
}

}  // namespace

// The new FROM goes before the first clause that may follow it: for table t, "SELECT COUNT(*)
// WHERE a = 1" gets FROM "t" in front of WHERE. A select with a top-level FROM comes back
// unchanged.
QString with_own_table(const QString& select, const QString& table) {
  if (find_keyword(select, "FROM") >= 0) return select;
  qsizetype at = -1;
  for (const char* word : {"WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "UNION"}) {
    const qsizetype p = find_keyword(select, word);
    // The smallest position wins, because the order of the word list says nothing about which
    // clause comes first in this text.
    if (p >= 0 && (at < 0 || p < at)) at = p;
  }
  const QString from = QString(" FROM \"%1\" ").arg(table);
  return at < 0 ? select + from : select.left(at) + from + select.mid(at);
}

// The key starts out as the one field left out of writes; a derived class that replaces
// cskipfieldsforupdates replaces that too. def_ is null for a table the schema does not know,
// which makes Open return false.
orxbusiness::orxbusiness(Database& db, DataSession& session, const QString& table,
                         const QString& key)
    : cfilename(table),
      calias(table),
      cpkfield(key),
      cskipfieldsforupdates(key),
      db_(db),
      session_(session),
      def_(find_table(table)) {}

// Without a table definition the list is empty, so GetBlankRecord makes a record without columns
// and Save refuses it.
QList<Column> orxbusiness::table_columns() const {
  QList<Column> out;
  if (def_)
    for (const FieldDef& f : def_->fields) out.push_back({f.name, f.type, f.width});
  return out;
}

// Sets the error on this object without calling db_.report, which SetError does. The constant
// false lets callers write return fail(...).
bool orxbusiness::fail(const QString& message) {
  lError = true;
  cErrorMsg = message;
  return false;
}

// An empty message clears the error. The public operations call it so at their start, so that
// lError speaks of the latest call and not of an earlier one.
void orxbusiness::SetError(const QString& message) {
  lError = !message.isEmpty();
  cErrorMsg = message;
  if (lError) db_.report(cfilename, message);
}

bool orxbusiness::Open() { return db_.is_open() && def_ != nullptr; }

// Leaves a record without columns, which Save refuses, whereas GetBlankRecord leaves one that can
// be filled and inserted. The error state is not touched.
void orxbusiness::Clear() {
  oData = Record();
  oOrigData = Record();
  nUpdateMode = 0;
}

void orxbusiness::GetBlankRecord() {
  SetError();
  oData = Record(table_columns());
  oOrigData = oData;
  nUpdateMode = 0;
}

bool orxbusiness::Load(const QVariant& key) {
  SetError();
  auto t = db_.select(QString("SELECT * FROM \"%1\" WHERE \"%2\" = ?").arg(cfilename, cpkfield),
                      {key}, "_load", cfilename);
  if (!t || t->row_count() == 0) {
    // The blank record must come before fail, because GetBlankRecord clears the error. After a
    // failed load the object thus holds a new record, and a Save would insert it.
    GetBlankRecord();
    return fail(t ? QString("No %1 record with %2 %3").arg(cfilename, cpkfield, to_text(key))
                  : db_.last_error());
  }
  oData = Record(t->columns());
  for (int i = 0; i < t->column_count(); ++i) oData.set(i, t->value(0, i));
  // The copy is made only when comparing or logging needs it. With an empty oOrigData,
  // update_record writes each writable field and takes the key from oData.
  oOrigData = (lcompareupdates || llogchanges) ? oData : Record();
  nUpdateMode = 1;
  return true;
}

// The condition becomes part of the SQL text, so values belong in params.
bool orxbusiness::Find(const QString& condition, const QVariantList& params) {
  SetError();
  auto t = db_.select(QString("SELECT * FROM \"%1\" WHERE %2 LIMIT 1").arg(cfilename, condition),
                      params, "_find", cfilename);
  if (!t) return fail(db_.last_error());
  // No match is not an error: lError stays false and the record held before remains, unlike Load,
  // which blanks it.
  if (t->row_count() == 0) return false;
  oData = Record(t->columns());
  for (int i = 0; i < t->column_count(); ++i) oData.set(i, t->value(0, i));
  oOrigData = (lcompareupdates || llogchanges) ? oData : Record();
  nUpdateMode = 1;
  return true;
}

// Save adds no message when Validate refuses, so an override that wants one shown has to set it
// itself.
bool orxbusiness::Save() {
  SetError();
  if (oData.is_empty()) return fail("No record to save");
  if (!Validate()) return false;
  return nUpdateMode == 1 ? update_record() : insert_record();
}

// True only when the object's key field is the table's integer key. An object keyed by another
// field gets false, and its key is then treated as an ordinary value.
bool orxbusiness::assigned_key() const {
  return def_ && !def_->key.isEmpty() && def_->key.compare(cpkfield, Qt::CaseInsensitive) == 0;
}

// A text key is written only if cskipfieldsforupdates no longer names it, since the constructor
// puts cpkfield there.
QStringList orxbusiness::never_written() const {
  QStringList skip = skip_list(cskipfieldsforupdates);
  // An integer key belongs to the table, which assigns it; a text key is the caller's value.
  if (assigned_key()) skip << cpkfield.toUpper();
  return skip;
}

void orxbusiness::insert_values(const Record& record, QStringList* names,
                                QVariantList* params) const {
  // Names and values are appended in pairs, so their positions match. Columns the table definition
  // does not know are dropped; without a definition that filter does not apply.
  const QStringList skip = never_written();
  for (int i = 0; i < record.columns().size(); ++i) {
    const Column& c = record.columns()[i];
    if (skip.contains(c.name.toUpper()) || (def_ && !def_->field(c.name))) continue;
    *names << c.name;
    *params << stored(db_.dialect(), record.value(i), c);
  }
}

bool orxbusiness::insert_all(const QVector<Record>& records) {
  SetError();
  if (llogchanges) {
    for (const Record& r : records) {
      // Save leaves nUpdateMode at 1, so the blank record is needed before each row: it resets the
      // mode to 0, and the next Save inserts instead of updating the row just added.
      GetBlankRecord();
      oData = r;
      if (!Save()) return false;
    }
    return true;
  }
  QStringList names;
  QVector<QVariantList> rows;
  rows.reserve(records.size());
  for (const Record& r : records) {
    // Validate looks at the object's own record, so each row takes its place in oData first. The
    // whole list is checked before the transaction opens; a refused row stays in oData.
    oData = r;
    if (!Validate()) return false;
    QStringList these;
    rows.push_back({});
    insert_values(r, &these, &rows.back());
    if (names.isEmpty()) names = these;
    // One column list serves the whole bulk insert, so a row with other fields, or the same ones
    // in another order, would put values under wrong names.
    if (these != names) return fail("The records to insert have different fields");
  }
  // The keys are not read back, so no row of the batch may remain as the current record.
  Clear();
  if (rows.isEmpty()) return true;
  Transaction tx(db_);
  if (!tx.ok()) return fail(db_.last_error());
  if (assigned_key() && db_.assigns_keys(cfilename)) {
    // A plain integer key column: keys above the highest, under the transaction's write lock.
    const qint64 first = db_.next_key(cfilename, cpkfield);
    if (first < 0) return fail(db_.last_error());
    names.prepend(cpkfield);
    for (qsizetype i = 0; i < rows.size(); ++i) rows[i].prepend(first + i);
  }
  if (!bulk_insert(db_, cfilename, names, rows)) return fail(db_.last_error());
  if (!tx.commit()) return fail(db_.last_error());
  return true;
}

// The key comes from one of three places: next_key before the insert, the database's RETURNING
// answer after it, or the caller's own value among the fields.
bool orxbusiness::insert_record() {
  QStringList names, marks;
  QVariantList params;
  insert_values(oData, &names, &params);
  for (QString& n : names) {
    n = "\"" + n + "\"";
    marks << "?";
  }
  // The lambda captures by reference and builds the text when called, so it sees the key column
  // that the first branch prepends.
  auto insert = [&] {
    return QString("INSERT INTO \"%1\" (%2) VALUES (%3)")
        .arg(cfilename, names.join(", "), marks.join(", "));
  };
  Transaction tx(db_);
  if (!tx.ok()) return fail(db_.last_error());
  if (assigned_key() && db_.assigns_keys(cfilename)) {
    // A plain integer key column: the next key, taken under the transaction's write lock.
    const qint64 key = db_.next_key(cfilename, cpkfield);
    if (key < 0) return fail(db_.last_error());
    names.prepend("\"" + cpkfield + "\"");
    marks.prepend("?");
    params.prepend(key);
    if (db_.exec(insert(), params) < 0) return fail(db_.last_error());
    oData.set(cpkfield, key);
  } else if (assigned_key()) {
    // The insert and the reading of its key are one statement; an invalid value means that it
    // failed.
    const QVariant key = db_.scalar(insert() + db_.dialect().returning(cpkfield), params);
    if (!key.isValid()) return fail(db_.last_error());
    oData.set(cpkfield, key);
  } else if (db_.exec(insert(), params) < 0) {
    return fail(db_.last_error());
  }
  // By now oData holds the new key, which the log row records, and the log row is written before
  // the commit.
  if (llogchanges) log_changes(Record(), oData, true);
  if (!tx.commit()) return fail(db_.last_error());
  // From here the record counts as loaded: the next Save updates it and compares against what was
  // just inserted.
  oOrigData = (lcompareupdates || llogchanges) ? oData : Record();
  nUpdateMode = 1;
  return true;
}

// With lcompareupdates and a snapshot, only changed fields go into the SET list; otherwise all
// writable ones do.
bool orxbusiness::update_record() {
  const QStringList skip = never_written();
  QStringList sets;
  QVariantList params;
  const bool compare = lcompareupdates && !oOrigData.is_empty();
  for (int i = 0; i < oData.columns().size(); ++i) {
    const Column& c = oData.columns()[i];
    if (skip.contains(c.name.toUpper()) || (def_ && !def_->field(c.name))) continue;
    if (compare && same_value(oData.value(i), oOrigData.value(c.name), c.type)) continue;
    sets << QString("\"%1\" = ?").arg(c.name);
    params << stored(db_.dialect(), oData.value(i), c);
  }
  // Nothing differs, so the save succeeds without a statement or a log row.
  if (sets.isEmpty()) return true;
  // The row as it was loaded: a key the save changes (a renamed company) still finds it.
  const QVariant key = oOrigData.has(cpkfield) ? oOrigData.value(cpkfield) : oData.value(cpkfield);
  // An empty text key also finds the row an older program stored with none.
  QString where = QString("(\"%1\" IS NULL OR rtrim(\"%1\") = '')").arg(cpkfield);
  if (!key.isNull() && !rtrim(to_text(key)).isEmpty()) {
    where = QString("\"%1\" = ?").arg(cpkfield);
    // The key is added last because its marker stands in WHERE, after those of the SET list.
    params << key;
  }
  Transaction tx(db_);
  const qint64 n = db_.exec(
      QString("UPDATE \"%1\" SET %2 WHERE %3").arg(cfilename, sets.join(", "), where), params);
  if (n < 0) return fail(db_.last_error());
  // A statement that ran but met no row is reported as an error, since the edit would otherwise be
  // lost unnoticed.
  if (n == 0)
    return fail(QString("The %1 record %2 no longer exists").arg(cfilename, to_text(key)));
  if (llogchanges) log_changes(oOrigData, oData, false);
  if (!tx.commit()) return fail(db_.last_error());
  // The snapshot moves on only after logging, which needs the old values, and after the commit, so
  // a failed save can still be compared with the loaded row.
  if (lcompareupdates || llogchanges) oOrigData = oData;
  return true;
}

qint64 orxbusiness::log_patient_id(const Record& row) { return to_int(row.value("patient_id")); }

// Reads into a separate record, so that Delete can look at a row without disturbing oData or the
// snapshot. A failed select also gives an empty record.
Record orxbusiness::stored_row(const QVariant& key) {
  auto t = db_.select(QString("SELECT * FROM \"%1\" WHERE \"%2\" = ?").arg(cfilename, cpkfield),
                      {key}, "_row", cfilename);
  if (!t || t->row_count() == 0) return Record();
  Record row(t->columns());
  for (int i = 0; i < t->column_count(); ++i) row.set(i, t->value(0, i));
  return row;
}

namespace {

// A change row keeps dates in their storage form, so that the log reads like the table it
// describes; other values take the activity log's text.
// An empty value is an empty text, not a null.
QString change_text(const QVariant& v, FieldType type) {
  const QString text = type == FieldType::Date || type == FieldType::DateTime
                           ? to_storage(v, type).toString()
                           : activity_log_text(v);
  return text.isNull() ? QString("") : text;
}

// The ten values are bound by position, so log_changes and Delete must list them in exactly this
// column order.
const char* const kChangeRowSql =
    "INSERT INTO userlog (user_id, time_stamp, user_action, form_name, patient_id, mod_field, "
    "old_val, new_val, rec_id, comp_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

}  // namespace

QString log_field(const QString& field, const QString& text) {
  // Looked up once and kept for later calls. If the table or the field is unknown, the text is
  // trimmed but not cut.
  static const TableDef* log = find_table("userlog");
  const FieldDef* f = log ? log->field(field) : nullptr;
  const QString stored = rtrim(text);
  return f && f->width > 0 ? cut(stored, f->width) : stored;
}

// An insert leaves a single "New" row with the key as its new value; an update leaves a "Chg" row
// for each field that differs.
void orxbusiness::log_changes(const Record& before, const Record& after, bool added) {
  const qint64 key = to_int(after.value(cpkfield));
  const qint64 patient = log_patient_id(after);
  // Taken once, so that the rows of one save carry the same time.
  const QString now = format_datetime(QDateTime::currentDateTime());
  const QString form = log_field("form_name", cfilename);
  const QString comp = log_field("comp_name", db_.log_comp_name);
  if (added) {
    db_.exec(kChangeRowSql,
             {db_.log_user_id, now, "New", form, patient, log_field("mod_field", cpkfield), "",
              activity_log_text(key), key, comp});
    return;
  }
  for (int i = 0; i < after.columns().size(); ++i) {
    const Column& c = after.columns()[i];
    // An assigned key cannot be changed by a save, while a changed text key is logged like other
    // fields.
    if (assigned_key() && c.name.compare(cpkfield, Qt::CaseInsensitive) == 0) continue;
    const QVariant old = before.is_empty() ? QVariant() : before.value(c.name);
    // Without a snapshot there is nothing to compare, so each field is logged with an empty old
    // value.
    if (!before.is_empty() && same_value(after.value(i), old, c.type)) continue;
    db_.exec(kChangeRowSql,
             {db_.log_user_id, now, "Chg", form, patient, log_field("mod_field", c.name),
              before.is_empty() ? QString("") : change_text(old, c.type),
              change_text(after.value(i), c.type), key, comp});
  }
}

bool orxbusiness::Delete(const QVariant& key) {
  SetError();
  Transaction tx(db_);
  // The patient is read before the row goes; the delete and its log row land together.
  const qint64 patient = llogchanges ? log_patient_id(stored_row(key)) : 0;
  const qint64 n =
      db_.exec(QString("DELETE FROM \"%1\" WHERE \"%2\" = ?").arg(cfilename, cpkfield), {key});
  if (n < 0) return fail(db_.last_error());
  if (llogchanges && n > 0)
    db_.exec(kChangeRowSql, {db_.log_user_id, format_datetime(QDateTime::currentDateTime()), "Del",
                             log_field("form_name", cfilename), patient,
                             log_field("mod_field", cpkfield), activity_log_text(to_int(key)), "",
                             to_int(key), log_field("comp_name", db_.log_comp_name)});
  if (!tx.commit()) return fail(db_.last_error());
  // False with lError clear means that no row had this key.
  return n > 0;
}

int orxbusiness::Query(const QString& select, const QString& cursor, const QVariantList& params) {
  return Query(select, cursor, params, {});
}

int orxbusiness::Query(const QString& select, const QString& cursor, const QVariantList& params,
                       const Database::Write& along) {
  SetError();
  const QString sql = with_own_table(select, cfilename);
  // The overload without a write passes an empty one and so ends in the plain select.
  auto t = along.sql.isEmpty() ? db_.select(sql, params, cursor, cfilename)
                               : db_.write_and_select(along, sql, params, cursor, cfilename);
  // A failure returns 0, as an empty result does, so callers need lError to tell them apart. The
  // session then receives no new table.
  if (!t) {
    fail(db_.last_error());
    return 0;
  }
  session_.put(t);
  return t->row_count();
}

// After a failed read the result is 0 even if the sink has already received rows.
int orxbusiness::counted(const std::function<bool(int& rows)>& read) {
  SetError();
  int n = 0;
  if (read(n)) return n;
  fail(db_.last_error());
  return 0;
}

int orxbusiness::ReadParts(const QString& select, const QString& key, qint64 rows_per_part,
                           const std::function<void(const QList<Column>&)>& columns,
                           const std::function<void(int part, const RowReader&)>& sink,
                           const QVariantList& params) {
  return counted([&](int& n) {
    // The sink runs on several threads, so the count is atomic. Relaxed order is enough because
    // the total is read after read_parts returns; the sink must guard its own shared data.
    std::atomic<int> read{0};
    const bool ok = db_.read_parts(with_own_table(select, cfilename), cfilename, key, params,
                                   rows_per_part, columns, [&](int part, const RowReader& row) {
                                     read.fetch_add(1, std::memory_order_relaxed);
                                     sink(part, row);
                                   });
    n = read.load();
    return ok;
  });
}

// The statement runs as given, with no FROM added. A negative result means failure, and 0 that no
// row was affected.
qint64 orxbusiness::Execute(const QString& statement, const QVariantList& params) {
  SetError();
  const qint64 n = db_.exec(statement, params);
  if (n < 0) fail(db_.last_error());
  return n;
}

// Order comes before condition in the arguments, though WHERE precedes ORDER BY in the SQL. Both
// are inserted as SQL text; params fill the condition's markers.
int orxbusiness::get_cursor(const QString& cursor, const QString& order, const QString& condition,
                            const QVariantList& params) {
  QString sql = QString("SELECT * FROM \"%1\"").arg(cfilename);
  if (!condition.isEmpty()) sql += " WHERE " + condition;
  if (!order.isEmpty()) sql += " ORDER BY " + order;
  return Query(sql, cursor, params);
}

}  // namespace orx
