// "Apply to others" from the picker: the other patients' diagnoses with the same old code,
// ticked, applied as the picker's own choice; Escape or Cancel writes nothing.
#include "prog/apply_others.h"

#include <QProgressBar>

#include "classes/ui/controls.h"
#include "screens_fixture.h"
#include "support/access_keys.h"

namespace orx::test {
namespace {

constexpr int kDesc = 1, kApply = 0;

class ApplyOthers : public ConversionFixture {
 protected:
  // Zoe's 7242 converted to M545 in her picker, as a user does it.
  std::unique_ptr<icdpicker> zoe_converted() {
    auto p = open_picker(zoe);
    click_cell(child<mygrid>(p, "grdPatDiag"), 0, kDesc);
    click_cell(child<mygrid>(p, "grdMatch"), row_showing(child<mygrid>(p, "grdMatch"), 0, "M545"),
               1);
    EXPECT_EQ(stored(zoe_lumbago).new_diag, "M545");
    return p;
  }
  int plan_rows() { return int(clinic.count("treatment_diag")); }
};

TEST_F(ApplyOthers, OnlyAChoiceOfACodeOffersItAndEscapeWritesNothing) {
  ScriptedUi ui;
  auto p = open_picker(zoe);
  auto* button = child<mybutton>(p, "bApplyOthers");
  EXPECT_FALSE(button->isEnabled());
  QTest::mouseClick(child<mybutton>(p, "bEnd"), Qt::LeftButton);  // ended: nothing to apply
  EXPECT_FALSE(button->isEnabled());
  p.reset();

  p = zoe_converted();
  ASSERT_TRUE(show_and_activate(p.get()));
  EXPECT_TRUE(child<mybutton>(p, "bApplyOthers")->isEnabled());
  const int before = plan_rows();
  ui.on_modal([&](form_bare& screen) {
    auto& dialog = dynamic_cast<orx::ApplyOthers&>(screen);
    ASSERT_TRUE(show_and_activate(&dialog));
    EXPECT_TRUE(distinct_access_keys(dialog));
    EXPECT_EQ(dialog.listed(), 1);  // Ann's 7242; Zoe's own is done
    EXPECT_EQ(dialog.ticked(), 1);
    EXPECT_EQ(column_texts(child<mygrid>(dialog, "grdOthers"), 1), QStringList{"Ann Smith"});
    EXPECT_EQ(child<mylabel>(dialog, "lblCount")->text(), "1 of 1 diagnoses ticked");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
  });
  // Access keys go through the window system, so they take effect once its events are read.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.screens().isEmpty(); }, 5000));
  EXPECT_EQ(ui.screens(), QStringList{"apply_others"});
  EXPECT_TRUE(ui.all_used());
  EXPECT_EQ(plan_rows(), before);
  EXPECT_EQ(stored(ann_lumbago), StoredWorkRow{});
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ApplyOthers, UntickedStaysTickedIsWrittenAsThePickersChoiceAndCanBeUndone) {
  ScriptedUi ui;
  auto p = zoe_converted();
  ui.on_modal([&](form_bare& screen) {
    auto& dialog = dynamic_cast<orx::ApplyOthers&>(screen);
    ASSERT_TRUE(show_and_activate(&dialog));
    EXPECT_TRUE(distinct_access_keys(dialog));
    auto* grid = child<mygrid>(dialog, "grdOthers");
    auto* apply = child<mybutton>(dialog, "bApply");
    click_cell(grid, 0, kApply);  // unticked: nothing to apply
    EXPECT_EQ(dialog.ticked(), 0);
    EXPECT_FALSE(apply->isEnabled());
    click_cell(grid, 0, kApply);
    EXPECT_EQ(dialog.ticked(), 1);
    // By keyboard, from any cell of the row.
    click_cell(grid, 0, 1);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(dialog.ticked(), 0);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(dialog.ticked(), 1);
    EXPECT_EQ(child<mylabel>(dialog, "lblCount")->text(), "1 of 1 diagnoses ticked");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
  });
  ui.answer(MessageAnswer::Ok);
  EXPECT_TRUE(distinct_access_keys(*p));
  QTest::mouseClick(child<mybutton>(p, "bApplyOthers"), Qt::LeftButton);
  EXPECT_TRUE(ui.all_used());
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text.section('\n', 0, 0),
            "7242 converted to M545 for 1 diagnoses of 1 patients.");
  EXPECT_EQ(child<mylabel>(p, "lblStatus")->text(),
            "7242 \u2192 M545 applied to 1 other diagnoses");

  // Stored as Ann's own picker would have stored it: her four rows raise disp_order by 4.
  const StoredWorkRow ann_row = stored(ann_lumbago);
  EXPECT_TRUE(ann_row.converted);
  EXPECT_EQ(ann_row.new_diag, "M545");
  const PlanDiag added = plan_diag(ann_row.newtrtdiag);
  EXPECT_EQ(added.code, "M545");
  EXPECT_EQ(added.disp_order, 2 + 4);
  EXPECT_EQ(added.effective, QDate(2015, 10, 1));
  EXPECT_EQ(added.entered_by, user_id);
  EXPECT_EQ(plan_diag(ann_lumbago).ended, QDate(2015, 9, 30));
  p.reset();

  // Ann's picker shows it done, and undoes it like any other choice.
  auto ann_picker = open_picker(ann);
  const int row = row_showing(child<mygrid>(ann_picker, "grdPatDiag"), 0, "7242");
  ASSERT_GE(row, 0);
  auto* model = static_cast<WorkTableModel*>(child<mygrid>(ann_picker, "grdPatDiag")->model());
  ASSERT_TRUE(ann_picker->undo_row(model->table_row(row)));
  EXPECT_EQ(stored(ann_lumbago), StoredWorkRow{});
  EXPECT_TRUE(plan_diag(ann_row.newtrtdiag).code.isEmpty());
}

TEST_F(ApplyOthers, ManyDiagnosesShowTheirProgress) {
  // More patients with lumbago in the work list, beside Ann.
  const qint64 lumbago = diag_id("7242");
  for (int n = 0; n < orx::ApplyOthers::kProgressFrom; ++n) {
    const qint64 patient = clinic.patient(QString("Lee%1").arg(n, 2, 10, QChar('0')), "Max");
    const qint64 plan = clinic.plan(patient);
    const qint64 td = clinic.diagnosis(plan, lumbago);
    clinic.insert("remainingpatdiag", {{"trtplan_id", plan},
                                       {"patient_id", patient},
                                       {"lastname", "Lee"},
                                       {"firstname", "Max"},
                                       {"org_diag", "7242"},
                                       {"org_id", lumbago},
                                       {"diag_desc", "Lumbago"},
                                       {"trtdiag_id", td},
                                       {"converted", false},
                                       {"new_id", 0},
                                       {"new_diag", ""},
                                       {"newtrtdiag", 0}});
  }
  ScriptedUi ui;
  auto p = zoe_converted();
  bool shown = false;
  int maximum = 0;
  ui.on_modal([&](form_bare& screen) {
    auto& dialog = dynamic_cast<orx::ApplyOthers&>(screen);
    ASSERT_TRUE(show_and_activate(&dialog));
    EXPECT_EQ(dialog.listed(), orx::ApplyOthers::kProgressFrom + 1);
    auto* bar = child<QProgressBar>(dialog, "progress");
    EXPECT_FALSE(bar->isVisibleTo(&dialog));
    dialog.apply();
    shown = bar->isVisibleTo(&dialog);
    maximum = bar->maximum();
    EXPECT_EQ(bar->value(), bar->maximum());
  });
  ui.answer(MessageAnswer::Ok);
  QTest::mouseClick(child<mybutton>(p, "bApplyOthers"), Qt::LeftButton);
  EXPECT_TRUE(shown);
  EXPECT_EQ(maximum, orx::ApplyOthers::kProgressFrom + 1);
  EXPECT_EQ(clinic.count("remainingpatdiag", "converted = TRUE"),
            orx::ApplyOthers::kProgressFrom + 2);
}

// The whole of it by keyboard from the selection screen, whose counts follow at once.
TEST_F(ApplyOthers, FromTheSelectionScreenByKeyboardTheCountsFollow) {
  icdselpat selection(session);
  ASSERT_TRUE(show_and_activate(&selection));
  const QString before = child<mylabel>(&selection, "lblProgress")->text();
  ScriptedUi ui;
  QString during;
  ui.on_modal([&](form_bare& screen) {
    auto& picker = dynamic_cast<icdpicker&>(screen);
    ASSERT_TRUE(show_and_activate(&picker));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // to the matches
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // M545 chosen
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.screens().size() == 2; }, 5000));
    during = child<mylabel>(&selection, "lblProgress")->text();
    ASSERT_TRUE(show_and_activate(&picker));  // back from the list
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !picker.isVisible(); }, 5000));
  });
  ui.on_modal([&](form_bare& screen) {
    ASSERT_TRUE(show_and_activate(&screen));
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.isVisible(); }, 5000));
  });
  ui.answer(MessageAnswer::Ok);
  auto* grid = child<mygrid>(&selection, "grdPatients");
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Down);  // Zoe
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(ui.screens(), (QStringList{"icdpicker", "apply_others"}));
  EXPECT_TRUE(ui.all_used());
  EXPECT_EQ(before, "Patients: 4 left, 0 done  \u2022  Diagnoses: 7 left, 0 done");
  // Ann's lumbago is counted as soon as it is applied, while Zoe's picker is still open (hers
  // counts when her picker closes).
  EXPECT_EQ(during, "Patients: 4 left, 0 done  \u2022  Diagnoses: 6 left, 1 done");
  EXPECT_EQ(child<mylabel>(&selection, "lblProgress")->text(),
            "Patients: 3 left, 1 done  \u2022  Diagnoses: 5 left, 2 done");
  EXPECT_EQ(stored(ann_lumbago).new_diag, "M545");
}

}  // namespace
}  // namespace orx::test
