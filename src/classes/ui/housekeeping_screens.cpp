/*
 * Builds three small screens wholly in their constructors, with no Init of their own, so
 * form_bare's Init themes them when they open. The timeout warning answers through return_value,
 * while the two find screens share stand_in_body and offer only an exit. Object names are set in
 * the constructors because form_bare looks up the colours by them at the first opening.
 */
#include "classes/ui/housekeeping_screens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "classes/util/translate.h"

namespace orx {

namespace {

// What a stand-in of a screen of the suite's other programs shows: that it is one, and a way out.
void stand_in_body(form_bare* screen) {
  auto* text = new QLabel(orx::i("This screen belongs to the suite's other programs."), screen);
  text->setWordWrap(true);
  auto* exit = new QPushButton(orx::i("E&xit"), screen);
  exit->setObjectName("cmdExit");
  // Leaving rejects the dialog and sets no return_value, so the opener finds an invalid QVariant
  // there.
  QObject::connect(exit, &QPushButton::clicked, screen, &QDialog::reject);
  auto* layout = new QVBoxLayout(screen);
  layout->addWidget(text);
  layout->addWidget(exit, 0, Qt::AlignRight);
}

}  // namespace

timeout_warning::timeout_warning(Database& db, Theme& global, QWidget* parent)
    : form_bare(db, global, parent) {
  setObjectName("timeout_warning");
  setWindowTitle(orx::i("Orvex - Inactivity"));
  // Preset so that Esc or the close box, which set nothing, count as logging out.
  return_value = QString("N");
  auto* text = new QLabel(
      orx::i("You have been inactive for a while. Stay logged in, or log out now?"), this);
  text->setWordWrap(true);
  cmdStay = new QPushButton(orx::i("&Stay logged in"), this);
  cmdStay->setObjectName("cmdStay");
  // Enter presses this button unless the focus is on the other one.
  cmdStay->setDefault(true);
  cmdLogOut = new QPushButton(orx::i("&Log out"), this);
  cmdLogOut->setObjectName("cmdLogOut");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdStay);
  buttons->addWidget(cmdLogOut);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addLayout(buttons);
  connect(cmdStay, &QPushButton::clicked, this, [this] {
    return_value = QString("Y");
    accept();
  });
  connect(cmdLogOut, &QPushButton::clicked, this, [this] {
    return_value = QString("N");
    reject();
  });
}

SuiteFindPatient::SuiteFindPatient(Database& db, Theme& global, bool is_subscriber_,
                                   bool is_address_, qint64 patient_id_, bool include_inactive_,
                                   bool include_leads_, const QString& name_, QWidget* parent)
    : form_bare(db, global, parent),
      is_subscriber(is_subscriber_),
      is_address(is_address_),
      patient_id(patient_id_),
      include_inactive(include_inactive_),
      include_leads(include_leads_),
      name(name_) {
  // The screen is themed as find_patient; without this, screen_name would fall back to the class
  // name.
  setObjectName("find_patient");
  setWindowTitle(orx::i("Orvex - Find Patient"));
  stand_in_body(this);
}

SuiteFindPatientOld::SuiteFindPatientOld(Database& db, Theme& global, QWidget* parent)
    : form_bare(db, global, parent) {
  setObjectName("find_patient_old");
  setWindowTitle(orx::i("Orvex - Find Patient"));
  stand_in_body(this);
}

}  // namespace orx
