/*
 * Runs a modal dialog that finds one patient and hands back the patient id, or 0 when the user
 * leaves without a choice. The constructor loads the patient list and builds the controls; Init
 * then applies the caller's arguments and the clinic's settings and picks the first search mode.
 * From there the search object holds the shared state: mode, group flags, filter and current
 * record. Typing, option buttons and group toggles change that state, and refresh_screen copies it
 * back to the controls. A pick, Escape and F12 all set patient_id_ first and then leave through
 * bExit_Click, which publishes it as the return value.
 */
#include "prog/find_patient.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>
#include <QThread>
#include <QThreadPool>
#include <QValidator>

#include "classes/business/obpat_phones.h"
#include "classes/business/obpatients.h"
#include "classes/business/obsysinfo.h"
#include "classes/session/session.h"
#include "classes/ui/busy_cursor.h"
#include "classes/ui/worktablemodel.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

namespace {

// Letters become capitals as they are typed.
class CapitalsValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Rewrites the text in place and accepts any input, so nothing typed is refused. The text is
  // replaced only when it differs from its capitals.
  State validate(QString& input, int& pos) const override {
    const QString capitals = upper(input);
    if (capitals != input) {
      // Capitals can be longer than the letters they replace, so the cursor moves by the
      // difference and is kept inside the text. If 6 characters become 7 with the cursor at 4, it
      // lands at 5.
      pos = int(qBound<qsizetype>(0, pos + capitals.size() - input.size(), capitals.size()));
      input = capitals;
    }
    return Acceptable;
  }
};

struct OptionDef {
  const char* caption;
  const char* name;
};
// The order matters: entry n becomes the button with id n + 1, and those ids are compared with the
// opt_ constants and index the mode table in choose_option. The ampersand in a caption marks its
// access key.
const OptionDef kOptions[] = {{QT_TRANSLATE_NOOP("orx", "&Last name"), "optLast"},
                              {QT_TRANSLATE_NOOP("orx", "&First name"), "optFirst"},
                              {QT_TRANSLATE_NOOP("orx", "&Phone"), "optPhone"},
                              {QT_TRANSLATE_NOOP("orx", "&Misc"), "optMisc"},
                              {QT_TRANSLATE_NOOP("orx", "&Id"), "optId"},
                              {QT_TRANSLATE_NOOP("orx", "&Email"), "optEmail"},
                              {QT_TRANSLATE_NOOP("orx", "ca&Rd/fob"), "optCard"}};

}  // namespace

find_patient::find_patient(Session& session, FindPatientArgs args, QWidget* parent)
    : form_base(session.db, *session.oGlobal, parent), session_(session), args_(std::move(args)) {
  setObjectName("find_patient");
  setWindowTitle(orx::i("Find Patient"));
  // Modal, and no close box: the exit button or a choice ends it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  wait_ = [](int ms) { QThread::msleep(ulong(ms)); };

  // Load: the member objects work in the screen's own session; the patient list is built here
  // once, the phone list when a phone search first needs it.
  oPatients = std::make_unique<obpatients>(db(), data_session(), session_.aProviders);
  oPat_phones = std::make_unique<obpat_phones>(db(), data_session(), session_.aProviders);
  oSysinfo = std::make_unique<obsysinfo>(db(), data_session());
  oSysinfo->load();
  global_variables::give_back_large_blocks();
  {
    const BusyCursor busy;  // a clinic of a million patients takes seconds
    oPatients->get_find_patient("cPatients");
  }
  // The search object takes the cPatients table as it stands, so get_find_patient must have run
  // before this. The phone loader captures this screen, which is why the destructor drops search_
  // while the members it uses still exist.
  search_ = std::make_unique<FindPatientSearch>(data_session().table("cPatients"), [this] {
    const BusyCursor busy;
    oPat_phones->get_find_phones("cPhones");
    return data_session().table("cPhones");
  });
  lno_gradient = to_bool(oSysinfo->oData.value("no_gradient"));

  lblSearch = new mylabel(this);
  lblSearch->setObjectName("lblSearch");
  lblSearch->setText(orx::i("Find patient"));
  txtSearch = new mytextbox(this);
  txtSearch->setObjectName("txtSearch");
  txtSearch->setValidator(new CapitalsValidator(txtSearch));
  // textChanged also fires when code changes the text, so the clear() in choose_option runs a
  // search for an empty text if the box held anything.
  connect(txtSearch, &QLineEdit::textChanged, this, [this] { run_search(); });
  // Enter takes the patient the typing found, as Enter in the list does.
  connect(txtSearch, &QLineEdit::returnPressed, this, [this] {
    // At the end of the list the typing has found nobody, and there is no current record to take
    // an id from.
    if (!search_->searched().eof()) choose_current();
  });

  Optiongroup1 = new mycontainer(this);
  Optiongroup1->setObjectName("Optiongroup1");
  options = new QButtonGroup(this);
  for (int n = 0; n < 7; ++n) {
    auto* b = new myoptionbutton(Optiongroup1);
    b->setObjectName(kOptions[n].name);
    b->setText(i(kOptions[n].caption));
    b->setFocusPolicy(Qt::NoFocus);  // the Tab key skips the options
    // Ids start at 1, so that the clinic's first_find values 2 to 5 can be used directly as button
    // ids in Init.
    options->addButton(b, n + 1);
  }
  // The card option stays hidden unless the current room has room_rfid set.
  option_button(opt_card)->setVisible(session_.oCurRoom.room_rfid);
  connect(options, &QButtonGroup::idClicked, this, [this](int id) { choose_option(id); });

  gPatients = new mygrid(this);
  gPatients->setObjectName("gPatients");
  gPatients->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab would otherwise step from cell to cell; eventFilter sends it back to the search box
  // instead.
  gPatients->setTabKeyNavigation(false);
  gPatients->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  gPatients->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  gPatients->horizontalHeader()->setStretchLastSection(true);
  gPatients->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  gPatients->verticalHeader()->setDefaultSectionSize(20);
  gPatients->installEventFilter(this);
  connect(gPatients, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) choose_current();
  });

  // Fills the two member pointers through references. It listens to clicked, which setChecked does
  // not emit, so refresh_screen can tick the boxes without toggling a group again.
  auto make_check = [this](const char* name, const char* caption, mycheckbox*& check,
                           mylabel*& label, Group g) {
    check = new mycheckbox(this);
    check->setObjectName(QString("chk") + name);
    check->setText(QString());
    check->setFocusPolicy(Qt::NoFocus);
    connect(check, &QCheckBox::clicked, this, [this, g] { toggle_group(g, true); });
    label = new mylabel(this);
    label->setObjectName(QString("lbl") + name);
    label->setText(i(caption));
  };
  // Each caption shows its access key (below) in capitals.
  make_check("Active", QT_TRANSLATE_NOOP("orx", "Active"), chkActive, lblActive, Group::actives);
  make_check("Inactive", QT_TRANSLATE_NOOP("orx", "iNactive"), chkInactive, lblInactive,
             Group::inactives);
  make_check("Leads", QT_TRANSLATE_NOOP("orx", "leaDs"), chkLeads, lblLeads, Group::leads);
  make_check("Addresses", QT_TRANSLATE_NOOP("orx", "addreSses"), chkAddresses, lblAddresses,
             Group::addresses);

  // These buttons exist for their access keys alone. They pass false to toggle_group, so the key
  // changes the filter without repeating the search for the typed text.
  auto make_key = [this](const char* name, const char* caption, Group g) {
    auto* b = new mybutton(this);
    b->setObjectName(QString("cmd") + name);
    b->setText(i(caption));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFlat(true);
    // Shown but without size: an access key works only on a button that is shown.
    b->setGeometry(0, 0, 0, 0);
    connect(b, &QPushButton::clicked, this, [this, g] { toggle_group(g, false); });
    return b;
  };
  cmdActive = make_key("Active", QT_TRANSLATE_NOOP("orx", "&A"), Group::actives);
  cmdInactive = make_key("Inactive", QT_TRANSLATE_NOOP("orx", "&N"), Group::inactives);
  cmdLeads = make_key("Leads", QT_TRANSLATE_NOOP("orx", "&D"), Group::leads);
  cmdAddresses = make_key("Addresses", QT_TRANSLATE_NOOP("orx", "&S"), Group::addresses);

  lblAllPatients = new mylabel(this);
  lblAllPatients->setObjectName("lblAllPatients");
  lblAllPatients->setText(orx::i("Searching all patients"));
  lblAllPatients->hide();
  lblAddSub = new mylabel(this);
  lblAddSub->setObjectName("lblAddSub");
  lblAddSub->setText(orx::i("Press F12 to add new subscriber"));
  lblAddSub->hide();
  lblRFID = new mylabel(this);
  lblRFID->setObjectName("lblRFID");
  lblRFID->setText(orx::i("Hold RFID fob or card over the reader"));
  lblRFID->setAlignment(Qt::AlignCenter);
  QFont big = lblRFID->font();
  big.setPointSize(14);
  big.setBold(true);
  lblRFID->setFont(big);
  lblRFID->hide();
  txtRfid_tag = new mytextbox(this);
  txtRfid_tag->setObjectName("txtRfid_tag");
  txtRfid_tag->setFrame(false);
  txtRfid_tag->hide();
  connect(txtRfid_tag, &QLineEdit::returnPressed, this, [this] { tag_entered(); });

  TimerRfid = new mytimer(this);
  TimerRfid->setObjectName("TimerRfid");
  // The interval is in milliseconds. The timer is not started here, and bExit_Click stops it on
  // the way out.
  TimerRfid->setInterval(500);
  connect(TimerRfid, &QTimer::timeout, this, [this] { TimerRfid_Timer(); });

  // The screen sees F12 before any of its controls.
  f12_ = new QShortcut(QKeySequence(Qt::Key_F12), this);
  f12_->setContext(Qt::WindowShortcut);
  // F12 does nothing unless the screen looks for a subscriber. The id is zeroed before leaving, so
  // the caller sees no patient chosen, and the subscriber hook is called after the screen has been
  // told to close.
  connect(f12_, &QShortcut::activated, this, [this] {
    if (!is_subscriber_) return;
    patient_id_ = 0;
    bExit_Click();
    session_.hooks->subscribers();
  });

  setTabOrder(txtSearch, gPatients);
  setTabOrder(gPatients, bExit);
  place_controls();
}

find_patient::~find_patient() {
  // The lists hold a row for every patient and number: they are let go on a worker thread, so
  // that leaving the screen does not wait for their memory to be given back, and the memory is
  // then handed back to the system (freed blocks stay with the process otherwise: over a
  // gigabyte at a million patients).
  if (model_) model_->set_table(nullptr);
  // The model and the search object let go of the tables first, so that the vector below can carry
  // the remaining references to the worker.
  search_.reset();
  std::vector<std::shared_ptr<WorkTable>> lists;
  for (const char* name : {"cPatients", "cPhones"}) {
    if (auto t = data_session().table(name)) lists.push_back(std::move(t));
    data_session().close(name);
  }
  // The job owns the vector and captures nothing of the screen, so it may run after the screen is
  // gone. The lists must be cleared before reduce_memory, or their blocks would still be in use
  // when memory is handed back.
  QThreadPool::globalInstance()->start([lists = std::move(lists)]() mutable {
    lists.clear();
    global_variables::reduce_memory();
  });
}

// Fixed positions in a window that cannot be resized. The four check boxes start at x 14, 108, 202
// and 296, and the last label ends at 386, the right edge of the grid. lblAllPatients lies over
// the same row, so refresh_checks shows one or the other.
void find_patient::place_controls() {
  setFixedSize(560, 540);
  lblSearch->setGeometry(14, 16, 80, 22);
  txtSearch->setGeometry(96, 14, 290, 26);
  gPatients->setGeometry(14, 50, 372, 380);
  Optiongroup1->setGeometry(400, 14, 146, 214);
  const auto buttons = options->buttons();
  for (int i = 0; i < buttons.size(); ++i) buttons[i]->setGeometry(10, 8 + 28 * i, 130, 24);
  int x = 14;
  for (auto [check, label] : {std::pair{chkActive, lblActive},
                              {chkInactive, lblInactive},
                              {chkLeads, lblLeads},
                              {chkAddresses, lblAddresses}}) {
    check->setGeometry(x, 440, 20, 22);
    label->setGeometry(x + 20, 440, 70, 22);
    x += 94;
  }
  lblAllPatients->setGeometry(14, 440, 372, 22);
  lblAddSub->setGeometry(14, 470, 372, 22);
  lblRFID->setGeometry(14, 200, 532, 40);
  txtRfid_tag->setGeometry(180, 250, 200, 24);
}

myoptionbutton* find_patient::option_button(int option) const {
  return static_cast<myoptionbutton*>(options->button(option));
}

// Resets the group flags, applies the arguments the caller gave, chooses the mode and then
// positions the list. The order counts: set_mode filters with these flags and goes to the top, so
// a wanted patient or starting name must be looked up after it.
bool find_patient::Init() {
  if (!form_base::Init()) return false;
  FindPatientSearch& s = *search_;
  s.include_actives = true;
  s.include_inactives = s.include_leads = s.include_addresses = false;
  if (args_.subscriber) is_subscriber_ = *args_.subscriber;
  if (args_.address && *args_.address) {
    is_address_ = true;
    s.include_addresses = true;
    lblAddSub->show();
  }
  if (args_.include_inactives) s.include_inactives = *args_.include_inactives;
  if (args_.include_leads) s.include_leads = *args_.include_leads;
  s.is_address = is_address_;
  setWindowTitle(is_subscriber_ ? orx::i("Find Subscriber") : orx::i("Find Patient"));

  // The clinic's starting mode; a value the suite does not know starts with last names too.
  const qint64 first_find = to_int(oSysinfo->oData.value("first_find"));
  // A starting name forces the last name mode whatever the clinic prefers. Without one, first_find
  // 3 opens the phone search with button 3 checked, while 1 or 7 falls back to last names.
  const bool by_name = args_.start_name.has_value() || first_find < 2 || first_find > 5;
  if (by_name) {
    set_mode(SearchMode::Last, "lastfirst", orx::i("Last name, first name"));
  } else if (first_find == 2) {
    set_mode(SearchMode::First, "firstlast", orx::i("First name, Last name"));
  } else if (first_find == 3) {
    set_mode(SearchMode::Phone, "phone", orx::i("Phone number"));
  } else if (first_find == 4) {
    set_mode(SearchMode::Misc, "sin", orx::i("Misc number"));
  } else {
    set_mode(SearchMode::Patient, "patient_id", orx::i("Patient ID"));
  }
  // setChecked does not emit idClicked, so choose_option is not run and the mode set above stays
  // as it is.
  option_button(by_name ? opt_last : int(first_find))->setChecked(true);

  WorkTable& patients = *s.cPatients();
  if (args_.patient_id) {
    const qint64 wanted = *args_.patient_id;
    const int c = patients.column("patient_id");
    patients.locate(
        [c, wanted](const WorkTable& t, int r) { return to_int(t.value(r, c)) == wanted; });
  }
  // This runs after the lookup by id, so a starting name has the last word on the position. When
  // it finds nobody, the pointer goes to row -1 instead of staying where it was.
  if (args_.start_name && !s.search(*args_.start_name)) patients.go_to(-1);
  // This must come before refresh_screen: it shows all the check boxes, and in address mode
  // refresh_screen then hides the ones that do not apply.
  refresh_checks(true);
  refresh_screen();
  txtSearch->setFocus();
  return true;
}

// Puts the search into a new mode and rebuilds the grid for it. The mode is set first because both
// the filter and show_list depend on it. Any earlier position is lost, since the list ends at its
// top.
void find_patient::set_mode(SearchMode mode, const QString& order, const QString& header) {
  search_->set_mode(mode, order);
  // Filtered before the grid reads it: the list is read once, in its new order and filter.
  search_->is_address = is_address_;
  search_->build_filter();
  show_list(header);
  search_->searched().go_top();
  gPatients->show_record_pointer();
}

// Builds a fresh model for the current mode, as the columns and even the table differ: phone
// searches list cPhones, the others cPatients.
void find_patient::show_list(const QString& header) {
  WorkTableModel* old = model_;
  const SearchMode mode = search_->cur_search;
  QList<ColumnBinding> columns = {text_column(header, FindPatientSearch::column_of(mode))};
  // A number or an address alone does not tell whose it is: the name goes beside it.
  const bool named = mode == SearchMode::Phone || mode == SearchMode::Email;
  if (named) {
    // This column is bound to patient_id, and the formatter turns that id into the name by looking
    // it up in the patient list. The same binding therefore works for phone rows and for patient
    // rows.
    ColumnBinding name = text_column(orx::i("Name"), "patient_id");
    name.alignment = Qt::AlignLeft | Qt::AlignVCenter;  // a text, though found by a number
    // Read through the screen: the lists are let go on a worker thread when it closes.
    name.format = [this](const QVariant& id) {
      // search_ is null once the destructor has reset it, and a missing patient gives row -1; both
      // show an empty name.
      const WorkTable* patients = search_ ? search_->cPatients().get() : nullptr;
      const int row = patients ? patients->find_any_by_order("patient_id", id) : -1;
      return row < 0 ? QString() : rtrim(to_text(patients->value(row, "lastfirst")));
    };
    columns << name;
  }
  model_ = new WorkTableModel(mode == SearchMode::Phone ? search_->cPhones() : search_->cPatients(),
                              columns, this);
  gPatients->bind(model_);
  // The numbers or addresses take a little more room than the names; both are always in view.
  if (named) gPatients->setColumnWidth(0, gPatients->viewport()->width() * 11 / 20);
  // The old model is deleted after the grid is bound to the new one, so the grid never holds a
  // deleted model.
  delete old;
}

// Applies changed group flags to the list. While the grid shows cPhones its model is not refreshed
// here.
void find_patient::build_filter() {
  search_->is_address = is_address_;
  search_->build_filter();
  if (model_ && model_->table() == search_->cPatients()) model_->refresh();
  gPatients->show_record_pointer();
}

void find_patient::refresh_checks(bool show) {
  for (QWidget* w : std::initializer_list<QWidget*>{chkActive, chkInactive, chkLeads, chkAddresses,
                                                    lblActive, lblInactive, lblLeads, lblAddresses})
    w->setVisible(show);
  lblAllPatients->setVisible(!show);
}

void find_patient::refresh_screen() {
  if (is_address_)
    for (QWidget* w : std::initializer_list<QWidget*>{chkActive, chkInactive, chkLeads, lblActive,
                                                      lblInactive, lblLeads})
      w->hide();
  chkActive->setChecked(search_->include_actives);
  chkInactive->setChecked(search_->include_inactives);
  chkLeads->setChecked(search_->include_leads);
  chkAddresses->setChecked(search_->include_addresses);
  gPatients->show_record_pointer();
  // With no match there is no current record, and a highlight left from the previous search would
  // look like a result.
  if (search_->searched().eof()) gPatients->clearSelection();
}

// Switches the screen to the option with this id. The card option is handled first because it has
// no entry in the mode table, and the range check then protects the index: option 3 reads
// modes[2], the phone search.
void find_patient::choose_option(int option) {
  struct ModeDef {
    SearchMode mode;
    const char* header;
  };
  static const ModeDef modes[] = {
      {SearchMode::Last, QT_TRANSLATE_NOOP("orx", "Last name, first name")},
      {SearchMode::First, QT_TRANSLATE_NOOP("orx", "First name, last name")},
      {SearchMode::Phone, QT_TRANSLATE_NOOP("orx", "Phone number")},
      {SearchMode::Misc, QT_TRANSLATE_NOOP("orx", "Misc number")},
      {SearchMode::Patient, QT_TRANSLATE_NOOP("orx", "Patient ID")},
      {SearchMode::Email, QT_TRANSLATE_NOOP("orx", "eMail")}};
  if (option == opt_card) {
    start_card_search();
    return;
  }
  if (option < opt_last || option > opt_email) return;
  const ModeDef& m = modes[option - 1];
  // The new mode must be in place before the box is cleared below, since clearing can start a
  // search at once.
  set_mode(m.mode, FindPatientSearch::order_of(m.mode), i(m.header));
  refresh_checks(m.mode == SearchMode::Last || m.mode == SearchMode::First);
  // Addresses for the email search keep the case in which they are typed; the other modes get the
  // capitals validator back.
  caps_ = m.mode != SearchMode::Email;
  txtSearch->setValidator(nullptr);
  txtSearch->clear();
  if (caps_) txtSearch->setValidator(new CapitalsValidator(txtSearch));
  refresh_screen();
  txtSearch->setFocus();
}

void find_patient::run_search() {
  search_->search(txtSearch->text());
  refresh_screen();
}

// In a phone search the current record is a row of cPhones, which carries patient_id too, so one
// field name serves all the modes.
void find_patient::choose_current() { pick(to_int(search_->searched().field("patient_id"))); }

void find_patient::pick(qint64 id) {
  patient_id_ = id;
  bExit_Click();
}

void find_patient::bExit_Click() {
  TimerRfid->stop();
  return_value = patient_id_;
  // Set before the base class is called, because reject() ignores any close that comes without
  // this flag.
  leaving_ = true;
  form_base::bExit_Click();
}

void find_patient::reject() {
  if (leaving_) form_base::reject();
}

void find_patient::keyPressEvent(QKeyEvent* event) {
  // Escape leaves without a choice, as the exit button does.
  if (event->matches(QKeySequence::Cancel)) {
    patient_id_ = 0;
    bExit_Click();
    return;
  }
  form_base::keyPressEvent(event);
}

// Returns a reference into the search object, so toggle_group flips the very flag that
// build_filter uses.
bool& find_patient::flag(Group g) {
  switch (g) {
    case Group::actives:
      return search_->include_actives;
    case Group::inactives:
      return search_->include_inactives;
    case Group::leads:
      return search_->include_leads;
    case Group::addresses:
      return search_->include_addresses;
  }
  return search_->include_actives;
}

mycheckbox* find_patient::check_of(Group g) const {
  switch (g) {
    case Group::actives:
      return chkActive;
    case Group::inactives:
      return chkInactive;
    case Group::leads:
      return chkLeads;
    case Group::addresses:
      return chkAddresses;
  }
  return chkActive;
}

// Flips one group and brings filter, check box and grid into line with it. The filter is rebuilt
// before the search, so the search runs on the new set of patients. If leads are off, the D access
// key turns include_leads on, refilters and ticks chkLeads.
void find_patient::toggle_group(Group g, bool search_again) {
  bool& f = flag(g);
  f = !f;
  build_filter();
  // The check box searches again for the typed text; the access key leaves the first record.
  if (search_again) search_->search(txtSearch->text());
  // A clicked box has already changed itself; this is needed for the access key, which does not
  // touch the box.
  check_of(g)->setChecked(f);
  refresh_screen();
  txtSearch->setFocus();
}

// Handles keys before the grid does; returning true keeps the grid from acting on them too.
// Shift+Tab arrives as a different key, Backtab, and so keeps its usual way.
bool find_patient::eventFilter(QObject* watched, QEvent* event) {
  if (watched == gPatients && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      choose_current();
      return true;
    }
    if (key == Qt::Key_Tab) {
      txtSearch->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return form_base::eventFilter(watched, event);
}

}  // namespace orx
