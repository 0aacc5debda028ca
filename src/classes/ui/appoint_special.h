#pragma once
// Our stand-in for the suite's special appointment screen: it shows why an appointment is to
// be moved and hands back the new time through oAppointInfo, or that the user skipped it (or
// all the rest). Whatever closes it without a choice skips the appointment.
#include "classes/suite/suite_objects.h"
#include "classes/ui/form_bare.h"

class QDateTimeEdit;
class QLabel;
class QPushButton;

namespace orx {

class appoint_special : public form_bare {
  Q_OBJECT
 public:
  appoint_special(Database& db, theme& global, AppointInfo& info, QWidget* parent = nullptr);

  // The buttons' actions: book at the time shown, skip this one, skip all the rest.
  void book();
  void skip();
  void skip_all();
  QDateTimeEdit* time_edit() const { return edit_; }

 private:
  AppointInfo& info_;
  QDateTimeEdit* edit_;
};

}  // namespace orx
