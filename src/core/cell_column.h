#pragma once
// One column of a work table's values. A column made compact keeps integers as integers and
// texts one after another in one buffer, a byte a character, the few texts with a character
// above 255 beside it: a list of a million patients then takes a fraction of the memory of a
// value object and a text of its own for every cell, and lets it all go in a few blocks.
// Anything else, and every column not made compact, is kept as value objects.
#include <QAnyStringView>
#include <QString>
#include <QVariant>
#include <QVector>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orx {

class CellColumn {
 public:
  enum class Kind { Values, Integers, Texts };

  CellColumn() = default;
  explicit CellColumn(QVector<QVariant> values) : values_(std::move(values)) {}
  // The values kept compactly when they all allow it (every one an integer, or every one a text
  // that is not null), else as they are.
  static CellColumn compacted(QVector<QVariant> values);

  Kind kind() const { return kind_; }
  qsizetype size() const;
  QVariant at(qsizetype i) const;
  // The value object itself, for a column kept as value objects; null otherwise.
  const QVariant* in_place(qsizetype i) const {
    return kind_ == Kind::Values ? &values_[i] : nullptr;
  }
  // The text of a row without copying it, when the row holds a text.
  bool text(qsizetype i, QAnyStringView* out) const;
  // Every row an integer: the number of a row without a value object.
  bool integers() const { return kind_ == Kind::Integers; }
  qint64 integer(qsizetype i) const { return integers_[size_t(i)]; }

  void set(qsizetype i, QVariant v);
  void push_back(QVariant v);
  void append(CellColumn other);
  void reserve(qsizetype n);
  qsizetype capacity() const;
  void clear() { *this = CellColumn(); }
  // Place i takes the value of row from[i].
  void reorder(const std::vector<int>& from);
  // A column whose place i holds row at[order[i]].second of parts[at[order[i]].first]; value
  // objects are moved out of the parts.
  static CellColumn gathered(const std::vector<CellColumn*>& parts,
                             const std::vector<std::pair<int, int>>& at,
                             const std::vector<int>& order);
  // The values as value objects, the column kept that way from then on.
  QVector<QVariant>& values();

 private:
  static constexpr quint32 kAside = 0x80000000u;  // the row's text is among aside_
  void to_values();
  void push_text(const QString& s);
  qsizetype start(qsizetype i) const {
    return i == 0 ? 0 : qsizetype(ends_[size_t(i) - 1] & ~kAside);
  }

  Kind kind_ = Kind::Values;
  QVector<QVariant> values_;
  std::vector<qint64> integers_;
  std::string bytes_;          // the texts below 256, a byte a character
  std::vector<quint32> ends_;  // where each row's text ends in bytes_; kAside when it is aside
  std::unordered_map<qsizetype, QString> aside_;  // wider texts, and texts changed since
};

// The first n characters of a text.
QAnyStringView first_characters(QAnyStringView text, qsizetype n);
// A character of a text, as its UTF-16 code.
char16_t character_at(QAnyStringView text, qsizetype i);

}  // namespace orx
