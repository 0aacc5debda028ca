// The find screen's opening arguments, its starting modes and the subscriber key.
#include "find_fixture.h"

namespace orx::test {
namespace {

// The count lives in the test's own int, so it stays readable after the session has taken
// ownership of the hooks. The int must outlive any screen that may still call subscribers().
class RecordingHooks : public SuiteHooks {
 public:
  explicit RecordingHooks(int& count) : count_(count) {}
  void subscribers() override { ++count_; }

 private:
  int& count_;
};

class FindOpening : public FindScreen {
 protected:
  // The base SetUp goes first because it creates the session's global variables. Each status from
  // 1 to 4 gets one patient, so a list shows which groups were let in. The sin values go against
  // the order of names and ids: by number the patients come out as Di (none), Bob, Cy, Ann.
  void SetUp() override {
    FindScreen::SetUp();
    ann = patient("Able", "Ann", 1, {{"sin", "900"}});
    bob = patient("Baker", "Bob", 2, {{"sin", "100"}});  // inactive
    cy = patient("Carter", "Cy", 3, {{"sin", "500"}});   // lead
    sub = patient("Dunn", "Di", 4);                      // an address record
    // The only number belongs to the lead, so a phone list that left leads out would come up
    // empty.
    phone(cy, "123");
  }
  qint64 ann = 0, bob = 0, cy = 0, sub = 0;
};

TEST_F(FindOpening, WithoutArgumentsActivesByLastName) {
  auto f = open();
  EXPECT_EQ(f->windowTitle(), "Find Patient");
  EXPECT_EQ(f->cur_search(), "Last");
  EXPECT_TRUE(option_button(f, find_patient::opt_last)->isChecked());
  EXPECT_EQ(listed(*f), QStringList({"ABLE, ANN"}));
  EXPECT_EQ(current(*f), ann);
  EXPECT_TRUE(child<mytextbox>(f, "txtSearch")->hasFocus());
  EXPECT_TRUE(child<mylabel>(f, "lblAddSub")->isHidden());
  EXPECT_TRUE(child<mylabel>(f, "lblAllPatients")->isHidden());
  EXPECT_TRUE(child<mylabel>(f, "lblRFID")->isHidden());
  EXPECT_TRUE(child<mytextbox>(f, "txtRfid_tag")->isHidden());
  EXPECT_FALSE(child<mytimer>(f, "TimerRfid")->isActive());
  // The session's start values give the workstation a reader that types the tag.
  EXPECT_EQ(option_button(f, find_patient::opt_card)->isHidden(), !s.oCurRoom.room_rfid);
}

// Every block starts from fresh arguments. The one that stores a starting mode comes last, since
// its sysinfo row stays in the clinic for the rest of the test.
TEST_F(FindOpening, EachArgumentDoesItsPart) {
  {
    FindPatientArgs args;
    args.subscriber = true;
    args.include_inactives = true;
    args.include_leads = true;
    auto f = open(args);
    EXPECT_EQ(f->windowTitle(), "Find Subscriber");
    EXPECT_TRUE(f->is_subscriber());
    EXPECT_EQ(listed(*f), QStringList({"ABLE, ANN", "BAKER, BOB", "CARTER, CY"}));
    EXPECT_TRUE(child<mycheckbox>(f, "chkInactive")->isChecked());
    EXPECT_TRUE(child<mycheckbox>(f, "chkLeads")->isChecked());
  }
  {
    FindPatientArgs args;
    args.address = true;
    auto f = open(args);
    EXPECT_EQ(listed(*f), QStringList({"DUNN, DI"}));
    EXPECT_FALSE(child<mylabel>(f, "lblAddSub")->isHidden());
    EXPECT_TRUE(child<mycheckbox>(f, "chkActive")->isHidden());
    EXPECT_TRUE(child<mylabel>(f, "lblLeads")->isHidden());
    EXPECT_FALSE(child<mycheckbox>(f, "chkAddresses")->isHidden());
    EXPECT_TRUE(child<mycheckbox>(f, "chkAddresses")->isChecked());
    click(option_button(f, find_patient::opt_phone));  // the phone list is never filtered
    EXPECT_EQ(listed(*f), QStringList({"            123"}));
    click(option_button(f, find_patient::opt_first));
    EXPECT_EQ(listed(*f), QStringList({"DI DUNN"}));
    EXPECT_TRUE(child<mycheckbox>(f, "chkInactive")
                    ->isHidden());  // hidden again whenever the screen refreshes
  }
  {
    FindPatientArgs args;
    // Ann is the first row, so landing on Bob shows that the id was looked up.
    args.patient_id = bob;
    args.include_inactives = true;
    auto f = open(args);
    EXPECT_EQ(current(*f), bob);
    EXPECT_EQ(shown(*f), "BAKER, BOB");
  }
  {
    FindPatientArgs args;
    args.patient_id = bob;  // not listed while inactives are left out
    auto f = open(args);
    // An id that is not listed leaves the search at its end, with no fallback to Ann's row. Typed
    // text without a match differs: it keeps the previous record.
    EXPECT_TRUE(f->search().cPatients()->eof());
  }
  {
    first_find(2);  // a start name forces the last-name mode
    FindPatientArgs args;
    args.start_name = "car";
    args.include_leads = true;
    auto f = open(args);
    EXPECT_EQ(f->cur_search(), "Last");
    EXPECT_EQ(current(*f), cy);
    // open() takes its arguments by value, so args still includes the leads and only the name
    // changes.
    args.start_name = "nobody";
    auto g = open(args);
    EXPECT_TRUE(g->search().cPatients()->eof());
  }
}

TEST_F(FindOpening, StartingModeFromTheSystemInformation) {
  // The full-width number, a blank, the name.
  auto misc = [](const QString& sin, const QString& name) { return sin.leftJustified(16) + name; };
  struct Case {
    int first_find;
    QString mode, header;
    QStringList list;
  };
  // With no include arguments the name modes list just the active Ann, while misc and patient
  // number list all four. The value 9 has no mode of its own and falls back to last name. Mode 2
  // opens with a capital in "Last name", but choosing it by its button gives "First name, last
  // name", so the two headers are not interchangeable.
  const std::vector<Case> cases = {
      {1, "Last", "Last name, first name", {"ABLE, ANN"}},
      {2, "First", "First name, Last name", {"ANN ABLE"}},
      {3, "Phone", "Phone number", {"            123"}},
      // Ordered by the number alone, the patient-number mode by value.
      {4,
       "Misc",
       "Misc number",
       {misc("", "DUNN, DI"), misc("100", "BAKER, BOB"), misc("500", "CARTER, CY"),
        misc("900", "ABLE, ANN")}},
      {5,
       "Patient",
       "Patient ID",
       {"       1 Able, Ann", "       2 Baker, Bob", "       3 Carter, Cy", "       4 Dunn, Di"}},
      {9, "Last", "Last name, first name", {"ABLE, ANN"}},
  };
  for (const Case& c : cases) {
    // The old row has to go and the new one be stored before open(), because the screen settles
    // its mode while opening.
    clinic.db().exec("DELETE FROM sysinfo");
    first_find(c.first_find);
    auto f = open();
    EXPECT_EQ(f->cur_search(), c.mode) << c.first_find;
    EXPECT_EQ(header(*f), c.header) << c.first_find;
    EXPECT_EQ(listed(*f), c.list) << c.first_find;
    // The include check boxes stay shown until a mode is chosen.
    EXPECT_FALSE(child<mycheckbox>(f, "chkActive")->isHidden()) << c.first_find;
  }
  // A number typed in the patient-number mode opened by value finds by value.
  clinic.db().exec("DELETE FROM sysinfo");
  first_find(5);
  auto f = open();
  type(*f, "3");
  EXPECT_EQ(current(*f), cy);
}

TEST_F(FindOpening, F12LeavesForTheSubscriberScreenOnlyInSubscriberMode) {
  int opened = 0;
  s.hooks = std::make_unique<RecordingHooks>(opened);
  {
    auto f = open();
    QTest::keyClick(child<mytextbox>(f, "txtSearch"), Qt::Key_F12);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(opened, 0);
  }
  FindPatientArgs args;
  args.subscriber = true;
  auto f = open(args);
  // Typing makes Ann current, so the 0 returned below shows that F12 leaves without choosing her.
  type(*f, "able");
  QTest::keyClick(child<mytextbox>(f, "txtSearch"), Qt::Key_F12);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(f->return_value, QVariant(qint64(0)));
  EXPECT_EQ(opened, 1);
}

TEST_F(FindOpening, OpenedThroughTheModalSeam) {
  // The script must be registered before open_modal(), which runs it in place of a user. The cast
  // relies on find_patient being the screen opened.
  ui.on_modal([](form_bare& screen) {
    auto& f = static_cast<find_patient&>(screen);
    QTest::keyClicks(child<mytextbox>(f, "txtSearch"), "bak");
    QTest::keyClick(child<mygrid>(f, "gPatients"), Qt::Key_Enter);
  });
  FindPatientArgs args;
  // Bob is inactive: without this flag "bak" would match nothing and Ann would stay current.
  args.include_inactives = true;
  find_patient f(s, args);
  EXPECT_EQ(to_int(open_modal(f)), bob);
  EXPECT_EQ(ui.screens(), QStringList({"find_patient"}));
}

}  // namespace
}  // namespace orx::test
