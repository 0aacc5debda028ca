// Renders every screen of the conversion with the demo clinic to PNG files: into the folder
// named by ORX_SCREENSHOTS (scripts/screenshots sets it), else into a temporary folder that goes
// with the test. Each picture must come out at the screen's natural size and show more than a
// blank background.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMessageBox>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "app/demo_clinic.h"
#include "app/demo_facts.h"
#include "classes/conversion/patient_claims.h"
#include "classes/conversion/preparation.h"
#include "classes/session/session.h"
#include "classes/session/session_start.h"
#include "classes/ui/screenshot.h"
#include "core/value.h"
#include "demo_screenshots.h"
#include "prog/diagnosis_search.h"
#include "prog/frmsecurity.h"
#include "prog/icdpicker.h"
#include "prog/icdselpat.h"
#include "support/screen_parts.h"
#include "support/scripted_ui.h"

namespace orx {
namespace {

using test::settle;

// Goes through the conversion once on the demo clinic and saves eight pictures on the way, from
// login to the notice about a patient open elsewhere. The order matters: the valid login stays in
// the session for the later screens, the picker found for the matches picture is the one whose
// diagnoses are then converted, and the selection screen stays open behind it until the end.
// show_and_activate waits until the window is active, as keyboard focus depends on that, and
// returns false if Qt's wait runs out.
bool show_and_activate(QWidget* w) {
  w->show();
  QApplication::setActiveWindow(w);
  w->activateWindow();
  return QTest::qWaitForWindowActive(w);
}

// visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
// grid itself.
void click_cell(QTableView* grid, int row, int col) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                    grid->visualRect(grid->model()->index(row, col)).center());
  settle();
}

// Adds a prepared conversion to the demo session. A count above zero is required because the
// picker pictures need diagnoses to work on.
class Screenshots : public test::demo_screenshots {
 protected:
  void SetUp() override {
    demo_screenshots::SetUp();
    // The base SetUp may have stopped early, leaving no session to prepare.
    if (HasFatalFailure()) return;
    const PreparationResult r = prepare_conversion(db_, session_->data);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_GT(r.count, 0);
  }

  // Saves the screen and checks the picture: its own size, and more than one colour in it.
  void shoot(QWidget& screen, const QString& name) {
    const QString file = QDir(out_).filePath(name + ".png");
    ASSERT_TRUE(save_screenshot(screen, file)) << file.toStdString();
    const QImage image(file);
    ASSERT_FALSE(image.isNull()) << file.toStdString();
    // Sizes are compared in device pixels: a screen of 300 by 200 at ratio 2 must give 600 by 400.
    EXPECT_EQ(image.size(), screen.size() * screen.devicePixelRatio()) << name.toStdString();
    test::expect_not_blank(image, name);
    shot_ << name;
  }

  // Names are added after the picture was saved and read back, so the count at the end of the test
  // reveals one that failed; an ASSERT inside shoot does not stop its caller.
  QStringList shot_;
};

TEST_F(Screenshots, EveryConversionScreen) {
  test::ScriptedUi ui;  // no message box may block the run
  {
    frmSecurity login(*session_, [] { return QString::number(kDemoPassStart); });
    ASSERT_TRUE(show_and_activate(&login));
    shoot(login, "01-login");
    QTest::keyClicks(test::child<mytextbox>(login, "txtAcct_ID"), "NOBODY");
    QTest::keyClick(test::child<mytextbox>(login, "txtAcct_ID"), Qt::Key_Tab);
    QTest::keyClicks(test::child<mytextbox>(login, "txtPassword"), "guess");
    QTest::keyClick(test::child<mytextbox>(login, "txtPassword"), Qt::Key_Tab);
    settle();
    ASSERT_TRUE(test::child<mylabel>(login, "err_msg")->isVisible());
    shoot(login, "02-login-error");
  }
  {
    frmSecurity login(*session_, [] { return QString::number(kDemoPassStart); });
    ASSERT_TRUE(show_and_activate(&login));
    QTest::keyClicks(test::child<mytextbox>(login, "txtAcct_ID"), kDemoLoginAccount);
    QTest::keyClick(test::child<mytextbox>(login, "txtAcct_ID"), Qt::Key_Tab);
    QTest::keyClicks(test::child<mytextbox>(login, "txtPassword"), kDemoPassword);
    QTest::keyClick(test::child<mytextbox>(login, "txtPassword"), Qt::Key_Tab);
    settle();
  }
  ASSERT_TRUE(session_->oUser.user_valid);

  icdselpat selection(*session_);
  ASSERT_TRUE(show_and_activate(&selection));
  shoot(selection, "03-patient-selection");

  // The first listed patient with a diagnosis whose matches include one found only by
  // containment, in the picker, on that diagnosis.
  std::unique_ptr<icdpicker> picker;
  for (int row = 0;
       row < test::child<mygrid>(selection, "grdPatients")->model()->rowCount() && !picker; ++row) {
    const qint64 patient =
        test::child<mygrid>(selection, "grdPatients")->model()->index(row, 0).data().toLongLong();
    auto p = std::make_unique<icdpicker>(*session_, patient, &selection);
    if (!show_and_activate(p.get())) continue;
    for (int d = 0; d < test::child<mygrid>(p, "grdPatDiag")->model()->rowCount(); ++d) {
      click_cell(test::child<mygrid>(p, "grdPatDiag"), d, 1);
      if (test::work_table(p, "cMatch")->locate([](const WorkTable& t, int r) {
            return !to_bool(t.value(r, "same_code"));
          })) {
        picker = std::move(p);
        break;
      }
    }
  }
  ASSERT_TRUE(picker) << "no patient with containment matches in the demo clinic";
  test::work_table(picker, "cMatch")->go_top();
  settle();
  shoot(*picker, "04-picker-matches");

  // Every diagnosis chosen or ended: the rows ticked, the patient complete.
  for (int row = 0; row < test::child<mygrid>(picker, "grdPatDiag")->model()->rowCount(); ++row) {
    click_cell(test::child<mygrid>(picker, "grdPatDiag"), row, 1);
    // A code that may go on a claim: one that is not would first be asked about.
    auto matches = test::work_table(picker, "cMatch");
    const QVector<int> shown = matches->visible_rows();
    const auto current = std::find_if(shown.cbegin(), shown.cend(),
                                      [&](int r) { return to_bool(matches->value(r, "current")); });
    if (current != shown.cend())
      click_cell(test::child<mygrid>(picker, "grdMatch"), int(current - shown.cbegin()), 1);
    else
      QTest::mouseClick(test::child<mybutton>(picker, "bEnd"), Qt::LeftButton);
  }
  ASSERT_FALSE(test::child<mylabel>(picker, "lblStatus")->text().isEmpty());
  shoot(*picker, "05-picker-converted");

  {
    DiagnosisSearch search(*session_, picker.get());
    ASSERT_TRUE(search.ensure_init());
    ASSERT_TRUE(show_and_activate(&search));
    QTest::keyClicks(test::child<mytextbox>(search, "txtKeywords"), "back, pain");
    QTest::mouseClick(test::child<mybutton>(search, "bSearch"), Qt::LeftButton);
    settle();
    if (test::child<mygrid>(search, "grdDiagnosis")->model()->rowCount() > 0)
      click_cell(test::child<mygrid>(search, "grdDiagnosis"), 0, 1);
    shoot(search, "06-diagnosis-search");
    search.bExit_Click();
  }

  QTest::mouseClick(test::child<mybutton>(picker, "bExit"), Qt::LeftButton);
  settle();
  picker.reset();
  QTest::mouseClick(test::child<mycheckbox>(selection, "chkShowCompleted"), Qt::LeftButton);
  settle();
  shoot(selection, "07-patient-selection-completed");

  // What a second workstation is told about a patient open here.
  {
    const qint64 patient = selection.current_patient();
    // The name the screen shows on the current row, which must be that patient's.
    const QTableView* grid = test::child<mygrid>(selection, "grdPatients");
    const int row = grid->currentIndex().row();
    const QString name = grid->model()->index(row, 2).data().toString() + " " +
                         grid->model()->index(row, 1).data().toString();
    const QVariant stored = db_.scalar(
        "SELECT first_name || ' ' || last_name FROM patients WHERE patient_id = ?", {patient});
    EXPECT_EQ(name, stored.toString().simplified());
    ClaimHolder holder{"FRONT", "RECEPTION-1", QDateTime::currentDateTime().addSecs(-240)};
    Message m;
    m.title = orvex_title("Patient Selection");
    m.kind = MessageKind::Warning;
    m.text = held_claim_message(patient, name, holder);
    auto box = make_message_box(m, &selection);
    box->show();
    settle();
    shoot(*box, "08-patient-open-elsewhere");
  }
  // Lumbago with today's code set: the GEM's M545 is a category, the codes below it follow, and
  // choosing M545 asks first.
  {
    std::unique_ptr<icdpicker> lumbago;
    for (int row = 0;
         row < test::child<mygrid>(selection, "grdPatients")->model()->rowCount() && !lumbago;
         ++row) {
      const qint64 patient =
          test::child<mygrid>(selection, "grdPatients")->model()->index(row, 0).data().toLongLong();
      auto p = std::make_unique<icdpicker>(*session_, patient, &selection);
      if (!show_and_activate(p.get())) continue;
      QAbstractItemModel* rows = test::child<mygrid>(p, "grdPatDiag")->model();
      int d = rows->rowCount() - 1;
      while (d >= 0 && rows->index(d, 0).data().toString() != "7242") --d;
      if (d < 0) continue;
      click_cell(test::child<mygrid>(p, "grdPatDiag"), d, 1);
      lumbago = std::move(p);
    }
    ASSERT_TRUE(lumbago) << "no patient with lumbago in the demo clinic";
    shoot(*lumbago, "12-picker-todays-codes");
    int asked = 0;
    const MessageHandler scripted = set_message_handler([&](const Message& m, QWidget* parent) {
      ++asked;
      auto box = make_message_box(m, parent);
      box->show();
      settle();
      shoot(*box, "13-question-not-current");
      return MessageAnswer::No;
    });
    click_cell(test::child<mygrid>(lumbago, "grdMatch"), 0, 1);
    set_message_handler(scripted);
    EXPECT_EQ(asked, 1);
    QTest::mouseClick(test::child<mybutton>(lumbago, "bExit"), Qt::LeftButton);
    settle();
  }
  EXPECT_EQ(ui.unexpected(), 0);
  EXPECT_EQ(shot_.size(), 10);
  std::printf("Screenshots in %s: %s\n", qPrintable(out_), qPrintable(shot_.join(", ")));
}

// The picker's marks on carpal tunnel 3540 (the sides from the backward GEM) and on neck sprain
// 8470 (the later encounters beside the GEM's codes), and the list of "Apply to others".
TEST_F(Screenshots, PickerMarksAndApplyToOthers) {
  test::ScriptedUi ui;
  session_->oUser.user_valid = true;
  icdselpat selection(*session_);
  ASSERT_TRUE(show_and_activate(&selection));
  auto patient_with = [&](const char* code) {
    return db_
        .scalar(
            "SELECT min(patient_id) FROM remainingpatdiag WHERE org_diag = ? AND "
            "converted = FALSE",
            {code})
        .toLongLong();
  };
  auto picker_on = [&](const char* code) {
    auto p = std::make_unique<icdpicker>(*session_, patient_with(code), &selection);
    EXPECT_TRUE(show_and_activate(p.get()));
    auto* grid = test::child<mygrid>(p, "grdPatDiag");
    for (int row = 0; row < grid->model()->rowCount(); ++row)
      if (grid->model()->index(row, 0).data().toString() == code) click_cell(grid, row, 1);
    return p;
  };
  {
    auto p = picker_on("3540");
    EXPECT_GE(test::child<mygrid>(p, "grdMatch")->model()->rowCount(), 3);
    shoot(*p, "09-picker-3540");
  }
  auto p = picker_on("8470");
  EXPECT_GE(test::child<mygrid>(p, "grdMatch")->model()->rowCount(), 6);
  shoot(*p, "10-picker-8470");
  click_cell(test::child<mygrid>(p, "grdMatch"), 0, 1);
  ui.on_modal([&](form_bare& screen) {
    ASSERT_TRUE(show_and_activate(&screen));
    shoot(screen, "11-apply-to-others");
    QTest::mouseClick(test::child<mybutton>(screen, "bCancel"), Qt::LeftButton);
  });
  QTest::mouseClick(test::child<mybutton>(p, "bApplyOthers"), Qt::LeftButton);
  EXPECT_TRUE(ui.all_used());
  EXPECT_EQ(ui.unexpected(), 0);
  EXPECT_EQ(shot_.size(), 3);
}

}  // namespace
}  // namespace orx
