/*
 * Draws the visible rows of a work table as a landscape A4 PDF, one line per appointment, with the
 * heading repeated on each page. Two lambdas do the drawing and share the vertical position y,
 * which each moves down past what it drew. The painter has to end before the output file is
 * committed. The result is an empty text on success and a translated message otherwise.
 */
#include "classes/suite/appts_invalid.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "classes/util/translate.h"
#include "core/output_file.h"
#include "core/value.h"
#include "core/worktable.h"

namespace orx {

QString write_appts_invalid(const WorkTable& errors, const QString& clinic, const QDate& from,
                            const QDate& to, const QString& path, const QString& database_file) {
  // Fonts and text drawing need a QGuiApplication; the cast is also null when there is no
  // application object at all.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return orx::i("The report cannot be drawn in a program without its graphics library.");
  OutputFile file(path, {database_file});
  if (!file.open()) return orx::i("Cannot write the report to %1: %2").arg(path, file.reason());
  QPdfWriter pdf(file.device());
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageOrientation(QPageLayout::Landscape);
  pdf.setResolution(300);
  pdf.setTitle(orx::i("Appointments no longer within valid times"));
  // Declared after pdf and file, so on an early return it is destroyed first, while the device it
  // paints on still exists.
  QPainter painter;
  if (!painter.begin(&pdf)) return orx::i("Cannot write the report to %1").arg(path);

  const QLocale c = QLocale::c();
  const QString range = to.isValid()
                            ? orx::i("From %1 to %2")
                                  .arg(c.toString(from, "yyyy-MM-dd"), c.toString(to, "yyyy-MM-dd"))
                            : orx::i("From %1 on").arg(c.toString(from, "yyyy-MM-dd"));
  const QStringList headers = {orx::i("Provider"), orx::i("Date and time"), orx::i("Patient"),
                               orx::i("Type"), orx::i("Reason")};
  // One share per header, in the same order, adding up to 1. On a page 3000 units wide the first
  // column gets 540, of which 520 hold text and 20 are the gap.
  const QList<double> share = {0.18, 0.14, 0.2, 0.14, 0.34};  // of the page's width

  QFont body("DejaVu Sans", 9);
  QFont bold = body;
  bold.setBold(true);
  QFont title = body;
  title.setPointSize(14);
  title.setBold(true);
  const QRect page = painter.viewport();
  const int width = page.width();
  int y = 0;
  // Measured for the PDF device, so the height is in its 300 dpi units and not the screen's; the 8
  // adds about 0.7 mm between lines.
  const int line = QFontMetrics(body, &pdf).height() + 8;

  auto columns = [&](const QStringList& cells, const QFont& font) {
    painter.setFont(font);
    double x = 0;
    for (int k = 0; k < cells.size(); ++k) {
      const int w = int(share[k] * width);
      const QString text = QFontMetrics(font, &pdf).elidedText(cells[k], Qt::ElideRight, w - 20);
      painter.drawText(QRect(int(x), y, w - 20, line), Qt::AlignLeft | Qt::AlignVCenter, text);
      x += w;
    }
    y += line;
  };
  auto heading = [&] {
    painter.setFont(title);
    const int h = QFontMetrics(title, &pdf).height();
    painter.drawText(QRect(0, y, width, h), Qt::AlignLeft, clinic);
    y += h;
    painter.setFont(bold);
    painter.drawText(QRect(0, y, width, line), Qt::AlignLeft,
                     orx::i("Appointments no longer within valid times") + " - " + range);
    y += 2 * line;
    columns(headers, bold);
    painter.drawLine(0, y, width, y);
    y += 4;
  };

  heading();
  for (int r : errors.visible_rows()) {
    // Tested before drawing, so no row is split. With a height of 2300 and a line of 50, a row at
    // 2250 still fits and one at 2251 starts a new page.
    if (y + line > page.height()) {
      pdf.newPage();
      // A new page does not move y, and heading draws from wherever it stands.
      y = 0;
      heading();
    }
    columns({to_text(errors.value(r, "pro_name")).trimmed(),
             c.toString(to_datetime(errors.value(r, "ap_date")), "yyyy-MM-dd HH:mm"),
             to_text(errors.value(r, "patient_name")).trimmed(),
             to_text(errors.value(r, "appt_desc")).trimmed(),
             to_text(errors.value(r, "errmsg")).trimmed()},
            body);
  }
  if (errors.visible_count() == 0) columns({orx::i("No appointments to list.")}, body);
  // Ending the painter writes the closing part of the PDF, so it must come before commit.
  if (!painter.end()) return orx::i("Cannot write the report to %1").arg(path);
  if (!file.commit()) return orx::i("Cannot write the report to %1: %2").arg(path, file.reason());
  return {};
}

}  // namespace orx
