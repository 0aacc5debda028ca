/*
 * Grabs a widget as an image, after running its initialisation, polish, layout and waiting events
 * so that the picture shows the settled state, and saves it as PNG, creating the target folder
 * first.
 */
#include "classes/ui/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QPixmap>
#include <QWidget>

#include "classes/ui/form_bare.h"

namespace orx {

QImage render_widget(QWidget& widget) {
  if (auto* screen = qobject_cast<form_bare*>(&widget)) screen->ensure_init();
  widget.ensurePolished();
  if (QLayout* layout = widget.layout()) layout->activate();
  QApplication::processEvents();
  return widget.grab().toImage();
}

bool save_screenshot(QWidget& widget, const QString& file) {
  const QImage image = render_widget(widget);
  if (image.isNull()) return false;
  QDir().mkpath(QFileInfo(file).absolutePath());
  return image.save(file, "PNG");
}

}  // namespace orx
