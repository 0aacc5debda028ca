// The general helpers of oGlobal.
#include "classes/session/general_helpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWidget>

#include "classes/session/session.h"
#include "classes/util/translate.h"
#include "core/dates.h"
#include "support/test_clinic.h"

namespace orx {
namespace {

using H = general_helpers;

// Age is the difference in years, less one while this year's birthday is still to come: born 10
// March 2000, 9 March 2014 gives 14 - 1 = 13 and the next day 14. The day counted from is passed
// in, so the cases do not depend on the clock. A time of day in the birth value is ignored, a
// birth in the future gives a negative age, and a missing birth date gives one blank, not empty
// text.
TEST(GeneralHelpers, Age) {
  struct Case {
    QVariant birth;
    QDate today;
    QString expected;
  } cases[] = {
      {QDate(2000, 3, 10), QDate(2014, 3, 9), "13"},
      {QDate(2000, 3, 10), QDate(2014, 3, 10), "14"},
      {QDate(2000, 3, 10), QDate(2014, 2, 28), "13"},
      {wall_time(QDate(1972, 1, 1), QTime(9, 0)), QDate(2014, 6, 1), "42"},
      {QDate(2015, 1, 1), QDate(2014, 12, 31), "-1"},
      {QDate(2000, 2, 29), QDate(2015, 2, 28), "14"},  // a leap-day birthday waits for 1 March
      {QDate(2000, 2, 29), QDate(2015, 3, 1), "15"},
      {QDate(), QDate(2014, 1, 1), " "},
      {QVariant(), QDate(2014, 1, 1), " "},
  };
  for (const Case& c : cases) EXPECT_EQ(H::age(c.birth, c.today), c.expected);
}

// The whole code has to match in upper case, with trailing blanks ignored: "F " counts as F, while
// "f" and "FM" mark neither box. A value that is not text marks neither as well. The unmarked
// answer is one blank, not empty text.
TEST(GeneralHelpers, SexMarks) {
  struct Case {
    QVariant code;
    QString f, m;
  } cases[] = {{"F", "X", " "}, {"M", " ", "X"}, {"F ", "X", " "}, {"f", " ", " "},
               {"m", " ", " "}, {"", " ", " "},  {"FM", " ", " "}, {QVariant(1), " ", " "}};
  for (const Case& c : cases) {
    EXPECT_EQ(H::check_sexf(c.code), c.f) << c.code.toString().toStdString();
    EXPECT_EQ(H::check_sexm(c.code), c.m) << c.code.toString().toStdString();
  }
}

// The first three letters of the format give the order and the fourth the separator. An s there
// means a blank, while a real blank there gives no separator, so "dmys" and "dmy " differ. An
// order that is not recognised, such as upper case DMY or an empty format, falls back to year,
// month, day, and the separator still applies.
TEST(GeneralHelpers, FormatDate) {
  const QDate d(2014, 3, 5);
  struct Case {
    // The type of the value decides between zeros and nothing: a null QDate is still a date and
    // gives 00/00/0000, but a number, a text or an empty QVariant gives empty text, even when the
    // text reads like a date.
    QVariant value;
    QString format, expected;
  } cases[] = {
      {d, "dmy/", "05/03/2014"},
      {d, "mdy-", "03-05-2014"},
      {d, "ymd", "20140305"},
      {d, "dmys", "05 03 2014"},
      {d, "dmy ", "05032014"},
      {d, "dmy", "05032014"},
      {d, "DMY/", "2014/03/05"},
      {d, "ymd.", "2014.03.05"},
      {d, "", "20140305"},
      {wall_time(d, QTime(23, 59)), "dmy.", "05.03.2014"},
      {QDate(812, 1, 2), "ymd-", "0812-01-02"},
      {QDate(), "dmy/", "00/00/0000"},
      {QVariant(20140305), "dmy/", ""},
      {QString(""), "dmy/", ""},
      {QString("2014-03-05"), "dmy/", ""},
      {QVariant(), "dmy/", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(H::format_date(c.value, c.format), c.expected) << c.format.toStdString();
}

// The code is matched whole and in upper case after trailing blanks are dropped. T10 has its own
// entry and T11 has none, so neither may fall back to the entry of T1. A code without an entry
// gives empty text.
TEST(GeneralHelpers, Neuropath) {
  const std::pair<const char*, const char*> cases[] = {
      {"C1", "pat01"},   {"T1", "pat1ak"}, {"T2", "pat2al"}, {"T3", "patm3"}, {"T5", "patedc"},
      {"T6", "pat02a"},  {"T7", "patxk3"}, {"T10", "pat5a"}, {"L1", "pata1"}, {"L5", "patje"},
      {"T1 ", "pat1ak"}, {"c1", ""},       {"C0", ""},       {"C2", ""},      {"T4", ""},
      {"T11", ""},       {"L3", ""},       {"SA", ""},       {"SI", ""},      {"", ""},
      {"T", ""}};
  for (const auto& [code, table] : cases) EXPECT_EQ(H::neuropath(code), table) << code;
}

// A colour is one number: the first part plus 256 times the second plus 65536 times the third. The
// answer is 0 (black) when at least two parts are above 100, otherwise white. So 101 alone still
// gets white, 101 + 256 * 101 gets black, and three parts of exactly 100 get white.
TEST(GeneralHelpers, Contrast) {
  const qint64 white = 255 + 256 * 255 + 65536 * 255;
  const std::pair<qint64, qint64> cases[] = {{0, white},
                                             {101, white},
                                             {101 + 256 * 101, 0},
                                             {101 + 65536 * 101, 0},
                                             {100 + 256 * 100 + 65536 * 100, white},
                                             {white, 0},
                                             {256 * 200 + 65536 * 200, 0}};
  for (const auto& [colour, expected] : cases) EXPECT_EQ(H::contrast(colour), expected) << colour;
}

TEST(GeneralHelpers, TagConversions) {
  // The result is 01 followed by the number in hex, filled with zeros to eight digits: 26 is 1A,
  // giving 010000001A. A ninth digit is kept, as 4294967296 shows. The number is read from the
  // start of the text, so "  26xyz" is 26, "1e3" is 1000 and "abc" is 0. A negative number or a
  // value that is not text gives a bare "0".
  const std::pair<QVariant, QString> to_hex[] = {{"26", "010000001A"},
                                                 {"4294967295", "01FFFFFFFF"},
                                                 {"0", "0100000000"},
                                                 {"abc", "0100000000"},
                                                 {"", "0100000000"},
                                                 {"  26xyz", "010000001A"},
                                                 {"26.9", "010000001A"},
                                                 {"1e3", "01000003E8"},
                                                 {"4294967296", "01100000000"},
                                                 {QVariant(26), "0"},
                                                 {QVariant(), "0"},
                                                 {"-5", "0"}};
  for (const auto& [in, out] : to_hex)
    EXPECT_EQ(H::dectohex(in), out) << in.toString().toStdString();

  // Each "*01" is taken out before reading: "*011A" becomes 1A, 26, whereas dropping just the star
  // would leave 011A, 282. Reading stops at the first character that is no hex digit, and the
  // result is filled with blanks on the left to ten characters. A bare "0" without blanks marks a
  // value that is not text or a number too large to hold.
  const std::pair<QVariant, QString> to_dec[] = {
      {"*011A", "        26"},    {"FFFFFFFF", "4294967295"},
      {"1a", "        26"},       {"1AZZ", "        26"},
      {"*01*011A", "        26"}, {"", "         0"},
      {"xyz", "         0"},      {"10000000000", "1099511627776"},  // wider than 10: not cut
      {"FFFFFFFFFFFFFFFFF", "0"}, {QVariant(26), "0"},
      {QVariant(), "0"}};
  for (const auto& [in, out] : to_dec)
    EXPECT_EQ(H::hextodec(in), out) << in.toString().toStdString();
}

// Prefixes every text of the "orx" context, so a test sees what went through i.
class MarkingTranslator : public QTranslator {
 public:
  // A null string tells Qt that this translator has no text, so other contexts keep their source
  // text.
  QString translate(const char* context, const char* source, const char*, int) const override {
    return qstrcmp(context, "orx") == 0 ? QString("~") + source : QString();
  }
  // Nothing is loaded from a file, so the base class would call this translator empty although it
  // does translate.
  bool isEmpty() const override { return false; }
};

// The members are built in this order and destroyed in reverse: the session uses the clinic's
// database and g uses the session, so moving them would leave one working on something not yet
// built.
class SessionHelpers : public ::testing::Test {
 protected:
  test::TestClinic clinic;
  Session s{clinic.db()};
  global_variables g{s};
};

TEST_F(SessionHelpers, TranslateDatesFillsTheNamesThroughTheTranslation) {
  g.translate_dates();
  ASSERT_EQ(g.aWeekDay.size(), 7);
  ASSERT_EQ(g.aMonth.size(), 12);
  EXPECT_EQ(g.aWeekDay.first(), "Sunday");
  EXPECT_EQ(g.aWeekDay.last(), "Saturday");
  EXPECT_EQ(g.aSWeekDay.join(","), "Sun,Mon,Tue,Wed,Thu,Fri,Sat");
  EXPECT_EQ(g.aMonth[8], "September");
  EXPECT_EQ(g.aSMonth.join(","), "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec");

  MarkingTranslator marking;
  QCoreApplication::installTranslator(&marking);
  // The second call replaces the lists; if it appended, the first weekday would still be the
  // unmarked Sunday.
  g.translate_dates();
  // An installed translator applies to the whole program, so it is taken out before the checks;
  // the last line of the test proves that it is gone.
  QCoreApplication::removeTranslator(&marking);
  EXPECT_EQ(g.aWeekDay.first(), "~Sunday");
  EXPECT_EQ(g.aSMonth.last(), "~Dec");
  EXPECT_EQ(i("Patient"), "Patient");
}

// The answer goes from the appointment type to its service and reads is_visit there. An unset
// mark, a service id without a row and a type id without a row count as no visit.
TEST_F(SessionHelpers, CheckIsVisit) {
  const qint64 visit = clinic.insert("services", {{"is_visit", true}});
  const qint64 other = clinic.insert("services", {{"is_visit", false}});
  const qint64 unmarked = clinic.insert("services", {});
  const qint64 t1 = clinic.insert("appt_types", {{"service_id", visit}});
  const qint64 t2 = clinic.insert("appt_types", {{"service_id", other}});
  const qint64 t3 = clinic.insert("appt_types", {{"service_id", unmarked}});
  const qint64 t4 = clinic.insert("appt_types", {{"service_id", 999}});
  EXPECT_TRUE(g.check_is_visit(t1));
  EXPECT_FALSE(g.check_is_visit(t2));
  EXPECT_FALSE(g.check_is_visit(t3));
  EXPECT_FALSE(g.check_is_visit(t4));
  EXPECT_FALSE(g.check_is_visit(12345));
}

// Patient b has 0 on the first plan and 5 on the second, so a yes would mean that later plans were
// looked at. An unset count and a patient without plans give no.
TEST_F(SessionHelpers, HasMissedVisitsLooksAtTheFirstPlan) {
  const qint64 a = clinic.patient("A", "A");
  const qint64 b = clinic.patient("B", "B");
  const qint64 c = clinic.patient("C", "C");
  clinic.insert("treatment_plans", {{"patient_id", a}, {"missed_adj", 2}});
  clinic.insert("treatment_plans", {{"patient_id", b}, {"missed_adj", 0}});
  clinic.insert("treatment_plans", {{"patient_id", b}, {"missed_adj", 5}});
  clinic.insert("treatment_plans", {{"patient_id", c}});
  EXPECT_TRUE(g.has_missed_visits(a));
  EXPECT_FALSE(g.has_missed_visits(b));
  EXPECT_FALSE(g.has_missed_visits(c));
  EXPECT_FALSE(g.has_missed_visits(999));
}

class ImageOrderTest : public SessionHelpers {
 protected:
  void SetUp() override {
    patient = clinic.patient("P", "P");
    // The orders are stored out of sequence and with a gap, so numbering by row and numbering by
    // display order give different results.
    for (int ord : {5, 1, 2}) image(patient, 3, ord);
    image(patient, 4, 7);  // another kind
  }
  qint64 image(qint64 p, qint64 type, int ord) {
    return clinic.insert("pat_images",
                         {{"patient_id", p}, {"type_id", type}, {"display_ord", ord}});
  }
  // Lists the display orders by row id, not sorted by value, so a test sees which image received
  // which number.
  QString orders(qint64 type) {
    const auto t = clinic.db().select(
        "SELECT display_ord FROM pat_images WHERE patient_id = ? AND type_id = ? ORDER BY "
        "pat_img_id",
        {patient, type}, "o");
    // A failed query returns its error as the text, so the comparison in the test fails with the
    // cause in view.
    if (!t) return "<no rows: " + clinic.db().last_error() + ">";
    QStringList out;
    for (int r = 0; r < t->physical_count(); ++r) out << t->value(r, 0).toString();
    return out.join(",");
  }
  qint64 patient = 0;
};

// Without img_to_end the new image takes place 1 and the others move up from 2 in display order: 1
// becomes 2, 2 becomes 3 and 5 becomes 4, which closes the gap. A type without images also answers
// 1.
TEST_F(ImageOrderTest, FrontRenumbersTheOthers) {
  EXPECT_EQ(g.get_image_order(patient, 3), 1);
  EXPECT_EQ(orders(3), "4,2,3");  // stored 5,1,2 in that row order
  EXPECT_EQ(orders(4), "7");
  EXPECT_EQ(g.get_image_order(patient, 9), 1);
}

// The next order is the highest plus one, 5 + 1 = 6, not the number of images plus one, which
// would be 4. Nothing stored changes.
TEST_F(ImageOrderTest, EndTakesTheNextOrder) {
  clinic.insert("sysinfo", {{"co_name", "C"}, {"img_to_end", true}});
  EXPECT_EQ(g.get_image_order(patient, 3), 6);
  EXPECT_EQ(orders(3), "5,1,2");
  EXPECT_EQ(g.get_image_order(patient, 9), 1);
}

// The answer is 1, the same as for a place in front, so the stored orders have to be compared to
// see that nothing was renumbered. The patient's real id passed as text is refused too.
TEST_F(ImageOrderTest, AnythingButTwoPositiveNumbersChangesNothing) {
  for (const auto& [p, t] : std::initializer_list<std::pair<QVariant, QVariant>>{
           {0, 3}, {patient, 0}, {-1, 3}, {QString::number(patient), 3}, {QVariant(), 3}})
    EXPECT_EQ(g.get_image_order(p, t), 1);
  EXPECT_EQ(orders(3), "5,1,2");
}

// From 30 the way is 30, 20, 10, and 10 is the root because its org_trans_id is 0. An id without a
// row ends the chain and is itself the answer. In a loop the walk stops before an id it has
// already met, so 60 gives 70 and 70 gives 60.
TEST_F(SessionHelpers, FindOrgTransFollowsTheChainToItsRoot) {
  clinic.insert("transdtl", {{"trans_id", 10}, {"org_trans_id", 0}});
  clinic.insert("transdtl", {{"trans_id", 20}, {"org_trans_id", 10}});
  clinic.insert("transdtl", {{"trans_id", 30}, {"org_trans_id", 20}});
  clinic.insert("transdtl", {{"trans_id", 40}, {"org_trans_id", 50}});  // 50 has no row
  clinic.insert("transdtl", {{"trans_id", 60}, {"org_trans_id", 70}});  // a loop: 60 -> 70 -> 60
  clinic.insert("transdtl", {{"trans_id", 70}, {"org_trans_id", 60}});
  clinic.insert("transdtl", {{"trans_id", 80}, {"org_trans_id", 80}});
  const std::pair<qint64, qint64> cases[] = {{30, 10}, {20, 10}, {10, 10}, {40, 50}, {50, 50},
                                             {0, 0},   {60, 70}, {70, 60}, {80, 80}};
  for (const auto& [from, root] : cases) EXPECT_EQ(g.findorgtrans(from), root) << from;
}

TEST_F(SessionHelpers, AbsPositionAddsTheParentsUpToTheWindow) {
  QWidget window;
  window.move(300, 200);  // the window's own place is not part of the answer
  QWidget frame(&window);
  frame.move(10, 20);
  QWidget inner(&frame);
  inner.move(5, 7);
  QWidget control(&inner);
  control.move(3, 4);
  // Left is 3 + 5 + 10 = 18 and top is 4 + 7 + 20 = 31. The answer is left in nAbsLeft and
  // nAbsTop, which the next call overwrites.
  g.abs_position(&control);
  EXPECT_EQ(g.nAbsLeft, 18);
  EXPECT_EQ(g.nAbsTop, 31);

  g.abs_position(&frame);
  EXPECT_EQ(g.nAbsLeft, 10);
  EXPECT_EQ(g.nAbsTop, 20);

  // On a page of a tab widget: where the control really is on its window.
  QTabWidget tabs(&window);
  tabs.setGeometry(40, 50, 300, 200);
  // addTab hands the page to the tab widget, which deletes it. on_page lives on the stack and is
  // declared after tabs, so it is destroyed first and is not deleted a second time through its
  // parent.
  auto* page = new QWidget;
  tabs.addTab(page, "One");
  QWidget on_page(page);
  on_page.move(6, 9);
  window.resize(400, 300);
  // Showing the window lays out the tab widget and puts the page in its place; the position is
  // measured after that.
  window.show();
  const QPoint real = on_page.mapTo(&window, QPoint(0, 0));
  g.abs_position(&on_page);
  EXPECT_EQ(g.nAbsLeft, real.x());
  EXPECT_EQ(g.nAbsTop, real.y());
  EXPECT_GT(g.nAbsTop, 50 + 9);  // the tab bar lies above the page

  g.abs_position(nullptr);
  EXPECT_EQ(g.nAbsLeft, 0);
}

// The target is the mouse position less the offset. An object that would cross an edge is put 20
// inside it, separately for each direction: 760 - 10 = 750, and 750 + 100 passes 800, so left
// becomes 800 - 100 - 20 = 680. Touching the edge is still allowed, as 700 + 100 = 800 stays at
// 700.
TEST(GeneralHelpers, DropPositionKeepsTheObjectOnTheForm) {
  QWidget form;
  form.resize(800, 600);
  QWidget object(&form);
  object.resize(100, 50);
  struct Case {
    int x, y, x_off, y_off;
    QPoint expected;
  } cases[] = {
      {760, 110, 10, 10, {680, 100}},  // left 750 is past the right edge
      {5, 110, 10, 10, {20, 100}},     // left -5
      {100, 5, 0, 10, {100, 20}},      // above the top
      {100, 590, 0, 0, {100, 530}},    // below the bottom
      {700, 550, 0, 0, {700, 550}},    // just fits
      {300, 200, 40, 30, {260, 170}},
  };
  for (const Case& c : cases) {
    H::drop_position(&form, &object, c.x, c.y, c.x_off, c.y_off);
    EXPECT_EQ(object.pos(), c.expected) << c.x << "," << c.y;
  }
}

// The timers are members, so the pointers handed out are valid only as long as this object lives.
class FakeChas : public ChasScreen {
 public:
  QTimer rfid, refresh, msgs;
  QTimer* timerRfid() override { return &rfid; }
  QTimer* timeRefresh() override { return &refresh; }
  QTimer* timerMsgs() override { return &msgs; }
  void shutdown() override {}
  void log_out() override {}
  void refresh_appointledger() override {}
  void set_focus() override {}
};

class FakeVtc : public VtcScreen {
 public:
  QTimer room, clock;
  QTimer* timeroom() override { return &room; }
  QTimer* timeclock() override { return &clock; }
};

TEST_F(SessionHelpers, TimersOfTheSuiteScreensWhenTheSessionHoldsThem) {
  g.alltimers(false);  // no screens: nothing to do
  g.chas_time_off();
  g.chas_time_on();

  auto chas = std::make_unique<FakeChas>();
  auto vtc = std::make_unique<FakeVtc>();
  // Moving the unique_ptr into the session leaves the object where it is, so these references stay
  // good until the session lets go of it.
  FakeChas& c = *chas;
  FakeVtc& v = *vtc;
  // A minute is long enough that no timer fires during the test; just their running state matters.
  for (QTimer* t : {&c.rfid, &c.refresh, &c.msgs, &v.room, &v.clock}) t->start(60000);
  s.oChas = std::move(chas);
  s.oVTC = std::move(vtc);

  g.alltimers(false);
  EXPECT_TRUE(c.rfid.isActive());  // not one of the timers alltimers switches
  EXPECT_FALSE(c.refresh.isActive());
  EXPECT_FALSE(c.msgs.isActive());
  EXPECT_FALSE(v.room.isActive());
  EXPECT_FALSE(v.clock.isActive());
  g.alltimers(true);
  for (QTimer* t : {&c.rfid, &c.refresh, &c.msgs, &v.room, &v.clock}) EXPECT_TRUE(t->isActive());

  // Unlike alltimers, this pair also switches the rfid timer, and it leaves the room timer
  // running.
  g.chas_time_off();
  EXPECT_FALSE(c.rfid.isActive());
  EXPECT_FALSE(c.refresh.isActive());
  EXPECT_FALSE(c.msgs.isActive());
  EXPECT_TRUE(v.room.isActive());
  g.chas_time_on();
  EXPECT_TRUE(c.rfid.isActive() && c.refresh.isActive() && c.msgs.isActive());

  // This destroys the object behind c along with its timers, so from here on only v may be used.
  s.oChas.reset();
  g.alltimers(false);  // only the screen that is there
  EXPECT_FALSE(v.room.isActive());
}

}  // namespace
}  // namespace orx
