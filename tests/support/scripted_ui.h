#pragma once
// The test double for the message-box and modal-screen seams of classes/ui/message_box.h.
#include <QStringList>
#include <deque>
#include <vector>

#include "classes/ui/message_box.h"

namespace orx::test {

// Test double for both seams, installed for its lifetime: every message is recorded and answered
// from a queue, every modal screen is recorded and handed to the next scripted action instead of
// being shown. An unscripted message takes its default answer; an unscripted screen is closed
// without touching it. Both are counted as unexpected.
class ScriptedUi {
 public:
  ScriptedUi();
  ~ScriptedUi();
  ScriptedUi(const ScriptedUi&) = delete;
  ScriptedUi& operator=(const ScriptedUi&) = delete;

  ScriptedUi& answer(MessageAnswer answer);
  ScriptedUi& on_modal(ModalRunner action);

  const std::vector<Message>& messages() const { return messages_; }
  const QStringList& screens() const { return screens_; }  // objectName of each opened screen
  int unexpected() const { return unexpected_; }
  bool all_used() const { return answers_.empty() && modals_.empty(); }

 private:
  std::deque<MessageAnswer> answers_;
  std::deque<ModalRunner> modals_;
  std::vector<Message> messages_;
  QStringList screens_;
  int unexpected_ = 0;
  MessageHandler previous_handler_;
  ModalRunner previous_runner_;
};

}  // namespace orx::test
