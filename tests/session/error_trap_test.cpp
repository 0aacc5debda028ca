// The error trap of a run with screens: every failure is shown to the user, once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>

#include "classes/business/obdiagnostics.h"
#include "classes/session/session.h"
#include "classes/session/session_spt_host.h"
#include "classes/spt/installation_settings.h"
#include "classes/spt/spthelper.h"
#include "classes/ui/message_box.h"
#include "classes/ui/rounded_textbox.h"
#include "classes/ui/screen_suite_hooks.h"
#include "support/scripted_ui.h"
#include "support/test_clinic.h"

namespace orx {
namespace {

using test::ScriptedUi;

class ErrorTrap : public ::testing::Test {
 protected:
  ErrorTrap() {
    session.hooks = std::make_unique<ScreenSuiteHooks>();
    session.route_errors_to_hooks();
  }
  // One event of the program, then back to the event loop.
  void event(const std::function<void()>& work) {
    work();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  void failed_query() {
    obdiagnostics d(clinic.db(), session.data);
    d.Query("SELECT no_such_field FROM diagnostics", "cBad");
  }

  test::TestClinic clinic;
  Session session{clinic.db()};
};

TEST_F(ErrorTrap, EachFailureIsShownOnce) {
  SessionSptHost host(session, [](const QString&) {});
  InstallationSettings settings;
  spthelper spt(host, clinic.db(), session.g_setpath, settings, clinic.folder());
  const struct {
    const char* what;
    std::function<void()> work;
    int boxes;
    const char* text;
  } cases[] = {
      {"a failed query", [&] { failed_query(); }, 1, "no_such_field"},
      // The statement and the link that ran it both report the one failure.
      {"a failed statement of the link", [&] { spt.execute("SELECT nope FROM patients", "c"); }, 1,
       "nope"},
      // The screen says what failed in its own words; the trap adds no second box.
      {"a failure the screen tells",
       [&] {
         failed_query();
         tell_error("Patient Selection",
                    "The work list cannot be read: " + clinic.db().last_error());
       },
       1, "The work list cannot be read"},
      {"a failed save",
       [&] {
         obdiagnostics d(clinic.db(), session.data);
         clinic.db().exec("DROP TABLE diagnostics");
         d.GetBlankRecord();
         d.oData.set("diag_code", "M545");
         d.Save();
       },
       1, "diagnostics"},
      // A screen's developer gave a control a setting it cannot use.
      {"a control's setting", [&] { txtrounded t(nullptr, {.curvature = 150}); }, 1, "curvature"},
      {"nothing failed", [&] { clinic.count("patients"); }, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedUi ui;
    event(c.work);
    ASSERT_EQ(int(ui.messages().size()), c.boxes);
    if (c.boxes == 0) continue;
    const Message& m = ui.messages().front();
    EXPECT_EQ(m.kind, MessageKind::Error);
    EXPECT_TRUE(m.text.contains(c.text)) << m.text.toStdString();
  }
}

TEST_F(ErrorTrap, FailuresOfSeparateEventsAreShownEach) {
  ScriptedUi ui;
  event([&] { failed_query(); });
  event([&] { failed_query(); });
  EXPECT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages().front().title, "Orvex - Error");
}

}  // namespace
}  // namespace orx
