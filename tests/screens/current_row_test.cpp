// The picker's highlighted row is the row every choice changes: sequences of clicks, ticks, keys
// and search results as staff make them, each ending in a choice whose writes must land on the
// diagnosis the screen shows as current, and on no other.
#include <QMap>

#include "prog/diagnosis_search.h"
#include "screens_fixture.h"

namespace orx::test {
namespace {

// Plays scripted steps on a real picker and compares the database before and after the last one.
// Each Step is a closure over a picker, so the case table lists sequences as data; the test plays
// the setup steps, takes a snapshot, plays the choice and checks highlight, work table pointer and
// changed rows together. The database is put back by hand between cases, because they share one
// fixture. The second test goes the other way: it moves the work table's pointer in code and
// expects the grid to follow.
constexpr int kIcd9 = 0, kDesc = 1, kComplete = 3;

// The step makers are static and capture their arguments by value, so the case table can be built
// before any picker exists. Row numbers are looked up when a step plays, not when it is made.
class CurrentRow : public ConversionFixture {
 protected:
  using Step = std::function<void(CurrentRow&, icdpicker&)>;

  static int row_of(icdpicker& p, const QString& icd9) {
    return row_showing(child<mygrid>(p, "grdPatDiag"), kIcd9, icd9);
  }
  // The old code of the row the grid highlights; empty when none is.
  static QString highlighted(icdpicker& p) {
    const QModelIndex current = child<mygrid>(p, "grdPatDiag")->currentIndex();
    const QModelIndexList selected =
        child<mygrid>(p, "grdPatDiag")->selectionModel()->selectedRows();
    // Current and selected are separate states in Qt. A current cell without a selected row, or
    // with another row selected, counts as no highlight, so a half-updated grid fails the test.
    if (!current.isValid() || selected.size() != 1 || selected[0].row() != current.row()) return {};
    return child<mygrid>(p, "grdPatDiag")->model()->index(current.row(), kIcd9).data().toString();
  }

  // Every stored work row and plan row of the patient, by old code / key.
  QMap<QString, QString> snapshot(qint64 plan_id) {
    // Work rows are keyed by old code, which works because Ann's four codes differ; plan rows are
    // keyed as "plan " and their number, so the two kinds cannot collide.
    QMap<QString, QString> out;
    auto work = clinic.db().select(
        "SELECT org_diag, converted, new_id, new_diag, newtrtdiag FROM remainingpatdiag "
        "WHERE trtplan_id = ?",
        {plan_id}, "cWork", "remainingpatdiag");
    for (int r = 0; work && r < work->physical_count(); ++r) {
      QStringList v;
      for (int c = 1; c < 5; ++c) v << to_text(work->value(r, c));
      out.insert(to_text(work->value(r, 0)).trimmed(), v.join("|"));
    }
    // An open plan row has an empty date after the bar: ending 7242 turns "7242|" into
    // "7242|2015-09-30", which the comparison sees as a change.
    for (const PlanDiag& d : plan_diags(plan_id))
      out.insert(QString("plan %1").arg(d.trtdiag_id),
                 d.code + "|" + d.ended.toString(Qt::ISODate));
    return out;
  }

  static Step click(const char* icd9) {
    return [=](CurrentRow&, icdpicker& p) {
      click_cell(child<mygrid>(p, "grdPatDiag"), row_of(p, icd9), kDesc);
    };
  }
  // The same click on an open row changes nothing, so the row must have been completed by an
  // earlier step.
  static Step untick(const char* icd9) {
    return [=](CurrentRow&, icdpicker& p) {
      click_cell(child<mygrid>(p, "grdPatDiag"), row_of(p, icd9), kComplete);
    };
  }
  static Step end() {
    return [](CurrentRow&, icdpicker& p) {
      QTest::mouseClick(child<mybutton>(p, "bEnd"), Qt::LeftButton);
    };
  }
  // Any value of where other than "matches" sends the key to the diagnoses. The focus is set
  // first, so a step does not depend on where the one before left it.
  static Step key(Qt::Key k, const char* where = "diagnoses") {
    return [=](CurrentRow&, icdpicker& p) {
      QWidget* target = QString(where) == "matches"
                            ? static_cast<QWidget*>(child<mygrid>(p, "grdMatch"))
                            : static_cast<QWidget*>(child<mygrid>(p, "grdPatDiag"));
      target->setFocus();
      QTest::keyClick(target, k);
      settle();
    };
  }
  static Step match(int row) {
    return [=](CurrentRow&, icdpicker& p) { click_cell(child<mygrid>(p, "grdMatch"), row, 1); };
  }
  // "Search Diag", with the keyword search returning the diagnosis of the code.
  static Step search_returns(const char* code) {
    return [=](CurrentRow& f, icdpicker& p) {
      ScriptedUi ui;
      // The handler has to be queued before the click on bSearch, which opens the search. A failed
      // ASSERT_TRUE leaves only this handler, not the test.
      ui.on_modal([code](form_bare& screen) {
        auto& search = dynamic_cast<DiagnosisSearch&>(screen);
        ASSERT_TRUE(work_table(search, "cDiagnosis")->locate([code](const WorkTable& t, int r) {
          return t.value(r, "diag_code").toString().trimmed() == code;
        }));
        search.toggle_row(work_table(search, "cDiagnosis")->recno());
        search.bExit_Click();
      });
      QTest::mouseClick(child<mybutton>(p, "bSearch"), Qt::LeftButton);
      (void)f;
    };
  }
};

// In the second case, for example, the first End hits 7231, the row current on opening; 8470 is
// then clicked and 7231 unticked, so the final End must hit 7231 again and not 8470.
TEST_F(CurrentRow, EveryChoiceLandsOnTheHighlightedDiagnosis) {
  // Ann's rows, in the grid's order: 7231, 7242, 7213, 8470.
  const struct {
    const char* what;
    // Writes made by these steps are already in the first snapshot, so only those of the choice
    // are compared.
    std::vector<Step> before;
    Step choice;
    const char* expected;  // the diagnosis that must be highlighted and changed
  } cases[] = {
      {"a click, then End", {click("8470")}, end(), "8470"},
      {"untick another row, then End", {end(), click("8470"), untick("7231")}, end(), "7231"},
      {"untick another row, then a match",
       {click("7242"), match(0), click("8470"), untick("7242")},
       match(1),
       "7242"},
      {"untick another row, then a search result",
       {click("7242"), end(), click("7213"), untick("7242")},
       search_returns("M6283"),
       "7242"},
      {"arrow keys, then End",
       {click("7231"), key(Qt::Key_Down), key(Qt::Key_Down)},
       end(),
       "7213"},
      {"arrow up past a ticked row, then a match by Enter",
       {click("8470"), end(), key(Qt::Key_Up), key(Qt::Key_Tab), key(Qt::Key_Down, "matches")},
       key(Qt::Key_Return, "matches"),
       "7213"},
      {"a click on the other grid keeps the diagnosis",
       {click("7231"), match(0), click("7242")},
       match(0),
       "7242"},
      {"Space undoes the highlighted row",
       {click("7213"), end(), click("8470"), end(), key(Qt::Key_Up)},
       key(Qt::Key_Space),
       "7213"},
      {"untick as the choice itself",
       {click("8470"), end(), click("7231")},
       untick("8470"),
       "8470"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = open_picker(ann);
    for (const Step& step : c.before) step(*this, *p);
    const QMap<QString, QString> before = snapshot(ann_plan);
    c.choice(*this, *p);
    EXPECT_EQ(highlighted(*p), c.expected);
    // The grid's highlight and the work table's pointer are checked separately, since either could
    // move without the other.
    EXPECT_EQ(work_table(p, "cPatDiag")->field("org_diag").toString().trimmed(), c.expected);
    const QMap<QString, QString> after = snapshot(ann_plan);
    QStringList changed_work;
    for (auto it = after.begin(); it != after.end(); ++it)
      if (!it.key().startsWith("plan") && before.value(it.key()) != it.value())
        changed_work << it.key();
    // Comparing with a one-element list fails on no change as well as on a second changed row.
    EXPECT_EQ(changed_work, QStringList{c.expected});
    // Plan rows changed only for that diagnosis: its own row, or the row added for it.
    const qint64 own = to_int(clinic.db().scalar(
        "SELECT trtdiag_id FROM remainingpatdiag WHERE trtplan_id = ? AND org_diag = ?",
        {ann_plan, c.expected}));
    for (auto it = after.begin(); it != after.end(); ++it) {
      // A row added by the choice has no earlier value, so it compares an empty string with
      // "M5450|" and counts as changed.
      if (!it.key().startsWith("plan") || before.value(it.key()) == it.value()) continue;
      // Drops the five characters of "plan " to leave the row's key.
      const qint64 key = it.key().mid(5).toLongLong();
      const qint64 added = stored(own).newtrtdiag;
      EXPECT_TRUE(key == own || key == added) << it.key().toStdString();
    }
    p->close();
    // Without this reset the next case would open on rows already completed. Added plan rows are
    // recognised by their effective date, 2015-10-01.
    clinic.db().exec(
        "UPDATE remainingpatdiag SET converted = FALSE, new_id = 0, new_diag = '', newtrtdiag = 0");
    clinic.db().exec("UPDATE treatment_diag SET ended_date = NULL");
    clinic.db().exec("DELETE FROM treatment_diag WHERE effective_date = '2015-10-01'");
  }
}

TEST_F(CurrentRow, MovingThePointerInCodeMovesTheHighlightAndItsMatches) {
  auto p = open_picker(ann);
  ASSERT_EQ(highlighted(*p), "7231");
  // Rows count from zero, so with four rows this is row 3, the 8470.
  work_table(p, "cPatDiag")->go_to(work_table(p, "cPatDiag")->physical_count() - 1);
  settle();
  EXPECT_EQ(highlighted(*p), "8470");
  EXPECT_EQ(column_texts(child<mygrid>(p, "grdMatch"), 0), QStringList{"S134XXA"});
  // Minus one stands for no row, and the grid must then highlight nothing instead of keeping the
  // last row.
  work_table(p, "cPatDiag")->go_to(-1);
  settle();
  EXPECT_EQ(highlighted(*p), "");
}

}  // namespace
}  // namespace orx::test
