#pragma once
// A form for editing one record: centred, without a close box or maximise button. Its button
// bar Add_edit_grid1 belongs to the suite's button library, which this program does not carry,
// so it is an empty container here that a program with that library fills.
#include "classes/ui/form_base.h"

namespace orx {

class form_edit : public form_base {
  Q_OBJECT
 public:
  form_edit(Database& db, Theme& global, QWidget* parent = nullptr);

  bool show_inactive = false;

 protected:
  mycontainer* Add_edit_grid1;

  void showEvent(QShowEvent* event) override;
};

}  // namespace orx
