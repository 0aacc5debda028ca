#pragma once
// The ICD-10 codes in use that a payer would refuse today: every ICD-10 diagnosis of a treatment
// plan in effect today or later, for an active patient, that is not current with the code set
// loaded, with what took its place. Only reads.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace orx {

class Database;

struct CodeAuditRow {
  qint64 patient_id = 0;
  QString lastname, firstname;
  qint64 trtplan_id = 0;
  QString code, desc;
  QDate effective;  // when the diagnosis started; empty when the plan does not say
  QString why;
  QStringList successors;
};

struct CodeAuditResult {
  bool ok = false;
  QString error;
  QList<CodeAuditRow> rows;               // by patient, plan and code
  QList<std::pair<QString, int>> totals;  // rows per code, most first
};

// Fails when the code list loaded does not say which codes are billable: nothing could be found.
CodeAuditResult audit_codes(Database& db, const QDate& today = QDate::currentDate());

}  // namespace orx
