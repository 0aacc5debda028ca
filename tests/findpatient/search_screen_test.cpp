// Typing into the find screen, switching its modes and its include groups.
#include <QHeaderView>

#include "find_fixture.h"

namespace orx::test {
namespace {

class FindTyping : public FindScreen {
 protected:
  void SetUp() override {
    FindScreen::SetUp();
    smith_ann = patient("Smith", "Ann", 1, {{"sin", "778"}, {"email", "Ann@Mail.com"}});
    smithers_al = patient("Smithers", "Al", 0, {{"sin", "123"}, {"email", "al@mail.com"}});
    smith_jones = patient("Smith Jones", "Bo", 1);
    adams = patient("Adams", "Zoe", 2, {{"card_number", "01AAAA"}});  // inactive
    lead = patient("Smith", "Lee", 3);
    phone(smith_ann, "555-1234");
    phone(adams, "555-12");
  }
  qint64 smith_ann = 0, smithers_al = 0, smith_jones = 0, adams = 0, lead = 0;
};

TEST_F(FindTyping, TypedNamesFindTheFirstMatchAroundTheComma) {
  auto f = open();
  EXPECT_EQ(f->cur_search(), "Last");
  EXPECT_EQ(header(*f), "Last name, first name");
  EXPECT_EQ(listed(*f), QStringList({"SMITH JONES, BO", "SMITH, ANN", "SMITHERS, AL"}));

  type(*f, "smith,a");
  EXPECT_EQ(child<mytextbox>(f, "txtSearch")->text(), "SMITH,A");  // capitals as typed
  EXPECT_EQ(current(*f), smith_ann);
  EXPECT_EQ(shown(*f), "SMITH, ANN");
  type(*f, "l");  // "SMITH,AL"
  EXPECT_EQ(current(*f), smithers_al);
  type(*f, "x");  // nothing matches: the previous record stays
  EXPECT_EQ(current(*f), smithers_al);
  retype(*f, "smith ,");  // the blank before the comma belongs to the last name
  EXPECT_EQ(current(*f), smith_jones);
  retype(*f, "smith ,a");
  EXPECT_EQ(current(*f), smith_ann);
  retype(*f, "");
  EXPECT_EQ(shown(*f), "SMITH JONES, BO");

  click(option_button(f, find_patient::opt_first));
  EXPECT_EQ(f->cur_search(), "First");
  EXPECT_EQ(header(*f), "First name, last name");
  EXPECT_EQ(child<mytextbox>(f, "txtSearch")->text(), "");
  type(*f, "al, smi");
  EXPECT_EQ(current(*f), smithers_al);
  EXPECT_EQ(shown(*f), "AL SMITHERS");
}

TEST_F(FindTyping, PatientNumberPhoneMiscAndEmailModes) {
  for (int i = 0; i < 8; ++i) patient("Filler", QString::number(i));  // up to patient 13
  auto f = open();

  click(option_button(f, find_patient::opt_id));
  EXPECT_EQ(f->cur_search(), "Patient");
  EXPECT_EQ(header(*f), "Patient ID");
  type(*f, "1");
  EXPECT_EQ(current(*f), 1);  // not 12 or 13
  EXPECT_EQ(shown(*f), "       1 Smith, Ann");
  type(*f, "2");
  EXPECT_EQ(current(*f), 12);
  retype(*f, "abc");          // no digits: patient 0, which is nobody
  EXPECT_EQ(current(*f), 1);  // the first record, current when the box was emptied
  EXPECT_EQ(child<mytextbox>(f, "txtSearch")->text(), "ABC");

  // The phone list is read when its mode is first chosen, and only then.
  phone(adams, "555-0000");
  click(option_button(f, find_patient::opt_phone));
  EXPECT_EQ(header(*f), "Phone number");
  const QStringList phones = {"         555-12", "       555-0000", "       555-1234"};
  EXPECT_EQ(listed(*f), phones);  // inactive too
  phone(adams, "555-9999");
  click(option_button(f, find_patient::opt_last));
  click(option_button(f, find_patient::opt_phone));
  EXPECT_EQ(listed(*f), phones);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the wait cursor went with the read
  type(*f, "555-1");
  EXPECT_EQ(current(*f), adams);
  type(*f, "23");
  EXPECT_EQ(current(*f), smith_ann);

  click(option_button(f, find_patient::opt_misc));
  EXPECT_EQ(header(*f), "Misc number");
  type(*f, "7");
  EXPECT_EQ(current(*f), smith_ann);

  click(option_button(f, find_patient::opt_email));
  EXPECT_EQ(header(*f), "eMail");
  EXPECT_EQ(listed(*f), QStringList({"Ann@Mail.com", "al@mail.com"}));  // only with an address
  EXPECT_EQ(current(*f), smith_ann);
  type(*f, "Ann");
  EXPECT_EQ(child<mytextbox>(f, "txtSearch")->text(), "Ann");  // no capitals in this mode
  // Typed in lower case: "a" finds al@..., "ann" is not the stored "Ann@..." and finds nothing.
  EXPECT_EQ(current(*f), smithers_al);
  retype(*f, "");
  EXPECT_EQ(current(*f), smith_ann);
  retype(*f, "AL@MAIL");  // capitals typed are looked for in lower case
  EXPECT_EQ(current(*f), smithers_al);

  click(option_button(f, find_patient::opt_last));
  type(*f, "smi");
  EXPECT_EQ(child<mytextbox>(f, "txtSearch")->text(), "SMI");
}

TEST_F(FindTyping, CheckBoxesSearchAgainAccessKeysDoNot) {
  auto f = open();
  EXPECT_TRUE(child<mycheckbox>(f, "chkActive")->isChecked());
  EXPECT_FALSE(child<mycheckbox>(f, "chkInactive")->isChecked());
  type(*f, "adams");
  EXPECT_EQ(current(*f), smith_jones);  // Adams is inactive: the first record stays

  click(child<mycheckbox>(
      f, "chkInactive"));  // the check box runs the search again for the typed text
  EXPECT_TRUE(f->search().include_inactives);
  EXPECT_EQ(current(*f), adams);
  EXPECT_TRUE(child<mytextbox>(f, "txtSearch")->hasFocus());

  QTest::keyClick(f.get(), Qt::Key_N, Qt::AltModifier);  // off again
  ASSERT_TRUE(eventually([&] { return !f->search().include_inactives; }));
  EXPECT_FALSE(child<mycheckbox>(f, "chkInactive")->isChecked());
  retype(*f, "smithers");
  EXPECT_EQ(current(*f), smithers_al);
  QTest::keyClick(f.get(), Qt::Key_D, Qt::AltModifier);  // leads on: the first record, no search
  ASSERT_TRUE(eventually([&] { return f->search().include_leads; }));
  EXPECT_TRUE(child<mycheckbox>(f, "chkLeads")->isChecked());
  EXPECT_EQ(current(*f), smith_jones);
  EXPECT_EQ(child<mytextbox>(f, "txtSearch")->text(), "SMITHERS");
  EXPECT_TRUE(listed(*f).contains("SMITH, LEE"));
  click(child<mycheckbox>(f, "chkLeads"));  // leads off by the check box: searched again
  EXPECT_EQ(current(*f), smithers_al);
  click(child<mycheckbox>(f, "chkLeads"));

  QTest::keyClick(f.get(), Qt::Key_A, Qt::AltModifier);
  QTest::keyClick(f.get(), Qt::Key_D, Qt::AltModifier);
  ASSERT_TRUE(
      eventually([&] { return !f->search().include_actives && !f->search().include_leads; }));
  EXPECT_TRUE(listed(*f).isEmpty());  // no group: nobody

  // Only the name modes show the groups; the others search everyone.
  click(option_button(f, find_patient::opt_misc));
  EXPECT_TRUE(child<mycheckbox>(f, "chkActive")->isHidden());
  EXPECT_FALSE(child<mylabel>(f, "lblAllPatients")->isHidden());
  EXPECT_EQ(listed(*f).size(), 5);
  click(option_button(f, find_patient::opt_last));
  EXPECT_FALSE(child<mycheckbox>(f, "chkActive")->isHidden());
  EXPECT_TRUE(child<mylabel>(f, "lblAllPatients")->isHidden());
}

TEST_F(FindTyping, EnterClickAndTabInTheGrid) {
  {
    auto f = open();
    type(*f, "smithers");
    child<mygrid>(f, "gPatients")->setFocus();
    QTest::keyClick(child<mygrid>(f, "gPatients"), Qt::Key_Tab);
    EXPECT_TRUE(child<mytextbox>(f, "txtSearch")->hasFocus());
    QTest::keyClick(child<mygrid>(f, "gPatients"), Qt::Key_Return);
    EXPECT_EQ(f->return_value, QVariant(smithers_al));
    EXPECT_FALSE(f->isVisible());
  }
  {
    auto f = open();
    click(option_button(f, find_patient::opt_phone));
    const QModelIndex second = child<mygrid>(f, "gPatients")->model()->index(1, 0);
    QTest::mouseClick(child<mygrid>(f, "gPatients")->viewport(), Qt::LeftButton, {},
                      child<mygrid>(f, "gPatients")->visualRect(second).center());
    EXPECT_EQ(f->return_value, QVariant(smith_ann));  // the phone list's patient
  }
  {
    auto f = open();
    type(*f, "smith,a");
    click(child<mybutton>(f, "bExit"));
    EXPECT_EQ(f->return_value, QVariant(qint64(0)));  // leaving without choosing
    EXPECT_FALSE(f->isVisible());
  }
}

// Enter in the search box takes the highlighted patient, as Enter in the list does, in every
// mode; with nobody listed it takes nobody and the screen stays.
TEST_F(FindTyping, EnterInTheSearchBoxChoosesTheHighlightedPatient) {
  const struct {
    int option;
    QString typed;
    qint64 expected;
  } cases[] = {
      {find_patient::opt_last, "smithers", smithers_al},
      {find_patient::opt_first, "ann", smith_ann},
      {find_patient::opt_phone, "555-12", adams},
      {find_patient::opt_email, "al", smithers_al},
      {find_patient::opt_id, "4", adams},
      {find_patient::opt_last, "nobody", smith_jones},  // the first record stays highlighted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    auto f = open();
    if (c.option != find_patient::opt_last) click(option_button(f, c.option));
    type(*f, c.typed);
    ASSERT_EQ(current(*f), c.expected);
    QTest::keyClick(child<mytextbox>(f, "txtSearch"), Qt::Key_Return);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->return_value, QVariant(c.expected));
  }
  auto f = open();
  QTest::keyClick(f.get(), Qt::Key_A, Qt::AltModifier);  // no group: nobody listed
  ASSERT_TRUE(eventually([&] { return listed(*f).isEmpty(); }));
  QTest::keyClick(child<mytextbox>(f, "txtSearch"), Qt::Key_Return);
  EXPECT_TRUE(f->isVisible());
}

// A phone number or an e-mail address alone does not say whose it is: the name is beside it.
TEST_F(FindTyping, NumbersAndAddressesShowWhoseTheyAre) {
  auto f = open();
  const struct {
    int option;
    QStringList names;  // the second column, row by row; empty: one column only
  } cases[] = {
      {find_patient::opt_phone, {"ADAMS, ZOE", "SMITH, ANN"}},
      {find_patient::opt_email, {"SMITH, ANN", "SMITHERS, AL"}},
      {find_patient::opt_last, {}},
      {find_patient::opt_id, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    click(option_button(f, c.option));
    auto* grid = child<mygrid>(f, "gPatients");
    ASSERT_EQ(grid->model()->columnCount(), c.names.isEmpty() ? 1 : 2);
    if (c.names.isEmpty()) continue;
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Name");
    QStringList names;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      names << grid->model()->index(r, 1).data().toString();
    EXPECT_EQ(names, c.names);
    // Both columns are in view.
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
    EXPECT_GT(grid->columnWidth(1), 0);
  }
}

TEST_F(FindTyping, AnyTypedTextIsSearchedLocallyWithoutFailing) {
  patient("O'Brien", "Søren", 1, {{"email", "ø@x.dk"}});
  patient("Иванов", "Пётр", 1, {{"sin", "ß-1"}});
  auto f = open();
  click(option_button(f, find_patient::opt_phone));  // its list is read when first needed
  int trapped = 0;
  clinic.db().set_error_trap([&](const QString&, const QString&) { ++trapped; });
  clinic.db().close();  // a keystroke that went to the database would now fail
  const QStringList texts = {"'",
                             "\"",
                             "';DROP TABLE patients;--",
                             ",",
                             ",,,",
                             "   ",
                             " , ",
                             "%",
                             "_",
                             "\\",
                             "иван",
                             "Ø",
                             "ß",
                             "0",
                             "-5",
                             "1e9",
                             QString(300, 'x'),
                             QString(40, ','),
                             "smith,\u00a0",
                             "\u200b"};
  for (int option = find_patient::opt_last; option <= find_patient::opt_email; ++option) {
    click(option_button(f, option));
    for (const QString& text : texts) retype(*f, text);
  }
  click(option_button(f, find_patient::opt_last));
  type(*f, "ивано");
  EXPECT_EQ(shown(*f), "ИВАНОВ, ПЁТР");
  EXPECT_EQ(trapped, 0);
}

}  // namespace
}  // namespace orx::test
