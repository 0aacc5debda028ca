/*
 * Small screens for moving an appointment, viewing its details, setting a recall's next contact,
 * choosing an appointment type and browsing a patient's days. Each constructor only builds the
 * widgets and keeps the key it was given; Init then reads the database, after form_base::Init has
 * succeeded. Where a screen stands for a single record, Init reports a missing one and returns
 * false. The buttons that save or choose call release() only once their work has succeeded, so a
 * refused entry can be corrected on the same screen.
 */
#include "classes/ui/suite_screens.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "classes/schedule/appointment_ledger_actions.h"
#include "classes/session/session.h"
#include "classes/ui/message_box.h"
#include "classes/util/translate.h"
#include "core/dates.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

namespace {

const char* kArea = "Appointments";

// The appointment's patient, provider and type by name, for the screens' captions.
QString describe(Session& session, qint64 ap_id) {
  // The left joins keep the appointment when its patient, provider or type is missing; that part
  // of the caption is then blank instead of the whole record seeming absent.
  auto t = session.db.select(
      "SELECT a.ap_date, p.last_name, p.first_name, r.pro_name, t.appt_desc, a.ap_stat_id "
      "FROM appointments a LEFT JOIN patients p ON p.patient_id = a.patient_id "
      "LEFT JOIN providers r ON r.pro_id = a.pro_id "
      "LEFT JOIN appt_types t ON t.ap_type_id = a.ap_type_id WHERE a.ap_id = ?",
      {ap_id}, "_appt", "appointments");
  // An empty result is how callers learn that the record could not be read, so a found appointment
  // must never yield an empty text.
  if (!t || t->physical_count() != 1) return {};
  // Indexed directly by ap_stat_id, so the order is fixed: 1 gives "confirmed" and 5 "cancelled".
  // A status outside 0 to 6 is shown as its number.
  static const char* statuses[] = {"entered", "confirmed", "status 2",   "adjusted",
                                   "missed",  "cancelled", "rescheduled"};
  const int stat = int(to_int(t->value(0, 5)));
  // One arg call with all seven texts fills the markers in a single pass, so a name that happens
  // to contain "%1" is not taken for a marker.
  return orx::i("%1 at %2\n%3, %4\nwith %5\n%6 (%7)")
      .arg(session.hooks->fmtday(to_datetime(t->value(0, 0)), false),
           to_datetime(t->value(0, 0)).time().toString("hh:mm"), rtrim(to_text(t->value(0, 1))),
           rtrim(to_text(t->value(0, 2))), rtrim(to_text(t->value(0, 3))),
           rtrim(to_text(t->value(0, 4))),
           stat >= 0 && stat <= 6 ? orx::i(statuses[stat]) : QString::number(stat));
}

QVBoxLayout* column_layout(QWidget* screen) {
  auto* box = new QVBoxLayout(screen);
  box->setContentsMargins(16, 16, 16, 48);  // room for the exit button
  return box;
}

}  // namespace

appointments::appointments(Session& session, qint64 ap_id, QWidget* parent)
    : form_base(session.db, *session.oGlobal, parent), session_(session), ap_id_(ap_id) {
  setObjectName("oAppointments");
  setWindowTitle(orx::i("Appointment"));
  auto* box = column_layout(this);
  lblAppt = new mylabel(this);
  lblAppt->setObjectName("lblAppt");
  txtNewDate = new QDateTimeEdit(this);
  txtNewDate->setObjectName("txtNewDate");
  txtNewDate->setTimeSpec(Qt::UTC);  // a wall-clock time, which no clock change skips
  txtNewDate->setDisplayFormat("MM/dd/yyyy hh:mm");
  txtNewDate->setCalendarPopup(true);
  cmdBook = new mybutton(this);
  cmdBook->setObjectName("cmdBook");
  cmdBook->setText(orx::i("&Book at this time"));
  box->addWidget(lblAppt);
  box->addWidget(txtNewDate);
  box->addWidget(cmdBook);
  connect(cmdBook, &QPushButton::clicked, this, [this] {
    if (book()) release();
  });
  resize(360, 220);
}

bool appointments::Init() {
  if (!form_base::Init()) return false;
  const LedgerAppt a = stored_appointment(session_.db, ap_id_);
  if (a.ap_id == 0) {
    tell_error(kArea, orx::i("Appointment record not found"), this);
    return false;
  }
  lblAppt->setText(describe(session_, ap_id_));
  txtNewDate->setDateTime(a.ap_date);
  return true;
}

bool appointments::book() {
  // Read again rather than kept from Init, because the appointment may have been changed or
  // removed while the screen was open.
  const LedgerAppt a = stored_appointment(session_.db, ap_id_);
  if (a.ap_id == 0) {
    tell_error(kArea, orx::i("Appointment record not found"), this);
    return false;
  }
  // Seconds are dropped because the display format hides them: a stored 09:30:45 left untouched is
  // requested as 09:30:00.
  const QDateTime when =
      wall_time(txtNewDate->date(), QTime(txtNewDate->time().hour(), txtNewDate->time().minute()));
  // An empty answer means the time can be had; any other text is the reason against it and is
  // shown as a warning, with nothing written. The appointment's own id goes along with the type
  // and provider.
  const QString answer = availability_of(session_.oSchedule)(when, a.ap_type_id, a.pro_id, a.ap_id);
  if (!answer.isEmpty()) {
    Message m;
    m.title = orvex_title(kArea);
    m.text = answer;
    m.kind = MessageKind::Warning;
    message_box(m, this);
    return false;
  }
  const LedgerResult r =
      ledger_actions(session_.ledger_sources(), objectName()).rebook(a, when, wall_now());
  if (!r.ok()) {
    tell_error(kArea, r.error, this);
    return false;
  }
  return true;
}

appt_details::appt_details(Session& session, qint64 ap_id, QWidget* parent)
    : form_base(session.db, *session.oGlobal, parent), session_(session), ap_id_(ap_id) {
  setObjectName("appt_details");
  setWindowTitle(orx::i("Appointment details"));
  auto* box = column_layout(this);
  lblDetails = new mylabel(this);
  lblDetails->setObjectName("lblDetails");
  box->addWidget(lblDetails);
  resize(340, 200);
}

bool appt_details::Init() {
  if (!form_base::Init()) return false;
  const QString text = describe(session_, ap_id_);
  // describe has no error result of its own, so its empty text stands for the missing record here.
  if (text.isEmpty()) {
    tell_error(kArea, orx::i("Appointment record not found"), this);
    return false;
  }
  lblDetails->setText(text);
  return true;
}

safetymgr::safetymgr(Session& session, qint64 net_id, QWidget* parent)
    : form_base(session.db, *session.oGlobal, parent), session_(session), net_id_(net_id) {
  setObjectName("safetymgr");
  setWindowTitle(orx::i("Recall list"));
  auto* box = column_layout(this);
  lblEntry = new mylabel(this);
  lblEntry->setObjectName("lblEntry");
  txtNextContact = new QDateTimeEdit(this);
  txtNextContact->setObjectName("txtNextContact");
  txtNextContact->setDisplayFormat("MM/dd/yyyy");
  txtNextContact->setCalendarPopup(true);
  cmdSave = new mybutton(this);
  cmdSave->setObjectName("cmdSave");
  cmdSave->setText(orx::i("&Save next contact"));
  box->addWidget(lblEntry);
  box->addWidget(new QLabel(orx::i("Next contact:"), this));
  box->addWidget(txtNextContact);
  box->addWidget(cmdSave);
  connect(cmdSave, &QPushButton::clicked, this, [this] {
    if (save_next_contact()) release();
  });
  resize(360, 240);
}

bool safetymgr::Init() {
  if (!form_base::Init()) return false;
  auto t = session_.db.select(
      "SELECT s.net_date, s.reason_id, p.last_name, p.first_name, s.last_visit, s.next_contact "
      "FROM safetynet s LEFT JOIN patients p ON p.patient_id = s.patient_id WHERE s.net_id = ?",
      {net_id_}, "_net", "safetynet");
  // The entry may have been removed since the list was shown, so anything but exactly one row ends
  // the opening with a message.
  if (!t || t->physical_count() != 1) {
    tell_error(kArea, orx::i("The recall entry is no longer on the list."), this);
    return false;
  }
  // Reasons 3 and 4 have wordings of their own; another value, say 7, appears as "reason 7".
  const int reason = int(to_int(t->value(0, 1)));
  const QString why = reason == 3   ? orx::i("appointment cancelled")
                      : reason == 4 ? orx::i("appointment to be confirmed")
                                    : orx::i("reason %1").arg(reason);
  const QDate last = to_date(t->value(0, 4));
  lblEntry->setText(orx::i("%1, %2\nentered %3: %4\nlast visit %5")
                        .arg(rtrim(to_text(t->value(0, 2))), rtrim(to_text(t->value(0, 3))),
                             to_date(t->value(0, 0)).toString("MM/dd/yyyy"), why,
                             last.isValid() ? last.toString("MM/dd/yyyy") : orx::i("none")));
  const QDate next = to_date(t->value(0, 5));
  // Without a stored date a week from today is proposed, on 3 June the 10th. This is only a
  // suggestion in the box: the table changes when the user saves.
  txtNextContact->setDate(next.isValid() ? next : QDate::currentDate().addDays(7));
  return true;
}

bool safetymgr::save_next_contact() {
  // Success means exactly one changed row. An entry deleted in the meantime matches none, so it is
  // reported as a failure even though the statement itself ran.
  if (session_.db.exec("UPDATE safetynet SET next_contact = ? WHERE net_id = ?",
                       {to_storage(txtNextContact->date(), FieldType::Date), net_id_}) == 1)
    return true;
  tell_error(kArea,
             orx::i("The recall entry could not be changed: %1").arg(session_.db.last_error()),
             this);
  return false;
}

find_appttype::find_appttype(Session& session, qint64 pro_id, int top, int left, int host_width,
                             int host_height, QWidget* parent)
    : form_base(session.db, *session.oGlobal, parent), session_(session), pro_id_(pro_id) {
  setObjectName("find_appttype");
  setWindowTitle(orx::i("Appointment type"));
  auto* box = column_layout(this);
  lstTypes = new QListWidget(this);
  lstTypes->setObjectName("lstTypes");
  cmdChoose = new mybutton(this);
  cmdChoose->setObjectName("cmdChoose");
  cmdChoose->setText(orx::i("&Choose"));
  box->addWidget(lstTypes);
  box->addWidget(cmdChoose);
  connect(cmdChoose, &QPushButton::clicked, this, &find_appttype::choose);
  connect(lstTypes, &QListWidget::itemDoubleClicked, this, &find_appttype::choose);
  // Stays 0 until choose sets it, so the caller can tell a screen closed without a choice.
  return_value = 0;
  // Follows the host's size within limits: width 200 to 320 and height 200 to 360. A host 150 wide
  // gives 200, one 250 wide gives 250 and one 900 wide gives 320. Negative positions are moved to
  // 0.
  resize(qMin(320, qMax(200, host_width)), qMin(360, qMax(200, host_height)));
  move(qMax(0, left), qMax(0, top));
}

bool find_appttype::Init() {
  if (!form_base::Init()) return false;
  for (const OfferedType& t : offered_types(session_.db, pro_id_)) {
    auto* item = new QListWidgetItem(t.appt_desc, lstTypes);
    // The id travels with the row, so choose does not have to find the type again by its
    // description.
    item->setData(Qt::UserRole, t.ap_type_id);
  }
  if (lstTypes->count() > 0) lstTypes->setCurrentRow(0);
  return true;
}

void find_appttype::choose() {
  // Serves both the button and a double click, which has already made its row current. With an
  // empty list there is no current item, and the screen stays open with return_value unchanged.
  if (QListWidgetItem* item = lstTypes->currentItem()) {
    // Set before release(), so that the result is in place when the screen is let go.
    return_value = item->data(Qt::UserRole).toLongLong();
    release();
  }
}

appoint_calendar::appoint_calendar(Session& session, qint64 patient_id, QWidget* parent)
    : form_base(session.db, *session.oGlobal, parent), session_(session), patient_id_(patient_id) {
  setObjectName("appoint_calendar");
  setWindowTitle(orx::i("Appointment calendar"));
  auto* box = column_layout(this);
  calAppts = new QCalendarWidget(this);
  calAppts->setObjectName("calAppts");
  lblDay = new mylabel(this);
  lblDay->setObjectName("lblDay");
  lblDay->setText({});
  box->addWidget(calAppts);
  box->addWidget(lblDay);
  connect(calAppts, &QCalendarWidget::selectionChanged, this, &appoint_calendar::show_day);
  resize(420, 380);
}

bool appoint_calendar::Init() {
  if (!form_base::Init()) return false;
  auto t = session_.db.select("SELECT ap_date FROM appointments WHERE patient_id = ?",
                              {patient_id_}, "_days", "appointments");
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  // A failed query leaves t null and merely shows the calendar without bold days. Two appointments
  // on one day set the same format twice, which does no harm.
  for (int r = 0; t && r < t->physical_count(); ++r)
    calAppts->setDateTextFormat(to_datetime(t->value(r, 0)).date(), bold);
  // Called directly because the calendar starts with a date already selected, and selectionChanged
  // is not emitted for it.
  show_day();
  return true;
}

void appoint_calendar::show_day() {
  const QDate day = calAppts->selectedDate();
  // The range takes in midnight of the chosen day and leaves out midnight of the next: for 3 June,
  // 00:00 and 23:59 on the 3rd are listed and 00:00 on the 4th is not.
  auto t = session_.db.select(
      "SELECT ap_date, pro_initial, appt_code FROM appointment_ledger WHERE patient_id = ? "
      "AND ap_date >= ? AND ap_date < ? ORDER BY ap_date",
      {patient_id_, to_storage(wall_time(day), FieldType::DateTime),
       to_storage(wall_time(day.addDays(1)), FieldType::DateTime)},
      "_day", "appointments");
  QStringList lines;
  for (int r = 0; t && r < t->physical_count(); ++r)
    lines << QString("%1  %2  %3")
                 .arg(to_datetime(t->value(r, 0)).time().toString("hh:mm"),
                      rtrim(to_text(t->value(r, 1))), rtrim(to_text(t->value(r, 2))));
  lblDay->setText(lines.isEmpty() ? orx::i("No appointment on this day") : lines.join('\n'));
}

}  // namespace orx
