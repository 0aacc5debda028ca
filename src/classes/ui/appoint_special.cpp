/*
 * Shows an appointment's two messages with an editable start, and hands the user's choice back by
 * writing into the caller's AppointInfo. The constructor presets the flags, and each button's
 * method overwrites them before it closes the dialog. The record is held by reference, so it must
 * outlive the dialog.
 */
#include "classes/ui/appoint_special.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "classes/util/translate.h"
#include "core/dates.h"

namespace orx {

appoint_special::appoint_special(Database& db, Theme& global, AppointInfo& info, QWidget* parent)
    : form_bare(db, global, parent), info_(info) {
  setObjectName("appoint_special");
  setWindowTitle(orx::i("Orvex - Appointments"));
  auto* layout = new QVBoxLayout(this);
  auto* msg1 = new QLabel(info.ap_msg1, this);
  msg1->setObjectName("lblMsg1");
  auto* msg2 = new QLabel(info.ap_msg2, this);
  msg2->setObjectName("lblMsg2");
  edit_ = new QDateTimeEdit(this);
  edit_->setTimeSpec(Qt::UTC);  // a wall-clock time, which no clock change skips
  edit_->setDateTime(as_wall(info.ap_date));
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
  const QDateTime chosen = edit_->dateTime();
  // The field shows no seconds, so they are dropped: a start of 09:30:45 is booked as 09:30:00.
  info_.ap_date = wall_time(chosen.date(), QTime(chosen.time().hour(), chosen.time().minute()));
  info_.is_skip = false;
  info_.is_skipall = false;
  accept();
}

void appoint_special::skip() {
  info_.is_skip = true;
  info_.is_skipall = false;
  reject();
}

void appoint_special::skip_all() {
  // The two flags exclude each other. A caller must therefore read is_skipall as well, since
  // is_skip alone is false here just as it is after book().
  info_.is_skip = false;
  info_.is_skipall = true;
  reject();
}

}  // namespace orx
