// What the list tells staff besides codes: category headers that no claim may carry, a search
// that found nothing, the ordering column, and columns that give descriptions the room.
#include "search_fixture.h"

namespace orx::test {
namespace {

class SearchMarks : public SearchScreen {
 protected:
  QString note(const QString& code, int role = Qt::DisplayRole) {
    const int row = model_row_of(code);
    if (row < 0) return "(not shown)";
    return model().index(row, DiagnosisSearch::col_note).data(role).toString();
  }
  QColor note_colour(const QString& code) {
    return model()
        .index(model_row_of(code), DiagnosisSearch::col_note)
        .data(Qt::ForegroundRole)
        .value<QColor>();
  }
  bool no_match_shown() {
    QWidget* label = child<mylabel>(screen, "lblNoMatch");
    return label->isVisible() && child<mygrid>(screen, "grdDiagnosis")
                                     ->viewport()
                                     ->rect()
                                     .contains(label->geometry().center());
  }
};

TEST_F(SearchMarks, CategoryHeadersOfTheIcd10ListAreMarkedNotBillable) {
  clinic.icd10("M54.5", "Low back pain", 1);
  clinic.icd10("M54.6", "Pain in thoracic spine", 1);
  clinic.icd10("M99.03", "Segmental and somatic dysfunction of lumbar region", 0);
  clinic.icd10("S33.5XXA ", "Sprain of ligaments of lumbar spine", 0);  // stored padded
  clinic.icd10("Z00.01", "Encounter for general adult examination");    // no flag given
  // M54.2 is not in the list at all.
  DiagnosisSearch& s = open();
  ASSERT_EQ(model().columnCount(), 3);
  EXPECT_EQ(model().headerData(DiagnosisSearch::col_note, Qt::Horizontal).toString(), "Note");
  const QColor dark_red(139, 0, 0);
  for (const QString code : {"M99.03", "S33.5XXA"}) {
    SCOPED_TRACE(code.toStdString());
    EXPECT_EQ(note(code), "Not billable (category)");
    EXPECT_EQ(note(code, Qt::ToolTipRole),
              "A category header: choose a more specific code for a claim");
    EXPECT_EQ(note_colour(code), dark_red);
  }
  for (const QString code : {"M54.2", "M54.5", "M54.6", "Z00.01"}) {
    SCOPED_TRACE(code.toStdString());
    EXPECT_EQ(note(code), "");
    EXPECT_EQ(note(code, Qt::ToolTipRole), "");
  }
  // The mark follows its row through a search and a new order.
  search_for("lumbar", KeywordMode::Any);
  QTest::keyClick(child<mytextbox>(s, "txtKeywords"), Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(shown_codes(), QStringList({"M99.03", "S33.5XXA"}));
  EXPECT_EQ(note("M99.03"), "Not billable (category)");
  EXPECT_EQ(note("S33.5XXA"), "Not billable (category)");
  // A category header can still be chosen (the clinic decides), and the mark stays in sight.
  click_cell("M99.03", 1);
  EXPECT_EQ(s.selected_diag_id(), segmental);
  EXPECT_EQ(note("M99.03"), "Not billable (category)");
}

TEST_F(SearchMarks, ASearchThatFindsNothingSaysSoInTheGridsPlace) {
  DiagnosisSearch& s = open();
  EXPECT_FALSE(no_match_shown());
  EXPECT_EQ(child<mylabel>(s, "lblNoMatch")->text(), "No diagnosis contains these keywords.");
  const struct {
    QString text;
    KeywordMode how;
    bool nothing;
  } steps[] = {{"zzz", KeywordMode::Any, true},
               {"back", KeywordMode::Any, false},
               {"back,,pain", KeywordMode::All, true},
               {"   ", KeywordMode::All, false},  // blank: every diagnosis again
               {"lumbar, cervicalgia", KeywordMode::All, true},
               {"lumbar, cervicalgia", KeywordMode::Any, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text.toStdString());
    search_for(step.text, step.how);
    EXPECT_EQ(model().rowCount() == 0, step.nothing);
    EXPECT_EQ(no_match_shown(), step.nothing);
  }
}

TEST_F(SearchMarks, TheOrderingHeaderShowsAnAscendingIndicator) {
  DiagnosisSearch& s = open();
  QHeaderView* h = child<mygrid>(s, "grdDiagnosis")->horizontalHeader();
  EXPECT_TRUE(h->isSortIndicatorShown());
  const auto indicator = [h] {
    return std::pair(h->sortIndicatorSection(), h->sortIndicatorOrder());
  };
  EXPECT_EQ(indicator(), std::pair(0, Qt::AscendingOrder));
  click_header(DiagnosisSearch::col_desc);
  EXPECT_EQ(indicator(), std::pair(1, Qt::AscendingOrder));
  click_header(DiagnosisSearch::col_desc);  // a second click does not turn it round
  EXPECT_EQ(indicator(), std::pair(1, Qt::AscendingOrder));
  EXPECT_EQ(work_table(s, "cDiagnosis")->order(), "diag_desc");
  EXPECT_FALSE(work_table(s, "cDiagnosis")->descending());
  click_header(DiagnosisSearch::col_note);  // orders nothing
  EXPECT_EQ(indicator(), std::pair(1, Qt::AscendingOrder));
  EXPECT_EQ(work_table(s, "cDiagnosis")->order(), "diag_desc");
  QTest::keyClick(child<mytextbox>(s, "txtKeywords"), Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(indicator(), std::pair(0, Qt::AscendingOrder));
}

TEST_F(SearchMarks, DescriptionsTakeTheRoomAtAnyWindowSize) {
  DiagnosisSearch& s = open();
  QHeaderView* h = child<mygrid>(s, "grdDiagnosis")->horizontalHeader();
  const QFontMetrics fm(child<mygrid>(s, "grdDiagnosis")->font());
  int code_width = -1, note_width = -1, desc_width = 0;
  for (int width : {480, 640, 1200}) {
    SCOPED_TRACE(width);
    s.resize(width, 520);
    QCoreApplication::processEvents();
    // Codes and notes are read whole and keep their width; the description grows.
    EXPECT_GE(h->sectionSize(0), fm.horizontalAdvance("S33.5XXA"));
    EXPECT_GE(h->sectionSize(2), fm.horizontalAdvance("Not billable (category)"));
    if (code_width >= 0) {
      EXPECT_EQ(h->sectionSize(0), code_width);
      EXPECT_EQ(h->sectionSize(2), note_width);
      EXPECT_GT(h->sectionSize(1), desc_width);
    }
    code_width = h->sectionSize(0);
    note_width = h->sectionSize(2);
    desc_width = h->sectionSize(1);
    // The columns fill the grid, no more, no less, once there is room for them.
    if (width >= 640) {
      EXPECT_EQ(h->length(), child<mygrid>(s, "grdDiagnosis")->viewport()->width());
    }
  }
}

}  // namespace
}  // namespace orx::test
