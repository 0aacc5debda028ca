// The message and modal-screen seams: the conventions of titles, icons and buttons, the real
// message box, and scripted answers that let a path with a question run without blocking.
#include "classes/ui/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "classes/session/theme.h"
#include "classes/ui/form_base.h"
#include "support/screen_parts.h"
#include "support/scripted_ui.h"
#include "test_clinic.h"

namespace orx {
namespace {

TEST(MessageSeam, ConventionsOfTheShortForms) {
  test::ScriptedUi ui;
  // Answers are used up in order, one per message. The two tell calls need an Ok each, or the No
  // meant for the question would go to the first of them.
  ui.answer(MessageAnswer::Ok).answer(MessageAnswer::Ok).answer(MessageAnswer::No);
  tell("Find Patient", "Patient not found");
  tell_error("Appointments", "Cannot book");
  EXPECT_FALSE(ask("Appointments", "Cancel the visit?"));
  ASSERT_EQ(ui.messages().size(), 3u);
  const Message& info = ui.messages()[0];
  // The short forms put "Orvex - " before the title they are given. message_box itself takes the
  // title as it is.
  EXPECT_EQ(info.title, "Orvex - Find Patient");
  EXPECT_EQ(info.kind, MessageKind::Information);
  EXPECT_EQ(info.buttons, MessageButtons::Ok);
  EXPECT_EQ(ui.messages()[1].kind, MessageKind::Error);
  EXPECT_EQ(ui.messages()[1].title, "Orvex - Appointments");
  const Message& question = ui.messages()[2];
  EXPECT_EQ(question.kind, MessageKind::Question);
  EXPECT_EQ(question.buttons, MessageButtons::YesNo);
  EXPECT_EQ(question.text, "Cancel the visit?");
  // The two checks belong together: no message came without an answer, and no answer was left
  // without a message.
  EXPECT_EQ(ui.unexpected(), 0);
  EXPECT_TRUE(ui.all_used());
}

TEST(MessageSeam, UnscriptedMessagesTakeTheirDefaultAndAreCounted) {
  test::ScriptedUi ui;
  // The default answer of ask is Yes unless the caller passes another, and message_box with only a
  // title and a text falls back to Ok.
  EXPECT_TRUE(ask("Appointments", "Book anyway?"));
  EXPECT_FALSE(ask("Appointments", "Book anyway?", nullptr, MessageAnswer::No));
  EXPECT_EQ(message_box({"ICD 10 Convert", "Patient not in list."}), MessageAnswer::Ok);
  EXPECT_EQ(ui.unexpected(), 3);
  EXPECT_EQ(ui.messages()[2].title, "ICD 10 Convert");
}

TEST(MessageSeam, ScriptEndsWithItsScope) {
  bool outer_called = false;
  // The handler captures a local by reference, so the earlier handler, which set_message_handler
  // returns, must be put back before the test ends.
  MessageHandler before = set_message_handler([&](const Message&, QWidget*) {
    outer_called = true;
    return MessageAnswer::Yes;
  });
  {
    test::ScriptedUi ui;
    ui.answer(MessageAnswer::No);
    EXPECT_FALSE(ask("x", "y"));
  }
  // The destructor of ScriptedUi has put back the handler it found, so the outer one answers Yes
  // again.
  EXPECT_TRUE(ask("x", "y"));
  EXPECT_TRUE(outer_called);
  set_message_handler(std::move(before));
}

// Presses a button of the message box that is about to open, once it is up.
void press_when_open(QMessageBox::StandardButton which, QString* title, QMessageBox::Icon* icon) {
  // The zero timer fires inside the event loop of the box, so this must be called before the call
  // that blocks. The pointers are copied into the callback and must stay valid until then.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    *title = box->windowTitle();
    *icon = box->icon();
    // button returns null when the box has no such button. Nothing is pressed then and the box
    // stays open, so pass only buttons the box really has.
    if (QAbstractButton* b = box->button(which)) b->click();
  });
}

TEST(MessageSeam, RealBoxShowsIconTitleAndButtons) {
  // No ScriptedUi exists in this test, so the messages reach the real Qt box. The two variables
  // are overwritten by each run.
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  press_when_open(QMessageBox::No, &title, &icon);
  EXPECT_FALSE(ask("Appointments", "Cancel the visit?"));
  EXPECT_EQ(title, "Orvex - Appointments");
  EXPECT_EQ(icon, QMessageBox::Question);

  press_when_open(QMessageBox::Ok, &title, &icon);
  tell_error("Find Patient", "No such card");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(title, "Orvex - Find Patient");

  press_when_open(QMessageBox::Yes, &title, &icon);
  EXPECT_EQ(message_box({"Form_Sync", "Sync now?", MessageKind::Question,
                         MessageButtons::YesNoCancel, MessageAnswer::Yes}),
            MessageAnswer::Yes);
  // This title went straight to message_box and therefore has no prefix.
  EXPECT_EQ(title, "Form_Sync");
}

class ModalSeamTest : public ::testing::Test {
 protected:
  test::TestClinic clinic;
  Theme oGlobal{clinic.db()};
};

// Counts the calls of Init before the refusal is applied, so refused attempts are counted too.
class Picker : public form_base {
 public:
  using form_base::form_base;
  bool refuse = false;
  int inits = 0;
  bool Init() override {
    ++inits;
    return form_base::Init() && !refuse;
  }
};

TEST_F(ModalSeamTest, ScriptedScreenHandsBackItsValue) {
  test::ScriptedUi ui;
  // The callback stands in for the modal run: the screen is already initialised but never shown,
  // and what it leaves in return_value is what open_modal hands back.
  ui.on_modal([](form_bare& screen) {
    EXPECT_TRUE(screen.initialised());
    screen.return_value = qint64(42);
  });
  Picker find(clinic.db(), oGlobal);
  find.setObjectName("find_patient");
  EXPECT_EQ(open_modal(find).toLongLong(), 42);
  // Opening the screen through the seam must not initialise it a second time.
  EXPECT_EQ(find.inits, 1);
  EXPECT_EQ(ui.screens(), QStringList{"find_patient"});
  EXPECT_FALSE(find.isVisible());
}

TEST_F(ModalSeamTest, RefusingScreenIsNotOpened) {
  test::ScriptedUi ui;
  Picker find(clinic.db(), oGlobal);
  find.refuse = true;
  // A refused screen gives an invalid QVariant, which a caller can tell from a returned zero. The
  // refusal comes before the seam is asked, so the script records no screen.
  EXPECT_FALSE(open_modal(find).isValid());
  EXPECT_TRUE(ui.screens().isEmpty());
}

TEST_F(ModalSeamTest, RealModalRunReturnsWhenTheScreenExits) {
  Picker find(clinic.db(), oGlobal);
  // The starting value differs from the later 7, so the result shows that return_value is read
  // after the run and not before it.
  find.return_value = qint64(0);
  // Queued before open_modal blocks, so that it runs inside the modal loop and the click can end
  // it.
  QTimer::singleShot(0, &find, [&] {
    find.return_value = qint64(7);
    test::child<mybutton>(find, "bExit")->click();
  });
  EXPECT_EQ(open_modal(find).toLongLong(), 7);
  EXPECT_FALSE(find.isVisible());
}

}  // namespace
}  // namespace orx
