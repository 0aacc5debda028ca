/*
 * Shows messages and runs modal screens through two replaceable function slots. tell, tell_error
 * and ask build a Message for message_box, which counts errors and passes it to the installed
 * handler or, when the slot is empty, to show_message_box. That function runs a Qt box and
 * translates the pressed button back into a MessageAnswer. open_modal works alike for a screen:
 * its init must agree first, then the runner or the screen's own exec runs it. The slots and the
 * error count are shared by the whole process.
 */
#include "classes/ui/message_box.h"

#include <QGuiApplication>
#include <QMessageBox>

#include "classes/ui/form_bare.h"

namespace orx {

namespace {

// The two seams. They are process-wide on purpose: they stand for the toolkit itself, which
// every screen reaches the same way.
MessageHandler& message_handler() {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  // The returned reference lets the setter replace the content; an empty function means that the
  // real box is used.
  static MessageHandler handler;
  return handler;
}

ModalRunner& modal_runner() {
  static ModalRunner runner;
  return runner;
}

QMessageBox::StandardButton standard(MessageAnswer a) {
  switch (a) {
    case MessageAnswer::Ok:
      return QMessageBox::Ok;
    case MessageAnswer::Cancel:
      return QMessageBox::Cancel;
    case MessageAnswer::Yes:
      return QMessageBox::Yes;
    case MessageAnswer::No:
      return QMessageBox::No;
  }
  // Reached only by a value outside the enum. Leaving out a default case lets the compiler warn
  // when a new answer is not handled above.
  return QMessageBox::Ok;
}

QMessageBox::StandardButtons standard(MessageButtons b) {
  switch (b) {
    case MessageButtons::Ok:
      return QMessageBox::Ok;
    case MessageButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon icon(MessageKind k) {
  switch (k) {
    case MessageKind::Information:
      return QMessageBox::Information;
    case MessageKind::Warning:
      return QMessageBox::Warning;
    case MessageKind::Error:
      return QMessageBox::Critical;
    case MessageKind::Question:
      return QMessageBox::Question;
    case MessageKind::Plain:
      return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

// What closing the box without a choice means.
MessageAnswer escape_answer(MessageButtons b) {
  switch (b) {
    case MessageButtons::Ok:
      return MessageAnswer::Ok;
    case MessageButtons::YesNo:
      return MessageAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
      return MessageAnswer::Cancel;
  }
  return MessageAnswer::Ok;
}

}  // namespace

QString orvex_title(const QString& area) { return "Orvex - " + area; }

std::unique_ptr<QMessageBox> make_message_box(const Message& message, QWidget* parent) {
  const QString title =
      message.title.isEmpty() ? QGuiApplication::applicationDisplayName() : message.title;
  auto box = std::make_unique<QMessageBox>(icon(message.kind), title, message.text,
                                           standard(message.buttons), parent);
  const QMessageBox::StandardButton def = standard(message.default_answer);
  // button() is null when the box lacks that button. A YesNo message whose default_answer was left
  // at Ok therefore gets no explicit default, and Qt picks one.
  if (box->button(def)) box->setDefaultButton(def);
  return box;
}

MessageAnswer show_message_box(const Message& message, QWidget* parent) {
  // The box is destroyed as soon as exec() has given its number, before a case is chosen.
  switch (make_message_box(message, parent)->exec()) {
    case QMessageBox::Ok:
      return MessageAnswer::Ok;
    case QMessageBox::Cancel:
      return MessageAnswer::Cancel;
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    default:
      // A result that is none of the four buttons is answered from the set offered: YesNoCancel
      // gives Cancel, YesNo gives No.
      return escape_answer(message.buttons);
  }
}

namespace {
quint64 errors_told = 0;
}  // namespace

quint64 error_messages_told() { return errors_told; }

MessageAnswer message_box(const Message& message, QWidget* parent) {
  // Counted before the handler is chosen, so scripted answers count as well. The number is not
  // reset here; comparing two readings tells whether an error came in between.
  if (message.kind == MessageKind::Error) ++errors_told;
  const MessageHandler& handler = message_handler();
  return handler ? handler(message, parent) : show_message_box(message, parent);
}

void tell(const QString& area, const QString& text, QWidget* parent) {
  message_box(
      {orvex_title(area), text, MessageKind::Information, MessageButtons::Ok, MessageAnswer::Ok},
      parent);
}

void tell_error(const QString& area, const QString& text, QWidget* parent) {
  message_box({orvex_title(area), text, MessageKind::Error, MessageButtons::Ok, MessageAnswer::Ok},
              parent);
}

bool ask(const QString& area, const QString& text, QWidget* parent, MessageAnswer default_answer) {
  return message_box({orvex_title(area), text, MessageKind::Question, MessageButtons::YesNo,
                      default_answer},
                     parent) == MessageAnswer::Yes;
}

MessageHandler set_message_handler(MessageHandler handler) {
  // The old handler is moved out before the new one goes in, so a caller can keep the result and
  // install it again afterwards.
  MessageHandler previous = std::move(message_handler());
  message_handler() = std::move(handler);
  return previous;
}

ModalRunner set_modal_runner(ModalRunner runner) {
  ModalRunner previous = std::move(modal_runner());
  modal_runner() = std::move(runner);
  return previous;
}

QVariant open_modal(form_bare& screen) {
  // A refused init ends here, so neither the runner nor exec sees the screen.
  if (!screen.ensure_init()) return {};
  if (const ModalRunner& runner = modal_runner()) {
    runner(screen);
  } else {
    screen.exec();
  }
  // Read after the screen has finished and returned by value, so the result outlives a screen on
  // the caller's stack.
  return screen.return_value;
}

}  // namespace orx
