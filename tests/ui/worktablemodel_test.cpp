// Grids over work tables: the model's view of the visible rows, edits written back, row colours,
// the record pointer following the grid, and the button and check-box columns.
#include "classes/ui/worktablemodel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include "classes/ui/controls.h"
#include "classes/ui/delegates.h"
#include "core/value.h"

namespace orx {
namespace {

// Builds a work table, a model over it and a tester that aborts the run as soon as the model
// breaks the rules of Qt's item models. The model has five columns, but they are not the five
// fields: firstname is bound to none, and the button column has no field. Members are destroyed in
// reverse, so the tester goes before the model it watches.
class WorkTableModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table = std::make_shared<WorkTable>("cRemPat", QList<Column>{{"patient_id", FieldType::Integer},
                                                                 {"lastname", FieldType::Text, 30},
                                                                 {"firstname", FieldType::Text, 30},
                                                                 {"converted", FieldType::Logical},
                                                                 {"seen", FieldType::Date}});
    // Physical rows 0, 1 and 2 hold the ids 3, 1 and 2, so stored order differs from sorted order.
    // By name and by id alike the rows come as 1, 2, 0. Adams also carries trailing blanks and an
    // empty date for the display tests.
    add(3, "Young", "Cy", false, QDate(2015, 9, 2));
    add(1, "Adams  ", "Ann", true, {});
    add(2, "Brown", "Bob", false, QDate(2015, 10, 1));
    // The orders are only defined here. None is active yet, so the model starts in physical order.
    table->define_order("lastname", "lastname");
    table->define_order("patient_id", "patient_id");
    // The last argument of text_column and check_column is the read-only flag. text_column without
    // it is read-only, so last name is the only column that can be edited.
    model = std::make_unique<WorkTableModel>(
        table, QList<ColumnBinding>{text_column("ID", "patient_id"),
                                    text_column("Last name", "lastname", false),
                                    check_column("Done", "converted", true),
                                    text_column("Seen", "seen"), button_column("", "Select")});
    tester = std::make_unique<QAbstractItemModelTester>(
        model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  }
  void add(int id, const QString& last, const QString& first, bool done, QDate seen) {
    table->append({{"patient_id", id},
                   {"lastname", last},
                   {"firstname", first},
                   {"converted", done},
                   {"seen", seen}});
  }
  QVariant at(int row, int col, int role = Qt::DisplayRole) {
    return model->data(model->index(row, col), role);
  }
  std::shared_ptr<WorkTable> table;
  std::unique_ptr<WorkTableModel> model;
  std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(WorkTableModelTest, ShowsTheBoundFieldsOfTheVisibleRows) {
  ASSERT_EQ(model->rowCount(), 3);
  ASSERT_EQ(model->columnCount(), 5);
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Last name");
  EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), "");
  EXPECT_EQ(at(0, 0).toString(), "3");
  EXPECT_EQ(at(1, 1).toString(), "Adams");  // stored trailing blanks are not shown
  EXPECT_EQ(at(1, 1, Qt::EditRole).toString(), "Adams  ");
  EXPECT_EQ(at(0, 2, Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(at(1, 2, Qt::CheckStateRole).toInt(), Qt::Checked);
  // A check-box column gives no display text. Its state is available only under CheckStateRole, or
  // the view would write a word beside the box.
  EXPECT_EQ(at(1, 2).toString(), "");
  EXPECT_EQ(at(0, 3).toString(), "09/02/2015");
  EXPECT_EQ(at(1, 3).toString(), "");
  EXPECT_EQ(at(2, 4).toString(), "Select");
  EXPECT_EQ(at(0, 0, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
}

TEST_F(WorkTableModelTest, FollowsTheTablesOrderAndFilterOnRefresh) {
  table->set_order("lastname");
  // The filter is given physical row numbers, not positions in the grid. It hides Adams, the one
  // converted row.
  table->set_filter([](const WorkTable& t, int r) { return !to_bool(t.value(r, "converted")); });
  EXPECT_EQ(model->rowCount(), 3);  // until told
  QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
  QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
  // A row a view holds on to (its current row, say) keeps pointing at the same patient.
  const QPersistentModelIndex brown = model->index(2, 1);
  model->refresh();
  EXPECT_EQ(reset.count(), 0);  // row by row, so views keep their selection and scroll place
  // The shown rows go from 0, 1, 2 to 2, 0. Losing Adams is the one removal, and the change of
  // places between Brown and Young must be signalled without removing either.
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(brown.row(), 0);
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(at(0, 1).toString(), "Brown");
  EXPECT_EQ(at(1, 1).toString(), "Young");
  // table_row and model_row translate between grid positions and physical rows. Brown is first in
  // the grid and physical row 2, and a row that is not shown gives -1.
  EXPECT_EQ(model->table_row(0), 2);
  EXPECT_EQ(model->model_row(1), -1);  // Adams is filtered out
  // The second argument asks for descending order, so of the remaining ids 2 and 3 the 3 comes
  // first.
  table->set_order("patient_id", true);
  model->refresh();
  EXPECT_EQ(at(0, 0).toString(), "3");

  // A row deleted by code shows nothing until the refresh drops it.
  table->remove_row(0);
  // The model still counts the row until it is refreshed, so it must answer for a deleted row with
  // an invalid value and not with old data.
  EXPECT_FALSE(at(0, 0).isValid());
  model->refresh();
  EXPECT_EQ(model->rowCount(), 1);
  EXPECT_EQ(reset.count(), 0);
}

TEST_F(WorkTableModelTest, RefreshShowsWhateverTheTableBecame) {
  // Sequences of changes by code, each refresh checked against the table's own visible rows (the
  // tester checks every signal on the way).
  quint32 seed = 11;
  // A small generator giving 0 to n - 1, so n must not be zero. The unsigned product wraps at 2^32
  // by definition, and the division drops the low 16 bits, which vary least. From seed 11 the new
  // seed is 3548745448, divided it is 54149, and modulo 6 that gives 5, so the first step takes
  // the default branch.
  auto next = [&seed](quint32 n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
  for (int step = 0; step < 300; ++step) {
    switch (next(6)) {
      case 0:
        add(int(next(50)), QString("N%1").arg(next(9)), "x", next(2) == 0, {});
        break;
      case 1:
        // The guard keeps next from dividing by zero once the table holds no rows.
        if (table->physical_count() > 0)
          table->remove_row(int(next(quint32(table->physical_count()))));
        break;
      case 2:
        table->set_order(next(2) ? "lastname" : "patient_id", next(2) == 0);
        break;
      case 3:
        if (next(2))
          table->clear_filter();
        else
          table->set_filter(
              [](const WorkTable& t, int r) { return !to_bool(t.value(r, "converted")); });
        break;
      case 4:
        // Changing this field under an active filter moves the row in or out of view, so a mere
        // edit can also change the row count.
        if (table->physical_count() > 0)
          table->set_value(int(next(quint32(table->physical_count()))), "converted", next(2) == 0);
        break;
      default:
        table->set_order("");
        break;
    }
    // Refreshing after each step keeps the differences small and varied: insertions, removals and
    // moves are each compared with the state just before.
    model->refresh();
    QVector<int> shown;
    for (int r = 0; r < model->rowCount(); ++r) shown << model->table_row(r);
    // Compares order as well as content, and stops at the first mismatch so that later steps don't
    // hide the one that caused it.
    ASSERT_EQ(shown, table->visible_rows()) << "step " << step;
  }
  table->zap();
  model->refresh();
  EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(WorkTableModelTest, EditsGoIntoTheTableAndReadOnlyColumnsRefuse) {
  QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
  QSignalSpy edited(model.get(), &WorkTableModel::value_edited);
  EXPECT_TRUE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model->setData(model->index(0, 1), "Zane"));
  EXPECT_EQ(table->value(0, "lastname").toString(), "Zane");
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().column(), 0);  // the whole row is redrawn
  EXPECT_EQ(changed[0][1].toModelIndex().column(), 4);
  ASSERT_EQ(edited.count(), 1);
  // The second argument of value_edited is the name of the field, not the column number.
  EXPECT_EQ(edited[0][1].toString(), "lastname");

  EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model->setData(model->index(0, 0), 99));
  // The button column has no field behind it, so there is nowhere to write the value.
  EXPECT_FALSE(model->setData(model->index(0, 4), "x"));
  EXPECT_FALSE(model->flags(model->index(0, 2)) & Qt::ItemIsUserCheckable);  // read-only
  EXPECT_FALSE(model->setData(model->index(0, 2), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(table->value(0, "patient_id").toInt(), 3);
}

TEST_F(WorkTableModelTest, CheckBoxColumnWritesLogicals) {
  // A second model over the same table, with the check-box column writable this time. Both share
  // the rows, but each has its own bindings and flags.
  WorkTableModel editable(table, {check_column("Done", "converted", false)});
  QAbstractItemModelTester check(&editable, QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_TRUE(editable.flags(editable.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(editable.setData(editable.index(0, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(table->value(0, "converted"), QVariant(true));
  // Both ways of writing are accepted: a check state, as a view sends it, and a plain logical
  // under EditRole. Row 1 starts as true, so false is a real change.
  EXPECT_TRUE(editable.setData(editable.index(1, 0), false, Qt::EditRole));
  EXPECT_EQ(table->value(1, "converted"), QVariant(false));
}

TEST_F(WorkTableModelTest, RowColoursComeFromTheCallbacks) {
  QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
  model->set_row_background([](const WorkTable& t, int r) {
    return to_bool(t.value(r, "converted")) ? QColor(120, 120, 120) : QColor(255, 255, 255);
  });
  // An invalid colour means no opinion: the model then returns nothing for the role and the view
  // uses its own text colour.
  model->set_row_foreground(
      [](const WorkTable&, int r) { return r == 2 ? QColor(Qt::red) : QColor(); });
  // Setting a callback signals once by itself, so views repaint without a refresh.
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(at(1, 3, Qt::BackgroundRole).value<QColor>(), QColor(120, 120, 120));
  EXPECT_EQ(at(0, 0, Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 255));
  EXPECT_EQ(at(2, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_FALSE(at(0, 0, Qt::ForegroundRole).isValid());
  table->set_value(0, "converted", true);
  // Writing to the table directly sends no signal. row_changed tells the views, and the colour
  // callback then runs on the new value.
  model->row_changed(0);
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(at(0, 0, Qt::BackgroundRole).value<QColor>(), QColor(120, 120, 120));
}

TEST_F(WorkTableModelTest, ReplacingTheTableResets) {
  auto other =
      std::make_shared<WorkTable>("cOther", QList<Column>{{"patient_id", FieldType::Integer}});
  other->append({{"patient_id", 7}});
  // The column bindings stay as they were while the rows are replaced. The new table has only
  // patient_id, so the other bound columns must come up empty instead of failing.
  model->set_table(other);
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(at(0, 0).toString(), "7");
  EXPECT_FALSE(at(0, 1, Qt::EditRole).isValid());  // a field the table lacks
  // A null table is allowed and leaves a model without rows.
  model->set_table(nullptr);
  EXPECT_EQ(model->rowCount(), 0);
}

// Adds a real, shown grid on top of the model. The grid is a member of the derived class and is
// therefore destroyed before the model it is bound to.
class GridTest : public WorkTableModelTest {
 protected:
  void SetUp() override {
    // The base must run first, since it creates the model that bind needs.
    WorkTableModelTest::SetUp();
    grid.resize(500, 200);
    grid.bind(model.get());
    // A view doesn't take ownership of a delegate set for a column, so the grid is made its parent
    // and deletes it.
    buttons = new ButtonColumnDelegate(&grid);
    grid.setItemDelegateForColumn(4, buttons);
    grid.show();
    // Cell rectangles and mouse events are dependable only once the window is on screen and laid
    // out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  // The point is in viewport coordinates, and row is a position in the grid, not a physical row.
  QPoint centre(int row, int col) { return grid.visualRect(model->index(row, col)).center(); }
  mygrid grid;
  ButtonColumnDelegate* buttons = nullptr;
};

TEST_F(GridTest, MovingInTheGridMovesTheRecordPointerAndBack) {
  grid.setCurrentIndex(model->index(2, 0));
  EXPECT_EQ(table->recno(), 2);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 1));
  EXPECT_EQ(table->recno(), 1);
  table->go_to(0);
  // Moving the record pointer in code doesn't by itself move the grid. This call brings the
  // current row after it.
  grid.show_record_pointer();
  EXPECT_EQ(grid.currentIndex().row(), 0);
  table->set_order("lastname");
  table->go_to(2);
  model->refresh();  // the grid shows the table's row after a refresh
  // By name the physical rows come as 1, 2, 0, so record 2 stands at grid row 1. The current row
  // was on record 0, so the refresh must follow the table's pointer and not push the old selection
  // back into it.
  EXPECT_EQ(grid.currentIndex().row(), model->model_row(2));
  EXPECT_EQ(table->recno(), 2);
}

// Columns sized to their contents: a new list is painted once, already with its own widths (Qt
// would paint it with the old widths and again after sizing the columns).
TEST_F(GridTest, ANewListIsPaintedOnceWithItsOwnWidths) {
  grid.stretch_columns({1});
  // Sizing and painting are queued, so a few rounds of events let them settle before the starting
  // width is taken.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const int narrow = grid.columnWidth(0);
  struct Paints : QObject {
    mygrid* grid;
    QList<int> widths;
    bool eventFilter(QObject*, QEvent* e) override {
      // The width is noted before the view handles the paint event, and returning false lets the
      // event go on. Each entry is thus the width that paint was made with.
      if (e->type() == QEvent::Paint) widths << grid->columnWidth(0);
      return false;
    }
  } paints;
  paints.grid = &grid;
  grid.viewport()->installEventFilter(&paints);
  // A copy, so the table already on show doesn't change and the whole list is replaced in one
  // step.
  auto wide = std::make_shared<WorkTable>(*table);
  // replace writes to the current record, so the pointer is placed first. The 15-digit number
  // makes the ID column clearly wider.
  wide->go_to(0);
  wide->replace("patient_id", 123456789012345LL);
  model->set_table(wide);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_GT(grid.columnWidth(0), narrow);
  // Demands exactly one entry, equal to the final width. A paint with the old width would add a
  // second one.
  EXPECT_EQ(paints.widths, QList<int>{grid.columnWidth(0)});
}

// The contents' widths are measured once per state of the rows, and again after any change.
TEST_F(GridTest, ColumnsSizedToContentsFollowChangedRows) {
  grid.stretch_columns({1});
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const int narrow = grid.columnWidth(0);
  table->go_to(0);
  table->replace("patient_id", 123456789012345LL);
  model->row_changed(0);
  // The resize makes the grid lay out its columns again, which would show a width kept from before
  // the change.
  grid.resize(520, 200);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const int wide = grid.columnWidth(0);
  EXPECT_GT(wide, narrow);
  // The 19 digits are wider than the 15 above, so the column must grow once more, this time
  // because of a new row brought in by refresh.
  table->append({{"patient_id", 1234567890123456789LL}});
  model->refresh();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_GT(grid.columnWidth(0), wide);
}

// Many rows sharing a few texts: each text is laid out once, and the column still gets the width
// Qt's own measuring of every row gives it, also after one of the texts changed.
TEST_F(GridTest, ColumnsOfRepeatedTextsFitTheWidestAsQtMeasuresThem) {
  grid.stretch_columns({1});
  // With the three rows of the fixture this makes 603. Row 300 is i = 297, which is odd, so it
  // holds "Li" until it gets the long name.
  for (int i = 0; i < 600; ++i) add(10 + i, i % 2 ? "Li" : "Moreau", "", false, {});
  model->refresh();
  table->go_to(300);
  table->replace("lastname", "Featherstonehaugh-Montmorency");
  model->row_changed(300);
  // sizeHintForColumn is protected in QTableView. The using declaration opens it, so that Qt's own
  // result can serve as the yardstick.
  struct Plain : QTableView {
    using QTableView::sizeHintForColumn;
  } plain;
  // The same size as the grid, because Qt's measuring depends on which rows are in view.
  plain.resize(grid.size());
  plain.setModel(model.get());
  plain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(grid.sizeHintForColumn(1), plain.sizeHintForColumn(1));
  EXPECT_EQ(grid.sizeHintForColumn(0), plain.sizeHintForColumn(0));
  const int wide = grid.sizeHintForColumn(1);
  // The pointer still stands on row 300, so this takes the only long name away again. The width
  // must shrink, which a remembered maximum alone would not do.
  table->replace("lastname", "Li");
  model->row_changed(300);
  EXPECT_LT(grid.sizeHintForColumn(1), wide);
  EXPECT_EQ(grid.sizeHintForColumn(1), plain.sizeHintForColumn(1));
}

// A list longer than the rows Qt measures (the header's precision): the width found for one
// place of the view is not taken for another whose measured rows differ, before the grid is
// shown and after, whichever way the view moved.
TEST_F(GridTest, ALongListIsMeasuredWhereTheViewStandsAsQtMeasuresIt) {
  grid.stretch_columns({0});
  for (int i = 0; i < 300; ++i) add(10 + i, "Li", "", false, {});
  table->go_to(250);
  table->replace("lastname", "Featherstonehaugh-Montmorency");
  // A refresh brings the grid to the table's current record. Without going back to 0, the view
  // would start at row 250 instead of at the top.
  table->go_to(0);
  model->refresh();
  struct Plain : QTableView {
    using QTableView::sizeHintForColumn;
  } plain;
  plain.setModel(model.get());
  plain.verticalHeader()->hide();
  for (QTableView* v : {static_cast<QTableView*>(&grid), static_cast<QTableView*>(&plain)}) {
    // Limits how many rows are measured for a column's width. With 303 rows and a limit of 40, the
    // result depends on where the view stands.
    v->horizontalHeader()->setResizeContentsPrecision(40);
    // The header and scroll bar settings are made alike, because a different viewport height would
    // put other rows in view and make the widths incomparable.
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->hide();
  }
  EXPECT_EQ(grid.sizeHintForColumn(1), plain.sizeHintForColumn(1)) << "hidden";
  // Taken at the top of the list, where the long name in row 250 is too far away to be measured.
  const int narrow = grid.sizeHintForColumn(1);
  plain.resize(grid.size());
  for (QTableView* v : {static_cast<QTableView*>(&grid), static_cast<QTableView*>(&plain)}) {
    v->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
  }
  // Stops before, after and far from row 250, going down as well as up, and ends where it began,
  // so a width kept from an earlier stop would be noticed.
  for (const int row : {0, 240, 299, 120, 262, 0}) {
    SCOPED_TRACE(row);
    for (QTableView* v : {static_cast<QTableView*>(&grid), static_cast<QTableView*>(&plain)})
      v->scrollTo(model->index(row, 1), QAbstractItemView::PositionAtTop);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(grid.sizeHintForColumn(1), plain.sizeHintForColumn(1));
    EXPECT_EQ(grid.sizeHintForColumn(0), plain.sizeHintForColumn(0));
  }
  grid.scrollTo(model->index(250, 1), QAbstractItemView::PositionAtTop);
  // The long name is now the top row and must count, although the same column was measured narrow
  // before.
  EXPECT_GT(grid.sizeHintForColumn(1), narrow);
}

TEST_F(GridTest, ButtonColumnReportsTheRowClicked) {
  QSignalSpy clicked(buttons, &ButtonColumnDelegate::clicked);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 4));
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0][0].toModelIndex().row(), 1);
  // A press in one cell released in another is no click.
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre(0, 4));
  // The release lands in row 2 after a press in row 0, so the count stays at the one real click.
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(2, 4));
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_EQ(model->data(model->index(1, 4)).toString(), "Select");
}

TEST_F(GridTest, CheckBoxColumnTogglesOnClickWhenEditable) {
  // A grid and model of its own, because the check-box column of the shared model is read-only.
  WorkTableModel editable(
      table, {text_column("ID", "patient_id"), check_column("Done", "converted", false)});
  mygrid g;
  g.resize(300, 200);
  g.bind(&editable);
  g.setItemDelegateForColumn(1, new CheckBoxColumnDelegate(&g));
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  const QPoint cell = g.visualRect(editable.index(0, 1)).center();
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell);
  EXPECT_EQ(table->value(0, "converted"), QVariant(true));
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell);
  EXPECT_EQ(table->value(0, "converted"), QVariant(false));

  // The read-only column of the shared model leaves the value alone.
  grid.setItemDelegateForColumn(2, new CheckBoxColumnDelegate(&grid));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(0, 2));
  // Row 0 is false at this point, so a click that got through would have turned it to true.
  EXPECT_EQ(table->value(0, "converted"), QVariant(false));
}

}  // namespace
}  // namespace orx
