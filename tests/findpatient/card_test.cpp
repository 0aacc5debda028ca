// The card or fob search: the tag box of readers that type the tag, and the Phidgets poll.
#include "classes/ui/colour.h"
#include "find_fixture.h"

namespace orx::test {
namespace {

class FindCard : public FindScreen {
 protected:
  void SetUp() override {
    FindScreen::SetUp();
    s.oCurRoom.room_rfid = true;
    s.oCurRoom.rfid_type = "PK";
    ann = patient("Able", "Ann", 1, {{"card_number", "01BEEF01"}});
    inactive = patient("Baker", "Bob", 2, {{"card_number", "01AAAA"}});
    // Two cards that begin alike: the list's order, not the patient number, decides.
    zed = patient("Zed", "Zoe", 1, {{"card_number", "01CC11"}});
    cat = patient("Cat", "Cy", 1, {{"card_number", "01CC22"}});
    hex = patient("Hex", "Hal", 1, {{"card_number", "01DEADBEEF"}});
  }
  std::unique_ptr<find_patient> open_card_mode(FindPatientArgs args = {}) {
    auto f = open(std::move(args));
    click(option_button(f, find_patient::opt_card));
    return f;
  }
  static void present(find_patient& f, const QString& typed) {
    QTest::keyClicks(child<mytextbox>(f, "txtRfid_tag"), typed);
    QTest::keyClick(child<mytextbox>(f, "txtRfid_tag"), Qt::Key_Return);
  }
  qint64 ann = 0, inactive = 0, zed = 0, cat = 0, hex = 0;
};

TEST_F(FindCard, TagBoxReplacesTheSearchView) {
  auto f = open_card_mode();
  EXPECT_FALSE(child<mytextbox>(f, "txtRfid_tag")->isHidden());
  EXPECT_TRUE(child<mytextbox>(f, "txtRfid_tag")->hasFocus());
  EXPECT_FALSE(child<mylabel>(f, "lblRFID")->isHidden());
  EXPECT_FALSE(child<mylabel>(f, "lblAllPatients")->isHidden());
  for (QWidget* w : std::initializer_list<QWidget*>{
           child<mytextbox>(f, "txtSearch"), child<mylabel>(f, "lblSearch"),
           child<mycontainer>(f, "Optiongroup1"), child<mygrid>(f, "gPatients"),
           child<mycheckbox>(f, "chkActive"), child<mylabel>(f, "lblActive")})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  // The timer belongs to the polled reader; with one that types its tags there is nothing to ask
  // for.
  EXPECT_FALSE(child<mytimer>(f, "TimerRfid")->isActive());
  // The typed tag blends in: the gradient's end colour behind the screen's own colour.
  EXPECT_EQ(child<mytextbox>(f, "txtRfid_tag")->palette().color(QPalette::Base),
            to_qcolor(rgb(243, 234, 180)));
  EXPECT_EQ(child<mytextbox>(f, "txtRfid_tag")->palette().color(QPalette::Text),
            to_qcolor(rgb(243, 234, 180)));
}

TEST_F(FindCard, TypedTagsFindOnlyListedCards) {
  auto f = open_card_mode();
  present(*f, "*01aaaa");  // the inactive patient's card while only actives are included
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Selected card number not on file");
  EXPECT_EQ(ui.messages()[0].title, "Orvex - Find Patient");
  EXPECT_EQ(ui.messages()[0].kind, MessageKind::Error);
  EXPECT_EQ(child<mytextbox>(f, "txtRfid_tag")->text(), "");
  EXPECT_TRUE(child<mytextbox>(f, "txtRfid_tag")->hasFocus());
  EXPECT_TRUE(f->isVisible());

  for (const char* ignored : {"0000000000", "*", "01000000FF", "", "*000000"}) {
    present(*f, ignored);
    EXPECT_EQ(child<mytextbox>(f, "txtRfid_tag")->text(), "") << ignored;
  }
  present(*f, "   ");  // blanks are no card either, but a read that reached the box
  EXPECT_EQ(ui.messages().size(), 2u);
  present(*f, "'; DELETE FROM patients; --");
  EXPECT_EQ(ui.messages().size(), 3u);
  for (const QString& odd : {QString("карта№7"), QString(500, '7'), QString("**01BEEF01")}) {
    type(child<mytextbox>(f, "txtRfid_tag"), odd);
    QTest::keyClick(child<mytextbox>(f, "txtRfid_tag"), Qt::Key_Return);
  }
  EXPECT_EQ(ui.messages().size(), 6u);  // only one "*" is taken off
  EXPECT_EQ(clinic.count("patients"), 5);
  EXPECT_TRUE(f->isVisible());

  present(*f, "01cc");  // the beginning of two cards: Cat comes first by last name
  EXPECT_EQ(f->return_value, QVariant(cat));
  EXPECT_FALSE(f->isVisible());

  FindPatientArgs args;
  args.include_inactives = true;
  auto g = open_card_mode(args);
  present(*g, "*01AAAA  ");
  EXPECT_EQ(g->return_value, QVariant(inactive));
}

TEST_F(FindCard, DecimalReaderTagsBecomeHexadecimal) {
  s.oCurRoom.rfid_type = "TR";
  auto f = open_card_mode();
  // 3735928559 is DEADBEEF in hexadecimal, and with 01 put in front it is the number on Hal's
  // card.
  QTest::keyClicks(child<mytextbox>(f, "txtRfid_tag"), "3735928559");
  QTest::keyClick(child<mytextbox>(f, "txtRfid_tag"), Qt::Key_Return);
  EXPECT_EQ(f->return_value, QVariant(hex));
  EXPECT_EQ(child<mytextbox>(f, "txtRfid_tag")->text(), "01DEADBEEF");

  auto g = open_card_mode();
  present(*g, "255");  // 01000000FF: mostly zeros, ignored
  present(*g, "not a number");
  // Neither read gives a message: a number that turns into mostly zeros and text that is no number
  // are both dropped, and the screen waits on.
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_TRUE(g->isVisible());
}

class FindPhidgetsPoll : public FindCard {
 protected:
  void SetUp() override {
    FindCard::SetUp();
    s.oCurRoom.rfid_type = "PI";
  }
  std::unique_ptr<find_patient> polling(SearchMode from = SearchMode::Last) {
    auto f = open();
    if (from == SearchMode::Phone) click(option_button(f, find_patient::opt_phone));
    click(option_button(f, find_patient::opt_card));
    EXPECT_TRUE(child<mytimer>(f, "TimerRfid")->isActive());
    EXPECT_TRUE(child<mytextbox>(f, "txtRfid_tag")->isHidden());
    child<mytimer>(f, "TimerRfid")->stop();  // the test ticks it
    return f;
  }
  static void expect_search_view(find_patient& f) {
    EXPECT_FALSE(child<mytextbox>(f, "txtSearch")->isHidden());
    EXPECT_FALSE(child<mygrid>(f, "gPatients")->isHidden());
    EXPECT_FALSE(child<mycontainer>(f, "Optiongroup1")->isHidden());
    EXPECT_FALSE(child<mycheckbox>(f, "chkActive")->isHidden());
    EXPECT_TRUE(child<mylabel>(f, "lblRFID")->isHidden());
    EXPECT_TRUE(option_button(f, find_patient::opt_last)->isChecked());
    EXPECT_TRUE(child<mytextbox>(f, "txtSearch")->hasFocus());
  }
};

TEST_F(FindPhidgetsPoll, NoReaderAnswersBackToTheSearch) {
  auto f = polling(SearchMode::Phone);  // the session has no reader object: nothing answers
  f->TimerRfid_Timer();
  EXPECT_EQ(s.pTag_id, kTagNoReader);
  EXPECT_FALSE(child<mytimer>(f, "TimerRfid")->isActive());
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Reader not connected");
  EXPECT_EQ(ui.messages()[0].title, "Orvex - Find Patient");
  EXPECT_EQ(ui.messages()[0].kind, MessageKind::Error);
  expect_search_view(*f);
  EXPECT_EQ(f->cur_search(), "Phone");  // the option shows the first, the mode stays
}

TEST_F(FindPhidgetsPoll, OpensTheReaderThenFindsTheTag) {
  auto reader = std::make_shared<RecordingReader>();
  s.oRfid = reader;
  s.pTag_id = kTagReaderToOpen;
  auto f = polling();
  f->TimerRfid_Timer();
  // The marker makes the tick open the reader, with output 3 switched on and off both before and
  // after the opening.
  EXPECT_EQ(reader->calls, QStringList({"output 3 on", "output 3 off", "open(false)", "output 3 on",
                                        "output 3 off"}));
  EXPECT_TRUE(s.oCurRoom.room_rfid);
  EXPECT_TRUE(ui.messages().empty());

  // Emptied so that the lists below hold the second tick alone.
  reader->calls.clear();
  waits.clear();
  s.pTag_id = "01BE";  // the beginning of Ann's card
  f->TimerRfid_Timer();
  // Output 3 is pulsed again on this tick, and output 0 goes on and off once for a card that was
  // found; an unknown one gets three pulses.
  EXPECT_EQ(reader->calls,
            QStringList({"output 3 on", "output 3 off", "output 0 on", "output 0 off"}));
  EXPECT_EQ(waits, QList<int>({100, 200}));
  EXPECT_EQ(f->return_value, QVariant(ann));
  // The tag is used up once handled, so a later tick cannot take it for a new read.
  EXPECT_EQ(s.pTag_id, "");
  EXPECT_FALSE(f->isVisible());
}

TEST_F(FindPhidgetsPoll, UnknownTagsPulseThreeTimesAndMostlyZerosAreIgnored) {
  auto reader = std::make_shared<RecordingReader>();
  s.oRfid = reader;
  auto f = polling();
  s.pTag_id = "01AAAA";  // inactive while only actives are included
  f->TimerRfid_Timer();
  EXPECT_EQ(s.pTag_id, "");
  // One wait of 100 for output 3, then three of 100 for output 0 with 300 between them: 100, then
  // 100, 300, 100, 300, 100.
  EXPECT_EQ(waits, QList<int>({100, 100, 300, 100, 300, 100}));
  EXPECT_EQ(reader->calls.count("output 0 on"), 3);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Selected card number not on file");
  EXPECT_TRUE(f->isVisible());

  s.pTag_id = "0000001";
  f->TimerRfid_Timer();
  // Still the one message from the unknown card, so the tag of mostly zeros was passed over in
  // silence.
  EXPECT_EQ(ui.messages().size(), 1u);
  EXPECT_TRUE(f->isVisible());
}

TEST_F(FindPhidgetsPoll, AntennaReaderThatCannotBeReadStopsPolling) {
  auto reader = std::make_shared<RecordingReader>();
  // The reader object exists but fails when asked, unlike the test above where the session has
  // none; the user gets the same message.
  reader->answers = false;
  s.oRfid = reader;
  s.g_rfidlib = kRfidLibAntenna;
  s.pTag_id = kTagReaderToOpen;
  auto f = polling();
  f->TimerRfid_Timer();
  // With this library the antenna is switched on in place of the pulses on output 3, and open()
  // takes no argument.
  EXPECT_EQ(reader->calls, QStringList({"antenna on", "open()", "antenna on"}));
  // The failed reader also turns off the room's card reading for the session.
  EXPECT_FALSE(s.oCurRoom.room_rfid);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Reader not connected");
  expect_search_view(*f);

  // Cleared so that an empty list proves the second tick left the reader alone.
  reader->calls.clear();
  f->TimerRfid_Timer();  // nothing more is asked of the reader
  EXPECT_TRUE(reader->calls.isEmpty());
}

}  // namespace
}  // namespace orx::test
