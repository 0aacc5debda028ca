#pragma once
// Stand-ins of the suite's screens that the library opens but that belong to its other
// programs: the timeout warning and the two find-patient screens. Each stores what the library
// passes and hands back what the suite's screen would.
#include <QString>

#include "classes/ui/form_bare.h"

class QLabel;
class QPushButton;

namespace orx {

// prog\timeout_warning: asks whether the user is still there; hands back "Y" to stay logged
// in, "N" to log out (also when closed without an answer).
class timeout_warning : public form_bare {
  Q_OBJECT
 public:
  timeout_warning(Database& db, Theme& global, QWidget* parent = nullptr);

 private:
  QPushButton* cmdStay;
  QPushButton* cmdLogOut;
};

// The suite's find-patient screen, opened with the six arguments of oGlobal.find_patient.
class SuiteFindPatient : public form_bare {
  Q_OBJECT
 public:
  SuiteFindPatient(Database& db, Theme& global, bool is_subscriber, bool is_address,
                   qint64 patient_id, bool include_inactive, bool include_leads,
                   const QString& name, QWidget* parent = nullptr);

  const bool is_subscriber;
  const bool is_address;
  const qint64 patient_id;
  const bool include_inactive;
  const bool include_leads;
  const QString name;
};

// The suite's older find-patient screen, opened without arguments.
class SuiteFindPatientOld : public form_bare {
  Q_OBJECT
 public:
  SuiteFindPatientOld(Database& db, Theme& global, QWidget* parent = nullptr);
};

}  // namespace orx
