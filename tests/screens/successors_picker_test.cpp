// The picker with a code set in which the GEM's M545 is a category: the code is marked, the codes
// below it follow it, nothing is pre-selected, and recording it anyway takes a Yes.
#include <QMessageBox>
#include <QTimer>

#include "screens_fixture.h"

namespace orx::test {
namespace {

constexpr int kCode = 0, kFoundBy = 2, kNotes = 3;

class PickerWithTodaysCodes : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    if (HasFatalFailure()) return;
    // Loaded again, as an import does, now with the flags of today's list.
    ASSERT_GT(clinic.db().exec("INSERT INTO icd10_import (diag_code, diag_desc, valid) SELECT "
                               "diag_code, diag_desc, CASE WHEN diag_code = 'M545' THEN 0 ELSE 1 "
                               "END FROM icd10_import"),
              0);
    clinic.db().exec("DELETE FROM icd10_import WHERE valid IS NULL");
    // A code below M545 that the preparation never saw, so not in the diagnosis list.
    clinic.icd10("M5451", "Vertebrogenic low back pain", 1);
    clinic.insert("code_sets", {{"table_name", "icd10_import"},
                                {"file_name", "icd10cm-order-2026.txt"},
                                {"loaded_at", QDateTime(QDate(2027, 1, 2), QTime(8, 15))}});
  }
  std::unique_ptr<icdpicker> open_on_lumbago() {
    auto p = open_picker(ann);
    click_cell(child<mygrid>(p, "grdPatDiag"),
               row_showing(child<mygrid>(p, "grdPatDiag"), 0, "7242"), 1);
    return p;
  }
  // What Ann's lumbago holds in the plan and the work list.
  QString lumbago_state() {
    const StoredWorkRow w = stored(ann_lumbago);
    return QString("%1 rows, %2 %3, ended %4")
        .arg(plan_diags(ann_plan).size())
        .arg(w.converted)
        .arg(w.new_diag, plan_diag(ann_lumbago).ended.toString(Qt::ISODate));
  }
};

TEST_F(PickerWithTodaysCodes, ACategoryIsMarkedFollowedByItsCodesAndNotPreselected) {
  auto p = open_on_lumbago();
  mygrid* matches = child<mygrid>(p, "grdMatch");
  EXPECT_EQ(column_texts(matches, kCode), (QStringList{"M545", "M5450", "M5451", "M5450"}));
  EXPECT_EQ(column_texts(matches, kFoundBy),
            (QStringList{"same code", "replaces M545", "replaces M545", "same code"}));
  EXPECT_EQ(column_texts(matches, 1)[2], "Vertebrogenic low back pain");
  EXPECT_EQ(column_texts(matches, kNotes)[0], "Not billable: a category in the code set loaded");
  EXPECT_EQ(column_texts(matches, kNotes)[1], "");
  EXPECT_FALSE(matches->currentIndex().isValid());
  EXPECT_EQ(child<mylabel>(p, "lblStatus")->text(),
            "M545 is not billable with the code set loaded: choose among M5450, M5451");
  EXPECT_EQ(child<mylabel>(p, "lblCodeSet")->text(),
            "ICD-10-CM: icd10cm-order-2026.txt, loaded 2 Jan 2027");

  // A diagnosis whose own entry is current has it chosen first, and the advice goes.
  click_cell(child<mygrid>(p, "grdPatDiag"), row_showing(child<mygrid>(p, "grdPatDiag"), 0, "7231"),
             1);
  EXPECT_EQ(matches->currentIndex().row(), 0);
  EXPECT_EQ(child<mylabel>(p, "lblStatus")->text(), "");
}

// The real question box, answered by a key.
MessageHandler press_on_box(int key, std::vector<Message>* seen) {
  return [key, seen](const Message& m, QWidget* parent) {
    seen->push_back(m);
    auto box = make_message_box(m, parent);
    QTimer::singleShot(0, box.get(), [b = box.get(), key] { QTest::keyClick(b, Qt::Key(key)); });
    switch (box->exec()) {
      case QMessageBox::Yes:
        return MessageAnswer::Yes;
      case QMessageBox::No:
        return MessageAnswer::No;
      default:
        return MessageAnswer::Cancel;
    }
  };
}

TEST_F(PickerWithTodaysCodes, ChoosingACodeThatIsNotCurrentAsksAndOnlyYesRecordsIt) {
  const QString open = lumbago_state();
  ASSERT_EQ(open, "4 rows, 0 , ended ");
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape)}) {
    SCOPED_TRACE(key);
    std::vector<Message> seen;
    const MessageHandler before = set_message_handler(press_on_box(key, &seen));
    auto p = open_on_lumbago();
    // By keyboard, as staff work: into the matches, onto M545, Enter.
    mygrid* matches = child<mygrid>(p, "grdMatch");
    matches->setFocus();
    matches->setCurrentIndex(matches->model()->index(0, 0));
    QTest::keyClick(matches, Qt::Key_Return);
    settle();
    set_message_handler(before);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, MessageKind::Question);
    EXPECT_EQ(seen[0].default_answer, MessageAnswer::No);
    EXPECT_TRUE(seen[0].text.contains("M545 is not billable"));
    EXPECT_TRUE(seen[0].text.contains("The codes that replace it: M5450, M5451."))
        << seen[0].text.toStdString();
    EXPECT_EQ(lumbago_state(), open);
  }

  ScriptedUi ui;
  ui.answer(MessageAnswer::No).answer(MessageAnswer::Yes);
  auto p = open_on_lumbago();
  click_cell(child<mygrid>(p, "grdMatch"), 0, 1);
  EXPECT_EQ(lumbago_state(), open);
  click_cell(child<mygrid>(p, "grdMatch"), 0, 1);
  EXPECT_EQ(lumbago_state(), "5 rows, 1 M545, ended 2015-09-30");
  // A successor is current: no question.
  click_cell(child<mygrid>(p, "grdMatch"), 1, 1);
  EXPECT_EQ(lumbago_state(), "6 rows, 1 M5450, ended 2015-09-30");
  // One the diagnosis list lacked: added as it is chosen, once.
  ASSERT_EQ(clinic.count("diagnostics", "diag_code = 'M5451'"), 0);
  click_cell(child<mygrid>(p, "grdMatch"), 2, 1);
  EXPECT_EQ(lumbago_state(), "7 rows, 1 M5451, ended 2015-09-30");
  EXPECT_EQ(clinic.count("diagnostics",
                         "diag_code = 'M5451' AND icd10 = TRUE AND "
                         "diag_desc = 'Vertebrogenic low back pain'"),
            1);
  click_cell(child<mygrid>(p, "grdMatch"), 2, 1);
  EXPECT_EQ(lumbago_state(), "8 rows, 1 M5451, ended 2015-09-30");
  EXPECT_EQ(clinic.count("diagnostics", "diag_code = 'M5451'"), 1);
  EXPECT_EQ(ui.messages().size(), 2u);
  EXPECT_TRUE(ui.all_used());
}

TEST_F(PickerWithTodaysCodes, AKeywordSearchResultThatIsNotCurrentAsksToo) {
  ScriptedUi ui;
  ui.answer(MessageAnswer::No);
  auto p = open_on_lumbago();
  p->set_icd10(diag_id("M545"));
  EXPECT_EQ(lumbago_state(), "4 rows, 0 , ended ");
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_TRUE(ui.messages()[0].text.contains("M545"));
}

}  // namespace
}  // namespace orx::test
