#pragma once
// The ICD-10 code list in memory, in code order, for finding the codes of a category or the
// codes that differ from another only in its 7th character.
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>
#include <span>

namespace orx {

class Database;

class Icd10Index {
 public:
  struct Entry {
    QString key;           // trimmed, upper-cased, without dots: what the look-ups compare
    QString code;          // as stored, trimmed
    QString desc;          // the first listed description, trimmed
    bool billable = true;  // false for a code the list marks as a category header
    // Its description says so, or it ends its category in 0 or 9 and says no more than the
    // category does. Set when the index is built: the picker asks it of hundreds of codes.
    bool unspecified = false;
  };
  // A code's parts for refining it: its 7th character, and its stem without that character and
  // the X placeholders before it (S134XXA: S134 and A).
  struct Shape {
    QString stem;
    QChar seventh;
  };
  static Shape shape_of(const QString& key);

  // The index of the stored list, reused until an import replaces it.
  static std::shared_ptr<const Icd10Index> of(Database& db);
  explicit Icd10Index(QVector<Entry> entries);

  // The comparison form of a code: trimmed, upper-cased, dots left out.
  static QString key_of(const QString& code);
  const Entry* find(const QString& code) const;  // null when the list lacks it
  // Every entry whose key begins with the key of prefix, in code order; valid while the index is.
  std::span<const Entry> starting_with(const QString& prefix) const;

 private:
  bool is_unspecified(const Entry& e) const;
  QVector<Entry> entries_;         // sorted by key, one per key
  QHash<quint64, int> by_packed_;  // packed key -> entry, for the keys that pack
};

}  // namespace orx
