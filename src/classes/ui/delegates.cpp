/*
 * Paints grid cells as live controls without creating an editor widget: a push button that reports
 * its cell, and a check box that writes its state to the model. Both get mouse and key events
 * through editorEvent, act when the left button is released or an activation key is pressed, and
 * answer false for events they leave alone. The button delegate remembers the pressed cell between
 * press and release, and paint reads it to draw that button sunken.
 */
#include "classes/ui/delegates.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace orx {

namespace {

// An option that carries no widget falls back to the application's style.
QStyle* style_of(const QStyleOptionViewItem& option) {
  return option.widget ? option.widget->style() : QApplication::style();
}

// The type is tested first because the cast to QKeyEvent holds only for key events.
bool is_activation_key(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Space || key == Qt::Key_Select;
}

}  // namespace

void ButtonColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  // The row's own background shows around the button.
  const QVariant background = index.data(Qt::BackgroundRole);
  if (background.canConvert<QBrush>()) painter->fillRect(option.rect, background.value<QBrush>());
  QStyleOptionButton button;
  // One pixel stays free on each side: a cell of 80 by 23 gets a button of 78 by 21.
  button.rect = option.rect.adjusted(1, 1, -1, -1);
  button.text = index.data(Qt::DisplayRole).toString();
  button.state = QStyle::State_Raised;
  if (option.state & QStyle::State_Enabled) button.state |= QStyle::State_Enabled;
  if (pressed_.isValid() && pressed_ == index) button.state |= QStyle::State_Sunken;
  button.fontMetrics = option.fontMetrics;
  button.palette = option.palette;
  style_of(option)->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

QSize ButtonColumnDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  QStyleOptionButton button;
  button.text = index.data(Qt::DisplayRole).toString();
  button.fontMetrics = option.fontMetrics;
  // The text is measured in the cell's font, then the style adds its own frame and margins.
  const QSize text = option.fontMetrics.size(Qt::TextShowMnemonic, button.text);
  return style_of(option)->sizeFromContents(QStyle::CT_PushButton, &button, text, option.widget);
}

bool ButtonColumnDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
                                       const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
  if (!(index.flags() & Qt::ItemIsEnabled)) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
      // A persistent index follows its row when the model inserts or removes others, so the
      // release is compared with the same record. A double click counts as a press, so its second
      // release reports the cell again.
      pressed_ = index;
      return true;
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The match is read before the press is forgotten, and a release of another button forgets
      // it too. Press and release must fall in the same cell, so dragging off the button cancels
      // the click.
      const bool was_pressed = pressed_.isValid() && pressed_ == index;
      pressed_ = QPersistentModelIndex();
      if (mouse->button() != Qt::LeftButton) return false;
      if (was_pressed && option.rect.contains(mouse->position().toPoint())) emit clicked(index);
      return true;
    }
    default:
      if (is_activation_key(event)) {
        emit clicked(index);
        return true;
      }
      return false;
  }
}

void CheckBoxColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  // Background and selection of the cell, without its check indicator.
  cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
  cell.text.clear();
  QStyle* style = style_of(option);
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);

  QStyleOptionButton box;
  box.state = QStyle::State_None;
  if (option.state & QStyle::State_Enabled) box.state |= QStyle::State_Enabled;
  const QVariant state = index.data(Qt::CheckStateRole);
  if (state.isValid())
    box.state |= state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
  // Only the size of this rectangle is used; alignedRect supplies the centred position.
  const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, option.widget);
  box.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator.size(), option.rect);
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

bool CheckBoxColumnDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                         const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
  const Qt::ItemFlags flags = index.flags();
  if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled)) return false;
  const QVariant state = index.data(Qt::CheckStateRole);
  if (!state.isValid()) return false;
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
    return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;  // toggled on release
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
      return false;
  } else if (!is_activation_key(event)) {
    return false;
  }
  // Whatever is not Checked becomes Checked, a partially checked cell included. The answer is the
  // model's own, so a refused change counts as unhandled.
  const int next = state.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
  return model->setData(index, next, Qt::CheckStateRole);
}

}  // namespace orx
