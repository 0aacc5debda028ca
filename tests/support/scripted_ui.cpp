/*
 * Replaces the message handler and the modal runner with ones that record each call and take the
 * next entry from a queue, so a test queues its answers in the order the program will ask.
 */
#include "scripted_ui.h"

#include "classes/ui/form_bare.h"

namespace orx::test {

ScriptedUi::ScriptedUi() {
  previous_handler_ = set_message_handler([this](const Message& m, QWidget*) {
    messages_.push_back(m);
    if (answers_.empty()) {
      ++unexpected_;
      return m.default_answer;
    }
    const MessageAnswer a = answers_.front();
    answers_.pop_front();
    return a;
  });
  previous_runner_ = set_modal_runner([this](form_bare& screen) {
    screens_ << screen.objectName();
    if (modals_.empty()) {
      ++unexpected_;
      return;
    }
    // Taken off the queue before it runs, because the action may open another screen, which then
    // needs the next entry.
    ModalRunner action = std::move(modals_.front());
    modals_.pop_front();
    action(screen);
  });
}

ScriptedUi::~ScriptedUi() {
  set_message_handler(std::move(previous_handler_));
  set_modal_runner(std::move(previous_runner_));
}

ScriptedUi& ScriptedUi::answer(MessageAnswer answer) {
  answers_.push_back(answer);
  return *this;
}

ScriptedUi& ScriptedUi::on_modal(ModalRunner action) {
  modals_.push_back(std::move(action));
  return *this;
}

}  // namespace orx::test
