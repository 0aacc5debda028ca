// The rounded input controls: layout from the curvature, the value echo, what each setting is
// passed on to, and settings that name nothing or lie outside their range.
#include <QListWidget>
#include <QPlainTextEdit>
#include <functional>

#include "classes/ui/colour.h"
#include "classes/ui/rounded_lists.h"
#include "classes/ui/rounded_multitext.h"
#include "classes/ui/rounded_textbox.h"
#include "controls_fixture.h"

namespace orx::test {
namespace {

using RoundedTest = ControlsTest;

struct LayoutCase {
  const char* kind;
  QSize size;
  int curvature;
  QRect inner;
};

TEST_F(RoundedTest, InnerControlAndShapesFollowTheCurvatureOnCreationAndResize) {
  // For the text and edit kinds the inner width is the container's less half the curvature: 200 -
  // 7.5 gives 192, and curvature 0 leaves the full 120. The height is 3 less, so 24 gives 21 and
  // 80 gives 77. The list kind gives up the whole curvature in width, 200 - 15 = 185, starts at
  // half of it rounded down, 7, and loses 1 in height.
  const LayoutCase cases[] = {
      {"txtrounded", {200, 24}, 15, {3, 2, 192, 21}},  // 192.5 rounded down
      {"txtrounded", {120, 30}, 0, {0, 2, 120, 27}},
      {"edtrounded", {200, 80}, 15, {3, 2, 192, 77}},
      {"lstrounded", {200, 100}, 15, {7, 1, 185, 99}},
      {"lstrounded", {150, 60}, 10, {5, 1, 140, 59}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " curvature " + std::to_string(c.curvature));
    std::unique_ptr<RoundedContainer> control;
    QWidget* inner = nullptr;
    if (QString(c.kind) == "txtrounded") {
      auto* t = new txtrounded(screen.get(), {.curvature = c.curvature});
      inner = t->txtBox;
      control.reset(t);
    } else if (QString(c.kind) == "edtrounded") {
      auto* e = new edtrounded(screen.get(), {.curvature = c.curvature});
      inner = e->edtBox;
      control.reset(e);
    } else {
      auto* l = new lstrounded(screen.get(), {.curvature = c.curvature});
      inner = l->lstBox;
      control.reset(l);
    }
    // Shown 30 larger both ways first, so the resize is a real change: a control that laid itself
    // out once and ignored the resize would miss the numbers below.
    control->setGeometry(QRect({10, 10}, c.size + QSize(30, 30)));
    control->show();
    control->resize(c.size);
    EXPECT_EQ(inner->geometry(), c.inner);
    // Back and shadow have the same size, one less in height than the container, and the back lies
    // one lower. At 200 by 24 both are 200 by 23, the shadow at top 0 and the back at top 1, so
    // together they fill the height.
    EXPECT_EQ(control->back_shape()->geometry(), QRect(0, 1, c.size.width(), c.size.height() - 1));
    EXPECT_EQ(control->shadow_shape()->geometry(),
              QRect(0, 0, c.size.width(), c.size.height() - 1));
    EXPECT_EQ(control->shadow_shape()->curvature(), c.curvature);
  }
}

TEST_F(RoundedTest, MultiBoxStackPlacesBoxesAndSeparatorLines) {
  multitxtrounded m(screen.get(), {.geometry = {10, 10, 200, 64},
                                   .nnumbertextboxes = 3,
                                   .lseparator = true,
                                   .nlinecolour = QString("255")});
  m.show();
  ASSERT_EQ(m.box_count(), 3);
  // The boxes are stacked without a gap, each 20 high from a first top of 2, and are 5 narrower
  // than the container: 195 at 200, 295 after the resize to 300. They are numbered from 1, hence
  // the i - 1.
  const int tops[] = {2, 22, 42};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(m.box(i)->geometry(), QRect(2, tops[i - 1], 195, 20)) << "box " << i;
    EXPECT_EQ(m.box(i)->objectName(), QString("txtBox%1").arg(i));
  }
  ASSERT_NE(m.line(1), nullptr);
  ASSERT_NE(m.line(2), nullptr);
  EXPECT_EQ(m.line(3), nullptr);  // none below the last box
  EXPECT_EQ(m.line(1)->geometry(), QRect(4, 23, 191, 1));
  EXPECT_EQ(m.line(2)->geometry().top(), 43);
  m.resize(300, 64);
  EXPECT_EQ(m.line(1)->geometry(), QRect(4, 23, 191, 1)) << "lines keep their first place";
  EXPECT_EQ(m.box(1)->width(), 295);
  EXPECT_EQ(static_cast<myshape*>(m.line(1))->backcolor(), 255);
  EXPECT_TRUE(traps.isEmpty()) << traps.join('\n').toStdString();
}

TEST_F(RoundedTest, LeavingTheBoxTrimsTheValueAndWritesItBack) {
  auto t = cursor("cPat", {{"name", FieldType::Text, 30}}, {{"name", "Adams"}});
  txtrounded box(screen.get(), {.controlsource = "cPat.name"});
  box.setGeometry(10, 10, 200, 24);
  box.show();
  EXPECT_EQ(box.txtBox->text(), "Adams");
  box.txtBox->setFocus();
  // Selecting all makes the typing replace Adams. The three trailing blanks must be gone from the
  // control's value, from the text on show and from the field in the cursor, so the trim has to
  // reach the box as well as the write-back.
  box.txtBox->selectAll();
  QTest::keyClicks(box.txtBox, "Smith   ");
  leave();
  EXPECT_EQ(box.value().toString(), "Smith");
  EXPECT_EQ(box.txtBox->text(), "Smith");
  EXPECT_EQ(t->value(0, "name").toString(), "Smith");
}

TEST_F(RoundedTest, RefreshEchoesTheBoundFieldWithOneWriteAndRunsTheHookOnce) {
  auto t = cursor("cPat", {{"name", FieldType::Text, 30}}, {{"name", "Adams"}});
  txtrounded box(screen.get(), {.controlsource = "cPat.name"});
  edtrounded notes(screen.get(), {.controlsource = "cPat.name"});
  int runs = 0;
  QString seen;
  box.RefreshTextbox = [&] {
    ++runs;
    seen = box.value().toString();
  };
  int edt_runs = 0;
  notes.RefreshEdtbox = [&] { ++edt_runs; };
  t->set_value(0, "name", "Jones");
  // The counts are taken after the field has changed and just before the refresh, so writes made
  // at creation do not enter the difference. A value echoed back into the box it came from would
  // make it two instead of one.
  const int writes = box.box_writes();
  const int edt_writes = notes.box_writes();
  box.refresh();
  notes.refresh();
  EXPECT_EQ(box.txtBox->text(), "Jones");
  EXPECT_EQ(box.value().toString(), "Jones");
  EXPECT_EQ(seen, "Jones");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(box.box_writes() - writes, 1);
  EXPECT_FALSE(box.lkbinput) << "the skipped write is used up";
  EXPECT_EQ(notes.edtBox->toPlainText(), "Jones");
  EXPECT_EQ(notes.box_writes() - edt_writes, 1);
  EXPECT_EQ(edt_runs, 1);
  // With lkbinput set by a screen, the next value is kept but not written into the box.
  box.lkbinput = true;
  box.set_value("Kept");
  EXPECT_EQ(box.value().toString(), "Kept");
  EXPECT_EQ(box.txtBox->text(), "Jones");
}

TEST_F(RoundedTest, NumericFieldMakesANumericBox) {
  cursor("cAcct", {{"balance", FieldType::Number, 10}}, {{"balance", QVariant()}});
  txtrounded box(screen.get(), {.controlsource = "cAcct.balance"});
  EXPECT_EQ(box.value().toDouble(), 0.0);
  EXPECT_EQ(box.txtBox->text(), "0");
}

TEST_F(RoundedTest, CurvatureAtRunTimeReshapesTheBackOnly) {
  txtrounded box(screen.get());
  box.show();
  box.resize(200, 24);
  // A box made without settings has curvature 15, and the shadow and the settings stay at it. The
  // width after the resize tells which curvature the layout uses: 220 - 7.5 gives 212, where 40
  // would have given 200.
  box.set_curvature(40);
  EXPECT_EQ(box.back_shape()->curvature(), 40);
  EXPECT_EQ(box.shadow_shape()->curvature(), 15);
  EXPECT_EQ(box.current().curvature, 15);
  box.resize(220, 24);
  EXPECT_EQ(box.txtBox->geometry(), QRect(3, 2, 212, 21)) << "the inset keeps the first curvature";
}

TEST_F(RoundedTest, SettingsArePassedOnToTheInnerControls) {
  edtrounded notes(screen.get());
  notes.set_fontbold(true);
  EXPECT_TRUE(notes.edtBox->font().bold());
  notes.set_maxlength(5);
  notes.edtBox->setFocus();
  QTest::keyClicks(notes.edtBox, "abcdefgh");
  EXPECT_EQ(notes.edtBox->toPlainText(), "abcde");

  multitxtrounded address(screen.get(), {.nnumbertextboxes = 4});
  address.set_maxlength(12);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(address.box(i)->maxLength(), 12) << "box " << i;
  address.set_enabled(false);
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(address.box(i)->isEnabled()) << "box " << i;

  txtrounded name(screen.get(), {.inputmask = 999});
  name.set_fontbold(true);
  EXPECT_TRUE(name.txtBox->font().bold());
  EXPECT_FALSE(name.current().fonts.fontbold) << "bold goes to the box only";
  EXPECT_FALSE(name.txtBox->inputMask().isEmpty());
  name.set_backcolor(255);
  EXPECT_EQ(name.back_shape()->backcolor(), 255);
  name.set_disabledbackcolor(13158600);
  EXPECT_EQ(name.back_shape()->backcolor(), 13158600);
  // A second box without a mask is needed here: with an input mask, QLineEdit takes its maximum
  // length from the mask, so the limit could not be seen. A maxlength of 0 does not block typing
  // but comes out as 255.
  txtrounded plain(screen.get());
  plain.set_maxlength(10);
  EXPECT_EQ(plain.txtBox->maxLength(), 10);
  plain.set_maxlength(0);
  EXPECT_EQ(plain.txtBox->maxLength(), 255);

  lstrounded list(screen.get(), {.columncount = 2, .columnwidths = 60});
  EXPECT_EQ(list.column_widths(), QList<int>{60});
  list.aList = {{"Adams", "1"}, {"Smith", "2"}};
  list.requery();
  list.set_value("Smith");
  EXPECT_EQ(list.lstBox->currentRow(), 1);
}

// The font and text-colour setters the list, edit and multi-box kinds share reach every part that
// shows text, and are kept in the settings.
TEST_F(RoundedTest, SharedFontAndColourSettersReachEveryTextPart) {
  // The generic parameter lets one body serve three classes; parts are the inner widgets that show
  // text. All six setters run before the first check, so a setter that rebuilt the font and lost
  // an earlier setting would be caught. The two text colours differ, so one put into the wrong
  // palette group shows up as well.
  auto check = [](auto& control, const QList<QWidget*>& parts) {
    control.set_fontitalic(true);
    control.set_fontname("Courier");
    control.set_fontsize(14);
    control.set_fontbold(true);
    control.set_forecolor(255);
    control.set_disabledforecolor(65280);
    EXPECT_TRUE(control.current().fonts.fontitalic);
    EXPECT_EQ(control.current().fonts.fontsize, 14);
    EXPECT_EQ(control.current().forecolor.toLongLong(), 255);
    for (QWidget* part : parts) {
      SCOPED_TRACE(part->objectName().toStdString());
      EXPECT_TRUE(part->font().italic());
      EXPECT_TRUE(part->font().bold());
      EXPECT_EQ(part->font().pointSize(), 14);
      EXPECT_EQ(part->font().family(), QFont("Courier").family());
      EXPECT_EQ(part->palette().color(QPalette::Active, QPalette::Text), to_qcolor(255));
      EXPECT_EQ(part->palette().color(QPalette::Disabled, QPalette::Text), to_qcolor(65280));
    }
  };
  edtrounded notes(screen.get());
  check(notes, {notes.edtBox});
  lstrounded list(screen.get());
  check(list, {list.lstBox});
  multitxtrounded address(screen.get(), {.nnumbertextboxes = 3});
  check(address, {address.box(1), address.box(2), address.box(3)});
}

TEST_F(RoundedTest, FocusGoesInsideAndClicksReachTheContainer) {
  txtrounded box(screen.get());
  box.setGeometry(10, 10, 200, 24);
  box.show();
  int clicks = 0;
  QObject::connect(&box, &RoundedContainer::clicked, [&] { ++clicks; });
  // Focus is given to the container but must end in the inner box. The click goes the other way:
  // it is made on the inner box, in that box's own coordinates, and must come out of the
  // container's signal exactly once.
  box.setFocus();
  settle();
  EXPECT_TRUE(box.txtBox->hasFocus());
  QTest::mouseClick(box.txtBox, Qt::LeftButton, {}, {20, 10});
  EXPECT_EQ(clicks, 1);
}

struct BadCase {
  const char* what;
  std::function<QWidget*(QWidget*)> make;
  const char* trap;
};

TEST_F(RoundedTest, BadSettingsAreToldAndNothingSpillsOutOfTheContainer) {
  const BadCase cases[] = {
      {"curvature below 0", [](QWidget* p) { return new txtrounded(p, {.curvature = -5}); },
       "curvature -5"},
      {"curvature above 99", [](QWidget* p) { return new lstrounded(p, {.curvature = 150}); },
       "curvature 150"},
      {"no boxes", [](QWidget* p) { return new multitxtrounded(p, {.nnumbertextboxes = 0}); },
       "nnumbertextboxes 0"},
      {"eleven boxes", [](QWidget* p) { return new multitxtrounded(p, {.nnumbertextboxes = 11}); },
       "nnumbertextboxes 11"},
      {"no box height", [](QWidget* p) { return new multitxtrounded(p, {.ntxtheight = 0}); },
       "ntxtheight 0"},
      {"colour text",
       [](QWidget* p) { return new multitxtrounded(p, {.nlinecolour = QString("red")}); },
       "\"red\""},
      {"unknown field",
       [](QWidget* p) { return new txtrounded(p, {.controlsource = "cNone.name"}); }, "cNone.name"},
      {"unknown variable",
       [](QWidget* p) { return new edtrounded(p, {.controlsource = "lcNothing"}); }, "lcNothing"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so the count of one proves that a bad setting is told once at
    // creation and not again by the layout and show that follow.
    traps.clear();
    std::unique_ptr<QWidget> w(c.make(screen.get()));
    // At 40 by 16 a part that ignores the container's size would stick out. Two exceptions are
    // allowed: a part with no area, as when the inset takes the whole width, and the multi-box
    // stack, whose boxes are placed by their own height (three of 20 end at 62).
    w->setGeometry(10, 10, 40, 16);
    w->show();
    ASSERT_EQ(traps.size(), 1) << traps.join('\n').toStdString();
    EXPECT_TRUE(traps[0].contains(c.trap)) << traps[0].toStdString();
    for (QWidget* part : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      EXPECT_TRUE(w->rect().contains(part->geometry()) || part->geometry().isEmpty() ||
                  qobject_cast<multitxtrounded*>(w.get()))
          << part->objectName().toStdString();
  }
  // Settings beyond the upper limit are pulled back to it rather than dropped: 11 boxes become 10
  // and curvature 150 becomes 99. At width 60 the list would then be 60 - 99 = -39 wide, which is
  // held at 0.
  multitxtrounded many(screen.get(), {.nnumbertextboxes = 11});
  EXPECT_EQ(many.box_count(), 10);
  lstrounded round(screen.get(), {.curvature = 150});
  EXPECT_EQ(round.curvature(), 99);
  round.show();
  round.resize(60, 40);
  EXPECT_EQ(round.lstBox->width(), 0) << "an inset wider than the box leaves no room, never less";
}

}  // namespace
}  // namespace orx::test

namespace orx::test {
namespace {

TEST_F(RoundedTest, InputMaskShapesWhatIsTyped) {
  // The mask is a QVariant because it may be text or a number. With 999-999 the letter a is
  // refused and the dash is stepped over, so 12a3456 gives 123-456. With AA.99 the dot stands in
  // the text though it was not typed. The number 99 has two places, so 1234 stops at 12.
  const struct {
    QVariant mask;
    const char* typed;
    const char* shown;
  } cases[] = {
      {QString("999-999"), "12a3456", "123-456"},
      {QString("!!!"), "ab1", "AB1"},
      {QString("AA.99"), "xy42", "xy.42"},
      {99, "1234", "12"},  // a number is its digits as a mask
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask.toString().toStdString());
    txtrounded box(screen.get(), {.inputmask = c.mask});
    box.setGeometry(10, 10, 200, 24);
    box.show();
    box.txtBox->setFocus();
    box.txtBox->home(false);
    QTest::keyClicks(box.txtBox, c.typed);
    EXPECT_EQ(box.txtBox->text(), c.shown);
  }
}

// The format "!" turns what is typed to capitals in every kind that takes typing, set at
// creation or later.
TEST_F(RoundedTest, FormatCapitalsReachEveryTypedBox) {
  txtrounded text(screen.get(), {.format = "!"});
  multitxtrounded lines(screen.get(), {.nnumbertextboxes = 2});
  lines.set_format("!");
  edtrounded notes(screen.get());
  notes.set_format("!K");
  const std::vector<std::pair<QWidget*, std::function<QString()>>> boxes = {
      {text.txtBox, [&] { return text.txtBox->text(); }},
      {lines.box(1), [&] { return lines.box(1)->text(); }},
      {lines.box(2), [&] { return lines.box(2)->text(); }},
      {notes.edtBox, [&] { return notes.edtBox->toPlainText(); }},
  };
  for (const auto& [box, shown] : boxes) {
    SCOPED_TRACE(box->objectName().toStdString());
    box->setFocus();
    QTest::keyClicks(box, "abc");
    // After abc the box holds ABC; Left puts the cursor between B and C, and d goes in there,
    // which gives ABDC. If turning to capitals sent the cursor to the start after each letter, abc
    // alone would already read CBA.
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClicks(box, "d");
    EXPECT_EQ(shown(), "ABDC") << "the cursor stays where it was";
  }
  txtrounded plain(screen.get());
  plain.txtBox->setFocus();
  QTest::keyClicks(plain.txtBox, "abc");
  EXPECT_EQ(plain.txtBox->text(), "abc");
  // A list box takes both settings and keeps them.
  lstrounded list(screen.get());
  list.set_format("!");
  list.set_maxlength(8);
  EXPECT_EQ(list.current().format, "!");
  EXPECT_EQ(list.current().maxlength, 8);
}

}  // namespace
}  // namespace orx::test
