/*
 * Opens an editing screen in the middle of its parent window, with a title bar that has no
 * buttons.
 */
#include "classes/ui/form_edit.h"

#include <QGuiApplication>
#include <QScreen>

namespace orx {

form_edit::form_edit(Database& db, Theme& global, QWidget* parent)
    : form_base(db, global, parent), Add_edit_grid1(new mycontainer(this)) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  Add_edit_grid1->setObjectName("Add_edit_grid1");
}

void form_edit::showEvent(QShowEvent* event) {
  // Centred on the window that opened it, else on the screen.
  const QRect area = parentWidget() ? parentWidget()->window()->frameGeometry()
                     : screen()     ? screen()->availableGeometry()
                                    : QRect();
  // In an 800 by 600 area starting at 0, 0, a 400 by 300 form goes to 200, 150.
  if (area.isValid()) move(area.center() - rect().center());
  form_base::showEvent(event);
}

}  // namespace orx
