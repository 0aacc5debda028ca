#pragma once
// A grid's view of a work table: its visible rows in the current order and filter, through
// column bindings. The table stays the owner of the data; edits go straight into it.
#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "core/worktable.h"

namespace orx {

struct ColumnBinding {
  QString header;
  QString field;  // the work table's field; empty for a button column
  bool read_only = true;
  bool check_box = false;  // the field is a logical shown as a check box
  QString button;          // a button column's caption (the button delegate draws it)
  Qt::Alignment alignment = {};
  std::function<QString(const QVariant&)> format;  // display text; by the value's type when unset
};

ColumnBinding text_column(const QString& header, const QString& field, bool read_only = true);
ColumnBinding check_column(const QString& header, const QString& field, bool read_only = false);
ColumnBinding button_column(const QString& header, const QString& caption);

// How grids show a value: texts without trailing blanks, dates as MM/DD/YYYY, logicals as
// check marks only (empty text), numbers as they are.
QString display_text(const QVariant& value);

// A field's column, looked up again only for another table: for the colour functions, which a
// view calls for every cell it measures or draws.
class FieldColumn {
 public:
  explicit FieldColumn(QString field) : field_(std::move(field)) {}
  int operator()(const WorkTable& table);  // -1 when the table has no such field

 private:
  QString field_;
  const WorkTable* table_ = nullptr;
  int column_ = -1;
};

class WorkTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using RowColour = std::function<QColor(const WorkTable& table, int table_row)>;

  WorkTableModel(std::shared_ptr<WorkTable> table, QList<ColumnBinding> columns,
                 QObject* parent = nullptr);
  ~WorkTableModel() override;

  const std::shared_ptr<WorkTable>& table() const { return table_; }
  void set_table(std::shared_ptr<WorkTable> table);
  const QList<ColumnBinding>& columns() const { return columns_; }
  const ColumnBinding& binding(int column) const { return columns_[column]; }

  // Rows are physical row numbers of the table; the model keeps the order it last read.
  int table_row(int model_row) const;  // -1 when out of range
  int model_row(int table_row) const;  // -1 when not shown

  // An invalid colour leaves the view's own.
  void set_row_background(RowColour colour);
  void set_row_foreground(RowColour colour);

  // Re-reads which rows are shown and in what order, after the table's rows, order or filter
  // changed by code.
  void refresh();
  // Tells the views that values changed in rows still shown the same way.
  void values_changed();
  void row_changed(int table_row);
  // After WorkTable::update_row of one row: the views are told of that row alone when the
  // model showed the table's rows as they were, else everything is read again as refresh does.
  void row_updated(int table_row, const WorkTable::RowMove& move);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 signals:
  // A user's edit was written into the table.
  void value_edited(int table_row, const QString& field);
  // The table's record pointer moved, by code or through a view.
  void record_moved();

 private:
  int field_column(int column) const;  // the table's column index, -1 for none
  void read_rows();
  void watch(std::shared_ptr<WorkTable> table);

  std::shared_ptr<WorkTable> table_;
  QList<ColumnBinding> columns_;
  // The table's column of each binding, -1 for none: a view asks for every cell's roles one by
  // one, and looking the field up by name each time cost more than drawing the cell.
  QVector<int> field_columns_;
  QVector<int> rows_;
  RowColour background_;
  RowColour foreground_;
  int watch_id_ = 0;
};

}  // namespace orx
