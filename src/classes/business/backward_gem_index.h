#pragma once
// The backward GEM (ICD-10 -> ICD-9) in memory, by ICD-9 code: which ICD-10 codes came from a
// given ICD-9 code.
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>

namespace orx {

class Database;

class BackwardGemIndex {
 public:
  struct Row {
    QString icd10;  // as stored
    QString icd9;   // as stored
    QString flags;  // the GEM's five flag digits, as stored
  };

  // The index of the stored table, reused until an import replaces it.
  static std::shared_ptr<const BackwardGemIndex> of(Database& db);
  explicit BackwardGemIndex(QVector<Row> rows);

  const QVector<Row>& rows() const { return rows_; }
  // The rows whose icd9, trimmed and upper-cased, is the code (trimmed and upper-cased), in
  // stored order.
  QVector<int> naming(const QString& icd9) const;

 private:
  QVector<Row> rows_;
  QHash<QString, QVector<int>> by_icd9_;
};

}  // namespace orx
