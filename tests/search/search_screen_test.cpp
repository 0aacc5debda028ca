// The search screen's list: what it opens with, what keywords find, and its ordering by header
// clicks with the header colours of syscolours.
#include "classes/ui/colour.h"
#include "search_fixture.h"

namespace orx::test {
namespace {

TEST_F(SearchScreen, OpensWithActiveIcd10DiagnosesOrderedByCode) {
  DiagnosisSearch& s = open();
  EXPECT_EQ(s.windowTitle(), "Diagnosis Search");
  EXPECT_FALSE(s.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(s.isModal());
  // Inactive diagnoses and codes of the older set never appear.
  EXPECT_EQ(shown_codes(),
            QStringList({"M54.2", "M54.5", "M54.6", "M99.03", "S33.5XXA", "Z00.01"}));
  for (int r = 0; r < work_table(s, "cDiagnosis")->physical_count(); ++r)
    EXPECT_FALSE(to_bool(work_table(s, "cDiagnosis")->value(r, "is_selected")));
  EXPECT_EQ(work_table(s, "cDiagnosis")->field("diag_code").toString(),
            "M54.2");  // first row current
  EXPECT_EQ(model().headerData(0, Qt::Horizontal).toString(), "Code");
  EXPECT_EQ(model().headerData(1, Qt::Horizontal).toString(), "Description");
  EXPECT_EQ(shown_caption(child<mylabel>(s, "lblKeywords")->text()),
            "Please enter a maximum of 5 keywords separated by a comma (,):");
  EXPECT_EQ(shown_caption(child<mylabel>(s, "lblGrid")->text()),
            "Click on a diagnosis in the grid to select or clear it:");
  EXPECT_EQ(child<mylabel>(s, "lblSelected")->text(), "Selected:");
  EXPECT_TRUE(child<myoptionbutton>(s, "optAny")->isChecked());
  EXPECT_EQ(shown_caption(child<myoptionbutton>(s, "optAny")->text()), "Any");
  EXPECT_EQ(shown_caption(child<myoptionbutton>(s, "optAll")->text()), "All");
  EXPECT_EQ(child<mybutton>(s, "bExit")->text(), "E&xit");
  EXPECT_EQ(s.selected_diag_id(), 0);
  EXPECT_TRUE(child<mytextbox>(s, "txtSelected")->text().isEmpty());
  EXPECT_TRUE(child<mytextbox>(s, "txtSelected")->isReadOnly());
  EXPECT_FALSE(child<mytextbox>(s, "txtSelected")->focusPolicy() & Qt::TabFocus);
  // The grid is read-only.
  EXPECT_FALSE(model().flags(model().index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(SearchScreen, TabNeverReachesTheSelectedBox) {
  DiagnosisSearch& s = open();
  child<mytextbox>(s, "txtKeywords")->setFocus();
  for (int i = 0; i < 12; ++i) {
    QTest::keyClick(s.focusWidget(), Qt::Key_Tab);
    EXPECT_NE(s.focusWidget(), child<mytextbox>(s, "txtSelected"));
  }
}

struct SearchCase {
  QString text;
  KeywordMode how;
  QStringList expected;  // in code order
};

TEST_F(SearchScreen, KeywordsTypedAndSearchedShowOnlyWhatTheyFind) {
  open();
  const QString long_text(3000, QLatin1Char('q'));
  const QList<SearchCase> cases = {
      {"back, pain", KeywordMode::All, {"M54.5"}},
      {"back, pain", KeywordMode::Any, {"M54.5", "M54.6", "Z00.01"}},
      {"back,,pain", KeywordMode::All, {}},
      {"back,,pain", KeywordMode::Any, {"M54.5", "M54.6", "Z00.01"}},
      {",", KeywordMode::Any, {}},
      // Five keywords at most: the sixth would find M54.2 with Any and nothing with All.
      {"lumbar,spine,sprain,initial,encounter,cervicalgia", KeywordMode::All, {"S33.5XXA"}},
      {"zzz,zzz,zzz,zzz,zzz,cervicalgia", KeywordMode::Any, {}},
      {"LoW bAcK", KeywordMode::Any, {"M54.5"}},  // lower finds upper and mixed case
      {"lumbar", KeywordMode::Any, {"M99.03", "S33.5XXA"}},
      {"ine, ini", KeywordMode::All, {"S33.5XXA"}},  // plain text inside words
      // Taken literally: no wildcards, quotes and brackets are letters.
      {"100%", KeywordMode::Any, {"Z00.01"}},
      {"%", KeywordMode::Any, {"Z00.01"}},
      {"_", KeywordMode::Any, {}},
      {"p_in", KeywordMode::Any, {}},
      {"*", KeywordMode::Any, {}},
      {"(o'brien)", KeywordMode::Any, {"Z00.01"}},
      {"[M54]", KeywordMode::Any, {"Z00.01"}},
      {"\"disc\"", KeywordMode::Any, {"Z00.01"}},
      {"' OR '1'='1", KeywordMode::Any, {}},
      {"x'); DROP TABLE diagnostics; --", KeywordMode::Any, {}},
      {"%' OR diag_desc LIKE '%", KeywordMode::Any, {}},
      {long_text, KeywordMode::Any, {}},
      // A blank search shows the whole list again.
      {"", KeywordMode::All, {"M54.2", "M54.5", "M54.6", "M99.03", "S33.5XXA", "Z00.01"}},
      {"back", KeywordMode::Any, {"M54.5", "Z00.01"}},
      {"     ", KeywordMode::Any, {"M54.2", "M54.5", "M54.6", "M99.03", "S33.5XXA", "Z00.01"}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.text.left(60).toStdString() + (c.how == KeywordMode::All ? " [All]" : " [Any]"));
    search_for(c.text, c.how);
    ASSERT_EQ(child<mytextbox>(screen, "txtKeywords")->text(), c.text);  // typed whole
    EXPECT_EQ(shown_codes(), c.expected);
    // The first row shown is current.
    if (!c.expected.isEmpty()) {
      EXPECT_EQ(work_table(screen, "cDiagnosis")->field("diag_code").toString(),
                c.expected.front());
    }
  }
  // What was typed only ever reached the list, never a statement.
  EXPECT_EQ(clinic.count("diagnostics"), 8);
}

TEST_F(SearchScreen, EnterAndAltSSearchLikeTheButton) {
  DiagnosisSearch& s = open();
  QTest::keyClicks(child<mytextbox>(s, "txtKeywords"), "cervic");
  QTest::keyClick(child<mytextbox>(s, "txtKeywords"), Qt::Key_Return);
  EXPECT_EQ(shown_codes(), QStringList{"M54.2"});
  EXPECT_TRUE(s.isVisible());  // Enter does not leave the screen
  QTest::keyClick(child<mytextbox>(s, "txtKeywords"), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(child<mytextbox>(s, "txtKeywords"), "thoracic");
  QTest::keyClick(&s, Qt::Key_S, Qt::AltModifier);
  // An access key presses its button the way a click does, a moment later.
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown_codes() == QStringList{"M54.6"}; }, 5000))
      << "shown: " << shown_codes().join(", ").toStdString();
}

TEST_F(SearchScreen, ChoosingAnyOrAllTakesEffectOnSearch) {
  DiagnosisSearch& s = open();
  search_for("back, pain", KeywordMode::Any);
  ASSERT_EQ(shown_codes().size(), 3);
  QTest::mouseClick(child<myoptionbutton>(s, "optAll"), Qt::LeftButton, {},
                    QPoint(6, child<myoptionbutton>(s, "optAll")->height() / 2));
  EXPECT_TRUE(child<myoptionbutton>(s, "optAll")->isChecked());
  EXPECT_FALSE(child<myoptionbutton>(s, "optAny")->isChecked());
  EXPECT_EQ(shown_codes().size(), 3);  // nothing changes until Search
  QTest::mouseClick(child<mybutton>(s, "bSearch"), Qt::LeftButton);
  EXPECT_EQ(shown_codes(), QStringList{"M54.5"});
}

TEST_F(SearchScreen, HeaderClicksOrderTheListAndMoveTheRedHeader) {
  clinic.insert("syscolours", {{"form_name", "all"},
                               {"ctrl_name", "red"},
                               {"fore_colour", rgb(255, 255, 255)},
                               {"back_colour", rgb(200, 30, 30)}});
  clinic.insert("syscolours", {{"form_name", "all"},
                               {"ctrl_name", "green"},
                               {"fore_colour", rgb(0, 0, 0)},
                               {"back_colour", rgb(40, 170, 70)}});
  DiagnosisSearch& s = open();
  EXPECT_EQ(header_background(0), QColor(200, 30, 30));
  EXPECT_EQ(header_background(1), QColor(40, 170, 70));
  EXPECT_EQ(s.header_colour(0), rgb(200, 30, 30));

  // Search first: ordering keeps the filter.
  search_for("back, lumbar", KeywordMode::Any);
  ASSERT_EQ(shown_codes(), QStringList({"M54.5", "M99.03", "S33.5XXA", "Z00.01"}));
  child<mygrid>(s, "grdDiagnosis")->setCurrentIndex(model().index(model_row_of("M99.03"), 0));
  const QVariant current = work_table(s, "cDiagnosis")->field("diag_id");
  ASSERT_EQ(to_int(current), segmental);

  click_header(1);
  EXPECT_EQ(shown_codes(), QStringList({"M54.5", "Z00.01", "M99.03", "S33.5XXA"}));
  EXPECT_EQ(header_background(1), QColor(200, 30, 30));
  EXPECT_EQ(header_background(0), QColor(40, 170, 70));
  // The current row stays current, in the table and in the grid.
  EXPECT_EQ(work_table(s, "cDiagnosis")->field("diag_id"), current);
  EXPECT_EQ(child<mygrid>(s, "grdDiagnosis")->currentIndex().row(), model_row_of("M99.03"));

  click_header(0);
  EXPECT_EQ(shown_codes(), QStringList({"M54.5", "M99.03", "S33.5XXA", "Z00.01"}));
  EXPECT_EQ(header_background(0), QColor(200, 30, 30));
  EXPECT_EQ(header_background(1), QColor(40, 170, 70));
  EXPECT_EQ(work_table(s, "cDiagnosis")->field("diag_id"), current);
  // Header clicks never select a diagnosis.
  EXPECT_EQ(s.selected_diag_id(), 0);
}

TEST_F(SearchScreen, HeadersWithoutColourRowsTakeTheThemeDefault) {
  open();
  EXPECT_EQ(header_background(0), QColor(243, 234, 180));
  EXPECT_EQ(header_background(1), QColor(243, 234, 180));
}

}  // namespace
}  // namespace orx::test
