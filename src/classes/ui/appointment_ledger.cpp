/*
 * Shows one patient's appointments as coloured, read-only rows and runs the shortcut menus that
 * change them. requery fills table_, which the model and the row lookups read. A right-click or a
 * menu key leads to right_click, which copies the row's values, picks a menu by status and date,
 * and finishes in after_menu, where the rows are loaded again. In between, ledger_actions or a
 * dialog makes the change. remembered_row_ carries the row's place across the reload, and clock_
 * supplies the time for every decision.
 */
#include "classes/ui/appointment_ledger.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include "classes/session/general_helpers.h"
#include "classes/session/session.h"
#include "classes/ui/message_box.h"
#include "classes/ui/suite_screens.h"
#include "classes/ui/worktablemodel.h"
#include "classes/util/translate.h"
#include "core/colour.h"
#include "core/dates.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

namespace {

// The ap_id settles the order of visits with the same start, so row numbers kept across a requery
// stay meaningful.
const char* kSelect =
    "SELECT ap_id, ap_date, pro_id, pro_initial, appt_code, ap_stat_id, patient_id, ap_type_id "
    "FROM appointment_ledger WHERE patient_id = ? ORDER BY ap_date, ap_id";

// The code through the input mask "99": two places. The mask's digits-only rule binds typing,
// which this read-only grid never takes, so a stored letter still shows.
QString masked_code(const QVariant& v) { return alltrim(to_text(v)).left(2); }

}  // namespace

int shortcut_menu::ShowMenu(const QStringList& captions) {
  QMenu menu;
  menu.setObjectName("mSchedule");
  QList<QAction*> actions;
  for (const QString& caption : captions) actions << menu.addAction(caption);
  QAction* chosen = menu.exec(at.isNull() ? QCursor::pos() : at);
  // A dismissed menu returns a null action, for which indexOf() gives -1, so the result is 0. The
  // third caption gives 2 + 1 = 3.
  return int(actions.indexOf(chosen)) + 1;
}

appointment_ledger::appointment_ledger(Session& session, ledger_host& host, QWidget* parent)
    : mygrid(parent),
      session_(session),
      host_(host),
      clock_([] { return wall_now(); }),
      availability_(availability_of(session.oSchedule)) {
  setObjectName("appointment_ledger");
  // The empty table must exist before requery(), which takes its columns when the query fails.
  // requery() in turn runs before the model is built, and with model_ still null it only fills
  // table_.
  table_ = std::make_shared<WorkTable>("appointment_ledger", QList<Column>{});
  requery();
  Session* s = &session_;
  // The formatters look up the session's hooks at each call, so hooks replaced later are used from
  // the next drawing on.
  auto day = [s](const QVariant& v) { return s->hooks->fmtday(to_datetime(v), true); };
  auto time = [s](const QVariant& v) { return s->hooks->fmttime(to_datetime(v)); };
  // Date and Time both read ap_date; only the formats set below tell them apart.
  QList<ColumnBinding> columns = {
      text_column(orx::i("Date"), "ap_date"), text_column(orx::i("Time"), "ap_date"),
      text_column(orx::i("Pro"), "pro_initial"), text_column(orx::i("Cd"), "appt_code")};
  columns[0].format = day;
  columns[1].format = time;
  columns[3].format = masked_code;
  model_ = new WorkTableModel(table_, columns, this);
  // Every column of a row takes the colour that the row's start and status give.
  model_->set_row_background([this](const WorkTable& t, int row) {
    // The clock is read whenever a row's colour is asked for, so a ledger left open past midnight
    // changes colour when it is next drawn.
    const qint64 c =
        session_.hooks->al_colour(to_datetime(t.value(row, "ap_date")),
                                  int(to_int(t.value(row, "ap_stat_id"))), now().date());
    return QColor(red_of(c), green_of(c), blue_of(c));
  });
  model_->set_row_foreground([](const WorkTable&, int) { return QColor(Qt::black); });
  bind(model_);
  setEditTriggers(NoEditTriggers);
  setSelectionBehavior(SelectRows);
  setSelectionMode(SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  verticalHeader()->hide();  // no record mark
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  setColumnWidth(0, 100);
  setColumnWidth(1, 68);
  setColumnWidth(2, 40);
  setColumnWidth(3, 32);
  setAcceptDrops(true);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    // Only the Date heading opens the calendar, and only when the session has a patient.
    if (section != 0 || session_.pPatient_id <= 0) return;
    appoint_calendar calendar(session_, session_.pPatient_id, this);
    open_modal(calendar);
  });
}

appointment_ledger::~appointment_ledger() = default;

int appointment_ledger::fitting_width() const {
  // The scroll bar is counted even while it is hidden, so its appearance never covers a column. A
  // header of 240 pixels, a bar of 17 and a frame of 1 give 240 + 17 + 2 = 259.
  return horizontalHeader()->length() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
}

void appointment_ledger::requery() {
  auto t =
      session_.db.select(kSelect, {session_.pPatient_id}, "appointment_ledger", "appointments");
  // A failed query leaves an empty table with the former columns, so that the model's bindings
  // still find their fields.
  if (!t) t = std::make_shared<WorkTable>("appointment_ledger", table_->columns());
  // The place is kept by row number, not by appointment: after a delete, the next visit moves up
  // under the pointer. With no current row this is -1, which becomes the first row below.
  const int row = model_ ? currentIndex().row() : -1;
  table_ = t;
  if (model_) {
    model_->set_table(table_);
    go_to_row(qMax(0, row));
  }
}

// Moves the table's record pointer and the visible one together. The row is brought into range
// first: with 4 rows, 7 becomes 3 and -2 becomes 0. An empty grid must return before that, as
// qBound() needs a lower limit that is not above the upper one.
void appointment_ledger::go_to_row(int row) {
  const int rows = model_->rowCount();
  if (rows == 0) return;
  row = qBound(0, row, rows - 1);
  table_->go_to(model_->table_row(row));
  show_record_pointer();
}

// Copies the values out of the table, so the result stays good when a requery replaces table_.
// `row` counts the grid's rows and is translated to the table's own; a row without a counterpart
// gives a default LedgerAppt.
LedgerAppt appointment_ledger::row_appt(int row) const {
  LedgerAppt a;
  const int r = model_->table_row(row);
  if (r < 0) return a;
  a.ap_id = to_int(table_->value(r, "ap_id"));
  a.ap_date = to_datetime(table_->value(r, "ap_date"));
  a.patient_id = to_int(table_->value(r, "patient_id"));
  a.pro_id = to_int(table_->value(r, "pro_id"));
  a.ap_type_id = to_int(table_->value(r, "ap_type_id"));
  a.ap_stat_id = int(to_int(table_->value(r, "ap_stat_id")));
  return a;
}

void appointment_ledger::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  if (event->button() == Qt::RightButton) {
    // Accepted even outside the Date column, so that a right-click there does not travel on to the
    // parent widget.
    event->accept();
    if (!at.isValid() || at.column() != 0) return;
    // right_click() works on the current row, so the clicked one has to become current first.
    setCurrentIndex(at);
    right_click();
    return;
  }
  mygrid::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && at.isValid() && at.column() == 0)
    emit date_clicked(at.row());
}

void appointment_ledger::keyPressEvent(QKeyEvent* event) {
  const bool menu_key = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
  const bool shift_f10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (!menu_key && !shift_f10) return mygrid::keyPressEvent(event);
  // Accepted, so that the window does not turn the key into a second menu.
  event->accept();
  if (!currentIndex().isValid()) return;
  shortcut_menu& menu = host_.mSchedule();
  menu.at = viewport()->mapToGlobal(visualRect(currentIndex()).bottomLeft());
  right_click();
  // The menu object is the host's and outlives this call. Left set, the point would make the next
  // right-click open its menu at this row instead of at the mouse.
  menu.at = QPoint();
}

void appointment_ledger::right_click() {
  // The reload in after_menu() queries for the session's patient, so that must be the host's
  // patient before anything else happens.
  session_.pPatient_id = host_.patient_id();
  const user_info& u = session_.oUser;
  if (u.read_only || !u.can_schedule) return;
  const int row = currentIndex().row();
  if (row < 0) return;
  // Kept for after_menu(); booking_menu() may lower it after a delete.
  remembered_row_ = row;
  const LedgerAppt a = row_appt(row);
  switch (ledger_menu_for(a.ap_stat_id, a.ap_date, now().date())) {
    case LedgerMenu::booking:
      booking_menu(a);
      break;
    case LedgerMenu::status:
      status_menu(a);
      break;
    case LedgerMenu::info:
      if (host_.mSchedule().ShowMenu({orx::i("Info")}) == 1) open_details(a.ap_id);
      break;
    case LedgerMenu::none:
      return;
  }
  // Runs even when the menu was dismissed, because booking_menu() has by then set noref_ledgers,
  // which after_menu() clears.
  after_menu();
}

// Returns true for `done` alone, so callers can hang their next step on it. A missing record
// passes silently when the caller gives no text, as the deletes and status changes do.
bool appointment_ledger::report(const LedgerResult& r, const QString& missing_text) {
  switch (r.outcome) {
    case LedgerOutcome::done:
      return true;
    case LedgerOutcome::missing:
      if (!missing_text.isEmpty()) {
        Message m;  // the application's default title
        m.text = missing_text;
        m.kind = MessageKind::Error;
        message_box(m, this);
      }
      return false;
    case LedgerOutcome::moved_on:
      tell(orx::i("Appointments"), r.error, this);
      return false;
    case LedgerOutcome::failed:
      tell_error(orx::i("Appointments"), r.error, this);
      return false;
  }
  return false;
}

void appointment_ledger::open_details(qint64 ap_id) {
  appt_details details(session_, ap_id, this);
  open_modal(details);
}

void appointment_ledger::booking_menu(const LedgerAppt& a) {
  host_.noref_ledgers = true;
  const QList<OfferedType> types = offered_types(session_.db, a.pro_id);
  // The types are listed in the menu itself only while they stay below the limit: with a limit of
  // 10, 9 types are listed, but 10 are replaced by the single entry that opens the search.
  const bool listed = types.size() < max_appts_dropdown(session_.db);
  QStringList items = {orx::i("Cancel"), orx::i("Reschedule"), orx::i("Delete"), orx::i("Info")};
  if (listed)
    for (const OfferedType& t : types) items << t.appt_desc;
  else
    items << orx::i("Change appointment type");
  // Read before the menu opens, since choosing an item moves the mouse away from the place the
  // finder is to appear at.
  const QPoint pointer = mapFromGlobal(QCursor::pos());
  const int chosen = host_.mSchedule().ShowMenu(items);
  ledger_actions actions(session_.ledger_sources(), host_.host_screen()->objectName());
  switch (chosen) {
    case 0:
      // Nothing was chosen, so the daily schedule is not reloaded; the other choices go on to
      // reload_daily(), even when the action failed.
      return;
    case 1: {
      const LedgerResult r = actions.cancel(a, now());
      // The safety manager works on the net_id that the cancellation returned, so it opens only
      // when that was done.
      if (report(r, orx::i("Appointment record not found"))) {
        safetymgr manager(session_, r.net_id, this);
        open_modal(manager);
      }
      break;
    }
    case 2: {
      appointments screen(session_, a.ap_id, this);
      open_modal(screen);
      break;
    }
    case 3:
      // After a delete the pointer goes to the row above: row 3 becomes 2, while row 0 stays.
      if (report(actions.delete_booked(a, now()), {}) && remembered_row_ > 0) --remembered_row_;
      break;
    case 4:
      open_details(a.ap_id);
      break;
    default:
      if (listed) {
        // The four fixed items take choices 1 to 4, so choice 5 is types[0] and choice 7 is
        // types[2].
        change_type(a, types[chosen - 5].ap_type_id, false);
      } else {
        // The pointer's place in pixels, as the suite's screens count from their host's corner.
        const QPoint at = mapTo(host_.host_screen(), pointer);
        find_appttype finder(session_, a.pro_id, at.y() - 100, at.x() - 50,
                             host_.host_screen()->width(), host_.host_screen()->height(), this);
        const qint64 type = to_int(open_modal(finder));
        // A zero means that no type was picked, and the appointment stays as it is.
        if (type != 0) change_type(a, type, true);
      }
      break;
  }
  reload_daily(a);
}

void appointment_ledger::change_type(const LedgerAppt& a, qint64 new_type, bool searched) {
  // The row on screen may be out of date, so the record is read again and its stored start and
  // provider are the ones checked.
  const LedgerAppt stored = stored_appointment(session_.db, a.ap_id);
  if (stored.ap_id == 0) {
    report({LedgerOutcome::missing, {}, 0}, orx::i("Cannot find appointment record"));
    return;
  }
  // An empty answer lets the change go ahead; any other text is the reason against it.
  const QString answer = availability_(stored.ap_date, new_type, stored.pro_id, stored.ap_id);
  if (answer.isEmpty()) {
    report(ledger_actions(session_.ledger_sources(), host_.host_screen()->objectName())
               .change_type(a, new_type, now()),
           orx::i("Cannot find appointment record"));
    return;
  }
  // The user has just declined to book past the scheduled times.
  if (searched && answer == orx::i("Appointment not booked")) return;
  Message m;
  m.title = orvex_title(orx::i("Appointments"));
  m.text = answer;
  m.kind = MessageKind::Warning;
  message_box(m, this);
}

void appointment_ledger::status_menu(const LedgerAppt& a) {
  // A record that has vanished gets no menu and no message; after_menu() then reloads the rows
  // without it.
  if (stored_appointment(session_.db, a.ap_id).ap_id == 0) return;
  // Decided by calendar day: a visit earlier today is not past, so its first item is "Entered" and
  // stores 0, where yesterday's is "Adjusted" and stores 3.
  const bool past = a.ap_date.date() < now().date();
  const QStringList items = {past ? orx::i("Adjusted") : orx::i("Entered"),
                             orx::i("Missed"),
                             orx::i("Cancelled"),
                             orx::i("Rescheduled"),
                             orx::i("Delete"),
                             orx::i("Info")};
  const int chosen = host_.mSchedule().ShowMenu(items);
  ledger_actions actions(session_.ledger_sources(), host_.host_screen()->objectName());
  // Indexed by choice - 1: choice 2 gives 4, choice 3 gives 5 and choice 4 gives 6. The first
  // entry only holds the place of choice 1, whose status depends on the date.
  static const int statuses[] = {0, 4, 5, 6};
  switch (chosen) {
    case 0:
      // Whatever was chosen, the next visit is set: the actions set it with their change.
      session_.hooks->SetNextAppt(session_.db, a.patient_id, now());
      return;
    case 1:
      report(actions.set_status(a, past ? 3 : 0, now()), {});
      break;
    case 2:
    case 3:
    case 4:
      report(actions.set_status(a, statuses[chosen - 1], now()), {});
      break;
    case 5:
      report(actions.delete_any(a, now()), {});
      break;
    case 6:
      open_details(a.ap_id);
      // Info runs no action that would set the next visit, so it is set here once the details are
      // closed.
      session_.hooks->SetNextAppt(session_.db, a.patient_id, now());
      break;
  }
}

void appointment_ledger::reload_daily(const LedgerAppt& a) {
  QWidget* screen = host_.host_screen();
  const QString name = upper(screen->objectName());
  if (name != "BASE" && name != "CHAS") return;
  const QDate day = a.ap_date.date();
  // The day is the one from before the change, as `a` was copied before the menu opened. A page
  // showing another day needs no reload.
  if (!day.isValid() || day != host_.pagedate()) return;
  // One redraw for the whole reload.
  screen->setUpdatesEnabled(false);
  host_.loadschedule(day);
  requery();
  if (auto schedule = host_.schedule()) schedule->go_top();
  if (QWidget* grid = host_.gschedule()) grid->setFocus();
  requery();
  screen->setUpdatesEnabled(true);
}

void appointment_ledger::after_menu() {
  host_.noref_ledgers = false;
  // requery() restores the grid's current row, which go_to_row() then replaces with the remembered
  // one.
  requery();
  // Back to the row the menu was opened on; the last row when fewer remain.
  go_to_row(remembered_row_);
  viewport()->update();
  if (session_.oChas) {
    session_.oChas->refresh_appointledger();
    session_.oChas->set_focus();
  }
}

void appointment_ledger::place_dropped(QWidget* object, const QPoint& at_in_grid) {
  QWidget* screen = host_.host_screen();
  if (!object || !screen) return;
  // mapTo() requires the host screen to be an ancestor of this grid.
  const QPoint at = mapTo(screen, at_in_grid);
  general_helpers::drop_position(screen, object, at.x(), at.y(), host_.XOffset, host_.YOffset);
}

void appointment_ledger::dragEnterEvent(QDragEnterEvent* event) {
  // source() is null for a drag from another application, so only widgets of this program are
  // taken.
  if (qobject_cast<QWidget*>(event->source()))
    event->acceptProposedAction();
  else
    event->ignore();
}

// Needed besides dragEnterEvent(): the item view's own handler would judge each move by what the
// model accepts as a drop.
void appointment_ledger::dragMoveEvent(QDragMoveEvent* event) {
  if (qobject_cast<QWidget*>(event->source()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void appointment_ledger::dropEvent(QDropEvent* event) {
  auto* object = qobject_cast<QWidget*>(event->source());
  if (!object) return event->ignore();
  // The event counts from the viewport, place_dropped() from the grid's corner. With a frame of 1
  // and a header 24 high, (10, 10) becomes (11, 35).
  place_dropped(object, viewport()->mapTo(this, event->position().toPoint()));
  event->acceptProposedAction();
}

}  // namespace orx
