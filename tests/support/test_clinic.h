#pragma once
// Builds a temporary practice database with just the rows a test needs:
//   TestClinic clinic;
//   auto p = clinic.patient("Smith", "Ann");
//   auto plan = clinic.plan(p);
//   clinic.diagnosis(plan, clinic.diag("7242", "Lumbago"));
#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

#include "db/database.h"

namespace orx::test {

class TestClinic {
 public:
  TestClinic();  // opens a fresh orxdb.db in a temporary folder; fails the test when it cannot

  Database& db() { return db_; }
  // Closes the database and opens it again where it was, as a program started afresh does.
  bool reopen();
  QString folder() const { return dir_.path(); }

  // Inserts a row of any table with the given fields; returns the new key (0 for keyless tables).
  qint64 insert(const QString& table, const QVariantMap& fields);

  qint64 patient(const QString& last, const QString& first, int status = 1, QVariantMap more = {});
  qint64 plan(qint64 patient_id);
  qint64 diag(const QString& code, const QString& desc, bool icd10 = false, bool inactive = false);
  // A treatment-plan diagnosis; null dates mean "from the start" and "not ended".
  qint64 diagnosis(qint64 plan_id, qint64 diag_id, QDate effective = {}, QDate ended = {},
                   double disp_order = 1);
  void gem(const QString& icd9, const QString& icd10);
  // valid: the order file's flag, 1 a billable code, 0 a category header; none leaves it empty.
  void icd10(const QString& code, const QString& desc, QVariant valid = {});
  qint64 provider(const QString& name, QVariantMap more = {});
  qint64 user(const QString& code, QVariantMap more = {});

  qint64 count(const QString& table, const QString& where = "1=1", const QVariantList& params = {});

  // Makes inserts into a table fail with the message, as a full disk would: every insert, or
  // only those whose column holds the value. allow_inserts takes that back.
  bool refuse_inserts(const QString& table, const QString& message, const QString& column = {},
                      const QString& value = {});
  bool allow_inserts(const QString& table);

 private:
  QTemporaryDir dir_;
  Database db_;
};

}  // namespace orx::test
