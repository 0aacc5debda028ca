/*
 * Shows one patient's name beside that patient's appointment ledger. Every change of patient goes
 * through show_patient, which looks up the name, then brings patient_id_, the session's
 * pPatient_id and the label into line, and has the ledger requery last. The constructor builds the
 * widgets without touching the patients table; the first lookup waits for Init.
 */
#include "prog/patient_appointments.h"

#include <QGridLayout>

#include "classes/session/session.h"
#include "classes/ui/message_box.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"
#include "prog/find_patient.h"

namespace orx {

PatientAppointments::PatientAppointments(Session& session, qint64 patient_id, QWidget* parent)
    : form_base(session.db, *session.oGlobal, parent),
      session_(session),
      patient_id_(patient_id),
      mSchedule_(std::make_unique<ShortcutMenu>()) {
  setObjectName("patient_appointments");
  setWindowTitle(orx::i("Orvex - Appointments"));
  lblPatient = new mylabel(this);
  lblPatient->setObjectName("lblPatient");
  lblPatient->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblPatient->setWordWrap(true);
  QFont big = lblPatient->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  lblPatient->setFont(big);
  cmdFind = new mybutton(this);
  cmdFind->setObjectName("cmdFind");
  cmdFind->setText(orx::i("&Find patient"));
  connect(cmdFind, &QPushButton::clicked, this, &PatientAppointments::find_patient_click);
  // Set before the ledger is made, because the ledger receives the session and this host in its
  // constructor. mSchedule_ exists by then too, from the initialiser list.
  session_.pPatient_id = patient_id_;
  grdLedger = new appointment_ledger(session_, *this, this);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 16, 16, 52);  // room for the exit button
  grid->addWidget(lblPatient, 0, 0);
  grid->addWidget(cmdFind, 1, 0, Qt::AlignLeft | Qt::AlignBottom);
  grid->addWidget(grdLedger, 0, 1, 2, 1);
  grid->setColumnStretch(0, 1);
  grdLedger->setFixedWidth(grdLedger->fitting_width());
  resize(560, 380);
}

PatientAppointments::~PatientAppointments() = default;

bool PatientAppointments::Init() {
  if (!form_base::Init()) return false;
  show_patient(patient_id_);
  return true;
}

void PatientAppointments::show_patient(qint64 patient_id) {
  QString name;
  if (patient_id > 0) {
    // A failed query and a number without a row end alike, in the error message.
    auto t = session_.db.select("SELECT first_name, last_name FROM patients WHERE patient_id = ?",
                                {patient_id}, "_patient", "patients");
    if (!t || t->physical_count() != 1) {
      tell_error(orx::i("Appointments"), orx::i("There is no patient number %1.").arg(patient_id),
                 this);
      // Going on with 0 instead of returning clears label, session and ledger together, so none of
      // them keeps the previous patient.
      patient_id = 0;
    } else {
      // The outer alltrim removes the joining blank when the first or last name is empty.
      name = alltrim(rtrim(to_text(t->value(0, 0))) + " " + rtrim(to_text(t->value(0, 1))));
    }
  }
  patient_id_ = patient_id;
  session_.pPatient_id = patient_id;
  lblPatient->setText(patient_id > 0 ? orx::i("%1\nPatient %2").arg(name).arg(patient_id)
                                     : orx::i("No patient chosen"));
  grdLedger->requery();
}

void PatientAppointments::find_patient_click() {
  FindPatientArgs args;
  if (patient_id_ > 0) args.patient_id = patient_id_;
  find_patient find(session_, args, this);
  // A result of 0 or less leaves the patient shown as is.
  const qint64 id = to_int(open_modal(find));
  if (id > 0) show_patient(id);
}

}  // namespace orx
