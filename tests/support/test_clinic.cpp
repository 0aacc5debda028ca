/*
 * Fills a temporary practice database for one test and counts what ends up in it. The constructor
 * opens the database on a server or in the temporary folder, as on_server() decides, and later
 * calls work through that one connection. The row helpers build a field map and hand it to insert,
 * which turns it into SQL with the help of the table's definition and reports failures to gtest.
 * refuse_inserts and allow_inserts work as a pair: the second finds what the first left in the
 * schema, by a trigger name on SQLite and by a catalogue query on the server.
 */
#include "test_clinic.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "core/value.h"
#include "db/schema.h"
#include "support/test_backend.h"

namespace orx::test {

TestClinic::TestClinic() {
  // A failed EXPECT marks the test as failed but lets it run on; gtest's fatal ASSERT macros
  // cannot be used in a constructor.
  EXPECT_TRUE(dir_.isValid());
  if (on_server()) {
    QString error;
    EXPECT_TRUE(open_fresh_server_database(db_, &error)) << error.toStdString();
  } else {
    EXPECT_TRUE(db_.open(dir_.path())) << db_.last_error().toStdString();
  }
}

bool TestClinic::reopen() {
  // The second connection is opened before the first closes, because open_like needs a Database to
  // take the place from. If it cannot open, db_ is left open as it was.
  Database keep;
  if (!keep.open_like(db_)) return false;
  db_.close();
  return db_.open_like(keep);
}

qint64 TestClinic::insert(const QString& table, const QVariantMap& fields) {
  // A table or field without a definition is still inserted: its values go in unconverted, and an
  // unknown table returns 0 instead of a key.
  const TableDef* def = find_table(table);
  QStringList names, marks;
  QVariantList params;
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const FieldDef* f = def ? def->field(it.key()) : nullptr;
    names << "\"" + it.key() + "\"";
    marks << "?";
    // Texts go in as given, so a test can store the padded values older programs leave; the
    // others as their type, which the back end stores in its own form.
    const bool convert = f && f->type != FieldType::Text && f->type != FieldType::Memo;
    params << (convert ? to_type(to_storage(it.value(), f->type), f->type) : it.value());
  }
  // An empty map needs its own form, since an empty column list is not valid SQL on either back
  // end.
  QString sql = names.isEmpty() ? QString("INSERT INTO \"%1\" DEFAULT VALUES").arg(table)
                                : QString("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                      .arg(table, names.join(", "), marks.join(", "));
  if (def && !def->key.isEmpty()) {
    // RETURNING gives the key from the same statement, so no second query can pick up another
    // row's. An invalid key means the insert failed; the test is marked failed and 0 comes back.
    const QVariant key = db_.scalar(sql + QString(" RETURNING \"%1\"").arg(def->key), params);
    EXPECT_TRUE(key.isValid()) << db_.last_error().toStdString();
    return key.toLongLong();
  }
  EXPECT_GE(db_.exec(sql, params), 0) << db_.last_error().toStdString();
  return 0;
}

qint64 TestClinic::patient(const QString& last, const QString& first, int status,
                           QVariantMap more) {
  // insert on the map replaces an existing entry, so the named arguments win over the same fields
  // in more.
  more.insert("last_name", last);
  more.insert("first_name", first);
  more.insert("status_id", status);
  return insert("patients", more);
}

qint64 TestClinic::plan(qint64 patient_id) {
  return insert("treatment_plans", {{"patient_id", patient_id}});
}

qint64 TestClinic::diag(const QString& code, const QString& desc, bool icd10, bool inactive) {
  return insert(
      "diagnostics",
      {{"diag_code", code}, {"diag_desc", desc}, {"icd10", icd10}, {"inactive", inactive}});
}

qint64 TestClinic::diagnosis(qint64 plan_id, qint64 diag_id, QDate effective, QDate ended,
                             double disp_order) {
  // Null dates stay in the map, so both columns are named in the INSERT instead of being left to
  // their defaults.
  return insert("treatment_diag", {{"trtplan_id", plan_id},
                                   {"diag_id", diag_id},
                                   {"effective_date", effective},
                                   {"ended_date", ended},
                                   {"disp_order", disp_order}});
}

void TestClinic::gem(const QString& icd9, const QString& icd10) {
  insert("icdgem", {{"icd9", icd9}, {"icd10", icd10}});
}

void TestClinic::icd10(const QString& code, const QString& desc, QVariant valid) {
  QVariantMap fields{{"diag_code", code}, {"diag_desc", desc}};
  // Without a flag the column is left out of the INSERT altogether.
  if (valid.isValid()) fields.insert("valid", valid);
  insert("icd10_import", fields);
}

qint64 TestClinic::provider(const QString& name, QVariantMap more) {
  more.insert("pro_name", name);
  return insert("providers", more);
}

qint64 TestClinic::user(const QString& code, QVariantMap more) {
  more.insert("user_code", code);
  return insert("users", more);
}

qint64 TestClinic::count(const QString& table, const QString& where, const QVariantList& params) {
  // The condition is spliced in as SQL text; its ? marks are filled from params.
  return db_.scalar(QString("SELECT count(*) FROM \"%1\" WHERE %2").arg(table, where), params)
      .toLongLong();
}

bool TestClinic::refuse_inserts(const QString& table, const QString& message, const QString& column,
                                const QString& value) {
  // The value is written into the schema as a literal, so quotes are doubled: O'Neil becomes
  // 'O''Neil'.
  const QString quoted = "'" + QString(value).replace("'", "''") + "'";
  // On the server the message serves as the constraint's name, which PostgreSQL quotes in its
  // error. Double quotes become spaces because they would end the identifier.
  const QString name = "\"" + QString(message).replace('"', ' ') + "\"";
  if (db_.is_server()) {
    // NOT VALID: the rows already there are not checked, only new ones.
    const QString check = column.isEmpty() ? "FALSE" : QString("\"%1\" <> %2").arg(column, quoted);
    return db_.exec(QString("ALTER TABLE \"%1\" ADD CONSTRAINT %2 CHECK (%3) NOT VALID")
                        .arg(table, name, check)) >= 0;
  }
  // A null column lets the row through on both back ends: this WHEN is then not true, and a CHECK
  // that yields null passes.
  const QString when =
      column.isEmpty() ? QString() : QString(" WHEN NEW.\"%1\" = %2").arg(column, quoted);
  // The trigger is named after the table, not the message, so allow_inserts can drop it knowing
  // only the table.
  return db_.exec(QString("CREATE TRIGGER \"refuse_%1\" BEFORE INSERT ON \"%1\"%2 BEGIN SELECT "
                          "RAISE(ABORT, %3); END")
                      .arg(table, when, "'" + QString(message).replace("'", "''") + "'")) >= 0;
}

bool TestClinic::allow_inserts(const QString& table) {
  if (!db_.is_server()) return db_.exec(QString("DROP TRIGGER \"refuse_%1\"").arg(table)) >= 0;
  // The constraint's name is the message, which is not known here, so it is looked up by table and
  // type. One name is taken, which relies on the table having no other check constraint.
  const QVariant name = db_.scalar(
      "SELECT conname FROM pg_constraint WHERE conrelid = ?::regclass AND contype = 'c'", {table});
  return name.isValid() &&
         db_.exec(
             QString("ALTER TABLE \"%1\" DROP CONSTRAINT \"%2\"").arg(table, name.toString())) >= 0;
}

}  // namespace orx::test
