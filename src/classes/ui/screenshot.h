#pragma once
// Renders a widget, shown or not, to a picture: for looking at screens without a display.
#include <QImage>
#include <QString>

class QWidget;

namespace orx {

// The widget as it would appear, after its pending layout; a screen on the form base is
// initialised first so that its background is drawn.
QImage render_widget(QWidget& widget);
// Writes render_widget to a PNG file; false when it cannot be written.
bool save_screenshot(QWidget& widget, const QString& file);

}  // namespace orx
