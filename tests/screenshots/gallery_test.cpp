// Renders the control gallery with the demo clinic: every composite control in its usual
// states, and again with the calendar pop-up open beside a date picker.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "app/demo_clinic.h"
#include "classes/session/session.h"
#include "classes/session/session_start.h"
#include "classes/ui/array_combos.h"
#include "classes/ui/date_pickers.h"
#include "classes/ui/screenshot.h"
#include "prog/control_gallery.h"
#include "support/scripted_ui.h"

namespace orx {
namespace {

// Renders the gallery to three pictures: plain, with the calendar open and with a combo's list
// open. Pop-ups are separate windows, so each is rendered by itself and painted onto a picture of
// the gallery at its own position. The calendar is modal and is handled in a callback during the
// click, while the combo's list is opened and closed in line. Colours are counted on every fourth
// pixel both ways, so a 100 by 100 image gives 625 samples.
int colour_count(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
  return int(colours.size());
}

TEST(GalleryScreenshots, EveryControlAndTheOpenCalendar) {
  QTemporaryDir scratch, clinic;
  const QString wanted = qEnvironmentVariable("ORX_SCREENSHOTS");
  const QString out = wanted.isEmpty() ? scratch.path() : QDir(wanted).absolutePath();
  ASSERT_TRUE(QDir().mkpath(out));
  QString error;
  ASSERT_TRUE(make_demo_clinic(clinic.filePath("demo"), &error)) << error.toStdString();
  Database db;
  ASSERT_TRUE(db.open(clinic.filePath("demo")));
  {
    // The block destroys the gallery and the session before the database is closed.
    Session session(db);
    ASSERT_TRUE(start_session(session));
    ControlGallery gallery(session);
    gallery.show();
    QApplication::setActiveWindow(&gallery);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery));
    const QImage plain = render_widget(gallery);
    // The image is in device pixels: a gallery of 800 by 600 at ratio 2 gives 1600 by 1200.
    EXPECT_EQ(plain.size(), gallery.size() * gallery.devicePixelRatio());
    EXPECT_GT(colour_count(plain), 20) << "the gallery looks blank";
    ASSERT_TRUE(plain.save(QDir(out).filePath("30-control-gallery.png")));

    // The calendar is a window of its own: drawn onto the gallery where it opens.
    test::ScriptedUi ui;
    QImage with_calendar;
    // Registered before the click, because the calendar is handled while the click is still being
    // processed.
    ui.on_modal([&](form_bare& popup) {
      with_calendar = render_widget(gallery);
      const QImage cal = render_widget(popup);
      // Turns a screen position into one on the gallery: a pop-up at (500, 400) over a gallery
      // whose corner is at (300, 100) goes to (200, 300).
      const QPoint at = popup.pos() - gallery.mapToGlobal(QPoint(0, 0));
      EXPECT_TRUE(QRect(QPoint(0, 0), gallery.size()).contains(QRect(at, popup.size())))
          << "the calendar opens on the screen";
      QPainter p(&with_calendar);
      p.setPen(QColor(128, 128, 128));
      p.drawImage(at, cal);
      // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so both are
      // reduced by 1 to keep the frame on the calendar's edge.
      p.drawRect(QRect(at, popup.size()).adjusted(0, 0, -1, -1));
      dynamic_cast<CalendarPopup&>(popup).choose(QDate(2026, 12, 24));
    });
    QTest::mouseClick(gallery.open_picker()->bDate, Qt::LeftButton);
    // Still null if the callback never ran, that is, if the click opened no calendar.
    ASSERT_FALSE(with_calendar.isNull());
    ASSERT_TRUE(with_calendar.save(QDir(out).filePath("31-control-gallery-calendar.png")));
    EXPECT_EQ(gallery.open_picker()->selected_date(), QDate(2026, 12, 24));

    // A combo's list, open: also a window of its own.
    auto* types = gallery.findChild<combo_aptype*>("cboApType");
    ASSERT_NE(types, nullptr);
    types->showPopup();
    QApplication::processEvents();
    QWidget* list = types->view()->window();
    ASSERT_TRUE(list->isVisible());
    QImage with_list = render_widget(gallery);
    {
      // The painter must finish before the image is saved, hence its own block.
      QPainter p(&with_list);
      p.drawImage(list->pos() - gallery.mapToGlobal(QPoint(0, 0)), list->grab().toImage());
    }
    types->hidePopup();
    ASSERT_TRUE(with_list.save(QDir(out).filePath("32-control-gallery-open-list.png")));
    release_session(session);
  }
  db.close();
}

}  // namespace
}  // namespace orx
