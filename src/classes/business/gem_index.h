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
    QString flags;  // the GEM's five flag digits, as stored
  };
  enum class Form { Stored, Normalised };  // normalised: trimmed and upper-cased

  // The index of the stored table, reused until the database changes.
  static std::shared_ptr<const GemIndex> of(Database& db);
  explicit GemIndex(QVector<Row> rows);
  GemIndex(const GemIndex&) = delete;
  GemIndex& operator=(const GemIndex&) = delete;

  const QVector<Row>& rows() const { return rows_; }
  // Rows matching the code, each once, in stored order. An empty text occurs within no text.
  QVector<int> matching(const QString& code, Form form) const;

 private:
  // Lists stored as chains through one array, so that building and dropping the index costs a few
  // allocations rather than one per key. Keys are views into the texts of rows_ or
  // normalised_icd9_, which stay put for the index's life.
  struct Link {
    int value;  // a row (for exact) or an icd9 number (for holders)
    int next;   // the next link of the same key, -1 at the end
  };
  struct Keys {
    QHash<QStringView, int> exact;  // a distinct icd9 -> its number
    QVector<int> rows_head;         // number -> first link of its rows
    QHash<QStringView, int>
        holders;  // every part of an icd9 -> first link of the numbers holding it
    QVector<Link> links;
  };
  static void build(Keys& k, const QVector<QStringView>& icd9s);
  static void add_rows(const Keys& k, int number, QVector<int>& out);
  QVector<Row> rows_;
  QVector<QString> normalised_icd9_;  // empty when every icd9 is stored normalised
  Keys stored_, normalised_;
};

}  // namespace orx
