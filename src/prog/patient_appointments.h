#pragma once
// A host of ours for the appointment ledger: one patient, picked on the find-patient screen,
// with the patient's name beside the ledger, so that the ledger's menus can be used for real.
#include <memory>

#include "classes/ui/appointment_ledger.h"
#include "classes/ui/form_base.h"

namespace orx {

class Session;

class PatientAppointments : public form_base, public LedgerHost {
  Q_OBJECT
 public:
  explicit PatientAppointments(Session& session, qint64 patient_id = 0, QWidget* parent = nullptr);
  ~PatientAppointments() override;

  bool Init() override;
  // Shows this patient and the patient's appointments; 0 shows none.
  void show_patient(qint64 patient_id);
  // The find-patient screen; the patient chosen there, if any, is shown.
  void find_patient_click();

  appointment_ledger* ledger() const { return grdLedger; }

  qint64 patient_id() const override { return patient_id_; }
  QWidget* host_screen() override { return this; }
  ShortcutMenu& mSchedule() override { return *mSchedule_; }

 private:
  Session& session_;
  qint64 patient_id_ = 0;
  std::unique_ptr<ShortcutMenu> mSchedule_;
  mylabel* lblPatient;
  mybutton* cmdFind;
  appointment_ledger* grdLedger;
};

}  // namespace orx
