// The find screen worked from the keyboard alone: Tab, access keys, Escape, visible focus.
#include <QHeaderView>

#include "find_fixture.h"
#include "support/access_keys.h"

namespace orx::test {
namespace {

// Two active patients, so the default list has two rows. ann's phone number and email address put
// a row in those two lists, and bob's card number gives the card tag box something to be typed
// towards.
class FindKeyboard : public FindScreen {
 protected:
  void SetUp() override {
    FindScreen::SetUp();
    // Set before a test opens the screen: the card option is hidden while room_rfid is false, and
    // Alt+R needs it.
    s.oCurRoom.room_rfid = true;
    s.oCurRoom.rfid_type = "PK";  // a reader that types the tag
    ann = patient("Able", "Ann", 1, {{"sin", "77"}, {"email", "ann@mail.com"}});
    bob = patient("Baker", "Bob", 1, {{"card_number", "01BEEF"}});
    phone(ann, "555-1234");
  }
  // Goes to whatever holds the focus instead of a named control, so a misplaced focus shows up as
  // a failing test. Some window must have the focus, which open() waits for.
  static void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(QApplication::focusWidget(), k, mods);
  }
  qint64 ann = 0, bob = 0;
};

// Each place gets a fresh screen because Escape closes it. Every route leaves a patient current,
// so a result of 0 can't come from an empty list.
TEST_F(FindKeyboard, EscapeLeavesWithNoPatientFromWhereverTheFocusIs) {
  const struct {
    const char* where;
    std::function<void(find_patient&)> go;
  } places[] = {
      {"search box", [](find_patient& f) { type(f, "bak"); }},
      {"grid",
       [](find_patient& f) {
         type(f, "bak");
         key(Qt::Key_Tab);
         ASSERT_EQ(QApplication::focusWidget(), child<mygrid>(f, "gPatients"));
         // "bak" made the second row, Baker, current; Up moves to the first, Able.
         key(Qt::Key_Up);
       }},
      {"exit button",
       [](find_patient& f) {
         // Shift+Tab reaches a widget as Key_Backtab, not as Key_Tab with Shift.
         key(Qt::Key_Backtab, Qt::ShiftModifier);
         ASSERT_EQ(QApplication::focusWidget(), child<mybutton>(f, "bExit"));
       }},
      {"card tag box",
       [](find_patient& f) {
         key(Qt::Key_R, Qt::AltModifier);
         ASSERT_TRUE(eventually([&] { return child<mytextbox>(f, "txtRfid_tag")->hasFocus(); }));
         // Only the first four characters of bob's 01BEEF, so Escape arrives in the middle of a
         // tag.
         QTest::keyClicks(child<mytextbox>(f, "txtRfid_tag"), "01BE");
       }},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    auto f = open();
    // An ASSERT that fails inside go leaves only that lambda; the checks below still run for this
    // place.
    place.go(*f);
    ASSERT_NE(current(*f), 0);  // a patient is current, yet none is chosen
    key(Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->return_value, QVariant(qint64(0)));
    EXPECT_EQ(f->patient_id(), 0);
  }
}

TEST_F(FindKeyboard, EscapeWhileWaitingForACardStopsThePoll) {
  // Replaces the "PK" of SetUp before the screen opens; with this type Alt+R starts TimerRfid.
  s.oCurRoom.rfid_type = "PI";
  auto f = open();
  key(Qt::Key_R, Qt::AltModifier);
  // Without this check a poll that never started would pass as one that Escape stopped.
  ASSERT_TRUE(eventually([&] { return child<mytimer>(f, "TimerRfid")->isActive(); }));
  QTest::keyClick(f.get(), Qt::Key_Escape);
  EXPECT_FALSE(child<mytimer>(f, "TimerRfid")->isActive());
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(f->return_value, QVariant(qint64(0)));
}

TEST_F(FindKeyboard, TabWalksSearchBoxGridAndExit) {
  auto f = open();
  ASSERT_EQ(QApplication::focusWidget(), child<mytextbox>(f, "txtSearch"));  // at opening
  QList<QWidget*> seen;
  // Three presses show the forward cycle closing: grid, search box, grid. The exit button is not
  // on it.
  for (int i = 0; i < 3; ++i) {
    key(Qt::Key_Tab);
    seen << QApplication::focusWidget();
  }
  // From the grid Tab goes back to the search box.
  EXPECT_EQ(seen, QList<QWidget*>({child<mygrid>(f, "gPatients"), child<mytextbox>(f, "txtSearch"),
                                   child<mygrid>(f, "gPatients")}));
  // The way back starts in the grid, where the third Tab ended. Backwards the exit button does
  // take part, between the search box and the grid.
  seen.clear();
  for (int i = 0; i < 3; ++i) {
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    seen << QApplication::focusWidget();
  }
  EXPECT_EQ(seen, QList<QWidget*>({child<mytextbox>(f, "txtSearch"), child<mybutton>(f, "bExit"),
                                   child<mygrid>(f, "gPatients")}));
}

TEST_F(FindKeyboard, EveryButtonHasItsOwnAccessKeyAndTheModeKeysWork) {
  auto f = open();
  // The include check boxes carry no caption; the invisible buttons hold their keys.
  EXPECT_TRUE(distinct_access_keys(
      *f, {child<mycheckbox>(f, "chkActive"), child<mycheckbox>(f, "chkInactive"),
           child<mycheckbox>(f, "chkLeads"), child<mycheckbox>(f, "chkAddresses")}));
  // The screen opens in Last mode, so L comes at the end and each key has a mode to change. Alt+R
  // is left out because it moves the focus to the card tag box, not back to the search box.
  const struct {
    Qt::Key key;
    const char* mode;
  } modes[] = {{Qt::Key_F, "First"},   {Qt::Key_P, "Phone"}, {Qt::Key_M, "Misc"},
               {Qt::Key_I, "Patient"}, {Qt::Key_E, "Email"}, {Qt::Key_L, "Last"}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    key(m.key, Qt::AltModifier);
    EXPECT_TRUE(eventually([&] { return f->cur_search() == m.mode; }));
    EXPECT_EQ(QApplication::focusWidget(),
              child<mytextbox>(f, "txtSearch"));  // back in the search box
  }
}

// Focus given by code, as the screen gives it, is drawn at once, not only after a first Tab.
TEST_F(FindKeyboard, TheFocusedControlIsDrawnWithItsFocusFrame) {
  auto f = open();
  for (QWidget* w : std::initializer_list<QWidget*>{child<mybutton>(f, "bExit"),
                                                    child<mygrid>(f, "gPatients")}) {
    SCOPED_TRACE(w->objectName().toStdString());
    // Takes the focus away from the control first; the second round would otherwise start with the
    // exit button still focused.
    child<mytextbox>(f, "txtSearch")->setFocus();
    const QImage without = w->grab().toImage();
    w->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(w->hasFocus());
    EXPECT_TRUE(w->grab().toImage() != without) << "the focus changes nothing on screen";
  }
}

TEST_F(FindKeyboard, TheGridsColumnFillsTheGridInEveryMode) {
  auto f = open();
  // Relies on the option constants running without a gap from opt_last to opt_email. The card
  // option comes after them and is not covered.
  for (int option = find_patient::opt_last; option <= find_patient::opt_email; ++option) {
    SCOPED_TRACE(option);
    click(option_button(f, option));
    // The header's length is the sum of its column widths: equal to the viewport's width means
    // neither a gap at the right nor sideways scrolling.
    EXPECT_EQ(child<mygrid>(f, "gPatients")->horizontalHeader()->length(),
              child<mygrid>(f, "gPatients")->viewport()->width());
  }
}

}  // namespace
}  // namespace orx::test
