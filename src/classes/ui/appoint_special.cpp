/*
 * Builds the window from the caller's AppointInfo and writes the answer straight back into it, so
 * that object must outlive the window. The constructor sets the outcome to skipped, and each
 * button's action then overwrites both skip flags before it closes the window.
 */
#include "classes/ui/appoint_special.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "classes/util/translate.h"

namespace orx {

appoint_special::appoint_special(Database& db, theme& global, AppointInfo& info, QWidget* parent)
    : form_bare(db, global, parent), info_(info) {
  setObjectName("appoint_special");
  setWindowTitle(orx::i("Orvex - Appointments"));
  auto* layout = new QVBoxLayout(this);
  auto* msg1 = new QLabel(info.ap_msg1, this);
  msg1->setObjectName("lblMsg1");
  auto* msg2 = new QLabel(info.ap_msg2, this);
  msg2->setObjectName("lblMsg2");
  edit_ = new QDateTimeEdit(info.ap_date, this);
  edit_->setObjectName("txtApDate");
  edit_->setCalendarPopup(true);
  edit_->setDisplayFormat("yyyy-MM-dd HH:mm");
  layout->addWidget(msg1);
  layout->addWidget(msg2);
  layout->addWidget(edit_);
  auto* buttons = new QHBoxLayout;
  auto add = [&](const char* name, const QString& caption, void (appoint_special::*act)()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, act);
    buttons->addWidget(b);
    return b;
  };
  add("cmdBook", orx::i("&Book"), &appoint_special::book);
  add("cmdSkip", orx::i("&Skip"), &appoint_special::skip);
  add("cmdSkipAll", orx::i("Skip &all"), &appoint_special::skip_all)->setVisible(info.show_skipall);
  layout->addLayout(buttons);
  // Until the user chooses, the appointment counts as skipped.
  info_.is_skip = true;
  info_.is_skipall = false;
}

void appoint_special::book() {
  info_.ap_date = edit_->dateTime();
  // The field shows no seconds but can still carry those of the date it was given, so they are
  // cut: 09:30:45 becomes 09:30:00.
  info_.ap_date.setTime(QTime(info_.ap_date.time().hour(), info_.ap_date.time().minute()));
  info_.is_skip = false;
  info_.is_skipall = false;
  accept();
}

void appoint_special::skip() {
  info_.is_skip = true;
  info_.is_skipall = false;
  reject();
}

// Here is_skip goes back to false, so is_skip alone does not tell a booking from skipping the
// rest: is_skipall has to be read too.
void appoint_special::skip_all() {
  info_.is_skip = false;
  info_.is_skipall = true;
  reject();
}

}  // namespace orx
