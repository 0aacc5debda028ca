#pragma once
// The one way screens tell the user something or ask a question, and the one way they open a
// modal screen. Both go through a replaceable handler, so that tests answer them by script and
// a path with a question runs without blocking.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

class QMessageBox;

namespace orx {

class form_bare;

enum class MessageKind { Information, Warning, Error, Question, Plain };  // Plain: no icon
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct Message {
  QString title;  // as shown; empty for the runtime's default (the application's name)
  QString text;
  MessageKind kind = MessageKind::Information;
  MessageButtons buttons = MessageButtons::Ok;
  MessageAnswer default_answer = MessageAnswer::Ok;  // the button that Enter presses
};

// "Orvex - <area>", the title of the suite's own messages.
QString orvex_title(const QString& area);

// Shows a message through the installed handler and returns the button chosen. Closing the box
// without a choice answers Cancel where there is one, else No, else Ok.
MessageAnswer message_box(const Message& message, QWidget* parent = nullptr);

// The conventions in short: information with OK; an error with the stop icon and OK; a question
// with the question mark and Yes/No, true for Yes. The area becomes "Orvex - <area>".
void tell(const QString& area, const QString& text, QWidget* parent = nullptr);
void tell_error(const QString& area, const QString& text, QWidget* parent = nullptr);
bool ask(const QString& area, const QString& text, QWidget* parent = nullptr,
         MessageAnswer default_answer = MessageAnswer::Yes);

// How many error messages have been shown so far, by any handler; the error trap shows no
// second box for a failure that a screen has already reported.
quint64 error_messages_told();

using MessageHandler = std::function<MessageAnswer(const Message&, QWidget* parent)>;
// Installs a handler and returns the one it replaces; an empty handler restores the real box.
MessageHandler set_message_handler(MessageHandler handler);
// The real message box: the toolkit's box with the icon and buttons of the message's kind.
MessageAnswer show_message_box(const Message& message, QWidget* parent);
// The box show_message_box runs, not yet shown: for looking at a message without answering it.
std::unique_ptr<QMessageBox> make_message_box(const Message& message, QWidget* parent);

// Opens a screen modally and returns what it hands back (its return_value). A screen whose Init
// refuses to open returns an invalid value without being shown.
QVariant open_modal(form_bare& screen);

using ModalRunner = std::function<void(form_bare& screen)>;
ModalRunner set_modal_runner(ModalRunner runner);

}  // namespace orx
