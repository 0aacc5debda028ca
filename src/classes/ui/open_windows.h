#pragma once
// The application's open windows as the suite's window list knows them: visible top-level
// windows, earliest opened first, each named by its object name. With hidden_screens, the
// screens shown once and hidden since are in it too, as in the suite's own list.
#include <QList>
#include <QString>

class QAbstractButton;
class QWidget;

namespace orx {

QList<QWidget*> open_windows(bool hidden_screens = false);
// Whole names compared without regard to case, as window names are.
bool same_window_name(const QString& a, const QString& b);
// The window's button of that name (without regard to case), or null.
QAbstractButton* window_button(QWidget* window, const QString& name);

}  // namespace orx
