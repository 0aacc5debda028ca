#pragma once
// Delegates for the two special kinds of grid column: a button in every row, and a logical
// field shown as a centred check box.
#include <QStyledItemDelegate>

namespace orx {

// Draws a push button with the cell's text; a click in the cell, or Space on the current cell,
// reports the cell. The button takes no edits and leaves the data alone.
class ButtonColumnDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit ButtonColumnDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
    return nullptr;
  }

 signals:
  void clicked(const QModelIndex& index);

 protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  QPersistentModelIndex pressed_;
};

// Draws the cell's check state centred; a click anywhere in the cell or Space toggles it when
// the model lets the user check the cell.
class CheckBoxColumnDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit CheckBoxColumnDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
    return nullptr;
  }

 protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace orx
