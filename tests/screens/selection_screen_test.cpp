// The patient selection screen: the list and its colours, "Show Completed", ordering by header
// clicks, reloading after the picker, and the empty work list.
#include <QProgressBar>
#include <algorithm>

#include "classes/conversion/patient_claims.h"
#include "core/text.h"
#include "screens_fixture.h"

namespace orx::test {
namespace {

// Model columns of grdPatients. A click in kSelect opens the picker, so tests that just want to
// make a row current click kFirst or kLast.
constexpr int kId = 0, kLast = 1, kFirst = 2, kSelect = 3;

class Selection : public ConversionFixture {
 protected:
  // Shown without a modal loop and owned by the test; session.oicdselpat refers to it afterwards.
  std::unique_ptr<icdselpat> open_selection() {
    auto s = std::make_unique<icdselpat>(session);
    s->show();
    settle();
    return s;
  }
  QStringList ids(std::initializer_list<qint64> patients) {
    QStringList out;
    for (qint64 p : patients) out << QString::number(p);
    return out;
  }
  // Asks the model for the colour of the last-name cell, so nothing has to be painted first.
  QColor background(icdselpat& s, int row) {
    return child<mygrid>(s, "grdPatients")
        ->model()
        ->index(row, kLast)
        .data(Qt::BackgroundRole)
        .value<QColor>();
  }
  // Marks the patient's rows directly in the database, so a screen that is already open has to be
  // refreshed to show it. Just the flag changes; new_diag and the keys keep their values.
  void complete(qint64 patient) {
    clinic.db().exec("UPDATE remainingpatdiag SET converted = TRUE WHERE patient_id = ?",
                     {patient});
  }
};

// Zoe is completed before the screen opens, so the first load already has to filter. The checkbox
// is clicked twice, to see the full list and then the filter back in force.
TEST_F(Selection, ListsOpenPatientsByNumberAndShowsCompletedOnesInGrey) {
  complete(zoe);
  auto s = open_selection();
  EXPECT_EQ(s->windowTitle(), "Patient Selection");
  EXPECT_EQ(session.oicdselpat.data(), s.get());
  EXPECT_EQ(column_texts(child<mygrid>(s, "grdPatients"), kId), ids({ann, cy, dee}));
  EXPECT_EQ(column_texts(child<mygrid>(s, "grdPatients"), kLast),
            (QStringList{"Smith", "Adams", "Brown"}));
  EXPECT_EQ(column_texts(child<mygrid>(s, "grdPatients"), kSelect),
            (QStringList{"Select", "Select", "Select"}));
  EXPECT_EQ(
      child<mygrid>(s, "grdPatients")->model()->headerData(kSelect, Qt::Horizontal).toString(), "");
  // No row has been clicked yet: the first one is current from the start.
  EXPECT_EQ(s->current_patient(), ann);
  EXPECT_TRUE(child<mybutton>(s, "bFindPatient")->isEnabled());
  QTest::keyClick(s.get(), Qt::Key_Escape);
  EXPECT_TRUE(s->isVisible());  // the main window ends only by its exit or its close box

  QTest::mouseClick(child<mycheckbox>(s, "chkShowCompleted"), Qt::LeftButton);
  EXPECT_TRUE(s->showconverted());
  EXPECT_EQ(column_texts(child<mygrid>(s, "grdPatients"), kId), ids({ann, zoe, cy, dee}));
  // In number order Zoe is row 1, and she alone is completed; Ann in row 0 stays white.
  EXPECT_EQ(background(*s, 1), QColor(120, 120, 120));
  EXPECT_EQ(background(*s, 0), QColor(255, 255, 255));

  QTest::mouseClick(child<mycheckbox>(s, "chkShowCompleted"), Qt::LeftButton);
  EXPECT_FALSE(s->showconverted());
  EXPECT_EQ(column_texts(child<mygrid>(s, "grdPatients"), kId), ids({ann, cy, dee}));
}

// A click on the column already in use flips the direction, a click on another starts ascending.
// The screen opens by patient_id ascending, so a first click there gives descending, while
// lastname descending followed by a click on the first name gives firstname ascending.
TEST_F(Selection, HeaderClicksOrderAscendingThenToggle) {
  const struct {
    std::vector<int> clicks;
    QString corder;
    bool isdesc;
    std::initializer_list<qint64> order;
  } cases[] = {
      {{kId}, "patient_id", true, {dee, cy, zoe, ann}},
      {{kId, kId}, "patient_id", false, {ann, zoe, cy, dee}},
      {{kLast}, "lastname", false, {cy, dee, zoe, ann}},
      {{kLast, kLast}, "lastname", true, {ann, zoe, dee, cy}},
      {{kLast, kLast, kLast}, "lastname", false, {cy, dee, zoe, ann}},
      {{kLast, kLast, kFirst}, "firstname", false, {ann, cy, dee, zoe}},
      {{kFirst, kSelect}, "firstname", false, {ann, cy, dee, zoe}},  // "Select" orders nothing
  };
  for (const auto& c : cases) {
    // A new screen for each case, since the order and direction of the last one would carry over.
    auto s = open_selection();
    QStringList trace;
    for (int col : c.clicks) {
      trace << QString::number(col);
      click_header(child<mygrid>(s, "grdPatients"), col);
    }
    SCOPED_TRACE(trace.join(",").toStdString());
    EXPECT_EQ(s->corder(), c.corder);
    EXPECT_EQ(s->isdesc(), c.isdesc);
    EXPECT_EQ(column_texts(child<mygrid>(s, "grdPatients"), kId), ids(c.order));
    // Ordering makes the first row current, whoever was current before: a click on the last name
    // moves from Ann to Cy.
    EXPECT_EQ(s->current_patient(), *c.order.begin());
    EXPECT_EQ(child<mygrid>(s, "grdPatients")->currentIndex().row(), 0);
  }
}

// Cy would lead by last name (Adams), so a reorder that dropped the filter would show in the first
// row.
TEST_F(Selection, OrderingKeepsTheShowCompletedFilter) {
  complete(cy);
  auto s = open_selection();
  click_header(child<mygrid>(s, "grdPatients"), kLast);
  EXPECT_EQ(column_texts(child<mygrid>(s, "grdPatients"), kId), ids({dee, zoe, ann}));
}

TEST_F(Selection, RefreshKeepsTheCurrentPatientAndTheOrder) {
  auto s = open_selection();
  click_header(child<mygrid>(s, "grdPatients"), kLast);
  // The order is now Cy, Dee, Zoe, Ann, which puts Zoe in row 2.
  click_cell(child<mygrid>(s, "grdPatients"),
             row_showing(child<mygrid>(s, "grdPatients"), kId, QString::number(zoe)), kFirst);
  ASSERT_EQ(s->current_patient(), zoe);

  complete(cy);
  // With Cy gone Zoe moves from row 2 to row 1; a refresh that kept the row number would end on
  // Ann.
  s->refresh_grid();
  EXPECT_EQ(column_texts(child<mygrid>(s, "grdPatients"), kId), ids({dee, zoe, ann}));
  EXPECT_EQ(s->current_patient(), zoe);
  EXPECT_EQ(child<mygrid>(s, "grdPatients")->currentIndex().row(), 1);

  // The current patient completed: the next one in the order takes its place.
  complete(zoe);
  s->refresh_grid();
  EXPECT_EQ(column_texts(child<mygrid>(s, "grdPatients"), kId), ids({dee, ann}));
  EXPECT_EQ(s->current_patient(), ann);

  // Shown again with "Show Completed", in grey, in the same order.
  QTest::mouseClick(child<mycheckbox>(s, "chkShowCompleted"), Qt::LeftButton);
  s->refresh_grid();
  EXPECT_EQ(column_texts(child<mygrid>(s, "grdPatients"), kId), ids({cy, dee, zoe, ann}));
  // Ann stays current although the two returning patients push her from row 1 to row 3.
  EXPECT_EQ(s->current_patient(), ann);
  EXPECT_EQ(background(*s, 2), QColor(120, 120, 120));
}

// Renaming the table fails the reads while the connection stays up, and renaming it back lets the
// same screen go on. Both ways of reloading are tried while it is away.
TEST_F(Selection, AFailedReadChangesNoList) {
  auto s = open_selection();
  mygrid* grid = child<mygrid>(s, "grdPatients");
  click_cell(grid, row_showing(grid, kId, QString::number(zoe)), kFirst);
  const QStringList before = column_texts(grid, kId);
  // Every read of the work list fails, as with the server gone.
  ASSERT_GE(clinic.db().exec("ALTER TABLE remainingpatdiag RENAME TO remainingpatdiag_away"), 0);
  s->refresh_patient(zoe);
  EXPECT_EQ(column_texts(grid, kId), before);
  s->refresh_grid();
  EXPECT_EQ(column_texts(grid, kId), before);
  EXPECT_EQ(s->current_patient(), zoe);
  ASSERT_GE(clinic.db().exec("ALTER TABLE remainingpatdiag_away RENAME TO remainingpatdiag"), 0);
  // After the failures a refresh has to work again: Zoe, now completed, drops out of the list.
  complete(zoe);
  s->refresh_patient(zoe);
  EXPECT_EQ(row_showing(grid, kId, QString::number(zoe)), -1);
}

// The handler given to on_modal runs when the picker opens, during the click further down, so it
// is registered first. A failing ASSERT inside it leaves just the handler; the test itself goes on
// after the click.
TEST_F(Selection, PatientConvertedCompletelyLeavesTheListWhenThePickerCloses) {
  auto s = open_selection();
  ASSERT_TRUE(show_and_activate(s.get()));
  ScriptedUi ui;
  ui.on_modal([&](form_bare& screen) {
    auto& picker = dynamic_cast<icdpicker&>(screen);
    EXPECT_EQ(picker.patient_id(), zoe);
    // Alt+X is a shortcut, which Qt delivers to an active window.
    ASSERT_TRUE(show_and_activate(&picker));
    // Zoe has one diagnosis, so choosing a match for it completes her.
    click_cell(child<mygrid>(picker, "grdPatDiag"), 0, 0);
    click_cell(child<mygrid>(picker, "grdMatch"), 0, 0);
    QTest::keyClick(&picker, Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !picker.isVisible(); }, 5000));
  });
  click_cell(child<mygrid>(s, "grdPatients"),
             row_showing(child<mygrid>(s, "grdPatients"), kId, QString::number(zoe)), kSelect);
  EXPECT_EQ(ui.screens(), QStringList{"icdpicker"});
  EXPECT_TRUE(ui.all_used());
  EXPECT_TRUE(stored(zoe_lumbago).converted);
  EXPECT_EQ(column_texts(child<mygrid>(s, "grdPatients"), kId), ids({ann, cy, dee}));

  QTest::mouseClick(child<mycheckbox>(s, "chkShowCompleted"), Qt::LeftButton);
  const int row = row_showing(child<mygrid>(s, "grdPatients"), kId, QString::number(zoe));
  ASSERT_GE(row, 0);
  EXPECT_EQ(background(*s, row), QColor(120, 120, 120));
}

// Closes the picker with close() instead of its exit button; the list has to be reloaded either
// way.
TEST_F(Selection, PickerClosedByTheWindowStillReloadsTheList) {
  auto s = open_selection();
  ScriptedUi ui;
  ui.on_modal([&](form_bare& screen) {
    auto& picker = dynamic_cast<icdpicker&>(screen);
    picker.show();
    settle();
    click_cell(child<mygrid>(picker, "grdPatDiag"), 0, 0);
    QTest::mouseClick(child<mybutton>(picker, "bEnd"), Qt::LeftButton);
    picker.close();
  });
  click_cell(child<mygrid>(s, "grdPatients"),
             row_showing(child<mygrid>(s, "grdPatients"), kId, QString::number(dee)), kSelect);
  // An ended diagnosis is stored as converted, with the text ENDED and no new keys. It was Dee's
  // only one, so she leaves the open list.
  EXPECT_EQ(stored(dee_cervicalgia), (StoredWorkRow{true, 0, "ENDED", 0}));
  EXPECT_EQ(column_texts(child<mygrid>(s, "grdPatients"), kId), ids({ann, zoe, cy}));
}

TEST_F(Selection, AWholePatientByKeyboardAlone) {
  auto s = open_selection();
  ASSERT_TRUE(show_and_activate(s.get()));
  EXPECT_EQ(child<mylabel>(s, "lblProgress")->text(),
            "Patients: 4 left, 0 done  \u2022  Diagnoses: 7 left, 0 done");
  // The list has the keys from the start: Enter opens, Space never quits.
  ASSERT_EQ(QApplication::focusWidget(), child<mygrid>(s, "grdPatients"));
  ScriptedUi ui;
  ui.on_modal([&](form_bare& screen) {
    auto& picker = dynamic_cast<icdpicker&>(screen);
    ASSERT_TRUE(show_and_activate(&picker));
    EXPECT_EQ(picker.patient_id(), zoe);
    // The diagnosis grid has the focus; Enter goes to its matches, where the match of the code
    // itself is the highlighted one; Enter chooses it; Escape leaves.
    ASSERT_EQ(QApplication::focusWidget(), child<mygrid>(picker, "grdPatDiag"));
    // Keys go to whichever widget has the focus at that moment, as for a user, so a wrong focus
    // change makes the later steps fail.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), child<mygrid>(picker, "grdMatch"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(child<mylabel>(picker, "lblStatus")->text(), "7242 \u2192 M545 recorded");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !picker.isVisible(); }, 5000));
  });
  // Zoe is the second row; Enter on any column opens her.
  QTest::keyClick(child<mygrid>(s, "grdPatients"), Qt::Key_Down);
  QTest::keyClick(child<mygrid>(s, "grdPatients"), Qt::Key_Right);
  QTest::keyClick(child<mygrid>(s, "grdPatients"), Qt::Key_Return);
  EXPECT_EQ(ui.screens(), QStringList{"icdpicker"});
  EXPECT_EQ(stored(zoe_lumbago).new_diag, "M545");
  EXPECT_EQ(column_texts(child<mygrid>(s, "grdPatients"), kId), ids({ann, cy, dee}));
  // One patient with one diagnosis is done: 4 left becomes 3 and 7 becomes 6. The bar counts
  // diagnoses, not patients, so it stands at 1 of 7.
  EXPECT_EQ(child<mylabel>(s, "lblProgress")->text(),
            "Patients: 3 left, 1 done  \u2022  Diagnoses: 6 left, 1 done");
  EXPECT_EQ(child<QProgressBar>(s, "barProgress")->value(), 1);
  EXPECT_EQ(child<QProgressBar>(s, "barProgress")->maximum(), 7);
  EXPECT_TRUE(ui.messages().empty());
  // Tab leaves the grid for the controls below it.
  child<mygrid>(s, "grdPatients")->setFocus();
  QTest::keyClick(child<mygrid>(s, "grdPatients"), Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), child<mygrid>(s, "grdPatients"));
}

// Two PatientClaims on one database play two workstations. The other one claims Zoe first, so the
// click here has to give way.
TEST_F(Selection, APatientOpenElsewhereIsToldAndNotOpenedHere) {
  auto s = open_selection();
  PatientClaims other(clinic.db(), "MARY", "FRONT-2");  // another workstation's program
  ASSERT_TRUE(other.claim(zoe).ok());
  ScriptedUi ui;
  // Queued before the click, because the message comes up while the click is being handled.
  ui.answer(MessageAnswer::Ok);
  click_cell(child<mygrid>(s, "grdPatients"),
             row_showing(child<mygrid>(s, "grdPatients"), kId, QString::number(zoe)), kSelect);
  EXPECT_TRUE(ui.screens().isEmpty());
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_TRUE(ui.messages()[0].text.contains("is open on workstation FRONT-2 by MARY"))
      << ui.messages()[0].text.toStdString();
  EXPECT_TRUE(ui.messages()[0].text.contains("Zoe Jones"));

  // Once it is closed there, it opens here, and is held while open.
  ASSERT_TRUE(other.release(zoe));
  // Tries the other workstation's claim from inside the handler, while the picker is open here.
  ui.on_modal([&](form_bare&) { EXPECT_EQ(other.claim(zoe).status, ClaimResult::HeldElsewhere); });
  click_cell(child<mygrid>(s, "grdPatients"),
             row_showing(child<mygrid>(s, "grdPatients"), kId, QString::number(zoe)), kSelect);
  EXPECT_EQ(ui.screens(), QStringList{"icdpicker"});
  EXPECT_TRUE(other.claim(zoe).ok());  // released when the picker closed
}

// The screen keeps its picker for the next patient: opened again, it must hold that patient
// alone, as a new one would, with the claims following the patients.
TEST_F(Selection, TheNextPatientOpensInThePickerAsInANewOne) {
  auto s = open_selection();
  PatientClaims other(clinic.db(), "MARY", "FRONT-2");
  ScriptedUi ui;
  // Addresses in order of opening. The size tells the handler which visit it is in, and at the end
  // the two addresses show whether one picker served both patients.
  std::vector<icdpicker*> opened;
  const auto run = [&](form_bare& screen) {
    auto& picker = dynamic_cast<icdpicker&>(screen);
    ASSERT_TRUE(show_and_activate(&picker));
    opened.push_back(&picker);
    WorkTable& rows = *work_table(picker, "cPatDiag");
    if (opened.size() == 1) {
      EXPECT_EQ(picker.patient_id(), zoe);
      // A choice, so that the next patient finds a status and an answer to forget.
      ASSERT_EQ(rows.row_count(), 1);
      ASSERT_TRUE(picker.choose_match(0));
      EXPECT_FALSE(child<mylabel>(picker, "lblStatus")->text().isEmpty());
    } else {
      EXPECT_EQ(picker.patient_id(), ann);
      EXPECT_EQ(child<mylabel>(picker, "lblPatient")->text(), "Ann Smith");
      EXPECT_EQ(child<mylabel>(picker, "lblStatus")->text(), "");
      // Ann has four diagnoses and Zoe had one, so an offset or rows left from Zoe's visit would
      // show here.
      EXPECT_EQ(picker.order_offset(), 4);
      EXPECT_EQ(rows.row_count(), 4);
      EXPECT_EQ(child<mygrid>(picker, "grdPatDiag")->model()->rowCount(), 4);
      for (int r : rows.visible_rows()) EXPECT_EQ(to_int(rows.value(r, "patient_id")), ann);
      // The current record has to be the first visible row, not a position left from the previous
      // patient.
      EXPECT_EQ(rows.recno(), rows.visible_rows().front());
      // The matches are the first row's, the diagnosis grid has the focus.
      EXPECT_EQ(alltrim(to_text(work_table(picker, "cMatch")->value(0, "gem_icd9"))),
                alltrim(to_text(rows.value(rows.recno(), "org_diag"))));
      EXPECT_EQ(QApplication::focusWidget(), child<mygrid>(picker, "grdPatDiag"));
      // The other workstation can get Zoe but not Ann, so the claim has moved with the patient. It
      // then gives Zoe back.
      EXPECT_EQ(other.claim(ann).status, ClaimResult::HeldElsewhere);
      EXPECT_TRUE(other.claim(zoe).ok());  // released when the picker closed on her
      EXPECT_TRUE(other.release(zoe));
    }
    picker.bExit_Click();
    EXPECT_FALSE(picker.isVisible());
  };
  ui.on_modal(run).on_modal(run);
  // Zoe's choice takes her out of the list between the two clicks, so each row is looked up by
  // patient number just before its click.
  for (const qint64 patient : {zoe, ann}) {
    click_cell(child<mygrid>(s, "grdPatients"),
               row_showing(child<mygrid>(s, "grdPatients"), kId, QString::number(patient)),
               kSelect);
  }
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], opened[1]);
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_TRUE(other.claim(ann).ok());
}

// After the picker, only its patient is read again; the list must come out as a full reload
// leaves it, under every order and filter, whatever happened to the patient.
TEST_F(Selection, RefreshingOnePatientAgreesWithAFullReload) {
  // A larger clinic: 40 more patients with one to three diagnoses each.
  const qint64 lumbago = diag_id("7242");
  std::vector<qint64> patients = {ann, zoe, cy, dee};
  for (int i = 0; i < 40; ++i) {
    // Seven last names for 40 patients, so five or six share each one, and the order among equal
    // names has to agree as well.
    const qint64 p = clinic.patient(QString("Name%1").arg(i % 7), QString("First%1").arg(i));
    const qint64 plan = clinic.plan(p);
    // Adds i % 3 + 1 diagnoses: i = 5 gives d = 0, 1 and 2, so three.
    for (int d = 0; d <= i % 3; ++d) clinic.diagnosis(plan, lumbago, {}, {}, d + 1);
    patients.push_back(p);
  }
  // SetUp has already prepared the list for four patients; it is emptied and built again from the
  // larger clinic.
  clinic.db().exec("DELETE FROM remainingpatdiag");
  ASSERT_TRUE(prepare_conversion(clinic.db(), session.data).ok);
  // Patients taken out of the work list (their rows kept aside) come back later.
  ASSERT_GE(
      clinic.db().exec("CREATE TABLE rows_aside AS SELECT * FROM remainingpatdiag WHERE 1 = 0"), 0);
  std::vector<qint64> aside;
  auto partial = open_selection();
  quint32 seed = 7;
  // The fixed seed repeats the same steps in every run, so a failure can be reproduced. Unsigned
  // arithmetic wraps at 2^32 and the division drops the low 16 bits: the seed 7 becomes
  // 3429651764, which gives 52332, and 52332 % 3 = 0 clicks the patient number column in step 0.
  auto next = [&seed](quint32 n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
  // Each step puts partial in some state, builds full in the same state, changes the database,
  // then refreshes one patient in partial and everything in full, and compares the two.
  for (int step = 0; step < 60; ++step) {
    SCOPED_TRACE(step);
    // The order changes at steps 0, 10 and so on to 50, the filter at 7, 22, 37 and 52, so the two
    // meet in different combinations.
    if (step % 10 == 0) click_header(child<mygrid>(partial, "grdPatients"), int(next(3)));
    if (step % 15 == 7)
      QTest::mouseClick(child<mycheckbox>(partial, "chkShowCompleted"), Qt::LeftButton);
    const int shown = child<mygrid>(partial, "grdPatients")->model()->rowCount();
    // An empty list has no row to click, and next(0) would divide by zero.
    if (shown > 0)
      click_cell(child<mygrid>(partial, "grdPatients"), int(next(quint32(shown))), kLast);
    // The same screen, read whole, in the same state.
    const qint64 before = partial->current_patient();
    // Built before this step's change, so that its refresh later starts from the same rows as
    // partial's.
    icdselpat full(session);
    ASSERT_TRUE(full.ensure_init());
    if (full.showconverted() != partial->showconverted())
      full.show_completed(partial->showconverted());
    // order_by sorts a new column ascending and flips the one in use. For lastname descending both
    // lines run: the first gives ascending, the second turns it round.
    if (full.corder() != partial->corder()) full.order_by(partial->corder());  // ascending
    if (full.isdesc() != partial->isdesc()) full.order_by(partial->corder());
    // Puts full on partial's patient, since the refresh works out the next current row from there.
    // A number of 0 passes without a match.
    ASSERT_TRUE(work_table(full, "cRemPat")->locate([&](const WorkTable& t, int r) {
      return to_int(t.value(r, "patient_id")) == before;
    }) || before == 0);
    // What the picker would have done to the current patient, or another one.
    const qint64 p = next(4) == 0 ? patients[next(quint32(patients.size()))] : before;
    // 0 completes the patient, 1 reopens a row, 3 takes the rows away, 4 brings a patient back,
    // and 2 changes nothing, so that a refresh without news is tried too.
    switch (next(5)) {
      case 0:
        complete(p);
        break;
      case 3:
        clinic.db().exec(
            "INSERT INTO rows_aside SELECT * FROM remainingpatdiag WHERE patient_id = ?", {p});
        clinic.db().exec("DELETE FROM remainingpatdiag WHERE patient_id = ?", {p});
        // A random pick may already be aside; then no rows move, and the patient must not be
        // listed twice.
        if (std::find(aside.begin(), aside.end(), p) == aside.end()) aside.push_back(p);
        break;
      case 4:
        if (aside.empty()) break;
        clinic.db().exec(
            "INSERT INTO remainingpatdiag SELECT * FROM rows_aside WHERE patient_id = ?",
            {aside.back()});
        clinic.db().exec("DELETE FROM rows_aside WHERE patient_id = ?", {aside.back()});
        // The patient brought back need not be p, and the refresh after the switch covers p alone,
        // so this one is refreshed here.
        partial->refresh_patient(aside.back());
        aside.pop_back();
        break;
      case 1:
        // Reopens the row with the lowest rempat_id, which brings a completed patient back among
        // the open ones.
        clinic.db().exec(
            "UPDATE remainingpatdiag SET converted = FALSE WHERE rempat_id = (SELECT "
            "min(rempat_id) "
            "FROM remainingpatdiag WHERE patient_id = ?)",
            {p});
        break;
      default:
        break;
    }
    partial->refresh_patient(p);
    full.refresh_grid();
    for (int col : {kId, kLast, kFirst})
      EXPECT_EQ(column_texts(child<mygrid>(partial, "grdPatients"), col),
                column_texts(child<mygrid>(full, "grdPatients"), col));
    for (int r = 0; r < child<mygrid>(full, "grdPatients")->model()->rowCount(); ++r)
      EXPECT_EQ(background(*partial, r), background(full, r)) << r;
    // Tells most when the current patient has just left the list: both screens have to move on to
    // the same one.
    EXPECT_EQ(partial->current_patient(), full.current_patient());
    EXPECT_EQ(child<mygrid>(partial, "grdPatients")->currentIndex().row(),
              child<mygrid>(full, "grdPatients")->currentIndex().row());
    EXPECT_EQ(child<mylabel>(partial, "lblProgress")->text(),
              child<mylabel>(full, "lblProgress")->text());
    // A selection screen registers itself in the session, and full is destroyed at the end of this
    // step, so the session is pointed back to partial.
    session.oicdselpat = partial.get();
  }
}

// Does without the fixture, so that no patient is added and no work list prepared.
TEST(SelectionEmpty, EmptyWorkListIsToldAndTheGridDisabled) {
  TestClinic clinic;
  Session session(clinic.db());
  ASSERT_TRUE(start_session(session));
  {
    // The inner block destroys the screen before release_session ends the session it uses.
    ScriptedUi ui;
    ui.answer(MessageAnswer::Ok);
    icdselpat s(session);
    // Loads the screen without showing it. An empty list is told by a message and is no failed
    // start, so this still returns true.
    ASSERT_TRUE(s.ensure_init());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "no diagnosis found");
    EXPECT_EQ(ui.messages()[0].buttons, MessageButtons::Ok);
    EXPECT_FALSE(child<mygrid>(s, "grdPatients")->isEnabled());
    EXPECT_EQ(child<mygrid>(s, "grdPatients")->model()->rowCount(), 0);
  }
  release_session(session);
}

}  // namespace
}  // namespace orx::test
