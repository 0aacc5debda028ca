#pragma once
// Small stand-ins of ours for the suite's scheduling screens that the appointment ledger opens.
// Each is modal, opened through open_modal, and does what the ledger needs of it: show the
// appointment or recall entry it is given, book a new time, or return a chosen type.
#include <QDateTime>

#include "classes/ui/form_base.h"

class QDateTimeEdit;
class QListWidget;
class QCalendarWidget;

namespace orx {

class Session;

// The appointment screen, opened as oAppointments on an appointment: books it at a new time
// (a new booking of the same patient, provider and type) and marks the old one rescheduled,
// in one transaction, after the availability check.
class appointments : public form_base {
  Q_OBJECT
 public:
  appointments(Session& session, qint64 ap_id, QWidget* parent = nullptr);
  bool Init() override;
  qint64 ap_id() const { return ap_id_; }
  // Books at the time in the date editor; false (the user told why) when it cannot.
  bool book();

 private:
  Session& session_;
  qint64 ap_id_;
  mylabel* lblAppt;
  QDateTimeEdit* txtNewDate;
  mybutton* cmdBook;
};

// The appointment's details, read only.
class appt_details : public form_base {
  Q_OBJECT
 public:
  appt_details(Session& session, qint64 ap_id, QWidget* parent = nullptr);
  bool Init() override;
  qint64 ap_id() const { return ap_id_; }

 private:
  Session& session_;
  qint64 ap_id_;
  mylabel* lblDetails;
};

// The recall-list manager on one entry: shows it and lets the user set its next contact.
class safetymgr : public form_base {
  Q_OBJECT
 public:
  safetymgr(Session& session, qint64 net_id, QWidget* parent = nullptr);
  bool Init() override;
  qint64 net_id() const { return net_id_; }
  bool save_next_contact();

 private:
  Session& session_;
  qint64 net_id_;
  mylabel* lblEntry;
  QDateTimeEdit* txtNextContact;
  mybutton* cmdSave;
};

// Picks one of the provider's active types; returns its ap_type_id, 0 when none is chosen.
// Opened at the given top and left, no larger than the host screen.
class find_appttype : public form_base {
  Q_OBJECT
 public:
  find_appttype(Session& session, qint64 pro_id, int top, int left, int host_width, int host_height,
                QWidget* parent = nullptr);
  bool Init() override;
  qint64 pro_id() const { return pro_id_; }
  void choose();  // the current type, as the return value

 private:
  Session& session_;
  qint64 pro_id_;
  QListWidget* lstTypes;
  mybutton* cmdChoose;
};

// The patient's appointments on a calendar: days with one are bold, and the chosen day's
// appointments are listed.
class appoint_calendar : public form_base {
  Q_OBJECT
 public:
  appoint_calendar(Session& session, qint64 patient_id, QWidget* parent = nullptr);
  bool Init() override;
  qint64 patient_id() const { return patient_id_; }

 private:
  void show_day();

  Session& session_;
  qint64 patient_id_;
  QCalendarWidget* calAppts;
  mylabel* lblDay;
};

}  // namespace orx
