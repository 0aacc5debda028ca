// The appointment ledger on its host screen with the demo clinic, and each of its three menus
// open, to PNG files beside the conversion's pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/demo_clinic.h"
#include "app/demo_facts.h"
#include "classes/session/session.h"
#include "classes/session/session_start.h"
#include "classes/ui/screenshot.h"
#include "classes/ui/worktablemodel.h"
#include "core/value.h"
#include "demo_screenshots.h"
#include "prog/patient_appointments.h"
#include "support/scripted_ui.h"

namespace orx {
namespace {

using test::settle;

// Opens the ledger for a patient chosen by the state of an appointment, right-clicks that
// appointment and saves the screen with the menu drawn on it. SetUp logs the demo account in
// without the login screen and stops unless it may write and schedule. For each shot, find()
// supplies the patient and appointment, a new host screen shows them, and a queued callback
// captures the menu while it is open. The plain host screen is saved once, during the first shot.
class LedgerScreenshots : public test::demo_screenshots {
 protected:
  void SetUp() override {
    demo_screenshots::SetUp();
    if (HasFatalFailure()) return;
    session_->oUser.log_in(
        *session_,
        to_int(db_.scalar("SELECT user_id FROM users WHERE user_code = ?", {kDemoLoginAccount})));
    ASSERT_TRUE(session_->oUser.user_valid);
    ASSERT_FALSE(session_->oUser.read_only);
    ASSERT_TRUE(session_->oUser.can_schedule);
  }

  // The first appointment (patient and ap_id) that the condition picks.
  std::pair<qint64, qint64> find(const QString& where, bool dated) {
    QVariantList params;
    // Binds the start of today to the one ? in the condition, so dated must be true exactly when
    // the condition has one.
    if (dated) params << to_storage(QDate::currentDate().startOfDay(), FieldType::DateTime);
    auto t = db_.select("SELECT patient_id, ap_id FROM appointments WHERE " + where +
                            " ORDER BY patient_id, ap_date LIMIT 1",
                        params, "_pick", "appointments");
    // Patient 0 stands for nothing found, and the test asserts on it before opening a screen.
    if (!t || t->physical_count() != 1) return {0, 0};
    return {to_int(t->value(0, 0)), to_int(t->value(0, 1))};
  }

  void check(const QImage& image, const QString& name) {
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    test::expect_not_blank(image, name);
  }
};

TEST_F(LedgerScreenshots, HostScreenAndEachMenu) {
  test::ScriptedUi ui;
  const struct {
    const char* where;
    // The first two conditions compare ap_date with today and need the parameter; the third goes
    // by status alone.
    bool dated;
    const char* file;
    int items;  // at least
  } shots[] = {
      {"ap_stat_id < 2 AND ap_date >= ?", true, "21-ledger-booking-menu", 5},
      {"(ap_stat_id IN (4, 5, 6) OR ap_stat_id < 2 AND ap_date < ?)", true, "22-ledger-status-menu",
       6},
      {"ap_stat_id IN (2, 3)", false, "23-ledger-info-menu", 1},
  };
  bool host_shot = false;
  for (const auto& shot : shots) {
    const auto [patient, ap_id] = find(shot.where, shot.dated);
    ASSERT_GT(patient, 0) << "the demo clinic has no appointment for " << shot.file;
    PatientAppointments host(*session_, patient);
    ASSERT_TRUE(host.ensure_init());
    host.show();
    settle();
    appointment_ledger* grid = host.ledger();
    int row = -1;
    // A grid row need not have the same number as its table row, so each is translated by
    // table_row() before its ap_id is compared.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (to_int(grid->appointments_table()->value(grid->work_model()->table_row(r), "ap_id")) ==
          ap_id)
        row = r;
    ASSERT_GE(row, 0);
    if (!host_shot) {
      const QString file = QDir(out_).filePath("20-appointment-ledger.png");
      ASSERT_TRUE(save_screenshot(host, file));
      check(QImage(file), file);
      host_shot = true;
    }
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    int items = 0;
    QImage picture;
    // Queued before the right click, because an open menu runs its own event loop inside the
    // click. The callback runs there, and closing the menu lets the click return.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // Without a menu, items stays 0 and the picture stays null, so the checks after the click
      // fail.
      if (!menu) return;
      // Separators are actions too and count towards the minimum.
      items = int(menu->actions().size());
      // The menu drawn where the pointer was, over the screen.
      picture = render_widget(host);
      QPainter painter(&picture);
      // The cell's centre is in viewport coordinates, as the click needs it, and is mapped to the
      // host because the picture covers the whole screen.
      painter.drawPixmap(grid->viewport()->mapTo(&host, cell.center()), menu->grab());
      menu->close();
    });
    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    settle();
    EXPECT_GE(items, shot.items) << shot.file;
    const QString file = QDir(out_).filePath(QString(shot.file) + ".png");
    check(picture, file);
    ASSERT_TRUE(picture.save(file)) << file.toStdString();
  }
}

}  // namespace
}  // namespace orx
