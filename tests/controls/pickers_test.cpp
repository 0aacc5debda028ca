// The pickers and small controls, driven by real events, with their pop-ups answered through
// the modal seam.
#include <QColorDialog>
#include <QDir>

#include "classes/business/obcolours.h"
#include "classes/ui/array_combos.h"
#include "classes/ui/colour.h"
#include "classes/ui/colour_pickers.h"
#include "classes/ui/date_pickers.h"
#include "classes/ui/file_picker.h"
#include "classes/ui/find_grid.h"
#include "classes/ui/rounded_textbox.h"
#include "classes/ui/small_controls.h"
#include "classes/util/fmtdate.h"
#include "controls_fixture.h"

namespace orx::test {
namespace {

using PickersTest = ControlsTest;

// The date the scripted calendars choose. It differs from the 5 January that stands in for today
// further down, so an offered date cannot be mistaken for a chosen one.
const QDate kChosen(2026, 3, 14);

// ---- templates

struct fake_cursor : CursorMember {
  fake_cursor(form_bare& screen, QList<Column> columns, QVector<QVariantMap> rows)
      : screen(screen), columns(std::move(columns)), rows(std::move(rows)) {}
  // Creates the work table under the name the caller asks for, in the screen's own session, so the
  // control under test reads it as it would a real member's result.
  int get_cursor(const QString& cursor) override {
    auto t = screen.data_session().create(cursor, columns);
    for (const QVariantMap& r : rows) t->append(r);
    return t->row_count();
  }
  form_bare& screen;
  QList<Column> columns;
  QVector<QVariantMap> rows;
};

// One run of the template list. The shown list is compared whole, so it fixes the order and the
// padding of the rows as well as their presence.
struct TemplateCase {
  const char* what;
  bool is_email;
  QVector<QVariantMap> templates;
  QStringList shown;
};

TEST_F(PickersTest, TemplateListShowsMatchingActiveTemplatesAfterNone) {
  // The Letter row has no is_email value, and the cases below count it as a type that is not
  // e-mail.
  const QVector<QVariantMap> types = {
      {{"temtype_id", 1}, {"templ_type", "Email"}, {"is_defined", true}, {"is_email", true}},
      {{"temtype_id", 2}, {"templ_type", "Letter"}, {"is_defined", false}},
  };
  const TemplateCase cases[] = {
      {"no active template",
       true,
       {{{"templ_name", "Recall"}, {"templ_id", 5}, {"temtype_id", 1}, {"inactive", true}}},
       {}},
      {"an active e-mail template",
       true,
       {{{"templ_name", "Recall"}, {"templ_id", 5}, {"temtype_id", 1}, {"inactive", false}},
        {{"templ_name", "Birthday"}, {"templ_id", 6}, {"temtype_id", 1}, {"inactive", false}},
        {{"templ_name", "Welcome"}, {"templ_id", 7}, {"temtype_id", 2}, {"inactive", false}}},
       {"    <none>", "Birthday    (Email)", "Recall      (Email)"}},
      {"letters only, asked for e-mail",
       true,
       {{{"templ_name", "Welcome"}, {"templ_id", 7}, {"temtype_id", 2}, {"inactive", false}}},
       {"    <none>"}},
      {"letters",
       false,
       {{{"templ_name", "Welcome"}, {"templ_id", 7}, {"temtype_id", 2}, {"inactive", false}}},
       {"    <none>", "Welcome     (Letter)"}},
  };
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.what);
    fake_cursor templates(*screen,
                          {{"templ_name", FieldType::Text, 10},
                           {"templ_id", FieldType::Integer, 0},
                           {"temtype_id", FieldType::Integer, 0},
                           {"inactive", FieldType::Logical, 0}},
                          c.templates);
    fake_cursor template_types(*screen,
                               {{"temtype_id", FieldType::Integer, 0},
                                {"templ_type", FieldType::Text, 20},
                                {"is_defined", FieldType::Logical, 0},
                                {"is_email", FieldType::Logical, 0},
                                {"is_sms", FieldType::Logical, 0}},
                               types);
    // The cast to the interface matters: members are handed over as std::any, which gives a
    // pointer back only under the exact type it was stored with. A plain fake_cursor pointer would
    // not be found as a CursorMember pointer.
    set_member(*screen, "oTemplates", static_cast<CursorMember*>(&templates));
    set_member(*screen, "oTemplate_types", static_cast<CursorMember*>(&template_types));
    clstemplates list(screen.get());
    list.is_email = c.is_email;
    ASSERT_TRUE(list.Init());
    QStringList shown;
    for (int r = 0; r < list.count(); ++r) shown << list.itemText(r);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(list.rows_shown(), c.shown.size());
    // Both work tables must be closed once the list is filled; the next case builds them again
    // under the same names.
    EXPECT_FALSE(screen->data_session().has("cTemplates"));
    EXPECT_FALSE(screen->data_session().has("cTempType"));
    if (!c.shown.isEmpty()) {
      list.setCurrentIndex(0);
      EXPECT_EQ(list.value().toInt(), 0) << "<none> stands for no template";
    }
  }
}

// ---- find grid

// A business object that records what it is asked to load.
struct recording_colours : obcolours {
  using obcolours::obcolours;
  // Notes the key and reports success without calling the base class, so the keys need not exist
  // in the clinic's database.
  bool Load(const QVariant& key) override {
    loads << key;
    return true;
  }
  QVariantList loads;
};

// Puts a find grid over four names, of which only Taylor is inactive, and records what a selection
// does: the cursor row it lands on, the keys loaded through oPatient and the calls to
// after_select.
class FindGridTest : public ControlsTest {
 protected:
  // The base set-up comes first because it makes the screen whose session is used here. The cursor
  // and oPatient must exist before Init, which refuses settings that name nothing.
  void SetUp() override {
    ControlsTest::SetUp();
    names = screen->data_session().create("cNames", {{"pat_id", FieldType::Integer, 0},
                                                     {"last_name", FieldType::Text, 20},
                                                     {"inactive", FieldType::Logical, 0}});
    int id = 1;
    for (const char* n : {"Adams", "Smith", "Smyth", "Taylor"})
      names->append({{"pat_id", id++}, {"last_name", n}, {"inactive", QString(n) == "Taylor"}});
    names->go_top();
    bus = std::make_unique<recording_colours>(clinic.db(), screen->data_session());
    set_member(*screen, "oPatient", static_cast<orxbusiness*>(bus.get()));
    first = new QLineEdit(screen.get());
    first->setObjectName("txtLast");
    first->setGeometry(300, 10, 100, 22);
    first->show();
    grid = new find_grid(screen.get());
    grid->ccursorname = "cNames";
    grid->ckeyname = "last_name";
    grid->cprimarykey = "pat_id";
    grid->cbusobject = "oPatient";
    grid->cfirstfield = "txtLast";
    grid->setGeometry(10, 10, 240, 300);
    grid->after_select = [this] { ++selects; };
    grid->show();
    ASSERT_TRUE(grid->Init());
    settle();
  }
  QString current_key() const {
    return names->eof() ? QString("<none>") : names->field("last_name").toString();
  }
  // The row counts the rows the grid shows, not the records of the cursor. The click goes to the
  // viewport because visualRect gives its result in viewport coordinates.
  void click_row(int row) {
    const QRect r = grid->gFind->visualRect(grid->gFind->model()->index(row, 0));
    QTest::mouseClick(grid->gFind->viewport(), Qt::LeftButton, {}, r.center());
    settle();
  }
  std::shared_ptr<WorkTable> names;
  // The screen gets only a plain pointer to this object. TearDown destroys the screen before the
  // members of the fixture go, so the pointer does not outlive its target while the screen is in
  // use.
  std::unique_ptr<recording_colours> bus;
  QLineEdit* first = nullptr;
  // Owned by the screen, its parent widget, and deleted with it; the same holds for the line edit
  // above.
  find_grid* grid = nullptr;
  int selects = 0;
};

TEST_F(FindGridTest, TypingJumpsToTheFirstKeyThatBeginsWithTheText) {
  // Matching ignores case and trims the typed text: " ad " finds Adams. Of the two names that
  // begin with "sm" the first wins, and one more letter moves on to Smyth.
  const std::pair<const char*, const char*> cases[] = {
      {"sm", "Smith"}, {"smy", "Smyth"}, {"x", "<none>"}, {" ad ", "Adams"}};
  for (const auto& [typed, key] : cases) {
    SCOPED_TRACE(typed);
    grid->txtFind->setFocus();
    grid->txtFind->clear();
    // Reset after the box is cleared, so that a selection caused by emptying it is not counted for
    // the typed text.
    selects = 0;
    QTest::keyClicks(grid->txtFind, typed);
    EXPECT_EQ(current_key(), key);
    // The text arrives one key at a time, so more than one selection is allowed.
    EXPECT_GE(selects, 1);
    const QModelIndex at = grid->gFind->currentIndex();
    if (QString(key) == "<none>") {
      EXPECT_FALSE(at.isValid());
    } else {
      ASSERT_TRUE(at.isValid());
      EXPECT_EQ(at.data().toString(), key);
    }
  }
  EXPECT_TRUE(bus->loads.isEmpty()) << "typing moves the row without loading";
  leave();
  EXPECT_TRUE(grid->txtFind->text().isEmpty()) << "leaving the find box empties it";
}

// Only the typed text is trimmed: a key stored with a leading blank does not begin with "sma".
TEST_F(FindGridTest, TheKeyIsComparedAsStored) {
  names->append({{"pat_id", 9}, {"last_name", " Smalls"}, {"inactive", false}});
  names->go_top();
  // " sm" is trimmed to "sm" and finds Smith, although the stored " Smalls" begins with exactly
  // what was typed. "sma" finds nothing, because the stored key still has its blank in front.
  const std::pair<const char*, const char*> cases[] = {
      {"sma", "<none>"}, {" sm", "Smith"}, {"  sma", "<none>"}};
  for (const auto& [typed, key] : cases) {
    SCOPED_TRACE(typed);
    grid->txtFind->setFocus();
    grid->txtFind->clear();
    QTest::keyClicks(grid->txtFind, typed);
    EXPECT_EQ(current_key(), key);
  }
}

TEST_F(FindGridTest, ChoosingARowLoadsItAndTheToggleShowsInactiveRows) {
  EXPECT_EQ(grid->gFind->model()->rowCount(), 3) << "Taylor is inactive";
  EXPECT_EQ(grid->Inactive_normal1->text(), "Inactive records not shown");
  // Row 2 is the third name shown, Smyth, whose pat_id is 3. The key loaded is the cprimarykey
  // field, not the name that was searched.
  click_row(2);
  ASSERT_EQ(bus->loads.size(), 1);
  EXPECT_EQ(bus->loads[0].toInt(), 3);
  EXPECT_EQ(selects, 1);
  QTest::mouseClick(grid->Inactive_normal1, Qt::LeftButton);
  settle();
  EXPECT_EQ(grid->gFind->model()->rowCount(), 4);
  EXPECT_EQ(grid->Inactive_normal1->text(), "Inactive records shown");
}

TEST_F(FindGridTest, DisabledFindGridSendsTheFocusToTheFirstFieldAndLoadsNothing) {
  grid->set_enabled(false);
  // The click still gets through after set_enabled(false): after_select runs once, but the focus
  // goes to the control named in cfirstfield and nothing is loaded.
  click_row(1);
  EXPECT_TRUE(bus->loads.isEmpty());
  EXPECT_TRUE(first->hasFocus());
  EXPECT_EQ(selects, 1);
  EXPECT_TRUE(grid->isVisible()) << "shown while disabled unless asked to hide";
  // The flag is a plain setting, so set_enabled is called again to apply it.
  grid->lhidewhendisabled = true;
  grid->set_enabled(false);
  EXPECT_FALSE(grid->isVisible());
  grid->set_enabled(true);
  EXPECT_TRUE(grid->isVisible());
  // A disabled grid keeps its row.
  grid->gFind->setEnabled(false);
  const QString before = current_key();
  // Row 2 has not been clicked before in this test, so a click that got through would change the
  // current key.
  click_row(2);
  EXPECT_EQ(current_key(), before);
}

TEST_F(PickersTest, FindGridSettingsThatNameNothingAreTold) {
  auto t = screen->data_session().create("cNames", {{"pat_id", FieldType::Integer, 0},
                                                    {"last_name", FieldType::Text, 20},
                                                    {"inactive", FieldType::Logical, 0}});
  // Each case has one wrong name, and the single message trapped must contain it, so that whoever
  // set up the screen can see which setting to correct.
  const struct {
    const char* cursor;
    const char* key;
    const char* bus;
    const char* trap;
  } cases[] = {
      {"cNone", "last_name", "", "cNone"},
      {"cNames", "first_name", "", "first_name"},
      {"cNames", "last_name", "oNobody", "oNobody"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trap);
    // The fixture collects messages for the whole test, so the list is emptied before each case to
    // let the count of one hold.
    traps.clear();
    find_grid grid(screen.get());
    grid.ccursorname = c.cursor;
    grid.ckeyname = c.key;
    grid.cprimarykey = "pat_id";
    grid.cbusobject = c.bus;
    EXPECT_FALSE(grid.Init());
    ASSERT_EQ(traps.size(), 1);
    EXPECT_TRUE(traps[0].contains(c.trap)) << traps[0].toStdString();
    QTest::keyClicks(grid.txtFind, "ab");  // nothing to search: no crash
  }
}

// Gives each control a setting, member or value it cannot use. It must refuse and send exactly one
// message to the control error trap, naming what was wrong.
TEST_F(PickersTest, PickerSettingsThatNameNothingAreToldAndChangeNothing) {
  const struct {
    const char* what;
    std::function<bool(QWidget*)> run;  // false when the control refused
    const char* trap;
  } cases[] = {
      {"file picker without its work table",
       [](QWidget* p) {
         // The control lives only inside the lambda, so it is off the screen again before the next
         // case starts.
         file_picker f(p);
         f.ccursorname = "cNoFiles";
         return f.Init();
       },
       "cNoFiles"},
      {"appointment types without oPro_ap_types",
       [](QWidget* p) { return combo_aptype(p).Init(1); }, "oPro_ap_types"},
      {"templates without their members", [](QWidget* p) { return clstemplates(p).Init(); },
       "oTemplates"},
      {"option without oSysopts", [](QWidget* p) { return chkoption(p).Init(); }, "oSysopts"},
      {"swatch bound to nothing",
       [](QWidget* p) {
         colour_picker c(p);
         c.set_controlsource("cNone.colour");
         // A refused binding leaves the control source empty, which turns into the false that the
         // loop expects.
         return !c.controlsource().isEmpty();
       },
       "cNone.colour"},
      {"rounded box given no colour number",
       [](QWidget* p) {
         txtrounded t(p);
         t.set_forecolor(-1);
         // There is no outcome to ask for here, so the result is fixed and the case rests on the
         // trapped message alone.
         return false;
       },
       "forecolor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    traps.clear();
    EXPECT_FALSE(c.run(screen.get()));
    ASSERT_EQ(traps.size(), 1) << traps.join('\n').toStdString();
    EXPECT_TRUE(traps[0].contains(c.trap)) << traps[0].toStdString();
  }
  // A date box whose dest_var names nothing still keeps the date it was given.
  date_textbox box(screen.get());
  box.dest_var = "cNone.appt_date";
  ScriptedUi ui;
  // The answer is queued before the calendar opens, because open_calendar returns only after the
  // modal screen has been answered. Casting to a reference throws if some other screen turns up,
  // so a wrong pop-up cannot pass unnoticed.
  ui.on_modal([](form_bare& s) { dynamic_cast<CalendarPopup&>(s).choose(kChosen); });
  traps.clear();
  box.open_calendar();
  EXPECT_EQ(box.selected_date(), kChosen);
  ASSERT_EQ(traps.size(), 1);
  EXPECT_TRUE(traps[0].contains("cNone.appt_date"));
}

// ---- colours

TEST_F(PickersTest, ColourSelectorStoresBlackAsOneAndKeepsTheColourOnCancel) {
  colour_selector button(screen.get());
  button.setObjectName("bColourNotes");
  button.setGeometry(10, 10, 40, 24);
  button.show();
  ASSERT_TRUE(button.Init());
  ASSERT_GT(button.colour_id, 0);
  EXPECT_EQ(button.colour(), 16777215);
  // Init made a row for this button, found by the screen's name and the button's own name in lower
  // case. That is why the button spelled BColourNotes further down shares it.
  ASSERT_TRUE(obcolours::find_row(clinic.db(), "gallery", "bcolournotes").has_value());

  ScriptedUi ui;
  // Starts at a value that is no colour, so the check below fails if the dialog was never opened.
  qint64 offered = -2;
  ui.on_modal([&](form_bare& s) {
    auto& d = dynamic_cast<ColourDialog&>(s);
    offered = from_qcolor(d.dialog->currentColor());
    // Black is the number 0, and the selector keeps 1 in its place, on the button and in the
    // stored row alike.
    d.choose(0);
  });
  // Answers are used in the order they were queued: the first click chooses a colour, the second
  // is cancelled.
  ui.on_modal([](form_bare& s) { dynamic_cast<ColourDialog&>(s).dialog->reject(); });
  QTest::mouseClick(&button, Qt::RightButton);
  EXPECT_EQ(offered, 16777215);
  EXPECT_EQ(button.colour(), 1);
  EXPECT_EQ(obcolours::find_row(clinic.db(), "gallery", "bcolournotes")->back, 1);
  QTest::mouseClick(&button, Qt::RightButton);
  EXPECT_EQ(button.colour(), 1);
  // Two clicks and two answers: none is left over, and no further screen asked for one.
  EXPECT_TRUE(ui.all_used());
  EXPECT_EQ(ui.unexpected(), 0);
  // A second button of the same name finds the row instead of making another.
  colour_selector again(screen.get());
  again.setObjectName("BColourNotes");
  ASSERT_TRUE(again.Init());
  EXPECT_EQ(again.colour_id, button.colour_id);
  EXPECT_EQ(again.colour(), 1);
}

TEST_F(PickersTest, ColourSwatchOpensTheDialogInsteadOfTakingTheFocus) {
  // Colour numbers carry red in the lowest byte, then green, then blue. 65280 is 255 * 256, pure
  // green; 255 is red and 16711680, which is 255 * 65536, is blue.
  set_variable(*screen, "nNoteColour", qint64(65280));
  colour_picker swatch(screen.get());
  swatch.setGeometry(10, 10, 60, 22);
  swatch.show();
  swatch.set_controlsource("nNoteColour");
  EXPECT_EQ(swatch.palette().color(QPalette::Base), QColor(0, 255, 0));
  ScriptedUi ui;
  ui.on_modal([](form_bare& s) { dynamic_cast<ColourDialog&>(s).choose(255); });
  QTest::mouseClick(&swatch, Qt::LeftButton);
  settle();
  QVariant v;
  // The choice must reach the bound variable as well as the swatch, so both are read.
  ASSERT_TRUE(read_source(&swatch, "nNoteColour", &v));
  EXPECT_EQ(v.toLongLong(), 255);
  EXPECT_EQ(swatch.value().toLongLong(), 255);
  EXPECT_EQ(swatch.palette().color(QPalette::Base), QColor(255, 0, 0));
  EXPECT_FALSE(swatch.hasFocus());
  EXPECT_TRUE(ui.all_used());
  // Tabbing to it asks too; focus coming back with the window does not.
  ui.on_modal([](form_bare& s) { dynamic_cast<ColourDialog&>(s).choose(16711680); });
  // The events are made by hand because only the focus reason differs between them.
  QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(&swatch, &tab);
  EXPECT_EQ(swatch.value().toLongLong(), 16711680);
  // When a dialog closes, its parent window becomes active again and the focus returns with this
  // reason. If that opened the dialog too, the user could not get away from it.
  QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(&swatch, &back);
  // One screen for the mouse click and one for the Tab.
  EXPECT_EQ(ui.screens().size(), 2);
  EXPECT_EQ(ui.unexpected(), 0);
}

// ---- dates

TEST_F(PickersTest, DatePickerNearTheLowerRightCornerKeepsItsCalendarOnTheScreen) {
  date_picker picker(screen.get());
  // The picker ends 10 pixels from the right edge of the screen and 6 from the bottom, so a
  // calendar placed beside its button has to be pulled back inside.
  picker.setGeometry(screen->width() - 210, screen->height() - 30, 200, 24);
  picker.show();
  settle();
  set_variable(*screen, "dAppt", QDate());
  picker.dest_var = "dAppt";
  int clicks = 0;
  picker.DateClick = [&] { ++clicks; };
  ScriptedUi ui;
  QRect placed;
  // Starts as the opposite of what is expected, so the check fails if the handler never ran.
  bool cleared_offered = true;
  ui.on_modal([&](form_bare& s) {
    auto& popup = dynamic_cast<CalendarPopup&>(s);
    // Measured while the calendar is open, since the pop-up is there only for the length of the
    // modal call.
    placed = popup.frameGeometry();
    cleared_offered = popup.allow_clear();
    // The calendar writes to a working variable, not to dAppt. The picker carries the date over to
    // its own dest_var afterwards and removes the variable.
    EXPECT_EQ(popup.dest_var(), "ldSelectedDate");
    // The blue background marks the date box only while its calendar is open; the last check of
    // the test sees it gone.
    EXPECT_EQ(picker.txtDate->palette().color(QPalette::Disabled, QPalette::Base),
              QColor(0, 0, 255));
    popup.choose(kChosen);
  });
  QTest::mouseClick(picker.bDate, Qt::LeftButton);
  // The pop-up's frame is in global coordinates, so the screen's rectangle is mapped to them
  // before the edges are compared.
  const QRect on_screen(screen->mapToGlobal(QPoint(0, 0)), screen->size());
  EXPECT_LE(placed.bottom(), on_screen.bottom());
  EXPECT_LE(placed.right(), on_screen.right());
  EXPECT_GE(placed.left(), 0);
  EXPECT_GE(placed.top(), 0);
  EXPECT_FALSE(cleared_offered);
  EXPECT_EQ(picker.selected_date(), kChosen);
  EXPECT_EQ(picker.txtDate->text(), fmtdate(kChosen, false));
  EXPECT_EQ(clicks, 1);
  QVariant v;
  ASSERT_TRUE(read_source(&picker, "dAppt", &v));
  EXPECT_EQ(v.toDate(), kChosen);
  EXPECT_FALSE(read_source(&picker, "ldSelectedDate", &v)) << "the working variable is removed";
  EXPECT_NE(picker.txtDate->palette().color(QPalette::Disabled, QPalette::Base), QColor(0, 0, 255));
}

// Calls the two placement functions directly with fixed numbers, so the results do not depend on
// fonts or on the size of a real calendar.
TEST_F(PickersTest, PlacementRulesPullPopUpsInsideAndNeverBelowZero) {
  // Beside a control in its container.
  EXPECT_EQ(place_beside_in_container({10, 10, 50, 20}, {400, 300}, {200, 150}), QPoint(60, 10));
  // To the right of the control the pop-up would end at 350 + 200 = 550, past 400, so x becomes
  // 400 - 200 - 10 = 190. Downwards 250 + 150 = 400 is past 300, so y becomes 300 - 150 - 20 =
  // 130.
  EXPECT_EQ(place_beside_in_container({300, 250, 50, 20}, {400, 300}, {200, 150}),
            QPoint(190, 130));
  // The pop-up is larger than its container, so pulling it back gives -60 and -70; both are raised
  // to 0.
  EXPECT_EQ(place_beside_in_container({100, 20, 50, 20}, {150, 100}, {200, 150}), QPoint(0, 0));
  // Beside a button on the screen.
  const QRect screen_rect(100, 50, 400, 300);
  // The button's position counts from the screen's corner: x is 100 + 20 + 25 = 145 and y is 50 +
  // 30 = 80.
  EXPECT_EQ(place_beside_on_screen(screen_rect, {20, 30}, 25, {200, 150}), QPoint(145, 80));
  // Here the pop-up is pulled flush to the edges, without the margins used in a container: 500 -
  // 200 = 300 and 350 - 150 = 200.
  EXPECT_EQ(place_beside_on_screen(screen_rect, {370, 280}, 25, {200, 150}), QPoint(300, 200));
  EXPECT_EQ(place_beside_on_screen({0, 0, 150, 100}, {100, 80}, 25, {200, 150}), QPoint(0, 0));
}

TEST_F(PickersTest, DateTextboxWritesTheChosenDateIntoItsDestinationField) {
  auto appt = cursor("cAppt", {{"appt_date", FieldType::Date, 0}}, {{"appt_date", QDate()}});
  date_textbox box(screen.get());
  box.setGeometry(screen->width() - 60, screen->height() - 30, 50, 22);
  box.show();
  box.dest_var = "cAppt.appt_date";
  // Fixes the clock of the box, so the date offered for an empty field is known.
  box.today = [] { return QDate(2026, 1, 5); };
  ScriptedUi ui;
  QDate offered;
  QPoint placed;
  QSize popup_size;
  ui.on_modal([&](form_bare& s) {
    auto& popup = dynamic_cast<CalendarPopup&>(s);
    offered = popup.calendar->selectedDate();
    placed = popup.pos();
    // The size is taken from the real calendar, because the expected position is worked out from
    // it.
    popup_size = popup.size();
    EXPECT_EQ(popup.dest_var(), "pStartDate");
    popup.choose(kChosen);
  });
  QTest::mouseClick(&box, Qt::LeftButton);
  EXPECT_EQ(offered, QDate(2026, 1, 5)) << "an empty start date is today";
  // The box is too close to the corner for the calendar to fit beside it, so the container rule
  // applies with its margins of 10 and 20.
  const QPoint expected(screen->width() - popup_size.width() - 10,
                        screen->height() - popup_size.height() - 20);
  EXPECT_EQ(placed,
            screen->mapToGlobal(QPoint(std::max(0, expected.x()), std::max(0, expected.y()))));
  EXPECT_EQ(box.selected_date(), kChosen);
  EXPECT_EQ(box.text(), fmtdate(kChosen));
  EXPECT_EQ(appt->value(0, "appt_date").toDate(), kChosen);
  // Escape: nothing chosen, the date stays.
  ui.on_modal([](form_bare& s) { QTest::keyClick(&s, Qt::Key_Escape); });
  QTest::mouseClick(&box, Qt::LeftButton);
  EXPECT_EQ(box.selected_date(), kChosen);
}

TEST_F(PickersTest, CalendarClearsOnlyWhenAllowed) {
  set_variable(*screen, "pStartDate", kChosen);
  // The refused case runs first. It must leave the date in pStartDate, and the allowed case then
  // needs that date there to show that it was cleared.
  for (bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    CalendarPopup popup(*screen, kChosen, "", allowed);
    // The pop-up is never shown here, so isVisible would be false in both cases; isVisibleTo tells
    // whether the button would appear along with it.
    EXPECT_EQ(popup.bClear->isVisibleTo(&popup), allowed);
    // An invalid date stands for clearing.
    popup.choose(QDate());
    QVariant v;
    read_source(screen.get(), "pStartDate", &v);
    EXPECT_EQ(v.toDate().isValid(), !allowed);
  }
}

// ---- folder, combos, option

TEST_F(PickersTest, FilePickerEditsTheSettingsRowsLocation) {
  auto files = screen->data_session().create("cFiles", {{"file_sect", FieldType::Text, 10},
                                                        {"file_code", FieldType::Text, 10},
                                                        {"file_loc", FieldType::Text, 200}});
  // The blanks around the location are there to be trimmed when the box shows it.
  files->append({{"file_sect", "backup"}, {"file_code", "daily"}, {"file_loc", "  /srv/old  "}});
  // Shares its section with the row above and differs in the code, so an edit that matched on
  // file_sect alone could reach the wrong row.
  files->append({{"file_sect", "backup"}, {"file_code", "weekly"}, {"file_loc", "/srv/w"}});
  screen->setProperty("cBackupFolder", QDir::tempPath());
  file_picker picker(screen.get());
  picker.file_sect = "backup";
  picker.file_code = "daily";
  picker.ccursorname = "cFiles";
  picker.setGeometry(10, 10, 260, 24);
  picker.show();
  ASSERT_TRUE(picker.Init());
  EXPECT_EQ(picker.txtBackupFile->text(), "/srv/old");

  ScriptedUi ui;
  QString title;
  ui.on_modal([&](form_bare& s) {
    auto& d = dynamic_cast<FolderDialog&>(s);
    title = d.windowTitle();
    d.choose("/srv/new");
  });
  // Cancels the second dialog, so the folder from the first must still be in the row.
  ui.on_modal([](form_bare& s) { dynamic_cast<FolderDialog&>(s).dialog->reject(); });
  QTest::mouseClick(picker.bFileSelect, Qt::LeftButton);
  EXPECT_EQ(title, "Backup Destination");
  EXPECT_EQ(files->value(0, "file_loc").toString(), "/srv/new");
  EXPECT_EQ(files->value(1, "file_loc").toString(), "/srv/w");
  QTest::mouseClick(picker.bFileSelect, Qt::LeftButton);
  EXPECT_EQ(files->value(0, "file_loc").toString(), "/srv/new") << "a cancel changes nothing";
  EXPECT_TRUE(picker.txtBackupFile->hasFocus());
  // Typed by hand and left.
  picker.txtBackupFile->selectAll();
  // The typed text replaces the selected one and reaches the row once the focus leaves the box.
  QTest::keyClicks(picker.txtBackupFile, "/mnt/usb");
  leave();
  EXPECT_EQ(files->value(0, "file_loc").toString(), "/mnt/usb");

  // With an empty box the dialog starts in the screen's backup folder.
  picker.txtBackupFile->clear();
  // Read inside the handler before it rejects, since the folder the dialog starts in can be seen
  // only while it is open.
  QString start;
  ui.on_modal([&](form_bare& s) {
    start = dynamic_cast<FolderDialog&>(s).dialog->directory().absolutePath();
    dynamic_cast<FolderDialog&>(s).dialog->reject();
  });
  QTest::mouseClick(picker.bFileSelect, Qt::LeftButton);
  EXPECT_EQ(start, QDir(QDir::tempPath()).absolutePath());
}

struct fake_ap_types : ProApTypesMember {
  explicit fake_ap_types(form_bare& s) : screen(s) {}
  // Keeps the provider number it was asked for, so the test can see that Init passes it on
  // unchanged.
  int get_appts_pro_special(const QString& cursor, qint64 pro_id) override {
    asked_for = pro_id;
    auto t = screen.data_session().create(
        cursor, {{"appt_desc", FieldType::Text, 30}, {"ap_type_id", FieldType::Integer, 0}});
    t->append({{"appt_desc", "Adjustment"}, {"ap_type_id", 4}});
    t->append({{"appt_desc", "New patient examination and x-rays"}, {"ap_type_id", 9}});
    return 2;
  }
  form_bare& screen;
  qint64 asked_for = 0;
};

TEST_F(PickersTest, AppointmentTypeComboListsTheProvidersTypesBoundToTheirIds) {
  fake_ap_types types(*screen);
  set_member(*screen, "oPro_ap_types", static_cast<ProApTypesMember*>(&types));
  combo_aptype combo(screen.get());
  ASSERT_TRUE(combo.Init(3));
  EXPECT_EQ(types.asked_for, 3);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "Adjustment           ");
  // Descriptions are fitted to 21 characters: "Adjustment" is filled up with 11 blanks, and the
  // long one is cut in the middle of a word.
  EXPECT_EQ(combo.itemText(1), "New patient examinati");
  EXPECT_FALSE(screen->data_session().has("cAp_types"));
  // The value is the ap_type_id, not the position: 9 belongs to the second row, index 1.
  combo.set_value(9);
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(combo.value().toInt(), 9);
  combo_aptype orphan(screen.get());
  // An empty std::any takes the member away again, so the second combo finds no provider types.
  set_member(*screen, "oPro_ap_types", std::any());
  EXPECT_FALSE(orphan.Init(3));
  // This counts the messages of the whole test, so the first combo must have raised none.
  EXPECT_EQ(traps.size(), 1);
}

struct fake_sysopts : SysoptsMember {
  QVariant lookup_option(const QString& name) override {
    return name == "autosave" ? QVariant(1) : QVariant(0);
  }
};

TEST_F(PickersTest, OptionCheckBoxShowsAndStoresTheNamedOption) {
  fake_sysopts opts;
  set_member(*screen, "oSysopts", static_cast<SysoptsMember*>(&opts));
  auto options = screen->data_session().create(
      "cOptions", {{"opt_name", FieldType::Text, 20}, {"opt_value", FieldType::Integer, 0}});
  options->append({{"opt_name", "autosave"}, {"opt_value", 1}});
  // The name begins with "autosave" as well, so storing by a prefix match would change this row
  // too.
  options->append({{"opt_name", "autosave_days"}, {"opt_value", 1}});
  chkoption box(screen.get());
  box.coptionname = "autosave";
  box.setGeometry(10, 10, 20, 20);
  box.show();
  ASSERT_TRUE(box.Init());
  EXPECT_TRUE(box.isChecked());
  // The box starts ticked, so one click unticks it and stores 0.
  QTest::mouseClick(&box, Qt::LeftButton);
  EXPECT_EQ(options->value(0, "opt_value").toInt(), 0);
  EXPECT_EQ(options->value(1, "opt_value").toInt(), 1) << "only the option named";
}

TEST_F(PickersTest, WebControlHostsTheControlChosenWhereItIsPlaced) {
  mywebcontrol host(screen.get());
  host.setGeometry(10, 10, 200, 100);
  host.show();
  // Made without a parent; set_hosted has to put it into the host and give it the host's size.
  auto* label = new QLabel("hosted");
  host.set_hosted(label);
  settle();
  EXPECT_EQ(label->parentWidget(), &host);
  EXPECT_EQ(label->size(), host.size());
  // A QPointer turns null when its object is deleted, so it can be asked about the label
  // afterwards. Hosting a second control deletes the first at once, and a plain pointer to it
  // would dangle.
  QPointer<QLabel> gone(label);
  host.set_hosted(new QLabel("second"));
  EXPECT_TRUE(gone.isNull());
}

}  // namespace
}  // namespace orx::test
