// From the patient selection screen to the find screen and back: the chosen patient becomes the
// selection's current row when the selection shows it.
#include "find_fixture.h"
#include "prog/icdselpat.h"

namespace orx::test {
namespace {

class FindRoundTrip : public FindScreen {
 protected:
  void SetUp() override {
    FindScreen::SetUp();
    ann = patient("Adams", "Ann");
    cy = patient("Carter", "Cy");
    zoe = patient("Zimmer", "Zoe");
    bob = patient("Baker", "Bob");  // in the clinic, not in the work list
    for (auto [id, done] : {std::pair{ann, false}, {cy, false}, {zoe, true}})
      clinic.insert("remainingpatdiag", {{"patient_id", id},
                                         {"lastname", "x"},
                                         {"firstname", "y"},
                                         {"org_diag", "7242"},
                                         {"converted", done}});
  }
  // The next find screen: types the text and takes the current row, or leaves without a choice.
  void will_find(const QString& typed) {
    ui.on_modal([typed](form_bare& screen) {
      auto& f = static_cast<find_patient&>(screen);
      EXPECT_EQ(f.windowTitle(), "Find Patient");
      if (typed.isEmpty()) {
        QTest::mouseClick(child<mybutton>(f, "bExit"), Qt::LeftButton);
        return;
      }
      type(f, typed);
      QTest::keyClick(child<mygrid>(f, "gPatients"), Qt::Key_Return);
    });
  }
  qint64 ann = 0, cy = 0, zoe = 0, bob = 0;
};

TEST_F(FindRoundTrip, FoundPatientBecomesCurrentOthersAreNotInTheList) {
  icdselpat selection(s);
  selection.show();
  ASSERT_TRUE(child<mybutton>(selection, "bFindPatient")->isEnabled());
  const QString not_in_list =
      "Patient not in list.\nPatient may not be active or have active diagnosis\n"
      "or may have already completed.";

  will_find("carter");
  QTest::mouseClick(child<mybutton>(selection, "bFindPatient"), Qt::LeftButton);
  EXPECT_EQ(selection.current_patient(), cy);
  EXPECT_EQ(child<mygrid>(selection, "grdPatients")->currentIndex().row(), 1);
  EXPECT_TRUE(ui.messages().empty());
  // The keys go back to the list, where Enter opens the patient found.
  EXPECT_EQ(selection.focusWidget(), child<mygrid>(selection, "grdPatients"));

  const struct {
    QString typed;  // empty: the find screen is left without a choice
    bool show_completed;
    qint64 expected;  // 0: the message
    bool told = true;
  } cases[] = {{"zim", false, 0},  // completed while completed patients are hidden
               {"baker", false, 0},
               {"", false, 0, false},  // nobody chosen: nothing to tell
               {"zim", true, zoe},
               {"ad", true, ann}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    if (selection.showconverted() != c.show_completed)
      QTest::mouseClick(child<mycheckbox>(selection, "chkShowCompleted"), Qt::LeftButton);
    const qint64 before = selection.current_patient();
    const size_t told = ui.messages().size();
    will_find(c.typed);
    if (c.expected == 0 && c.told) ui.answer(MessageAnswer::Ok);
    QTest::mouseClick(child<mybutton>(selection, "bFindPatient"), Qt::LeftButton);
    if (c.expected == 0 && !c.told) {
      EXPECT_EQ(ui.messages().size(), told);
      EXPECT_EQ(selection.current_patient(), before);
    } else if (c.expected == 0) {
      ASSERT_EQ(ui.messages().size(), told + 1);
      const Message& m = ui.messages().back();
      EXPECT_EQ(m.title, "ICD 10 Convert");
      EXPECT_EQ(m.text, not_in_list);
      EXPECT_EQ(m.buttons, MessageButtons::Ok);
      EXPECT_EQ(selection.current_patient(), before);  // the list is left as it was
    } else {
      EXPECT_EQ(ui.messages().size(), told);
      EXPECT_EQ(selection.current_patient(), c.expected);
    }
    EXPECT_EQ(selection.focusWidget(), child<mygrid>(selection, "grdPatients"));
  }
  EXPECT_TRUE(ui.all_used());
  EXPECT_EQ(ui.unexpected(), 0);
  EXPECT_EQ(ui.screens().count("find_patient"), 6);
}

}  // namespace
}  // namespace orx::test
