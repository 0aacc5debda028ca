#pragma once
// The diagnosis list by code (trailing blanks aside), reused until the list changes.
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>

namespace orx {

class Database;

class DiagnosisIndex {
 public:
  struct Entry {
    qint64 diag_id;
    QString diag_desc;
  };
  static std::shared_ptr<const DiagnosisIndex> of(Database& db);

  // Diagnoses whose code equals this one, trailing blanks aside, in stored order.
  QVector<Entry> with_code(const QString& code) const;

 private:
  QHash<quint64, QVector<Entry>> by_packed_;  // by code, for the codes that pack
  QHash<QString, QVector<Entry>> by_code_;    // the others
};

}  // namespace orx
