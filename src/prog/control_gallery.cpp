/*
 * Builds a screen that shows the program's controls filled with sample data. The constructor does
 * nearly all the work: it registers small sample objects under member names, creates sample
 * cursors such as cPat and cNames in the data session, and places the controls in three columns. A
 * control's settings and sample cursor are put in place before its own Init is called. The form's
 * Init then refreshes the text boxes. One part goes beyond sample data: the rows behind the colour
 * buttons may be changed and saved through obcolours.
 */
#include "prog/control_gallery.h"

#include <QLabel>

#include "classes/business/obcolours.h"
#include "classes/session/global_variables.h"
#include "classes/session/session.h"
#include "classes/ui/array_combos.h"
#include "classes/ui/colour_pickers.h"
#include "classes/ui/control_sources.h"
#include "classes/ui/date_pickers.h"
#include "classes/ui/file_picker.h"
#include "classes/ui/find_grid.h"
#include "classes/ui/rounded_lists.h"
#include "classes/ui/rounded_multitext.h"
#include "classes/ui/rounded_textbox.h"
#include "classes/ui/small_controls.h"
#include "classes/util/translate.h"
#include "core/worktable.h"

namespace orx {

namespace {

// Sample rows for the controls that read members of their screen.
struct SampleApTypes : ProApTypesMember {
  explicit SampleApTypes(DataSession& s) : session(s) {}
  // Ignores the second argument and appends the same three sample rows, under whatever cursor name
  // the caller asks for. The result is the number of rows in the cursor.
  int get_appts_pro_special(const QString& cursor, qint64) override {
    auto t = session.create(
        cursor, {{"appt_desc", FieldType::Text, 30}, {"ap_type_id", FieldType::Integer, 0}});
    t->append({{"appt_desc", "Adjustment"}, {"ap_type_id", 1}});
    t->append({{"appt_desc", "Re-examination"}, {"ap_type_id", 2}});
    t->append({{"appt_desc", "New patient"}, {"ap_type_id", 3}});
    return t->row_count();
  }
  DataSession& session;
};

// One type serves both the templates and the template types, because the columns and rows are
// given to the constructor. They are kept as members so that get_cursor can build the cursor from
// them whenever it is called.
struct SampleCursor : CursorMember {
  SampleCursor(DataSession& s, QList<Column> c, QVector<QVariantMap> r)
      : session(s), columns(std::move(c)), rows(std::move(r)) {}
  int get_cursor(const QString& cursor) override {
    auto t = session.create(cursor, columns);
    for (const QVariantMap& row : rows) t->append(row);
    return t->row_count();
  }
  DataSession& session;
  QList<Column> columns;
  QVector<QVariantMap> rows;
};

struct SampleSysopts : SysoptsMember {
  // print_receipts reads as 1 and all other names as 0, so a control that asks for another option
  // still gets a number.
  QVariant lookup_option(const QString& name) override {
    return name == "print_receipts" ? QVariant(1) : QVariant(0);
  }
};

mylabel* caption(QWidget* parent, const QString& text, int x, int y, int w = 120) {
  auto* l = new mylabel(parent);
  l->setText(text);
  l->setGeometry(x, y, w, 20);
  return l;
}

mylabel* heading(QWidget* parent, const QString& text, int x, int y) {
  auto* l = caption(parent, text, x, y, 250);
  // The label's font cannot be changed in place, so a copy is made bold and set back on the label.
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

// Owns the objects that the constructor registers with set_member, which gets raw pointers; they
// must stay alive while a control can still look them up. Both sample templates carry temtype_id
// 1, the id of the single Email type, so the two lists fit together.
struct ControlGallery::Members {
  explicit Members(DataSession& s)
      : ap_types(s),
        templates(s,
                  {{"templ_name", FieldType::Text, 12},
                   {"templ_id", FieldType::Integer, 0},
                   {"temtype_id", FieldType::Integer, 0},
                   {"inactive", FieldType::Logical, 0}},
                  {{{"templ_name", "Recall"}, {"templ_id", 1}, {"temtype_id", 1}},
                   {{"templ_name", "Birthday"}, {"templ_id", 2}, {"temtype_id", 1}}}),
        template_types(s,
                       {{"temtype_id", FieldType::Integer, 0},
                        {"templ_type", FieldType::Text, 20},
                        {"is_defined", FieldType::Logical, 0},
                        {"is_email", FieldType::Logical, 0},
                        {"is_sms", FieldType::Logical, 0}},
                       {{{"temtype_id", 1}, {"templ_type", "Email"}, {"is_email", true}}}),
        patient(nullptr) {}
  SampleApTypes ap_types;
  SampleCursor templates;
  SampleCursor template_types;
  SampleSysopts sysopts;
  std::unique_ptr<obcolours> patient;  // the find grid's business object
};

// The base class is constructed before members_, which is what lets data_session() be called in
// this list.
ControlGallery::ControlGallery(Session& session, QWidget* parent)
    : form_base(session.db, *session.oGlobal, parent),
      members_(std::make_unique<Members>(data_session())) {
  setObjectName("control_gallery");
  setWindowTitle(orx::i("Controls"));
  resize(860, 560);
  // Members gets only the data session, but obcolours needs the database too, so patient starts as
  // null and is filled here, before its pointer is registered below.
  members_->patient = std::make_unique<obcolours>(db(), data_session());
  // Each object is passed as a pointer to its interface and not to the sample struct. The names
  // matter: the find grid further down gives oPatient as its cbusobject.
  set_member(*this, "oPro_ap_types", static_cast<ProApTypesMember*>(&members_->ap_types));
  set_member(*this, "oTemplates", static_cast<CursorMember*>(&members_->templates));
  set_member(*this, "oTemplate_types", static_cast<CursorMember*>(&members_->template_types));
  set_member(*this, "oSysopts", static_cast<SysoptsMember*>(&members_->sysopts));
  set_member(*this, "oPatient", static_cast<orxbusiness*>(members_->patient.get()));

  // Created before the controls whose control sources name its columns; go_top then moves to its
  // only row.
  auto pat = data_session().create("cPat", {{"last_name", FieldType::Text, 30},
                                            {"address1", FieldType::Text, 40},
                                            {"address2", FieldType::Text, 40},
                                            {"city", FieldType::Text, 30},
                                            {"notes", FieldType::Memo, 0},
                                            {"colour", FieldType::Integer, 0},
                                            {"next_visit", FieldType::Date, 0}});
  pat->append({{"last_name", "Margaret Adams"},
               {"address1", "12 Harbour Road"},
               {"address2", "Unit 4"},
               {"city", "Halifax"},
               {"notes", "Low back pain after lifting; better with heat.\nReview in two weeks."},
               {"colour", 11856627},
               {"next_visit", QDate(2026, 12, 28)}});
  pat->go_top();

  // Rounded boxes.
  const int x1 = 20;
  heading(this, orx::i("Rounded input controls"), x1, 14);
  caption(this, orx::i("Name"), x1, 42);
  auto* name = new txtrounded(this, {.controlsource = "cPat.last_name"});
  name->setObjectName("txtName");
  name->setGeometry(x1 + 80, 40, 200, 24);
  caption(this, orx::i("Disabled"), x1, 74);
  auto* disabled = new txtrounded(this, {.disabledforecolor = 8421504});
  disabled->setObjectName("txtDisabled");
  disabled->setGeometry(x1 + 80, 72, 200, 24);
  disabled->set_value(orx::i("Read only"));
  disabled->set_disabledbackcolor(15132390);  // RGB(230,230,230)
  disabled->setEnabled(false);
  caption(this, orx::i("Address"), x1, 106);
  // The number of boxes and the list of control sources go together: three boxes for address1,
  // address2 and city, in that order.
  auto* address =
      new multitxtrounded(this, {.geometry = {x1 + 80, 104, 200, 65},
                                 .nnumbertextboxes = 3,
                                 .lseparator = true,
                                 .nlinecolour = QString("12632256"),  // RGB(192,192,192)
                                 .controlsources = {"cPat.address1", "cPat.address2", "cPat.city"},
                                 .fonts = {"Segoe UI", 9, false, false}});
  address->setObjectName("mtxAddress");
  caption(this, orx::i("Notes"), x1, 180);
  auto* notes = new edtrounded(this, {.fonts = {"Segoe UI", 9}, .controlsource = "cPat.notes"});
  notes->setObjectName("edtNotes");
  notes->setGeometry(x1 + 80, 178, 200, 70);
  caption(this, orx::i("Providers"), x1, 260);
  // The two column widths add up to 180 of the list's 200 pixels. aList is filled before requery,
  // and the value is chosen last, when the rows are there.
  auto* list = new lstrounded(this, {.fonts = {"Segoe UI", 9},
                                     .columncount = 2,
                                     .columnlines = true,
                                     .columnwidths = QString("110,70"),
                                     .autohidescrollbar = 1});
  list->setObjectName("lstProviders");
  list->setGeometry(x1 + 80, 258, 200, 96);
  list->aList = {
      {"Dr. Lee", "LEE"}, {"Dr. Novak", "NOV"}, {"Dr. Patel", "PAT"}, {"Dr. Romero", "ROM"}};
  list->requery();
  list->set_value("Dr. Novak");
  caption(this, orx::i("Disabled list"), x1, 366);
  auto* list_off = new lstrounded(this, {.fonts = {"Segoe UI", 9}, .autohidescrollbar = 2});
  list_off->setObjectName("lstDisabled");
  list_off->setGeometry(x1 + 80, 364, 200, 60);
  list_off->aList = {{"Adjustment"}, {"Massage"}};
  list_off->requery();
  list_off->set_disabledbackcolor(15132390);
  list_off->setEnabled(false);

  // Pickers.
  const int x2 = 330;
  heading(this, orx::i("Pickers and small controls"), x2, 14);
  caption(this, orx::i("Next visit"), x2, 42);
  auto* next = new date_textbox(this);
  next->setObjectName("dtxNext");
  next->setGeometry(x2 + 90, 40, 120, 22);
  next->set_selected_date(QDate(2026, 12, 28));
  open_picker_ = new date_picker(this);
  open_picker_->setObjectName("dpFrom");
  open_picker_->setGeometry(x2, 72, 240, 24);
  open_picker_->set_caption(orx::i("From date"));
  open_picker_->set_selected_date(QDate(2026, 12, 21));
  auto* to = new date_picker(this);
  to->setObjectName("dpTo");
  to->setGeometry(x2, 102, 240, 24);
  to->set_caption(orx::i("To date"));
  to->setEnabled(false);
  caption(this, orx::i("Backup folder"), x2, 136);
  auto files = data_session().create("cFiles", {{"file_sect", FieldType::Text, 10},
                                                {"file_code", FieldType::Text, 10},
                                                {"file_loc", FieldType::Text, 200}});
  files->append({{"file_sect", "backup"}, {"file_code", "daily"}, {"file_loc", "/srv/orx/backup"}});
  // file_sect and file_code match the one row of cFiles, backup and daily, and ccursorname names
  // that cursor, so all three are set before Init.
  auto* folder = new file_picker(this);
  folder->setObjectName("fpBackup");
  folder->file_sect = "backup";
  folder->file_code = "daily";
  folder->ccursorname = "cFiles";
  folder->setGeometry(x2 + 90, 134, 150, 22);
  folder->Init();
  caption(this, orx::i("Colour"), x2, 166);
  auto* swatch = new colour_picker(this);
  swatch->setObjectName("cpColour");
  swatch->setGeometry(x2 + 90, 164, 60, 22);
  swatch->set_controlsource("cPat.colour");
  caption(this, orx::i("Button colours"), x2, 196);
  const qint64 colours[] = {16777215, 11856627, 8454143};
  // The buttons are 24 wide and 30 apart, so they start at x 420, 450 and 480 with gaps of 6.
  for (int k = 0; k < 3; ++k) {
    auto* b = new colour_selector(this);
    b->setObjectName(QString("bColour%1").arg(k + 1));
    b->setGeometry(x2 + 90 + k * 30, 194, 24, 22);
    // Init comes first in the test, so the colour is looked at only after it succeeds. The first
    // button is left out because its sample colour is white already. After a new colour is saved,
    // the second Init lets the button pick it up.
    if (b->Init() && b->colour() == 16777215 && k > 0) {
      // The sample buttons show more than white; a user's choice stays as chosen.
      obcolours row(db(), data_session());
      if (row.Load(b->colour_id)) {
        row.oData.set("back_colour", colours[k]);
        row.Save();
        b->Init();
      }
    }
  }
  auto* option = new chkoption(this);
  option->setObjectName("chkReceipts");
  option->coptionname = "print_receipts";
  option->setGeometry(x2 + 90, 224, 20, 20);
  // The option is 1 both here and in SampleSysopts, so the two sources agree on it.
  auto opts = data_session().create(
      "cOptions", {{"opt_name", FieldType::Text, 20}, {"opt_value", FieldType::Integer, 0}});
  opts->append({{"opt_name", "print_receipts"}, {"opt_value", 1}});
  option->Init();
  caption(this, orx::i("Print receipts"), x2, 224);
  caption(this, orx::i("Visit kind"), x2, 254);
  auto* kind = new comboarray(this);
  kind->setObjectName("cboKind");
  kind->setGeometry(x2 + 90, 252, 150, 22);
  // Each entry pairs a text with a number; the 1 given to set_value below is the number beside
  // Regular.
  kind->aList = {{orx::i("Regular"), 1}, {orx::i("Walk-in"), 2}};
  kind->requery();
  kind->set_value(1);
  caption(this, orx::i("Appointment"), x2, 284);
  auto* aptype = new combo_aptype(this);
  aptype->setObjectName("cboApType");
  aptype->setGeometry(x2 + 90, 282, 150, 22);
  // The 2 chosen after Init is the ap_type_id of Re-examination in the rows of SampleApTypes.
  aptype->Init(1);
  aptype->set_value(2);
  caption(this, orx::i("Template"), x2, 314);
  auto* templ = new clstemplates(this);
  templ->setObjectName("cboTemplate");
  // Set before Init, and in line with the sample data, whose only template type has is_email set.
  // Index 1 below is the second entry, since indexes start at 0.
  templ->is_email = true;
  templ->setGeometry(x2 + 90, 312, 150, 22);
  templ->Init();
  templ->setCurrentIndex(1);
  caption(this, orx::i("Hosted control"), x2, 344);
  auto* web = new mywebcontrol(this);
  web->setObjectName("webHost");
  web->setGeometry(x2 + 90, 342, 150, 50);
  auto* hosted = new QLabel(orx::i("A control placed\nby the screen"));
  hosted->setFrameShape(QFrame::StyledPanel);
  hosted->setAlignment(Qt::AlignCenter);
  web->set_hosted(hosted);

  // Find grid.
  const int x3 = 610;
  heading(this, orx::i("Find grid"), x3, 14);
  auto names = data_session().create("cNames", {{"pat_id", FieldType::Integer, 0},
                                                {"last_name", FieldType::Text, 30},
                                                {"inactive", FieldType::Logical, 0}});
  int id = 1;
  // The ids run from 1 for Adams to 7 for Walsh, the names are in alphabetical order, and Baker is
  // the one row marked inactive.
  for (const char* n : {"Adams", "Baker", "Nguyen", "Smith", "Smyth", "Taylor", "Walsh"})
    names->append({{"pat_id", id++}, {"last_name", n}, {"inactive", QString(n) == "Baker"}});
  names->go_top();
  auto* grid = new find_grid(this);
  grid->ccursorname = "cNames";
  grid->ckeyname = "last_name";
  grid->cprimarykey = "pat_id";
  grid->cbusobject = "oPatient";
  grid->cheading = orx::i("Patient");
  grid->setGeometry(x3, 40, 230, 300);
  grid->Init();
  // The box is filled and the search is started separately, both with the same text, so the box
  // shows what was looked for. Smith and Smyth begin with these letters when case is ignored.
  grid->txtFind->setText("sm");
  grid->find("sm");
}

// Defined where Members is complete, as unique_ptr needs that to delete it.
ControlGallery::~ControlGallery() = default;

bool ControlGallery::Init() {
  if (!form_base::Init()) return false;
  // findChildren goes through nested widgets too, so a txtrounded inside another control is
  // refreshed as well.
  for (auto* t : findChildren<txtrounded*>()) t->refresh();
  return true;
}

}  // namespace orx
