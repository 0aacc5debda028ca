/*
 * Gathers reported errors and shows them in one message once the event loop runs again. errortrap
 * queues each distinct line and restarts a zero-interval timer, whose timeout calls show_pending.
 * Questions and notices go straight to message_box.
 */
#include "classes/ui/screen_suite_hooks.h"

#include <utility>

#include "classes/session/session.h"
#include "classes/ui/appoint_special.h"
#include "classes/ui/control_sources.h"
#include "classes/ui/message_box.h"

namespace orx {

ScreenSuiteHooks::ScreenSuiteHooks(Session* session) : session_(session) {
  timer_.setSingleShot(true);
  timer_.setInterval(0);
  QObject::connect(&timer_, &QTimer::timeout, [this] { show_pending(); });
  set_control_errortrap(
      [this](const QString& where, const QString& message) { errortrap(where, message); });
}

// The installed handler captures this, so it must be taken out before the object goes.
ScreenSuiteHooks::~ScreenSuiteHooks() { set_control_errortrap({}); }

void ScreenSuiteHooks::errortrap(const QString& where, const QString& message) {
  SuiteHooks::errortrap(where, message);
  // The count is noted for the first error of a batch; if it has changed by show_pending, the
  // batch is dropped.
  if (pending_.isEmpty()) told_at_ = error_messages_told();
  const QString line = QString("%1: %2").arg(where, message);
  if (!pending_.contains(line)) pending_ << line;
  timer_.start();
}

bool ScreenSuiteHooks::ask(const Question& question) {
  Message m;
  m.title = question.title;
  m.text = question.text;
  m.kind = MessageKind::Question;
  m.buttons = MessageButtons::YesNo;
  m.default_answer = MessageAnswer::Yes;
  return message_box(m) == MessageAnswer::Yes;
}

void ScreenSuiteHooks::tell(const QString& title, const QString& text) {
  Message m;
  m.title = title;
  m.text = text;
  message_box(m);
}

void ScreenSuiteHooks::appoint_special(AppointInfo& info) {
  if (!session_ || !session_->oGlobal) return SuiteHooks::appoint_special(info);
  orx::appoint_special screen(session_->db, *session_->oGlobal, info);
  open_modal(screen);
}

void ScreenSuiteHooks::show_pending() {
  // The list is emptied before the message opens, so errors reported meanwhile start a new batch.
  const QStringList errors = std::exchange(pending_, {});
  if (errors.isEmpty() || error_messages_told() != told_at_) return;
  tell_error("Error", "An error occurred:\n\n" + errors.join("\n\n"));
}

}  // namespace orx
