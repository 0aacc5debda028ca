#pragma once
// The GEM table in memory, indexed for the containment match in both directions: a row matches
// a code when its icd9 occurs within the code or the code occurs within its icd9.
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>

namespace orx {

class Database;

class GemIndex {
 public:
  struct Row {
    QString icd9;   // as stored
    QString icd10;  // as stored
  };
  enum class Form { Stored, Normalised };  // normalised: trimmed and upper-cased

  // The index of the stored table, reused until the database changes.
  static std::shared_ptr<const GemIndex> of(Database& db);
  explicit GemIndex(QVector<Row> rows);

  const QVector<Row>& rows() const { return rows_; }
  // Rows matching the code, each once, in stored order. An empty text occurs within no text.
  QVector<int> matching(const QString& code, Form form) const;

 private:
  struct Keys {
    QHash<QString, QVector<int>> exact;         // icd9 -> its rows
    QHash<QString, QVector<QString>> contains;  // every part of an icd9 -> the icd9s holding it
  };
  static Keys build(const QVector<QString>& icd9s);
  QVector<Row> rows_;
  Keys stored_, normalised_;
};

}  // namespace orx
