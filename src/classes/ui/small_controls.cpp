/*
 * Ties a check box to a named option and lets a plain widget host one exchangeable child. Init
 * takes the check box's state from oSysopts, while a click is stored in the work table cOptions.
 * Both find the option by coptionname, which must therefore be set before Init.
 */
#include "classes/ui/small_controls.h"

#include <QVBoxLayout>

#include "classes/ui/control_sources.h"
#include "classes/ui/form_bare.h"
#include "core/text.h"
#include "core/worktable.h"

namespace orx {

chkoption::chkoption(QWidget* parent) : mycheckbox(parent) {
  setObjectName("chkoption");
  setText(QString());
  connect(this, &QCheckBox::clicked, this, &chkoption::store);
}

bool chkoption::Init() {
  auto* opts = member<SysoptsMember>(this, "oSysopts");
  if (!opts) {
    control_errortrap(this, "the screen has no oSysopts");
    return false;
  }
  original_ = opts->lookup_option(coptionname);
  setChecked(original_.toBool());
  return true;
}

void chkoption::store(bool on) {
  form_bare* screen = owning_screen(this);
  auto table = screen ? screen->data_session().table("cOptions") : nullptr;
  if (!table || !table->has_column("opt_name") || !table->has_column("opt_value")) {
    control_errortrap(this, "the screen has no work table cOptions with opt_name and opt_value");
    return;
  }
  // An option looked up as the integer 5 is stored as 1 or 0; one looked up as a logical or an
  // invalid value is stored as true or false.
  const bool numeric =
      original_.typeId() != QMetaType::Bool && original_.canConvert<int>() && original_.isValid();
  const QVariant v = numeric ? QVariant(on ? 1 : 0) : QVariant(on);
  for (int row : table->visible_rows())
    if (equals_trimmed(table->value(row, "opt_name").toString(), coptionname))
      table->set_value(row, "opt_value", v);
}

mywebcontrol::mywebcontrol(QWidget* parent) : QWidget(parent) {
  setObjectName("mywebcontrol");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void mywebcontrol::set_hosted(QWidget* control) {
  // The QPointer is null if the child was destroyed elsewhere, so it is not deleted twice.
  if (hosted_) delete hosted_;
  hosted_ = control;
  if (control) layout()->addWidget(control);
}

}  // namespace orx
