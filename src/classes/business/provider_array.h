#pragma once
// The session array aProviders: one row per provider number from 1 to the highest, 14 columns.
// Row n describes the provider numbered n; a number without a provider has false in every column.
#include <QVariant>
#include <QVector>

namespace orx {

class provider_array {
 public:
  static constexpr int kColumns = 14;
  // Column numbers, counted from 1 as the suite's screens use them.
  enum : int {
    kProId = 1,
    kProName,
    kProInitial,
    kPageColour,
    kTimeInterval,
    kPatPerInt,
    kPatExtInt,
    kApTypeId,
    kActive,
    kCashnum,
    kServiceId,
    kProShort,
    kSideBySide,
    kHideSched
  };

  // Makes rows 1..rows, each false in every column; 0 rows is an empty array.
  void dimension(int rows);
  int rows() const { return int(rows_.size()); }

  // Row and column count from 1; out of range reads an invalid value and writes nothing.
  QVariant value(int row, int column) const;
  void set(int row, int column, const QVariant& v);
  // True when the row describes a provider (its number column is not false).
  bool has_provider(int row) const;

 private:
  QVector<QVector<QVariant>> rows_;
};

}  // namespace orx
