// Selecting on the search screen and what the screen hands back when it is left.
#include <QDir>
#include <QTimer>

#include "classes/ui/colour.h"
#include "classes/ui/screenshot.h"
#include "search_fixture.h"
#include "support/scripted_ui.h"

namespace orx::test {
namespace {

// Selects diagnoses on the search screen by mouse and keyboard and checks the id the screen hands
// back when it is left. Tests of the selection alone open the screen with open(); tests of the
// result build it into the fixture's screen member and give run_modal a lambda that works it while
// it is up. One selection shows in several places that have to agree: selected_diag_id(), the
// txtSelected box, the bExit caption, the is_selected column of cDiagnosis and the row's
// background. The last test checks no selection and just writes pictures.
const QColor selected_colour(220, 255, 230);
const QColor plain_colour(255, 255, 255);

// One screen goes through none, M54.6, M54.5, none and S33.5XXA, so each step starts from what the
// step before left and the order of the clicks matters.
TEST_F(SearchScreen, ClickingRowsSelectsOneAndClickingItAgainClears) {
  DiagnosisSearch& s = open();
  click_cell("M54.6", 1);  // a Description cell
  EXPECT_EQ(s.selected_diag_id(), thoracic);
  EXPECT_EQ(child<mytextbox>(s, "txtSelected")->text(), "Pain in thoracic spine");
  EXPECT_EQ(shown_caption(child<mybutton>(s, "bExit")->text()), "Update Diagnosis");
  EXPECT_EQ(row_background("M54.6"), selected_colour);
  EXPECT_EQ(row_background("M54.5"), plain_colour);

  click_cell("M54.5", 0);  // a Code cell: the second replaces the first
  EXPECT_EQ(s.selected_diag_id(), low_back);
  EXPECT_EQ(child<mytextbox>(s, "txtSelected")->text(), "Low back pain");
  EXPECT_EQ(row_background("M54.6"), plain_colour);
  EXPECT_EQ(row_background("M54.5"), selected_colour);
  int marked = 0;
  // Counts the flags in the work table itself, so a flag left on M54.6 would give 2 here even if
  // its row were drawn white again.
  for (int r = 0; r < work_table(s, "cDiagnosis")->physical_count(); ++r)
    marked += to_bool(work_table(s, "cDiagnosis")->value(r, "is_selected")) ? 1 : 0;
  EXPECT_EQ(marked, 1);

  click_cell("M54.5", 1);  // the selected row again clears it
  // Zero stands for no selection, both here and in the result of the modal run.
  EXPECT_EQ(s.selected_diag_id(), 0);
  EXPECT_TRUE(child<mytextbox>(s, "txtSelected")->text().isEmpty());
  EXPECT_EQ(shown_caption(child<mybutton>(s, "bExit")->text()), "Exit");
  for (int r = 0; r < work_table(s, "cDiagnosis")->physical_count(); ++r)
    EXPECT_FALSE(to_bool(work_table(s, "cDiagnosis")->value(r, "is_selected")));
  EXPECT_EQ(row_background("M54.5"), plain_colour);

  click_cell("S33.5XXA", 1);
  EXPECT_EQ(shown_caption(child<mybutton>(s, "bExit")->text()), "Update Diagnosis");
  EXPECT_EQ(s.selected_diag_id(), sprain);
}

// Reads pixels of the rendered screen, so a background that the model reports but the grid does
// not paint fails here.
TEST_F(SearchScreen, TheSelectedRowIsDrawnInItsColour) {
  DiagnosisSearch& s = open();
  click_cell("M54.2", 1);
  click_cell("M54.6", 1);  // rows selected before go back to white
  click_cell("M54.5", 1);
  const QImage shot = render_widget(s);
  auto pixel_in_code_cell = [&](const QString& code) {
    const QRect cell =
        child<mygrid>(s, "grdDiagnosis")->visualRect(model().index(model_row_of(code), 0));
    // Moves right from the centre by a third of the width, to hit background and not a letter of
    // the code. In a cell 90 wide starting at 0 the centre is 44 and the sample is taken at 74.
    const QPoint inside = cell.center() + QPoint(cell.width() / 3, 0);
    // visualRect answers in viewport coordinates while the picture covers the whole screen, so the
    // point has to be mapped before it is looked up.
    return shot.pixelColor(child<mygrid>(s, "grdDiagnosis")->viewport()->mapTo(&s, inside));
  };
  EXPECT_EQ(pixel_in_code_cell("M54.5"), selected_colour);
  EXPECT_EQ(pixel_in_code_cell("M54.6"), plain_colour);
  EXPECT_EQ(pixel_in_code_cell("M54.2"), plain_colour);
}

TEST_F(SearchScreen, SelectionSurvivesASearchThatHidesIt) {
  DiagnosisSearch& s = open();
  click_cell("M54.2");
  search_for("lumbar", KeywordMode::Any);
  // -1 means the grid does not show the code. The checks that follow prove nothing unless the
  // selected row is really hidden.
  ASSERT_EQ(model_row_of("M54.2"), -1);
  EXPECT_EQ(s.selected_diag_id(), cervical);
  EXPECT_EQ(child<mytextbox>(s, "txtSelected")->text(), "Cervicalgia");

  // Selecting a shown row still leaves only that one selected, hidden rows included.
  click_cell("M99.03");
  EXPECT_EQ(s.selected_diag_id(), segmental);
  // A blank search brings the hidden rows back, so the background of M54.2 can be read again.
  search_for("", KeywordMode::Any);
  EXPECT_EQ(row_background("M54.2"), plain_colour);
  EXPECT_EQ(row_background("M99.03"), selected_colour);
}

TEST_F(SearchScreen, ExitReturnsTheSelectedDiagnosis) {
  screen = std::make_unique<DiagnosisSearch>(session);
  // The lambda runs while the screen is open, and run_modal returns once bExit has closed it. The
  // screen itself lives on in the fixture, so its selection can still be read afterwards.
  const QVariant result = run_modal(*screen, [&] {
    click_cell("M54.6");
    click_cell("S33.5XXA", 1);
    QTest::mouseClick(child<mybutton>(screen, "bExit"), Qt::LeftButton);
  });
  EXPECT_EQ(result.toLongLong(), sprain);
  EXPECT_EQ(screen->selected_diag_id(), sprain);
  EXPECT_FALSE(screen->isVisible());
}

TEST_F(SearchScreen, ExitAfterClearingReturnsZero) {
  screen = std::make_unique<DiagnosisSearch>(session);
  const QVariant result = run_modal(*screen, [&] {
    click_cell("M54.5");
    click_cell("M54.5");
    QTest::mouseClick(child<mybutton>(screen, "bExit"), Qt::LeftButton);
  });
  // An invalid QVariant also converts to 0, so this check is what tells a returned zero from no
  // result.
  EXPECT_TRUE(result.isValid());
  EXPECT_EQ(result.toLongLong(), 0);
  EXPECT_EQ(screen->selected_diag_id(), 0);
}

TEST_F(SearchScreen, EscapeCancelsWithNothingChosenAndTheCloseBoxDoesNothing) {
  screen = std::make_unique<DiagnosisSearch>(session);
  // Both start as false and are set inside the lambda, so a run that never gets that far fails the
  // checks below.
  bool still_open_after_close = false, still_open_after_return = false;
  const QVariant result = run_modal(*screen, [&] {
    click_cell("M54.2");
    ASSERT_EQ(screen->selected_diag_id(), cervical);
    screen->close();  // what the window manager's close would do
    still_open_after_close = screen->isVisible();
    QTest::keyClick(screen.get(), Qt::Key_Return);  // no default button either
    still_open_after_return = screen->isVisible();
    QTest::keyClick(screen->focusWidget(), Qt::Key_Escape);
  });
  EXPECT_TRUE(still_open_after_close);
  EXPECT_TRUE(still_open_after_return);
  // A key that cancels never hands back the selection.
  EXPECT_TRUE(result.isValid());
  EXPECT_EQ(result.toLongLong(), 0);
  // Escape drops the selection held by the screen too, not just the returned value.
  EXPECT_EQ(screen->selected_diag_id(), 0);
}

// The access key comes from the caption E&xit. With a diagnosis selected the caption is Update
// Diagnosis, which has no x, so the key is tried with nothing selected and the result is 0.
TEST_F(SearchScreen, AltXLeavesWhileTheCaptionHasItsAccessKey) {
  screen = std::make_unique<DiagnosisSearch>(session);
  const QVariant result = run_modal(*screen, [&] {
    QTest::keyClick(screen.get(), Qt::Key_X, Qt::AltModifier);
    // The button presses itself a moment later, as on a click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->isVisible(); }, 5000));
  });
  EXPECT_EQ(result.toLongLong(), 0);
  EXPECT_FALSE(screen->isVisible());
}

// Uses a clinic of its own because the fixture's has active ICD-10 diagnoses. Its two rows each
// miss one condition: 7242 is of the older set and M54.5 is inactive.
TEST(SearchScreenEmpty, NoActiveIcd10DiagnosisTellsTheUserAndReturnsZero) {
  TestClinic clinic;
  clinic.diag("7242", "Lumbago");                                  // older set only
  clinic.diag("M54.5", "Low back pain", true, /*inactive=*/true);  // and an inactive one
  Session session(clinic.db());
  ASSERT_TRUE(start_session(session));
  ScriptedUi ui;
  // The answer is queued before open_modal because the message comes up during that call.
  ui.answer(MessageAnswer::Ok);
  DiagnosisSearch s(session);
  const QVariant result = open_modal(s);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "No Diagnosis setup in Orvex.");
  EXPECT_EQ(ui.messages()[0].buttons, MessageButtons::Ok);
  EXPECT_TRUE(ui.messages()[0].title.isEmpty());  // the runtime's own title
  EXPECT_TRUE(ui.screens().isEmpty());            // never shown
  EXPECT_EQ(result.toLongLong(), 0);
  EXPECT_EQ(s.selected_diag_id(), 0);
}

TEST_F(SearchScreen, ScreenshotsWithResultsAndWithNothingFound) {
  const QString folder = qEnvironmentVariable("ORX_SCREENSHOTS");
  // Without the variable the test is skipped, so an ordinary run writes no files.
  if (folder.isEmpty()) GTEST_SKIP() << "set ORX_SCREENSHOTS to a folder to write screenshots";
  // The red row colours the header the list is ordered by and the green row the other one. They go
  // in before open() so that the first picture has them.
  clinic.insert("syscolours",
                {{"form_name", "all"}, {"ctrl_name", "red"}, {"back_colour", rgb(232, 120, 110)}});
  clinic.insert(
      "syscolours",
      {{"form_name", "all"}, {"ctrl_name", "green"}, {"back_colour", rgb(150, 205, 150)}});
  clinic.icd10("M54.5", "Low back pain", 1);
  clinic.icd10("M99.03", "Segmental and somatic dysfunction of lumbar region", 0);
  DiagnosisSearch& s = open();
  search_for("pain, lumbar", KeywordMode::Any);
  click_cell("M99.03", 1);
  // Where keyboard work leaves it: the focus on the grid's current row.
  QTest::keyClick(child<mygrid>(s, "grdDiagnosis"), Qt::Key_Down);
  QDir().mkpath(folder);
  ASSERT_TRUE(save_screenshot(s, folder + "/diagnosis_search.png"));
  search_for("zzz", KeywordMode::Any);
  ASSERT_TRUE(save_screenshot(s, folder + "/diagnosis_search_nothing_found.png"));
  s.resize(1000, 420);
  search_for("", KeywordMode::Any);
  child<mytextbox>(s, "txtKeywords")->setFocus();
  QTest::keyClick(child<mytextbox>(s, "txtKeywords"), Qt::Key_Tab);
  ASSERT_TRUE(save_screenshot(s, folder + "/diagnosis_search_wide.png"));
}

}  // namespace
}  // namespace orx::test
