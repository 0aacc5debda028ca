/*
 * Keeps the array as rows of variants; value and set turn numbers counted from 1 into indexes from
 * 0, and dimension discards earlier contents.
 */
#include "classes/business/provider_array.h"

namespace orx {

void provider_array::dimension(int rows) {
  rows_ = QVector<QVector<QVariant>>(qMax(0, rows), QVector<QVariant>(kColumns, QVariant(false)));
}

QVariant provider_array::value(int row, int column) const {
  if (row < 1 || row > rows() || column < 1 || column > kColumns) return {};
  return rows_[row - 1][column - 1];
}

void provider_array::set(int row, int column, const QVariant& v) {
  if (row < 1 || row > rows() || column < 1 || column > kColumns) return;
  rows_[row - 1][column - 1] = v;
}

// Tests the type, not the truth: an unset cell holds a bool, so a stored number 0 still counts.
bool provider_array::has_provider(int row) const {
  const QVariant id = value(row, kProId);
  return id.isValid() && id.typeId() != QMetaType::Bool;
}

}  // namespace orx
