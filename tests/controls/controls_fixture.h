#pragma once
// A shown screen on a small clinic for the composite controls, the scripted seams, and the
// control error trap recorded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "classes/session/theme.h"
#include "classes/ui/control_sources.h"
#include "classes/ui/form_base.h"
#include "core/worktable.h"
#include "support/scripted_ui.h"
#include "test_clinic.h"

namespace orx::test {

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_trap_ = set_control_errortrap(
        [this](const QString& where, const QString& message) { traps << where + ": " + message; });
    screen = std::make_unique<form_base>(clinic.db(), oGlobal);
    screen->setObjectName("gallery");
    screen->resize(640, 480);
    screen->show();
    QApplication::setActiveWindow(screen.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    settle();
  }
  void TearDown() override {
    screen.reset();
    set_control_errortrap(previous_trap_);
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // A one-row work table in the screen's session.
  std::shared_ptr<WorkTable> cursor(const QString& name, QList<Column> columns,
                                    const QVariantMap& row) {
    auto t = screen->data_session().create(name, std::move(columns));
    t->append(row);
    t->go_top();
    return t;
  }
  // Moves the keyboard away from whatever has it, as a Tab to another control does.
  void leave() {
    if (!elsewhere) {
      elsewhere = new QLineEdit(screen.get());
      elsewhere->setObjectName("elsewhere");
      elsewhere->setGeometry(600, 440, 30, 20);
      elsewhere->show();
    }
    elsewhere->setFocus();
    settle();
  }

  TestClinic clinic;
  Theme oGlobal{clinic.db()};
  std::unique_ptr<form_base> screen;
  QStringList traps;
  QLineEdit* elsewhere = nullptr;

 private:
  ControlErrorTrap previous_trap_;
};

}  // namespace orx::test
