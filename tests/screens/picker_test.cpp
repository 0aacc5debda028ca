// The ICD-10 picker: choosing a match, ending, undoing and converting again, each stored in the
// treatment plan and the work list together; the keyword search; rows changed elsewhere.
#include "core/dates.h"
#include "prog/diagnosis_search.h"
#include "screens_fixture.h"

namespace orx::test {
namespace {

// Works the picker through its widgets, then reads back what was stored. A choice touches two
// places, the patient's plan rows and the work row that links to the added one, so most tests
// check both, and often the grid as well. The rule they share: converting ends the old plan row on
// 2015-09-30 and adds one effective 2015-10-01, while undoing deletes only the linked added row
// and leaves the end date. Other tests change the database behind an open picker, or reopen it, to
// see that a choice is refused whole or kept whole.
constexpr int kIcd9 = 0, kDesc = 1, kIcd10 = 2, kComplete = 3;

class Picker : public ConversionFixture {
 protected:
  int row_of(icdpicker& p, const QString& icd9) {
    return row_showing(child<mygrid>(p, "grdPatDiag"), kIcd9, icd9);
  }
  // Reads the check state the grid shows, not the stored flag; tests compare the stored row
  // separately, so a screen that disagrees with the database is caught.
  bool ticked(icdpicker& p, int row) {
    return child<mygrid>(p, "grdPatDiag")
               ->model()
               ->index(row, kComplete)
               .data(Qt::CheckStateRole)
               .toInt() == Qt::Checked;
  }
  // The old code is clicked first because that click fills the match list the new code is then
  // looked up in. A failed ASSERT_GE returns from this helper only; the calling test carries on.
  void choose(icdpicker& p, const QString& icd9, const QString& icd10) {
    click_cell(child<mygrid>(p, "grdPatDiag"), row_of(p, icd9), kDesc);
    const int match = row_showing(child<mygrid>(p, "grdMatch"), 0, icd10);
    ASSERT_GE(match, 0) << icd10.toStdString() << " is not offered";
    click_cell(child<mygrid>(p, "grdMatch"), match, 1);
  }
  // The state of a work row before any choice, and the one an undo must bring back.
  StoredWorkRow open_row() { return {}; }
};

TEST_F(Picker, OpensWithThePatientsRowsAndTheFirstRowsMatches) {
  auto p = open_picker(ann);
  EXPECT_EQ(p->windowTitle(), "ICD 10 Conversion Utility");
  EXPECT_EQ(child<mylabel>(p, "lblPatient")->text(), "Ann Smith");
  // The offset is added to the old row's place to order its replacement: for 7242, second of Ann's
  // four rows, 2 + 4 gives 6, after all the existing ones.
  EXPECT_EQ(p->order_offset(), 4);
  EXPECT_EQ(column_texts(child<mygrid>(p, "grdPatDiag"), kIcd9),
            (QStringList{"7231", "7242", "7213", "8470"}));
  // The highlighted row is never shown without its matches.
  EXPECT_EQ(child<mygrid>(p, "grdPatDiag")->currentIndex().row(), 0);
  EXPECT_EQ(column_texts(child<mygrid>(p, "grdMatch"), 0), QStringList{"M542"});
  QStringList headers;
  // Ties the column numbers used by the tests to the headings: 0 to 3 in this order.
  for (int c = 0; c < 4; ++c)
    headers << child<mygrid>(p, "grdPatDiag")->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, (QStringList{"ICD 9", "Description", "ICD 10", "Complete"}));
}

// Ann's plan goes from 4 rows to 5 on the match, stays at 5 on End, drops to 4 on undo and returns
// to 5 on the second match.
TEST_F(Picker, MatchEndUndoAndConvertAgainLeaveOneAddedRowAndTheOldOneEnded) {
  ScriptedUi ui;
  auto p = open_picker(ann);
  const int row = row_of(*p, "7242");
  click_cell(child<mygrid>(p, "grdPatDiag"), row, kIcd9);
  EXPECT_EQ(column_texts(child<mygrid>(p, "grdMatch"), 0), (QStringList{"M545", "M5450"}));
  EXPECT_EQ(column_texts(child<mygrid>(p, "grdMatch"), 1),
            (QStringList{"Low back pain", "Low back pain, unspecified"}));

  // A match: the old row ends, the new one follows it, the work row knows at once.
  const QDateTime before = wall_now().addSecs(-1);
  click_cell(child<mygrid>(p, "grdMatch"), 0, 1);
  const QDateTime after = wall_now().addSecs(1);
  QList<PlanDiag> plan = plan_diags(ann_plan);
  ASSERT_EQ(plan.size(), 5);
  EXPECT_EQ(plan_diag(ann_lumbago).ended, QDate(2015, 9, 30));
  const PlanDiag added = plan.last();
  EXPECT_EQ(added.code, "M545");
  EXPECT_EQ(added.effective, QDate(2015, 10, 1));
  EXPECT_TRUE(added.ended.isNull());
  EXPECT_EQ(added.disp_order, 2 + 4);
  EXPECT_EQ(added.entered_by, user_id);
  EXPECT_GE(added.entered, before);
  EXPECT_LE(added.entered, after);
  // The fields are the converted flag, the new diagnosis key, the code shown and the key of the
  // added plan row.
  EXPECT_EQ(stored(ann_lumbago), (StoredWorkRow{true, diag_id("M545"), "M545", added.trtdiag_id}));
  EXPECT_EQ(child<mygrid>(p, "grdPatDiag")->model()->index(row, kIcd10).data().toString(), "M545");
  EXPECT_TRUE(ticked(*p, row));

  // Ending it keeps the added row.
  QTest::mouseClick(child<mybutton>(p, "bEnd"), Qt::LeftButton);
  EXPECT_EQ(plan_diags(ann_plan).size(), 5);
  // Only the code shown becomes ENDED. The diagnosis key and the link to the added row stay, and
  // the undo below still finds the row to delete.
  EXPECT_EQ(stored(ann_lumbago), (StoredWorkRow{true, diag_id("M545"), "ENDED", added.trtdiag_id}));
  EXPECT_EQ(child<mygrid>(p, "grdPatDiag")->model()->index(row, kIcd10).data().toString(), "ENDED");

  // Undoing by the ticked box deletes the added row; the old one stays ended.
  click_cell(child<mygrid>(p, "grdPatDiag"), row, kComplete);
  EXPECT_EQ(plan_diags(ann_plan).size(), 4);
  EXPECT_EQ(plan_diag(ann_lumbago).ended, QDate(2015, 9, 30));
  EXPECT_EQ(stored(ann_lumbago), open_row());
  EXPECT_FALSE(ticked(*p, row));
  EXPECT_EQ(p->focusWidget(), child<mygrid>(p, "grdPatDiag"));  // a Space must not leave

  // Converting again, to the other match.
  choose(*p, "7242", "M5450");
  plan = plan_diags(ann_plan);
  ASSERT_EQ(plan.size(), 5);
  EXPECT_EQ(plan.last().code, "M5450");
  // 2 + 4 again: the deleted row leaves no gap in the order.
  EXPECT_EQ(plan.last().disp_order, 6);
  EXPECT_EQ(plan_diag(ann_lumbago).ended, QDate(2015, 9, 30));
  EXPECT_EQ(stored(ann_lumbago),
            (StoredWorkRow{true, diag_id("M5450"), "M5450", plan.last().trtdiag_id}));
  EXPECT_TRUE(ui.messages().empty());
}

// The work row holds a single link, so a second choice without an undo between them replaces it.
// The first added row, M545, is then an ordinary plan row that undo no longer reaches.
TEST_F(Picker, TwoCodesInARowKeepBothAddedRowsAndUndoRemovesOnlyTheSecond) {
  auto p = open_picker(ann);
  choose(*p, "7242", "M545");
  choose(*p, "7242", "M5450");
  QList<PlanDiag> plan = plan_diags(ann_plan);
  ASSERT_EQ(plan.size(), 6);
  EXPECT_EQ(plan[4].code, "M545");
  EXPECT_EQ(plan[5].code, "M5450");
  EXPECT_EQ(stored(ann_lumbago).newtrtdiag, plan[5].trtdiag_id);

  click_cell(child<mygrid>(p, "grdPatDiag"), row_of(*p, "7242"), kComplete);
  plan = plan_diags(ann_plan);
  ASSERT_EQ(plan.size(), 5);
  EXPECT_EQ(plan.last().code, "M545");
}

TEST_F(Picker, EndingAnOpenRowAndUndoingItDeletesNothing) {
  auto p = open_picker(ann);
  const int row = row_of(*p, "7231");
  click_cell(child<mygrid>(p, "grdPatDiag"), row, kIcd9);
  QTest::mouseClick(child<mybutton>(p, "bEnd"), Qt::LeftButton);
  // With no match chosen there is no new diagnosis and no added row, so both keys are 0 and the
  // undo has nothing to delete.
  EXPECT_EQ(stored(ann_cervicalgia), (StoredWorkRow{true, 0, "ENDED", 0}));
  EXPECT_EQ(plan_diag(ann_cervicalgia).ended, QDate(2015, 9, 30));

  click_cell(child<mygrid>(p, "grdPatDiag"), row, kComplete);
  EXPECT_EQ(stored(ann_cervicalgia), open_row());
  EXPECT_EQ(plan_diags(ann_plan).size(), 4);
  EXPECT_EQ(plan_diag(ann_cervicalgia).ended, QDate(2015, 9, 30));
}

TEST_F(Picker, IcdTenCellAndOpenCompleteBoxTakeNothing) {
  auto p = open_picker(ann);
  ASSERT_EQ(row_of(*p, "7231"), 0);  // the current row
  // Trying to enter the "ICD 10" cell of another row lists the current row's matches.
  click_cell(child<mygrid>(p, "grdPatDiag"), row_of(*p, "8470"), kIcd10);
  // The work table's pointer must not move to 8470 either, or the next choice would change a row
  // that is not the current one.
  EXPECT_EQ(work_table(p, "cPatDiag")->field("org_diag").toString().trimmed(), "7231");
  EXPECT_EQ(column_texts(child<mygrid>(p, "grdMatch"), 0), QStringList{"M542"});
  EXPECT_NE(child<mygrid>(p, "grdPatDiag")->currentIndex().column(), kIcd10);
  // The keyboard passes over it.
  click_cell(child<mygrid>(p, "grdPatDiag"), 0, kDesc);
  // Right goes from column 1 straight to 3 and Left from 3 straight back to 1, skipping the ICD 10
  // column in both directions.
  QTest::keyClick(child<mygrid>(p, "grdPatDiag"), Qt::Key_Right);
  EXPECT_EQ(child<mygrid>(p, "grdPatDiag")->currentIndex().column(), kComplete);
  QTest::keyClick(child<mygrid>(p, "grdPatDiag"), Qt::Key_Left);
  EXPECT_EQ(child<mygrid>(p, "grdPatDiag")->currentIndex().column(), kDesc);
  EXPECT_EQ(child<mygrid>(p, "grdPatDiag")->currentIndex().row(), 0);

  // An open row's box cannot be ticked.
  click_cell(child<mygrid>(p, "grdPatDiag"), 0, kComplete);
  EXPECT_FALSE(ticked(*p, 0));
  EXPECT_EQ(stored(ann_cervicalgia), open_row());
  EXPECT_EQ(plan_diags(ann_plan).size(), 4);
}

TEST_F(Picker, PlanRowRemovedElsewhereIsToldAndChangesNothing) {
  // Each case has its own patient, since the plan row deleted in the first is not put back before
  // the second.
  const struct {
    const char* what;
    qint64 patient, trtdiag_id;
    std::function<void(icdpicker&)> act;
  } cases[] = {
      {"choosing a match", zoe, zoe_lumbago,
       [](icdpicker& p) { click_cell(child<mygrid>(p, "grdMatch"), 0, 0); }},
      {"ending", dee, dee_cervicalgia,
       [](icdpicker& p) { QTest::mouseClick(child<mybutton>(p, "bEnd"), Qt::LeftButton); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedUi ui;
    auto p = open_picker(c.patient);
    click_cell(child<mygrid>(p, "grdPatDiag"), 0, kIcd9);
    // With an empty match list the click in the first case would land on nothing and prove
    // nothing.
    ASSERT_GT(child<mygrid>(p, "grdMatch")->model()->rowCount(), 0);
    // Another workstation removes the diagnosis from the plan.
    clinic.db().exec("DELETE FROM treatment_diag WHERE trtdiag_id = ?", {c.trtdiag_id});
    // Counted after the deletion, so the later comparison shows that the refused choice neither
    // added nor removed a row.
    const qint64 plan_rows = clinic.count("treatment_diag");
    c.act(*p);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, MessageKind::Error);
    EXPECT_TRUE(ui.messages()[0].text.contains("no longer on the patient's treatment plan"))
        << ui.messages()[0].text.toStdString();
    EXPECT_EQ(clinic.count("treatment_diag"), plan_rows);
    // Only the plan row was deleted; the work row is still there and must stay open, in the
    // database and on the screen.
    EXPECT_EQ(stored(c.trtdiag_id), open_row());
    EXPECT_FALSE(ticked(*p, 0));
    EXPECT_TRUE(
        child<mygrid>(p, "grdPatDiag")->model()->index(0, kIcd10).data().toString().isEmpty());
  }
}

TEST_F(Picker, AMatchWhoseCodeCannotBeReadIsNotCalledMissing) {
  ScriptedUi ui;
  auto p = open_picker(zoe);
  click_cell(child<mygrid>(p, "grdPatDiag"), 0, kDesc);
  ASSERT_EQ(column_texts(child<mygrid>(p, "grdMatch"), 0).first(), "M545");
  // Every read of the diagnosis list fails, as with the server gone.
  ASSERT_GE(clinic.db().exec("ALTER TABLE diagnostics RENAME TO diagnostics_away"), 0);
  click_cell(child<mygrid>(p, "grdMatch"), 0, 0);
  // The table gets its name back before the checks, which read the database again.
  ASSERT_GE(clinic.db().exec("ALTER TABLE diagnostics_away RENAME TO diagnostics"), 0);
  // No count of messages is fixed here. A failed read may be reported, but not as a code missing
  // from the list, which would be a different problem for the user.
  for (const auto& m : ui.messages())
    EXPECT_FALSE(m.text.contains("not in the diagnosis list")) << m.text.toStdString();
  EXPECT_TRUE(child<QLabel>(p, "lblStatus")->text().startsWith("Nothing was changed"))
      << child<QLabel>(p, "lblStatus")->text().toStdString();
  EXPECT_EQ(stored(zoe_lumbago), open_row());
  EXPECT_EQ(clinic.count("treatment_diag"), 7);
}

TEST_F(Picker, MatchWhoseCodeLeftTheDiagnosisListIsToldAndChangesNothing) {
  ScriptedUi ui;
  auto p = open_picker(zoe);
  click_cell(child<mygrid>(p, "grdPatDiag"), 0, kDesc);
  ASSERT_EQ(column_texts(child<mygrid>(p, "grdMatch"), 0).first(), "M545");
  // The list on the screen still offers M545, so the code passes the click and is found missing
  // only when the choice looks it up.
  clinic.db().exec("UPDATE diagnostics SET diag_code = 'M54.5' WHERE diag_code = 'M545'");
  click_cell(child<mygrid>(p, "grdMatch"), 0, 0);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].kind, MessageKind::Error);
  EXPECT_TRUE(ui.messages()[0].text.contains("M545 is not in the diagnosis list"));
  EXPECT_EQ(stored(zoe_lumbago), open_row());
  // The old row must not be left ended without a replacement.
  EXPECT_TRUE(plan_diag(zoe_lumbago).ended.isNull());
  EXPECT_EQ(clinic.count("treatment_diag"), 7);
}

TEST_F(Picker, KeywordSearchClosedWithoutAChoiceChangesNothing) {
  ScriptedUi ui;
  // Queued before the button is clicked, because the search runs as a modal screen and the click
  // returns only once it is closed.
  ui.on_modal([](form_bare& screen) {
    auto& search = dynamic_cast<DiagnosisSearch&>(screen);
    search.bExit_Click();  // left by the exit button with nothing selected
  });
  auto p = open_picker(zoe);
  click_cell(child<mygrid>(p, "grdPatDiag"), 0, kIcd9);
  QTest::mouseClick(child<mybutton>(p, "bSearch"), Qt::LeftButton);
  EXPECT_EQ(ui.screens(), QStringList{"diagnosis_search"});
  // A key of 0 means that the search returned no diagnosis.
  EXPECT_EQ(p->icd10(), 0);
  EXPECT_EQ(stored(zoe_lumbago), open_row());
  EXPECT_TRUE(plan_diag(zoe_lumbago).ended.isNull());
  EXPECT_EQ(clinic.count("treatment_diag"), 7);
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(Picker, KeywordSearchResultConvertsTheCurrentRow) {
  ScriptedUi ui;
  ui.on_modal([](form_bare& screen) {
    auto& search = dynamic_cast<DiagnosisSearch&>(screen);
    ASSERT_TRUE(work_table(search, "cDiagnosis")->locate([](const WorkTable& t, int r) {
      return t.value(r, "diag_code").toString().trimmed() == "M6283";
    }));
    // Locating moves only the pointer; the row still has to be toggled to count as selected when
    // the search closes.
    search.toggle_row(work_table(search, "cDiagnosis")->recno());
    search.bExit_Click();
  });
  auto p = open_picker(zoe);
  click_cell(child<mygrid>(p, "grdPatDiag"), 0, kIcd9);
  QTest::mouseClick(child<mybutton>(p, "bSearch"), Qt::LeftButton);
  EXPECT_EQ(p->icd10(), search_diag);
  const PlanDiag added = plan_diag(stored(zoe_lumbago).newtrtdiag);
  EXPECT_EQ(added.code, "M6283");
  // Zoe's diagnosis is first in her plan and her offset is 1, so the added row gets 2.
  EXPECT_EQ(added.disp_order, 1 + 1);
  EXPECT_EQ(stored(zoe_lumbago), (StoredWorkRow{true, search_diag, "M6283", added.trtdiag_id}));
}

TEST_F(Picker, ChoicesOutliveACrashAndARestart) {
  {
    auto p = open_picker(ann);
    choose(*p, "7242", "M545");
    // Ending the other three rows completes all of Ann's work, which the selection screen check at
    // the end relies on.
    for (const char* code : {"7231", "7213", "8470"}) {
      click_cell(child<mygrid>(p, "grdPatDiag"), row_of(*p, code), kIcd9);
      QTest::mouseClick(child<mybutton>(p, "bEnd"), Qt::LeftButton);
    }
  }  // gone without its exit button, as in a crash or a power cut
  ASSERT_TRUE(clinic.reopen());

  const qint64 added = stored(ann_lumbago).newtrtdiag;
  EXPECT_EQ(plan_diag(added).code, "M545");
  EXPECT_EQ(stored(ann_lumbago), (StoredWorkRow{true, diag_id("M545"), "M545", added}));
  EXPECT_EQ(stored(ann_cervicalgia), (StoredWorkRow{true, 0, "ENDED", 0}));

  auto again = open_picker(ann);
  // The new picker has only the stored rows to go by, so the ticks show that each choice was
  // written when made, not on closing.
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(ticked(*again, r)) << r;
  icdselpat selection(session);
  ASSERT_TRUE(selection.ensure_init());
  // Column 0 holds the patient number, and -1 means no such row: a patient with nothing left to
  // convert is not listed.
  EXPECT_EQ(row_showing(child<mygrid>(selection, "grdPatients"), 0, QString::number(ann)), -1);
}

// Moving between diagnoses lists matches from what the screen last read of the reference
// tables; a write asks again, so a GEM loaded at another workstation shows from the next choice.
TEST_F(Picker, MatchesLoadedElsewhereShowFromTheNextChoice) {
  ScriptedUi ui;
  auto p = open_picker(ann);
  // All three are added after the picker opened: the mapping from the old code, the new code's
  // description and its entry in the diagnosis list.
  clinic.gem("7213", "M4806");
  clinic.icd10("M4806", "Spinal stenosis, lumbar region");
  clinic.diag("M4806", "Spinal stenosis, lumbar region", true);
  // The choice is made on another diagnosis, so the new match for 7213 can only come from the
  // refresh that goes with the write.
  choose(*p, "7231", "M542");
  // The streamed message is evaluated only when the assertion fails, so the first element is not
  // read from an empty list.
  ASSERT_TRUE(ui.messages().empty()) << ui.messages()[0].text.toStdString();
  click_cell(child<mygrid>(p, "grdPatDiag"), row_of(*p, "7213"), kDesc);
  EXPECT_EQ(column_texts(child<mygrid>(p, "grdMatch"), 0), (QStringList{"M47817", "M4806"}));
}

// The change rows of a choice and of an end name the patient the screen shows.
TEST_F(Picker, ChangeRowsOfAChoiceNameThePatient) {
  ScriptedUi ui;
  auto p = open_picker(ann);
  choose(*p, "7242", "M545");
  click_cell(child<mygrid>(p, "grdPatDiag"), row_of(*p, "7231"), kIcd9);
  QTest::mouseClick(child<mybutton>(p, "bEnd"), Qt::LeftButton);
  ASSERT_TRUE(ui.messages().empty()) << ui.messages()[0].text.toStdString();
  // Needed beside the next check, which would also hold with no change rows at all, as 0 equals 0.
  EXPECT_GE(clinic.count("userlog", "1 = 1"), 4);
  EXPECT_EQ(clinic.count("userlog", "patient_id = ?", {ann}), clinic.count("userlog", "1 = 1"));
}

}  // namespace
}  // namespace orx::test
