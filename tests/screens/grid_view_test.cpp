// What the conversion screens' grids show as staff use them: the row every button acts on is
// always highlighted, the grid the keys go to looks different from the other, codes are never
// cut, and the focus stays where the keys were going.
#include <QApplication>
#include <QStyledItemDelegate>

#include "classes/util/translate.h"
#include "screens_fixture.h"

namespace orx::test {
namespace {

constexpr int kIcd9 = 0, kDesc = 1;

class GridView : public ConversionFixture {
 protected:
  void TearDown() override {
    install_translation(QLocale(QLocale::English));
    ConversionFixture::TearDown();
  }

  // The current row when it is highlighted as the one selected row, else -1.
  static int highlighted_row(QTableView* grid) {
    const QModelIndex current = grid->currentIndex();
    const QModelIndexList selected = grid->selectionModel()->selectedRows();
    if (!current.isValid() || selected.size() != 1 || selected[0].row() != current.row()) return -1;
    return current.row();
  }

  // The cells of columns that keep their contents' width whose text the grid would cut: the
  // cell needs more room than its column has.
  static QStringList cut_cells(QTableView* grid) {
    QStringList out;
    QHeaderView* h = grid->horizontalHeader();
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
      if (h->sectionResizeMode(c) == QHeaderView::Stretch) continue;
      for (int r = 0; r < grid->model()->rowCount(); ++r) {
        const QModelIndex index = grid->model()->index(r, c);
        QStyleOptionViewItem option;
        option.initFrom(grid->viewport());
        option.widget = grid;
        option.font = grid->font();
        option.rect = grid->visualRect(index);
        const int needed = grid->itemDelegateForIndex(index)->sizeHint(option, index).width();
        if (needed > grid->columnWidth(c))
          out << QString("%1 (%2 > %3)")
                     .arg(index.data().toString())
                     .arg(needed)
                     .arg(grid->columnWidth(c));
      }
    }
    return out;
  }

  static void click_below_rows(QTableView* grid) {
    const int last = grid->model()->rowCount() - 1;
    const QRect row = grid->visualRect(grid->model()->index(last, kDesc));
    ASSERT_LT(row.bottom() + 10, grid->viewport()->height()) << "no room below the rows";
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(row.center().x(), row.bottom() + 10));
    settle();
  }
};

// Every grid whose highlighted row a button or key acts on keeps it highlighted after a click on
// nothing or Ctrl+click on it, and the next choice lands on that row.
TEST_F(GridView, AClickOnNothingKeepsTheHighlightedRow) {
  for (const bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "Ctrl+click on the row" : "click below the rows");
    auto p = open_picker(ann);
    auto* grid = child<mygrid>(p, "grdPatDiag");
    const int row = row_showing(grid, kIcd9, "7242");
    click_cell(grid, row, kDesc);
    if (ctrl)
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                        cell_centre(grid, row, kDesc));
    else
      click_below_rows(grid);
    EXPECT_EQ(highlighted_row(grid), row);
    QTest::mouseClick(child<mybutton>(p, "bEnd"), Qt::LeftButton);
    settle();
    EXPECT_EQ(stored(ann_lumbago).new_diag, "ENDED");
    EXPECT_EQ(highlighted_row(grid), row);
    p->close();
    clinic.db().exec(
        "UPDATE remainingpatdiag SET converted = FALSE, new_id = 0, new_diag = '', newtrtdiag = 0");
  }

  auto s = std::make_unique<icdselpat>(session);
  s->show();
  settle();
  auto* patients = child<mygrid>(s, "grdPatients");
  click_cell(patients, 1, kDesc);
  click_below_rows(patients);
  EXPECT_EQ(highlighted_row(patients), 1);
  EXPECT_EQ(s->current_patient(), zoe);
}

// Codes, ENDED and the notes fit their columns for every list shown: a longer code after a
// shorter one, ENDED after a code, the matches of each row, in English and in French.
TEST_F(GridView, CodesAndNotesAreNeverCut) {
  for (const char* locale : {"en_CA", "fr_CA"}) {
    SCOPED_TRACE(locale);
    install_translation(QLocale(locale));
    auto p = open_picker(ann);
    auto* diagnoses = child<mygrid>(p, "grdPatDiag");
    auto* matches = child<mygrid>(p, "grdMatch");
    // Rows in the grid's order: 7231, 7242, 7213, 8470.
    for (const char* icd9 : {"7231", "7242", "7213", "8470"}) {
      SCOPED_TRACE(icd9);
      click_cell(diagnoses, row_showing(diagnoses, kIcd9, icd9), kDesc);
      EXPECT_EQ(cut_cells(matches), QStringList());
      click_cell(matches, 0, kDesc);
      EXPECT_EQ(cut_cells(diagnoses), QStringList());
    }
    click_cell(diagnoses, row_showing(diagnoses, kIcd9, "7213"), kDesc);
    QTest::mouseClick(child<mybutton>(p, "bEnd"), Qt::LeftButton);
    settle();
    EXPECT_EQ(column_texts(diagnoses, 2).count("ENDED"), 1);
    EXPECT_EQ(cut_cells(diagnoses), QStringList());
    // Ended at another workstation: a match chosen here is refused and the row shows ENDED.
    clinic.db().exec(
        "UPDATE remainingpatdiag SET converted = TRUE, new_diag = 'ENDED' WHERE trtdiag_id = ?",
        {ann_cervicalgia});
    {
      ScriptedUi ui;
      ui.answer(MessageAnswer::Ok);
      click_cell(diagnoses, row_showing(diagnoses, kIcd9, "7231"), kDesc);
      click_cell(matches, 0, kDesc);
      EXPECT_EQ(ui.messages().size(), 1u);
    }
    EXPECT_EQ(column_texts(diagnoses, 2).count("ENDED"), 2);
    EXPECT_EQ(cut_cells(diagnoses), QStringList());
    p->close();
    clinic.db().exec(
        "UPDATE remainingpatdiag SET converted = FALSE, new_id = 0, new_diag = '', newtrtdiag = 0");
    clinic.db().exec("DELETE FROM treatment_diag WHERE effective_date = '2015-10-01'");
  }
}

// The grid with the focus draws its current row in another colour than the grid without it, so
// that Enter moving the keys to the matches shows.
TEST_F(GridView, TheGridWithTheFocusLooksDifferent) {
  auto p = open_picker(ann);
  ASSERT_TRUE(show_and_activate(p.get()));
  auto* diagnoses = child<mygrid>(p, "grdPatDiag");
  auto* matches = child<mygrid>(p, "grdMatch");
  diagnoses->setFocus(Qt::TabFocusReason);
  settle();
  // The first match, the code's own, is current and highlighted.
  ASSERT_EQ(highlighted_row(matches), 0);
  const QImage unfocused = matches->grab().toImage();
  const QImage focused_diagnoses = diagnoses->grab().toImage();
  QTest::keyClick(diagnoses, Qt::Key_Return);
  settle();
  ASSERT_EQ(QApplication::focusWidget(), matches);
  EXPECT_NE(matches->grab().toImage(), unfocused);
  EXPECT_NE(diagnoses->grab().toImage(), focused_diagnoses);
}

// Space undoes a completed row and the keys stay in the grid: a second Space must not leave.
TEST_F(GridView, UndoByKeyboardKeepsTheFocusOnTheDiagnoses) {
  auto p = open_picker(ann);
  ASSERT_TRUE(show_and_activate(p.get()));
  auto* diagnoses = child<mygrid>(p, "grdPatDiag");
  click_cell(diagnoses, row_showing(diagnoses, kIcd9, "7242"), kDesc);
  QTest::mouseClick(child<mybutton>(p, "bEnd"), Qt::LeftButton);
  diagnoses->setFocus(Qt::TabFocusReason);
  QTest::keyClick(diagnoses, Qt::Key_Space);
  settle();
  EXPECT_FALSE(stored(ann_lumbago).converted);
  EXPECT_EQ(QApplication::focusWidget(), diagnoses);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  settle();
  EXPECT_TRUE(p->isVisible());
  EXPECT_FALSE(stored(ann_lumbago).converted);
}

// A header click orders the list and its first row, now current, is in view and highlighted.
TEST_F(GridView, SortingKeepsTheCurrentRowInView) {
  // A list longer than the screen shows.
  for (int i = 0; i < 40; ++i)
    clinic.insert("remainingpatdiag", {{"patient_id", 1000 + i},
                                       {"lastname", QString("Zed%1").arg(i, 2, 10, QChar('0'))},
                                       {"firstname", QString("Al%1").arg(40 - i)},
                                       {"org_diag", "7242"},
                                       {"converted", false}});
  auto s = std::make_unique<icdselpat>(session);
  s->show();
  settle();
  auto* patients = child<mygrid>(s, "grdPatients");
  for (int column : {0, 1, 1, 2}) {
    SCOPED_TRACE(column);
    patients->scrollToBottom();
    click_cell(patients, patients->model()->rowCount() - 1, kDesc);
    click_header(patients, column);
    const int row = highlighted_row(patients);
    ASSERT_EQ(row, 0);
    EXPECT_TRUE(patients->viewport()->rect().intersects(
        patients->visualRect(patients->model()->index(row, kDesc))));
  }
}

}  // namespace
}  // namespace orx::test
