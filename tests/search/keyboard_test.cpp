// The search screen worked from the keyboard alone, as staff at the front desk do: focus at
// opening, Tab through the screen, Enter and Space in the grid, access keys, Escape.
#include <QApplication>
#include <QTimer>

#include "classes/ui/message_box.h"
#include "search_fixture.h"

namespace orx::test {
namespace {

class SearchKeyboard : public SearchScreen {
 protected:
  void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(QApplication::focusWidget(), k, mods);
  }
  // Tabs on until the grid has the focus.
  void tab_to_grid() {
    for (int i = 0; i < 8 && QApplication::focusWidget() != child<mygrid>(screen, "grdDiagnosis");
         ++i)
      key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), child<mygrid>(screen, "grdDiagnosis"));
  }
  QString current_code() {
    return model()
        .index(child<mygrid>(screen, "grdDiagnosis")->currentIndex().row(), 0)
        .data()
        .toString();
  }
  // Access keys press their button a moment later, as a click would.
  bool closes() {
    return QTest::qWaitFor([&] { return !screen->isVisible(); }, 5000);
  }
};

TEST_F(SearchKeyboard, TabAndShiftTabWalkEveryControlAndLeaveTheGrid) {
  DiagnosisSearch& s = open();
  ASSERT_EQ(QApplication::focusWidget(),
            child<mytextbox>(s, "txtKeywords"));  // the keyword box, at opening
  const QList<QWidget*> forward = {child<myoptionbutton>(s, "optAny"),
                                   child<mybutton>(s, "bSearch"), child<mygrid>(s, "grdDiagnosis"),
                                   child<mybutton>(s, "bExit"), child<mytextbox>(s, "txtKeywords")};
  QList<QWidget*> seen;
  for (int i = 0; i < forward.size(); ++i) {
    key(Qt::Key_Tab);
    seen << QApplication::focusWidget();
  }
  EXPECT_EQ(seen, forward);
  seen.clear();
  for (int i = 0; i < forward.size(); ++i) {
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    seen << QApplication::focusWidget();
  }
  EXPECT_EQ(seen,
            QList<QWidget*>({child<mybutton>(s, "bExit"), child<mygrid>(s, "grdDiagnosis"),
                             child<mybutton>(s, "bSearch"), child<myoptionbutton>(s, "optAny"),
                             child<mytextbox>(s, "txtKeywords")}));

  // The option not chosen is reached by the arrows, as in any option group, and then by Tab.
  key(Qt::Key_Tab);
  key(Qt::Key_Right);
  EXPECT_TRUE(child<myoptionbutton>(s, "optAll")->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), child<myoptionbutton>(s, "optAll"));
  key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), child<mybutton>(s, "bSearch"));
}

TEST_F(SearchKeyboard, TypeEnterArrowsAndSpaceSelectOrClearAsAClickWould) {
  screen = std::make_unique<DiagnosisSearch>(session);
  qint64 after_space = -1, after_enter = -1, after_enter_again = -1;
  QString caption_selected, caption_cleared;
  const QVariant result = run_modal(*screen, [&] {
    QTest::keyClicks(QApplication::focusWidget(), "back, pain");
    key(Qt::Key_Return);
    ASSERT_EQ(shown_codes(), QStringList({"M54.5", "M54.6", "Z00.01"}));
    tab_to_grid();
    EXPECT_EQ(current_code(), "M54.5");  // the first row found is current
    key(Qt::Key_Down);
    EXPECT_EQ(current_code(), "M54.6");
    key(Qt::Key_Space);
    after_space = screen->selected_diag_id();
    caption_selected = shown_caption(child<mybutton>(screen, "bExit")->text());
    key(Qt::Key_Up);
    key(Qt::Key_Enter, Qt::KeypadModifier);
    after_enter = screen->selected_diag_id();  // the second replaces the first
    key(Qt::Key_Return);
    after_enter_again = screen->selected_diag_id();  // the selected row again clears it
    caption_cleared = shown_caption(child<mybutton>(screen, "bExit")->text());
    EXPECT_EQ(QApplication::focusWidget(),
              child<mygrid>(screen, "grdDiagnosis"));  // the keys stay in the grid
    key(Qt::Key_Space);
    key(Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(closes());
  });
  EXPECT_EQ(after_space, thoracic);
  EXPECT_EQ(caption_selected, "Update Diagnosis");
  EXPECT_EQ(after_enter, low_back);
  EXPECT_EQ(after_enter_again, 0);
  EXPECT_EQ(caption_cleared, "Exit");
  EXPECT_EQ(result.toLongLong(), low_back);
}

TEST_F(SearchKeyboard, EscapeFromAnyControlReturnsZeroWhateverWasSelected) {
  for (int tabs = 0; tabs < 5; ++tabs) {  // keyword box, option, Search, grid, exit button
    SCOPED_TRACE(tabs);
    screen = std::make_unique<DiagnosisSearch>(session);
    const QVariant result = run_modal(*screen, [&] {
      click_cell("M54.6");
      ASSERT_EQ(screen->selected_diag_id(), thoracic);
      child<mytextbox>(screen, "txtKeywords")->setFocus();
      for (int i = 0; i < tabs; ++i) key(Qt::Key_Tab);
      key(Qt::Key_Escape);
    });
    EXPECT_TRUE(result.isValid());
    EXPECT_EQ(result.toLongLong(), 0);
    EXPECT_EQ(screen->selected_diag_id(), 0);
  }
}

// Only the update button hands the selection back; Alt+X leaves as Escape does, wherever the
// focus is (the picker writes whatever comes back).
TEST_F(SearchKeyboard, AltULeavesWithTheSelectionAndAltXWithNone) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int tabs;  // after the selection in the grid: 1 reaches the exit button
    bool selected;
  } cases[] = {
      {Qt::Key_U, Qt::AltModifier, 0, true},  {Qt::Key_U, Qt::AltModifier, 1, true},
      {Qt::Key_Return, {}, 1, true},          {Qt::Key_X, Qt::AltModifier, 0, false},
      {Qt::Key_X, Qt::AltModifier, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString() + " after " +
                 std::to_string(c.tabs) + " tabs");
    screen = std::make_unique<DiagnosisSearch>(session);
    const QVariant result = run_modal(*screen, [&] {
      QTest::keyClicks(QApplication::focusWidget(), "pain");
      key(Qt::Key_Return);
      tab_to_grid();
      key(Qt::Key_Space);
      ASSERT_EQ(screen->selected_diag_id(), low_back);
      ASSERT_EQ(shown_caption(child<mybutton>(screen, "bExit")->text()), "Update Diagnosis");
      for (int i = 0; i < c.tabs; ++i) key(Qt::Key_Tab);
      key(c.key, c.mods);
      EXPECT_TRUE(closes());
    });
    EXPECT_EQ(result.toLongLong(), c.selected ? low_back : 0);
  }
}

TEST_F(SearchKeyboard, AccessKeysAreDistinctWhateverTheExitButtonReads) {
  DiagnosisSearch& s = open();
  EXPECT_TRUE(distinct_access_keys(s));
  click_cell("M54.5");
  ASSERT_EQ(shown_caption(child<mybutton>(s, "bExit")->text()), "Update Diagnosis");
  EXPECT_TRUE(distinct_access_keys(s));
  click_cell("M54.5");
  ASSERT_EQ(shown_caption(child<mybutton>(s, "bExit")->text()), "Exit");
  EXPECT_TRUE(distinct_access_keys(s));
}

TEST_F(SearchKeyboard, AccessKeysReachTheBoxTheGridAndTheOrder) {
  DiagnosisSearch& s = open();
  key(Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), child<mygrid>(s, "grdDiagnosis"));
  key(Qt::Key_K, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), child<mytextbox>(s, "txtKeywords"));
  key(Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(work_table(s, "cDiagnosis")->order(), "diag_desc");
  EXPECT_EQ(shown_codes(),  // Cervicalgia, Low back pain, ..., Sprain of ligaments
            QStringList({"M54.2", "M54.5", "M54.6", "Z00.01", "M99.03", "S33.5XXA"}));
  key(Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(work_table(s, "cDiagnosis")->order(), "diag_code");
  EXPECT_EQ(shown_codes(),
            QStringList({"M54.2", "M54.5", "M54.6", "M99.03", "S33.5XXA", "Z00.01"}));
  key(Qt::Key_L, Qt::AltModifier);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return child<myoptionbutton>(s, "optAll")->isChecked(); }, 5000));
  key(Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return child<myoptionbutton>(s, "optAny")->isChecked(); }, 5000));
}

// The focus frame of each kind of control is drawn: the control looks different with the focus.
TEST_F(SearchKeyboard, TheFocusedControlIsDrawnWithItsFocusFrame) {
  DiagnosisSearch& s = open();
  for (QWidget* w : std::initializer_list<QWidget*>{child<mybutton>(s, "bSearch"),
                                                    child<myoptionbutton>(s, "optAny"),
                                                    child<mygrid>(s, "grdDiagnosis")}) {
    SCOPED_TRACE(w->objectName().toStdString());
    child<mytextbox>(s, "txtKeywords")->setFocus();
    const QImage without = w->grab().toImage();
    w->setFocus(Qt::OtherFocusReason);  // by code, as a screen moves the focus
    ASSERT_TRUE(w->hasFocus());
    const QImage with = w->grab().toImage();
    EXPECT_TRUE(with != without) << "the focus changes nothing on screen";
  }
}

}  // namespace
}  // namespace orx::test
