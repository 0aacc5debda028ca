/*
 * Shows a shared WorkTable to Qt's views through a list of column bindings. rows_ holds the
 * table's row numbers in display order, as a copy, so the views keep a consistent picture until
 * refresh, row_updated or set_table brings it up to date and sends the matching model signals.
 * Cell values are not copied: data reads them from the table on each call and setData writes them
 * straight back. Code that changes the table directly must therefore call one of the updating
 * methods afterwards.
 */
#include "classes/ui/worktablemodel.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

#include "core/text.h"
#include "core/value.h"

namespace orx {

ColumnBinding text_column(const QString& header, const QString& field, bool read_only) {
  ColumnBinding b;
  b.header = header;
  b.field = field;
  b.read_only = read_only;
  return b;
}

ColumnBinding check_column(const QString& header, const QString& field, bool read_only) {
  ColumnBinding b = text_column(header, field, read_only);
  b.check_box = true;
  b.alignment = Qt::AlignCenter;
  return b;
}

// The field stays empty, so the column resolves to -1: it shows its caption on each row and cannot
// be edited.
ColumnBinding button_column(const QString& header, const QString& caption) {
  ColumnBinding b;
  b.header = header;
  b.button = caption;
  b.alignment = Qt::AlignCenter;
  return b;
}

// Null gives an empty text, 5 March 2024 gives 03/05/2024, and times use the 24-hour clock. A bool
// gives no text, and other values lose their trailing blanks.
QString display_text(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QString();
  switch (value.typeId()) {
    case QMetaType::QDate:
      return value.toDate().toString("MM/dd/yyyy");
    case QMetaType::QDateTime:
      return value.toDateTime().toString("MM/dd/yyyy hh:mm:ss");
    case QMetaType::Bool:
      return QString();
    default:
      return rtrim(to_text(value));
  }
}

// Remembers the column number so that repeated calls skip the search by name. It searches again
// when the table's address differs, the number is past the last column, or the column there bears
// another name.
int FieldColumn::operator()(const WorkTable& table) {
  // Another table at the same address is caught by the name.
  if (table_ != &table || column_ >= table.column_count() ||
      (column_ >= 0 && table.columns()[column_].name.compare(field_, Qt::CaseInsensitive) != 0)) {
    table_ = &table;
    column_ = table.column(field_);
  }
  return column_;
}

WorkTableModel::WorkTableModel(std::shared_ptr<WorkTable> table, QList<ColumnBinding> columns,
                               QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {
  // columns_ must be filled by now, because watch looks up each binding's field in the table.
  watch(std::move(table));
  read_rows();
}

// The callback given to the table captures this model, and the shared table may outlive it, so the
// callback has to be withdrawn here.
WorkTableModel::~WorkTableModel() { watch(nullptr); }

// Leaves the old table before taking the new one; a watch_id_ of 0 means nothing is watched. Field
// names are resolved to column numbers here and nowhere else, and a column without a field, or a
// model without a table, keeps -1.
void WorkTableModel::watch(std::shared_ptr<WorkTable> table) {
  if (table_ && watch_id_) table_->unwatch_pointer(watch_id_);
  watch_id_ = 0;
  table_ = std::move(table);
  field_columns_.fill(-1, columns_.size());
  for (int c = 0; table_ && c < columns_.size(); ++c)
    if (!columns_[c].field.isEmpty()) field_columns_[c] = table_->column(columns_[c].field);
  if (table_) watch_id_ = table_->watch_pointer([this] { emit record_moved(); });
}

void WorkTableModel::set_table(std::shared_ptr<WorkTable> table) {
  beginResetModel();
  watch(std::move(table));
  read_rows();
  endResetModel();
}

void WorkTableModel::read_rows() { rows_ = table_ ? table_->visible_rows() : QVector<int>(); }

int WorkTableModel::table_row(int model_row) const {
  return model_row >= 0 && model_row < rows_.size() ? rows_[model_row] : -1;
}

// Gives -1 for a row not shown. The table's own answer is accepted only if rows_ agrees with it;
// otherwise the list is searched from the start.
int WorkTableModel::model_row(int table_row) const {
  // The table's own place for the row is the model's while the two are in step.
  if (table_ && table_row >= 0 && table_row < table_->physical_count()) {
    const int at = table_->visible_position(table_row);
    if (at >= 0 && at < rows_.size() && rows_[at] == table_row) return at;
  }
  return int(rows_.indexOf(table_row));
}

void WorkTableModel::set_row_background(RowColour colour) {
  background_ = std::move(colour);
  values_changed();
}

void WorkTableModel::set_row_foreground(RowColour colour) {
  foreground_ = std::move(colour);
  values_changed();
}

namespace {
// Removed and inserted runs count together: 16 are still reported one by one, 17 cause a reset,
// which costs the views their selection and current row.
constexpr int kMostRuns = 16;
}  // namespace

// Brings rows_ to the table's visible rows in three steps, so that selections survive: remove,
// reorder, insert. From 0,1,2,3 to 3,1,5, rows 2 and 0 are removed, leaving 1,3; a layout change
// makes that 3,1; then 5 is inserted at the end. That is three runs, well under the limit.
void WorkTableModel::refresh() {
  const QVector<int> wanted = table_ ? table_->visible_rows() : QVector<int>();
  const int rows = table_ ? table_->physical_count() : 0;
  // Turns a list of row numbers round: for 4,2 in a table of five rows, entry 4 holds 0, entry 2
  // holds 1 and the others -1. Looking up a row's place then needs no search.
  auto positions = [rows](const QVector<int>& list) {
    QVector<int> at(rows, -1);
    for (int i = 0; i < list.size(); ++i)
      if (list[i] >= 0 && list[i] < rows) at[list[i]] = i;
    return at;
  };
  auto reset = [&] {
    beginResetModel();
    rows_ = wanted;
    endResetModel();
  };
  // Row numbers that left the table (zapped, say) cannot be mapped: start afresh.
  for (int r : rows_)
    if (r >= rows) return reset();
  const QVector<int> wanted_at = positions(wanted);
  {
    // Each run of rows removed or inserted costs a view a pass over all its rows: a filter that
    // changes much of a large list is reported as a new list instead.
    const QVector<int> shown_at = positions(rows_);
    // A run is counted at its first row, the one whose predecessor in the list does not share its
    // fate.
    int runs = 0;
    for (int i = 0; i < rows_.size(); ++i)
      if (wanted_at[rows_[i]] < 0 && (i == 0 || wanted_at[rows_[i - 1]] >= 0)) ++runs;
    for (int i = 0; i < wanted.size(); ++i)
      if (shown_at[wanted[i]] < 0 && (i == 0 || shown_at[wanted[i - 1]] >= 0)) ++runs;
    if (runs > kMostRuns) return reset();
  }
  // Rows no longer shown go, from the end, a run of neighbours at a time.
  for (int i = int(rows_.size()) - 1; i >= 0;) {
    if (wanted_at[rows_[i]] >= 0) {
      --i;
      continue;
    }
    int first = i;
    while (first > 0 && wanted_at[rows_[first - 1]] < 0) --first;
    // Qt requires rows_ to change between the begin and end calls, as views and proxies read the
    // old count at the first and the new one at the second.
    beginRemoveRows({}, first, i);
    rows_.remove(first, i - first + 1);
    endRemoveRows();
    i = first - 1;
  }
  // The remaining rows, in their new order: a layout change that moves the views' current rows and
  // selections with them.
  QVector<int> kept;
  kept.reserve(rows_.size());
  const QVector<int> old_at = positions(rows_);
  for (int r : wanted)
    if (old_at[r] >= 0) kept.push_back(r);
  // std::equal, not ==: Qt's == hands an empty list's null data to memcmp.
  if (!std::equal(kept.begin(), kept.end(), rows_.begin(), rows_.end())) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QVector<int> kept_at = positions(kept);
    QModelIndexList from, to;
    // The old rows_ is still needed here to tell which table row an index stood on. With 1,3
    // becoming 3,1, an index on model row 0 stood on table row 1 and moves to model row 1.
    for (const QModelIndex& index : persistentIndexList()) {
      from << index;
      to << (index.row() < rows_.size() ? this->index(kept_at[rows_[index.row()]], index.column())
                                        : QModelIndex());
    }
    rows_ = kept;
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }
  // Rows shown anew, at their places, a run of neighbours at a time.
  for (int i = 0; i < wanted.size();) {
    if (i < rows_.size() && rows_[i] == wanted[i]) {
      ++i;
      continue;
    }
    int last = i;
    while (last + 1 < wanted.size() && old_at[wanted[last + 1]] < 0) ++last;
    beginInsertRows({}, i, last);
    // The zeros only make room; the loop puts in the real row numbers before endInsertRows lets
    // the views read them.
    rows_.insert(i, last - i + 1, 0);
    for (int k = i; k <= last; ++k) rows_[k] = wanted[k];
    endInsertRows();
    i = last + 1;
  }
  // Values may have changed with the rows.
  values_changed();
}

void WorkTableModel::values_changed() {
  // Without rows or columns there is no valid corner index to report.
  if (rows_.isEmpty() || columns_.isEmpty()) return;
  emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, int(columns_.size()) - 1));
}

void WorkTableModel::row_changed(int table_row) {
  const int r = model_row(table_row);
  if (r < 0 || columns_.isEmpty()) return;
  emit dataChanged(index(r, 0), index(r, int(columns_.size()) - 1));
}

// Cheaper than refresh when one row was edited: move.from and move.to are its places before and
// after, negative when not shown. The step is taken only if the model would then match the table,
// otherwise refresh compares the whole lists.
void WorkTableModel::row_updated(int table_row, const WorkTable::RowMove& move) {
  // The comparisons add as 0 or 1: with 10 rows shown, a row that leaves gives 9 and one that
  // appears gives 11.
  const qsizetype after = rows_.size() + (move.to >= 0) - (move.from >= 0);
  // The model out of step with the table (rows changed by code and not refreshed since).
  const bool in_step =
      table_ && move.kept && after == table_->visible_count() &&
      (move.from < 0 || (move.from < rows_.size() && rows_[move.from] == table_row));
  if (!in_step) return refresh();
  if (move.from >= 0 && move.to < 0) {
    beginRemoveRows({}, move.from, move.from);
    rows_.remove(move.from);
    endRemoveRows();
  } else if (move.from < 0 && move.to >= 0) {
    beginInsertRows({}, move.to, move.to);
    rows_.insert(move.to, table_row);
    endInsertRows();
  } else if (move.from >= 0) {
    row_changed(table_row);
  }
}

int WorkTableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a cell has no children, so a valid parent has no rows, nor columns.
  return parent.isValid() ? 0 : int(rows_.size());
}

int WorkTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

int WorkTableModel::field_column(int column) const {
  return column >= 0 && column < field_columns_.size() ? field_columns_[column] : -1;
}

QVariant WorkTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const int row = rows_[index.row()];
  // A row deleted by code since the last refresh shows nothing until the refresh.
  if (!table_ || row >= table_->physical_count() || table_->is_deleted(row)) return {};
  const ColumnBinding& b = columns_[index.column()];
  const int col = field_column(index.column());
  const QVariant value = col >= 0 ? table_->value(row, col) : QVariant();
  switch (role) {
    case Qt::DisplayRole:
      // The caption comes before the check box and the format, so a button column shows it
      // whatever else is bound.
      if (!b.button.isEmpty()) return b.button;
      if (b.check_box) return {};
      return b.format ? b.format(value) : display_text(value);
    case Qt::EditRole:
      // An editor gets the stored value, not the formatted or trimmed text on display.
      return b.check_box ? QVariant(to_bool(value)) : value;
    case Qt::CheckStateRole:
      if (!b.check_box) return {};
      return to_bool(value) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
      // An alignment set in the binding wins; otherwise whole and decimal numbers go to the right
      // and the rest is left to the view.
      if (b.alignment) return int(b.alignment);
      const FieldType type = col >= 0 ? table_->columns()[col].type : FieldType::Text;
      if (type == FieldType::Integer || type == FieldType::Number)
        return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    }
    case Qt::BackgroundRole:
      if (background_) {
        // The colour function gets the table's row number, not the model's; an invalid colour
        // leaves the view's own.
        const QColor c = background_(*table_, row);
        if (c.isValid()) return c;
      }
      return {};
    case Qt::ForegroundRole:
      if (foreground_) {
        const QColor c = foreground_(*table_, row);
        if (c.isValid()) return c;
      }
      return {};
    default:
      return {};
  }
}

bool WorkTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid)) return false;
  const ColumnBinding& b = columns_[index.column()];
  const int col = field_column(index.column());
  const int row = rows_[index.row()];
  // The test of col also guards table_: without a table every field column is -1, so the call on
  // it is not reached.
  if (b.read_only || col < 0 || table_->is_deleted(row)) return false;
  QVariant stored;
  if (b.check_box) {
    if (role != Qt::CheckStateRole && role != Qt::EditRole) return false;
    // A partly checked state is stored as false.
    stored = role == Qt::CheckStateRole ? QVariant(value.toInt() == Qt::Checked)
                                        : QVariant(to_bool(value));
  } else {
    if (role != Qt::EditRole) return false;
    stored = value;
  }
  // Stored before either signal goes out, so that whoever answers them reads the new value.
  // value_edited carries the table's row number and field name, not the view's position.
  table_->set_value(row, col, stored);
  // The row's colours may depend on the value, so the whole row is redrawn.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  emit value_edited(row, table_->columns()[col].name);
  return true;
}

Qt::ItemFlags WorkTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
    return Qt::NoItemFlags;
  const ColumnBinding& b = columns_[index.column()];
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (b.read_only || field_column(index.column()) < 0) return f;
  // A check box is toggled in place, so it is made checkable instead of editable and no text
  // editor opens over it.
  return f | (b.check_box ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant WorkTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < columns_.size())
    return columns_[section].header;
  return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace orx
